#include "core/pending_edits.h"

#include "core/main_form.h"
#include "pages/access_point_page.h"
#include "pages/advanced_page.h"
#include "pages/configuration_page.h"
#include "pages/mac_filter_page.h"
#include "pages/site_survey_page.h"
#include "security/security_page.h"

#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>

std::array<EditablePage, 5> editablePages(MainWindow& w)
{
    return {{{w.configurationPage, w.configurationPage->cmdConfUndo, w.configurationPage->cmdConfApply},
             {w.accessPointPage, w.accessPointPage->cmdAPConfUndo, w.accessPointPage->cmdAPConfApply},
             {w.securityPage, w.securityPage->cmdSecUndo, w.securityPage->cmdSecApply},
             {w.advancedPage, w.advancedPage->cmdAdvUndo, w.advancedPage->cmdAdvApply},
             {w.macFilterPage, w.macFilterPage->cmdMacUndo, w.macFilterPage->cmdMacApply}}};
}

void discardPendingEdits(MainForm& form)
{
    MainWindow& w = form.w;
    for (const EditablePage& edited : editablePages(w)) {
        if (!edited.apply->isEnabled())
            continue;
        if (edited.page == w.macFilterPage)
            form.macFilter.cmdMacUndo_Click();
        form.refillPage(w.SSTab1->indexOf(edited.page));
    }
}

void leavePagesUnedited(MainWindow& w)
{
    for (const EditablePage& page : editablePages(w)) {
        page.undo->setEnabled(false);
        page.apply->setEnabled(false);
    }
    w.SubmitSecurity->setEnabled(false);
}

void renewPages(MainForm& form, const std::function<void()>& change)
{
    discardPendingEdits(form);
    change();
    leavePagesUnedited(form.w);
}

void renewPagesOfMode(MainForm& form, const std::function<void()>& change)
{
    QTabWidget& tabs = *form.w.SSTab1;
    // Run inside another such change (the arrival check's profile activation
    // switching the mode), it leaves the page to the outer one, which ends later.
    const bool outermost = !tabs.signalsBlocked();
    const int16_t modeBefore = form.state.gStateFlags(kFlagOperatingMode);
    renewPages(form, [&] {
        {
            const QSignalBlocker pageFilledAtTheEnd(tabs);
            change();
        }
        // The list holds the other mode's networks or stations: a click on
        // the page fetches the new mode's own, as after a mode switch.
        if (form.state.gStateFlags(kFlagOperatingMode) != modeBefore)
            form.w.siteSurveyPage->SiteSurveyListView->setEnabled(false);
        if (outermost)
            form.SSTab1_Click(0);
    });
}
