#include "pages/mac_filter_page_handlers.h"

#include "core/main_form.h"

MacFilterPageHandlers::MacFilterPageHandlers(MainForm& form)
    : form(form), program(form.program), page(*form.w.macFilterPage)
{
}
