// The enabled state of the Security page's key controls, and of the Advanced
// page's authentication list, which only matters while keys are typed in.

#include "core/main_form.h"
#include "pages/advanced_page.h"
#include "security/security_page.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <initializer_list>

void SecurityPageHandlers::setWepInterface(bool bVisable)
{
    for (QWidget* control : std::initializer_list<QWidget*>{page.HEXOption, page.ASCIIOption, page.NetworkKey1,
                                                            page.NetworkKey2, page.NetworkKey3, page.NetworkKey4,
                                                            form.w.advancedPage->AuthMode})
        control->setEnabled(bVisable);
}

void SecurityPageHandlers::setDefaultKey(bool bVisable)
{
    for (QRadioButton* option : {page.DefaultKey1, page.DefaultKey2, page.DefaultKey3, page.DefaultKey4})
        option->setEnabled(bVisable);
}
