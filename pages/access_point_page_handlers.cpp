#include "pages/access_point_page_handlers.h"

#include "core/main_form.h"

AccessPointPageHandlers::AccessPointPageHandlers(MainForm& form)
    : form(form), program(form.program), page(*form.w.accessPointPage)
{
}
