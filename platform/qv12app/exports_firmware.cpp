// Station and access-point firmware, and the system's wireless service that
// may hold the adapter.

#include "platform/qv12app/qv12app.h"

#include "platform/qv12app/export_helpers.h"

using namespace qv;

int32_t VBQueryWLFirmwareModeSTAAP(WLAdapterInfo* info)
{
    return queryValue("VBQueryWLFirmwareModeSTAAP", info,
                      [](const AdapterCall& call) { return call.adapter.accessPointFirmware ? 1 : 0; });
}

// Loads the firmware and starts it with the stored settings, as a restart does.
int32_t VBSetWLFirmwareReload(WLAdapterInfo* info, int32_t mode)
{
    return onAdapter("VBSetWLFirmwareReload", info, {std::to_string(mode)}, [&](AdapterCall& call) {
        if (mode != 0 && mode != 1)
            return -1;
        if (mode == 1 && !call.worldAdapter.hasAccessPointFirmware)
            return -1;
        call.adapter.accessPointFirmware = mode == 1;
        call.adapter.survey.clear();
        restartLink(call.adapter, call.world);
        return 0;
    });
}

int32_t VBQueryWLCheckWZCStatus(WLAdapterInfo* info)
{
    return queryValue("VBQueryWLCheckWZCStatus", info,
                      [](const AdapterCall& call) { return call.adapter.managedByWirelessService ? 1 : 0; });
}

int32_t VBSetWLDisableWirelessZeroConfiguration(WLAdapterInfo* info, int32_t disable)
{
    return onAdapter("VBSetWLDisableWirelessZeroConfiguration", info, {std::to_string(disable)},
                     [&](AdapterCall& call) {
                         call.adapter.managedByWirelessService = disable == 0;
                         return 0;
                     });
}
