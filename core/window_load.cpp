// Window load, the buttons below the tabs, the close box, the icon menu's
// entries and Exit.

#include "core/adapter_lists.h"
#include "core/adapter_setup.h"
#include "core/link_info_page.h"
#include "core/main_form.h"
#include "core/limited_mode_layout.h"
#include "core/pending_edits.h"
#include "platform/forms/string_table.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

namespace {

constexpr int kSiteSurveyTab = 3;
constexpr int kAboutTab = 7;
constexpr const char* kHelpFileName = "TesselHelp.html";

// The system's wireless service holds the adapter: the window offers only the
// station pages and leaves the adapter to the service.
void enterLimitedModeAtLoad(MainForm& form)
{
    AdapterLibrary& adapters = form.program.adapters;
    ProgramState& state = form.state;
    state.gbWZCMode = -1;
    if (QV_CALL(adapters, VBQueryWLFirmwareModeSTAAP, &state.gCurAdapter) == 1) {
        const int32_t reloaded = QV_CALL(adapters, VBSetWLFirmwareReload, &state.gCurAdapter, 0);
        forms::waitMs(form.program.clock, 1000);
        if (reloaded == -1)
            form.reportFirmwareReloadFailure();
    }
    state.gStateFlags(kFlagOperatingMode) = 0;
    QV_CALL(adapters, VBSetWLDisableWirelessZeroConfiguration, &state.gCurAdapter, 0);
    showLimitedLayout(form.w);
}

void takeAdapterIntoUse(MainForm& form)
{
    AdapterLibrary& adapters = form.program.adapters;
    ProgramState& state = form.state;
    resetAdapterInfoTail(state.gCurAdapter);
    if (QV_CALL(adapters, VBQVGetOSVersion) != kSystemWithWirelessService) {
        form.configuration.CmdConfActivate_Click();
        return;
    }
    // An adapter that could not be opened (handle -1) answers the status query
    // with a failure, which says nothing about the service.
    const int32_t serviceStatus = QV_CALL(adapters, VBQueryWLCheckWZCStatus, &state.gCurAdapter);
    if (serviceStatus != 0 && state.gCurAdapter.handle != -1) {
        enterLimitedModeAtLoad(form);
        return;
    }
    state.gbWZCMode = 0;
    QV_CALL(adapters, VBSetWLDisableWirelessZeroConfiguration, &state.gCurAdapter, 1);
    form.configuration.CmdConfActivate_Click();
}

// Selecting the tab would fill its page again from the stored settings, over
// the edit the user is to correct: the page comes to the front as it is.
void showPageAsItIs(MainForm& form, QWidget& page)
{
    const QSignalBlocker keepPage(form.w.SSTab1);
    form.w.SSTab1->setCurrentWidget(&page);
}

void showWindowOnTab(MainForm& form, int tab)
{
    form.w.SSTab1->setCurrentIndex(tab);
    form.w.show();
    form.w.raise();
    form.w.activateWindow();
}

} // namespace

void MainForm::Form_Load()
{
    state.gbKeyTyped1 = 0;
    state.gbKeyTyped2 = 0;
    state.gbKeyTyped3 = 0;
    state.gbKeyTyped4 = 0;

    if (state.gAdapterMap(kAdapterMapAccepted) == 0) {
        w.DetectCardOnTimer->start();
        w.Timer3->stop();
    } else {
        state.gAllAdapterCount = static_cast<int16_t>(createAllAdapterList(program.adapters, state.gAllAdapterList));
        fillAdapterList(*this);
        w.linkInfoPage->AdapterList->setCurrentRow(0);
        createMissingKeyValues(*this);
        createMissingPreamble(*this);
        loadProfileList(*this);
        takeAdapterIntoUse(*this);
        if (QV_CALL(program.adapters, VBQueryWLIsWindows95) == 1) {
            forms::waitMs(program.clock, 5000);
            configuration.applyStationConfig();
        }
        addTrayIcon();
    }

    leavePagesUnedited(w);
    state.gStateFlags(kFlagBusy) = 0;

    // F1 anywhere in the window opens the help file, as the Help button does.
    auto* help = new QShortcut(QKeySequence::HelpContents, &w);
    help->setObjectName(QStringLiteral("helpShortcut"));
    connect(help, &QShortcut::activated, this, &MainForm::HelpButton_Click);

    w.hide();
    w.Timer1->stop();
    const int modeText = state.gStateFlags(kFlagOperatingMode) == 1 ? 1104 : 1109;
    w.setWindowTitle(forms::loadString(1072) + " " + forms::loadString(modeText));
}

void MainForm::Form_QueryUnload(int16_t& cancel, int16_t unloadMode)
{
    if (unloadMode != 0) {
        // The window closes for another reason than the user (the session ends):
        // the program ends with it, handing the adapter back as Exit does.
        Exitprg_Click();
        return;
    }
    cancel = -1;
    // Nothing the user walked away from is applied by a later OK.
    discardPendingEdits(*this);
    w.hide();
    if (state.gStateFlags(kFlagAdapterOpened) == 1) {
        w.Timer1->stop();
        w.Timer2->start();
    }
}

void MainForm::Submit_Click()
{
    if (state.gbWZCMode != -1) {
        // The pages the mode shows, in tab order; a hidden page is never applied.
        // Each Apply button is looked at just before it would run: an earlier
        // Apply may have changed what the next one offers. An Apply disables its
        // button when it is done; one that leaves it enabled refused the page's
        // settings and said why, and the window stays open on that page.
        for (const EditablePage& edited : editablePages(w)) {
            if (!w.SSTab1->isTabVisible(w.SSTab1->indexOf(edited.page)) || !edited.apply->isEnabled())
                continue;
            edited.apply->click();
            if (edited.apply->isEnabled()) {
                showPageAsItIs(*this, *edited.page);
                return;
            }
        }
    }
    w.hide();
}

void MainForm::Command4_Click()
{
    discardPendingEdits(*this);
    w.hide();
}

void MainForm::HelpButton_Click()
{
    const QString path = QString::fromStdString(program.programFolder) + "/" + kHelpFileName;
    // The path stands on a line of its own, so the message box does not wrap it.
    QString problem;
    if (!QFileInfo(path).isFile())
        problem = QStringLiteral("The help file is missing:\n%1").arg(path);
    else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        problem = QStringLiteral("No viewer for web pages could be started to show the help file:\n%1").arg(path);
    if (!problem.isEmpty())
        program.dialogs.messageBox(problem, forms::MsgButtons::Ok, forms::MsgIcon::Warning, forms::loadString(1072));
}

void MainForm::AboutA_Click()
{
    showWindowOnTab(*this, kAboutTab);
}

void MainForm::ViewAvailableNetworkA_Click()
{
    showWindowOnTab(*this, kSiteSurveyTab);
}

void MainForm::Exitprg_Click()
{
    resetAdapterInfoTail(state.gCurAdapter);
    if (QV_CALL(program.adapters, VBQVGetOSVersion) == kSystemWithWirelessService)
        QV_CALL(program.adapters, VBSetWLDisableWirelessZeroConfiguration, &state.gCurAdapter, 0);
    QV_CALL(program.adapters, VBQvCloseAdapter, &state.gCurAdapter);
    removeTrayIcon();
    forms::waitMs(program.clock, 1000);
    endProgram();
}
