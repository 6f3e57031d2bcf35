#include "security/security_page_handlers.h"

#include "core/main_form.h"

SecurityPageHandlers::SecurityPageHandlers(MainForm& form)
    : form(form), page(*form.w.securityPage), program(form.program), state(form.state)
{
}
