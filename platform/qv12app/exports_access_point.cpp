// Access-point settings, the MAC filter and the connected stations.

#include "platform/qv12app/qv12app.h"

#include <algorithm>

#include "platform/qv12app/ap_stations.h"
#include "platform/qv12app/export_helpers.h"

using namespace qv;

int32_t VBSetWLAPSSID(WLAdapterInfo* info, const char* ssid)
{
    // The SSID is logged before it is checked; a null or over-long one returns -1 and leaves the
    // stored SSID as it was.
    return onAdapter("VBSetWLAPSSID", info, {ssidForLog(ssid)}, [&](AdapterCall& call) {
        const auto text = ssidArgument(ssid);
        if (!text)
            return -1;
        call.adapter.settings.apSsid = *text;
        return 0;
    });
}

int32_t VBQueryWLAPSSID(WLAdapterInfo* info, char* ssid33)
{
    return onAdapter("VBQueryWLAPSSID", info, {}, [&](AdapterCall& call) {
        if (!ssid33)
            return -1;
        // The caller's buffer must hold 33 bytes: the stored SSID is written with NULs up to the
        // end.
        fillSsidBuffer(ssid33, call.adapter.settings.apSsid);
        return 0;
    });
}

int32_t VBQueryWLBasicRate(WLAdapterInfo* info)
{
    return queryField("VBQueryWLBasicRate", info, &AdapterSettings::basicRateMask);
}

int32_t VBSetWLBasicRate(WLAdapterInfo* info, int32_t rateMask)
{
    // Masks 1 to 15 only, so an empty mask (0) is refused.
    return setInRange("VBSetWLBasicRate", info, rateMask, 1, 15, &AdapterSettings::basicRateMask);
}

int32_t VBSetWLAPHideSSIDState(WLAdapterInfo* info, int32_t hidden)
{
    return setFlag("VBSetWLAPHideSSIDState", info, hidden, &AdapterSettings::apSsidHidden);
}

int32_t VBSetWLAPTxPowerLevel(WLAdapterInfo* info, int32_t level)
{
    // Power levels 0 to 3.
    return setInRange("VBSetWLAPTxPowerLevel", info, level, 0, 3, &AdapterSettings::apTxPowerLevel);
}

int32_t VBSetWLAPFragmentationThreshold(WLAdapterInfo* info, int32_t threshold)
{
    // Range 256 to 2346, as for the station threshold.
    return setInRange("VBSetWLAPFragmentationThreshold", info, threshold, 256, 2346,
                      &AdapterSettings::apFragmentationThreshold);
}

int32_t VBQueryWLAPFilterMode(WLAdapterInfo* info)
{
    return queryField("VBQueryWLAPFilterMode", info, &AdapterSettings::filterMode);
}

int32_t VBSetWLAPFilterMode(WLAdapterInfo* info, int32_t mode)
{
    // Filter modes 0, 1 and 2; anything else returns -1 without a change.
    return setInRange("VBSetWLAPFilterMode", info, mode, 0, 2, &AdapterSettings::filterMode);
}

int32_t VBQueryWLAPFilterList(WLAdapterInfo* info, MacListEntry* entries, int32_t byteCount)
{
    return onAdapter("VBQueryWLAPFilterList", info, {std::to_string(byteCount)}, [&](AdapterCall& call) {
        // With 20 bytes, for example, 2 entries (14 bytes) are copied and the rest of the buffer
        // is left as it was.
        const auto count = macListEntriesIn(byteCount);
        if (!entries || !count)
            return -1;
        std::copy_n(call.adapter.settings.filterList.begin(), *count, entries);
        return 0;
    });
}

// Entries past the whole ones given are cleared.
int32_t VBSetWLAPFilterList(WLAdapterInfo* info, const MacListEntry* entries, int32_t byteCount)
{
    return onAdapter("VBSetWLAPFilterList", info, {std::to_string(byteCount)}, [&](AdapterCall& call) {
        const auto count = macListEntriesIn(byteCount);
        if (!entries || !count)
            return -1;
        auto& list = call.adapter.settings.filterList;
        // Without the reset, entries from an earlier, longer list would survive a shorter write.
        list = {};
        std::copy_n(entries, *count, list.begin());
        return 0;
    });
}

int32_t VBWLRetrieveStationList(WLAdapterInfo* info, MacListEntry* entries, int32_t byteCount)
{
    return onAdapter("VBWLRetrieveStationList", info, {std::to_string(byteCount)}, [&](AdapterCall& call) {
        const auto count = macListEntriesIn(byteCount);
        if (!entries || !count)
            return -1;
        // The station list is worked out on each call from the adapter and the world, not kept in
        // the settings.
        const auto stations = connectedStations(call.adapter, call.world);
        std::copy_n(stations.begin(), *count, entries);
        return 0;
    });
}
