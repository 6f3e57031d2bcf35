// Switching the adapter between station and access-point firmware, and
// Re-Connect, which makes the station leave its network and join it again.

#include "core/main_form.h"

#include "core/link_info_page.h"
#include "core/mode_layout.h"
#include "core/pending_edits.h"
#include "pages/site_survey_page.h"
#include "platform/forms/string_table.h"
#include "platform/forms/text_helpers.h"

#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>

#include <initializer_list>
#include <string>
#include <string_view>

namespace {

constexpr int32_t kStationFirmware = 0;
constexpr int32_t kAccessPointFirmware = 1;
constexpr int32_t kReloadFailed = -1;
constexpr int32_t kModeReloadWaitMs = 3000;
constexpr int32_t kLimitedReloadWaitMs = 1000;
constexpr int32_t kReconnectStepWaitMs = 1000;

// An SSID that no network uses: setting it makes the station leave its network.
constexpr const char* kDummySsid = "TestTestTest";

constexpr std::size_t kSsidBufferSize = 33;

// The SSID read back into the buffer: blanks removed from both ends of the
// whole buffer, then cut at its first NUL.
std::string configuredSsid(const char (&buffer)[kSsidBufferSize])
{
    const std::string trimmed = forms::trimBlanks(std::string_view(buffer, kSsidBufferSize));
    return trimmed.substr(0, trimmed.find('\0'));
}

} // namespace

// Edits waiting on the pages belong to the mode being left: they are dropped
// first, while the pages still show that mode's settings. What the new mode
// loads onto the pages afterwards is no edit, so a later OK sends nothing the
// user did not change; the page shown is then filled as the new mode's own.
void MainForm::switchOperatingMode()
{
    renewPagesOfMode(*this, [this] {
        resetAdapterInfoTail(state.gCurAdapter);
        w.siteSurveyPage->SiteSurveyListView->setEnabled(false);
        program.dialogs.setPointer(forms::Pointer::Busy);

        const bool wasAccessPoint = state.gStateFlags(kFlagOperatingMode) == 1;
        int32_t newFirmware = kStationFirmware;
        bool reload = true;
        if (wasAccessPoint) {
            state.gStateFlags(kFlagOperatingMode) = 0;
            showStationLayout(w);
        } else {
            state.gStateFlags(kFlagOperatingMode) = 1;
            showAccessPointLayout(w);
            newFirmware = kAccessPointFirmware;
            reload = QV_CALL(program.adapters, VBQueryWLFirmwareModeSTAAP, &state.gCurAdapter) != 1;
        }

        if (reload) {
            const int32_t result = QV_CALL(program.adapters, VBSetWLFirmwareReload, &state.gCurAdapter, newFirmware);
            forms::waitMs(program.clock, kModeReloadWaitMs);
            if (result == kReloadFailed) {
                reportFirmwareReloadFailure();
                // Which firmware runs after a failed reload is the adapter's to say:
                // the window shows that mode, and its settings are the ones applied.
                const bool accessPoint = QV_CALL(program.adapters, VBQueryWLFirmwareModeSTAAP, &state.gCurAdapter)
                                         == kAccessPointFirmware;
                state.gStateFlags(kFlagOperatingMode) = accessPoint ? 1 : 0;
                showModeLayout(w, accessPoint);
            }
        }

        accessPoint.applyModeSettings();
    });
}

void MainForm::APOption_Click()
{
    switchOperatingMode();
}

void MainForm::StationOption_Click()
{
    // Both queries are asked whatever the first one answers.
    const bool systemWithService = QV_CALL(program.adapters, VBQVGetOSVersion) == kSystemWithWirelessService;
    const bool serviceHoldsAdapter = QV_CALL(program.adapters, VBQueryWLCheckWZCStatus, &state.gCurAdapter) == 1;
    if (!(systemWithService && serviceHoldsAdapter && state.gbWZCMode == -1)) {
        switchOperatingMode();
        return;
    }

    // The limited mode: only the station firmware is loaded again; the window
    // stays as it is.
    const int32_t result = QV_CALL(program.adapters, VBSetWLFirmwareReload, &state.gCurAdapter, kStationFirmware);
    forms::waitMs(program.clock, kLimitedReloadWaitMs);
    if (result == kReloadFailed)
        reportFirmwareReloadFailure();
}

void MainForm::CmdInfoScan_Click()
{
    resetAdapterInfoTail(state.gCurAdapter);
    w.Timer1->stop();
    LinkInfoPage& info = *w.linkInfoPage;
    for (QLineEdit* box :
         {info.ChannelStatus, info.TxRateStatus, info.SSIDStatus, info.TxFrameStatus, info.RxFrameStatus})
        box->clear();
    program.dialogs.setPointer(forms::Pointer::Busy);

    char ssid[kSsidBufferSize] = {};
    QV_CALL(program.adapters, VBQueryWLSSID, &state.gCurAdapter, ssid);
    QV_CALL(program.adapters, VBSetWLSSID, &state.gCurAdapter, kDummySsid);
    forms::waitMs(program.clock, kReconnectStepWaitMs);
    QV_CALL(program.adapters, VBSetWLSSID, &state.gCurAdapter, configuredSsid(ssid).c_str());
    forms::waitMs(program.clock, kReconnectStepWaitMs);
    QV_CALL(program.adapters, VBSetWLRestartNIC, &state.gCurAdapter);

    w.Timer1->start();
    program.dialogs.setPointer(forms::Pointer::Normal);
}

void MainForm::reportFirmwareReloadFailure()
{
    const QString title = forms::loadString(1073);
    program.dialogs.beep();
    program.dialogs.messageBox(title + QStringLiteral(" ") + forms::loadString(1105), forms::MsgButtons::Ok,
                               forms::MsgIcon::Question, title);
}
