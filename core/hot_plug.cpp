// The removal and arrival checks, and the limited mode in which the system's
// wireless service holds the adapter. Each time the adapter leaves the user's
// hands or comes back to them, the pages are renewed: the edits the user left
// on them are dropped, and what the change loads onto them is no edit.

#include "core/adapter_acceptance.h"
#include "core/adapter_lists.h"
#include "core/adapter_setup.h"
#include "core/link_info_page.h"
#include "core/main_form.h"
#include "core/registry_paths.h"
#include "core/limited_mode_layout.h"
#include "core/mode_layout.h"
#include "core/pending_edits.h"
#include "platform/forms/text_helpers.h"

#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kApConfigurationTab = 2;
constexpr int kMacFilterTab = 6;

void adapterRemoved(MainForm& form)
{
    ProgramState& state = form.state;
    form.w.hide();
    form.removeTrayIcon();
    form.w.Timer1->stop();
    form.w.Timer2->stop();
    resetAdapterInfoTail(state.gCurAdapter);
    QV_CALL(form.program.adapters, VBQvCloseAdapter, &state.gCurAdapter);
    state.gCurAdapter.handle = -1; // closed: nothing may close it again
    form.w.DetectCardOffTimer->stop();
    form.w.DetectCardOnTimer->start();
}

void enterLimitedMode(MainForm& form)
{
    ProgramState& state = form.state;
    LinkInfoPage& info = *form.w.linkInfoPage;
    state.gbWZCMode = -1;
    info.StationOption->setEnabled(false);
    info.APOption->setEnabled(false);
    // Selecting Station runs its handler, which reloads the station firmware in the limited mode.
    info.StationOption->setChecked(true);
    showLimitedLayout(form.w);
    state.gStateFlags(kFlagOperatingMode) = 0;
    QV_CALL(form.program.adapters, VBSetWLDisableWirelessZeroConfiguration, &state.gCurAdapter, 0);
}

// The window takes the layout of the firmware the adapter runs now.
void leaveLimitedMode(MainForm& form)
{
    ProgramState& state = form.state;
    state.gbWZCMode = 0;
    const bool accessPoint = QV_CALL(form.program.adapters, VBQueryWLFirmwareModeSTAAP, &state.gCurAdapter) != 0;
    state.gStateFlags(kFlagOperatingMode) = accessPoint ? 1 : 0;
    showLayoutAfterLimitedMode(form.w, accessPoint);
    QV_CALL(form.program.adapters, VBSetWLDisableWirelessZeroConfiguration, &state.gCurAdapter, 1);
}

void followWirelessService(MainForm& form)
{
    ProgramState& state = form.state;
    if (QV_CALL(form.program.adapters, VBQVGetOSVersion) != kSystemWithWirelessService)
        return;
    const int32_t managed = QV_CALL(form.program.adapters, VBQueryWLCheckWZCStatus, &state.gCurAdapter);
    if (managed == 1 && state.gbWZCMode == 0)
        renewPagesOfMode(form, [&form] { enterLimitedMode(form); });
    else if (managed == 0 && state.gbWZCMode == -1)
        renewPagesOfMode(form, [&form] { leaveLimitedMode(form); });
}

WLAdapterInfo trimmedRecordFor(const AdapterEntry& entry)
{
    auto trimmed = [](const char* field, std::size_t size) {
        return forms::trimBlanks(std::string_view(field, strnlen(field, size)));
    };
    WLAdapterInfo adapter{};
    const std::string name = trimmed(entry.Name, sizeof entry.Name);
    const std::string description = trimmed(entry.Description, sizeof entry.Description);
    const std::string instance = trimmed(entry.Instance, sizeof entry.Instance);
    std::memcpy(adapter.name, name.data(), name.size());
    std::memcpy(adapter.description, description.data(), description.size());
    std::memcpy(adapter.instance, instance.data(), instance.size());
    adapter.handle = -1;
    resetAdapterInfoTail(adapter);
    return adapter;
}

bool acceptedIdentifier(const ProgramState& state, const std::string& deviceId)
{
    const std::string id = forms::trimBlanks(forms::toUpperAscii(deviceId));
    for (int j = 1; j < state.gDeviceIdNext && j <= kDeviceIdListSize; ++j) {
        if (id == forms::trimBlanks(forms::toUpperAscii(state.gDeviceIdList(j))))
            return true;
    }
    return false;
}

// True when an adapter with an accepted identifier can be opened now. Each one
// opened for the test is closed again; the adapter selection opens the one used.
bool acceptedAdapterOpens(MainForm& form)
{
    ProgramState& state = form.state;
    AdapterLibrary& adapters = form.program.adapters;
    state.gAllAdapterCount = static_cast<int16_t>(createAllAdapterList(adapters, state.gAllAdapterList));
    const int listed = std::clamp<int>(state.gAllAdapterCount, 0, kAllAdapterListSize);

    bool anyOpened = false;
    for (int i = 1; i <= listed; ++i) {
        const AdapterEntry& entry = state.gAllAdapterList(i);
        const bool windows9x = QV_CALL(adapters, VBQueryWLIsWindows95) == 1;
        if (!acceptedIdentifier(state, form.program.registry.regRead(regpath::matchingDeviceIdPath(windows9x, entry))))
            continue;
        WLAdapterInfo probe = trimmedRecordFor(entry);
        if (static_cast<int16_t>(QV_CALL(adapters, VBQvOpenAdapter, &probe)) == 1) {
            anyOpened = true;
            resetAdapterInfoTail(probe);
            QV_CALL(adapters, VBQvCloseAdapter, &probe);
        }
    }
    return anyOpened;
}

void takeArrivedAdapterIntoUse(MainForm& form)
{
    ProgramState& state = form.state;
    AdapterLibrary& adapters = form.program.adapters;
    resetAdapterInfoTail(state.gCurAdapter);
    if (QV_CALL(adapters, VBQVGetOSVersion) != kSystemWithWirelessService) {
        form.configuration.CmdConfActivate_Click();
        return;
    }
    if (QV_CALL(adapters, VBQueryWLCheckWZCStatus, &state.gCurAdapter) != 0) {
        state.gbWZCMode = -1;
        state.gStateFlags(kFlagOperatingMode) = 0;
        QV_CALL(adapters, VBSetWLDisableWirelessZeroConfiguration, &state.gCurAdapter, 0);
        showLimitedLayout(form.w);
        return;
    }
    // Removed while the service held it: the limited mode ends here, with the
    // mode options and Re-Connect usable again; profile activation sets the mode.
    if (state.gbWZCMode == -1)
        showLayoutAfterLimitedMode(form.w, false);
    state.gbWZCMode = 0;
    QV_CALL(adapters, VBSetWLDisableWirelessZeroConfiguration, &state.gCurAdapter, 1);
    setTabShown(*form.w.SSTab1, kApConfigurationTab, false);
    setTabShown(*form.w.SSTab1, kMacFilterTab, false);
    form.configuration.CmdConfActivate_Click();
}

} // namespace

void MainForm::DetectCardOffTimer_Timer()
{
    // The adapter that answers keeps its record and handle: reopening it here
    // would only pile up handles.
    resetAdapterInfoTail(state.gCurAdapter);
    if (static_cast<int16_t>(QV_CALL(program.adapters, VBQueryWLChannel, &state.gCurAdapter)) == -1) {
        renewPages(*this, [this] { adapterRemoved(*this); });
        return;
    }
    followWirelessService(*this);
}

void MainForm::DetectCardOnTimer_Timer()
{
    if (!acceptedAdapterOpens(*this))
        return;
    acceptAdapters(program);
    if (state.gAdapterMap(kAdapterMapAccepted) == 0)
        return;

    renewPagesOfMode(*this, [this] {
        fillAdapterList(*this);
        addTrayIcon();
        w.linkInfoPage->AdapterList->setCurrentRow(0);
        createMissingKeyValues(*this);
        state.gStateFlags(kFlagBusy) = 0;
        w.Timer1->stop();
        w.DetectCardOnTimer->stop();
        loadProfileList(*this);
        takeArrivedAdapterIntoUse(*this);
        if (QV_CALL(program.adapters, VBQueryWLIsWindows95) == 1) {
            forms::waitMs(program.clock, 5000);
            configuration.applyStationConfig();
        }
    });
    w.DetectCardOffTimer->start();
    w.DetectCardOnTimer->stop();
}
