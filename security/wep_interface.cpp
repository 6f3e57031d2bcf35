// The enabled state of the Security page's key controls, and of the Advanced
// page's authentication list, which only matters while keys are typed in.

#include "core/main_form.h"
#include "pages/advanced_page.h"
#include "security/security_page.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <initializer_list>

void MainForm::setWepInterface(bool bVisable)
{
    SecurityPage& page = *w.securityPage;
    for (QWidget* control : std::initializer_list<QWidget*>{page.HEXOption, page.ASCIIOption, page.NetworkKey1,
                                                            page.NetworkKey2, page.NetworkKey3, page.NetworkKey4,
                                                            w.advancedPage->AuthMode})
        control->setEnabled(bVisable);
}

void MainForm::setDefaultKey(bool bVisable)
{
    SecurityPage& page = *w.securityPage;
    for (QRadioButton* option : {page.DefaultKey1, page.DefaultKey2, page.DefaultKey3, page.DefaultKey4})
        option->setEnabled(bVisable);
}
