#include "pages/advanced_page_handlers.h"

#include "core/main_form.h"

AdvancedPageHandlers::AdvancedPageHandlers(MainForm& form)
    : form(form), page(*form.w.advancedPage), program(form.program), state(form.state)
{
}
