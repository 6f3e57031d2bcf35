// Station radio settings and the restart that applies them.

#include "platform/qv12app/qv12app.h"

#include "platform/qv12app/export_helpers.h"

using namespace qv;

int32_t VBQueryWLChannel(WLAdapterInfo* info)
{
    // The answer is worked out from the adapter and the world, so it can differ from the channel
    // last set.
    return queryValue("VBQueryWLChannel", info,
                      [](const AdapterCall& call) { return currentChannel(call.adapter, call.world); });
}

int32_t VBSetWLChannel(WLAdapterInfo* info, int32_t channel)
{
    return onAdapter("VBSetWLChannel", info, {std::to_string(channel)}, [&](AdapterCall& call) {
        // Which channels are allowed depends on the world adapter, not on a fixed range.
        if (!supportsChannel(call.worldAdapter, channel))
            return -1;
        call.adapter.settings.channel = channel;
        return 0;
    });
}

int32_t VBQueryWLTxRateControl(WLAdapterInfo* info)
{
    return queryField("VBQueryWLTxRateControl", info, &AdapterSettings::txRateMask);
}

int32_t VBSetWLTxRateControl(WLAdapterInfo* info, int32_t rateMask)
{
    // The same field the typed export SetWL_TxRateControl sets, so both interfaces see one mask.
    return setInRange("VBSetWLTxRateControl", info, rateMask, 1, 15, &AdapterSettings::txRateMask);
}

int32_t VBQueryWLSSID(WLAdapterInfo* info, char* ssid33)
{
    return onAdapter("VBQueryWLSSID", info, {}, [&](AdapterCall& call) {
        if (!ssid33)
            return -1;
        // The configured SSID, whatever the link; VBQueryWLCurrentSSID answers the one in use.
        fillSsidBuffer(ssid33, call.adapter.settings.ssid);
        return 0;
    });
}

int32_t VBSetWLSSID(WLAdapterInfo* info, const char* ssid)
{
    return onAdapter("VBSetWLSSID", info, {ssidForLog(ssid)}, [&](AdapterCall& call) {
        const auto text = ssidArgument(ssid);
        // Null or longer than 32 bytes: -1, SSID unchanged.
        if (!text)
            return -1;
        call.adapter.settings.ssid = *text;
        return 0;
    });
}

int32_t VBQueryWLNetworkType(WLAdapterInfo* info)
{
    return queryField("VBQueryWLNetworkType", info, &AdapterSettings::networkType);
}

int32_t VBSetWLNetworkType(WLAdapterInfo* info, int32_t networkType)
{
    return setInRange("VBSetWLNetworkType", info, networkType, 0, 1, &AdapterSettings::networkType);
}

int32_t VBQueryWLPSMode(WLAdapterInfo* info)
{
    return queryFlag("VBQueryWLPSMode", info, &AdapterSettings::powerSave);
}

int32_t VBSetWLPSMode(WLAdapterInfo* info, int32_t mode)
{
    // Any non-zero mode turns power save on; the query answers 1 or 0.
    return setFlag("VBSetWLPSMode", info, mode, &AdapterSettings::powerSave);
}

int32_t VBSetWLFragmentationThreshold(WLAdapterInfo* info, int32_t threshold)
{
    // 256 to 2346, while the RTS threshold below allows 0 to 2347.
    return setInRange("VBSetWLFragmentationThreshold", info, threshold, 256, 2346,
                      &AdapterSettings::fragmentationThreshold);
}

int32_t VBSetWLRTSCTSThreshold(WLAdapterInfo* info, int32_t threshold)
{
    return setInRange("VBSetWLRTSCTSThreshold", info, threshold, 0, 2347, &AdapterSettings::rtsThreshold);
}

int32_t VBQueryWLPreambleMode(WLAdapterInfo* info)
{
    return queryField("VBQueryWLPreambleMode", info, &AdapterSettings::preamble);
}

int32_t VBSetWLPreambleMode(WLAdapterInfo* info, int32_t mode)
{
    // Driver numbering, 1 to 3; the typed export for the packet tests answers with 1 and 2
    // swapped.
    return setInRange("VBSetWLPreambleMode", info, mode, 1, 3, &AdapterSettings::preamble);
}

int32_t VBQueryWLAuthenticationMode(WLAdapterInfo* info)
{
    return queryField("VBQueryWLAuthenticationMode", info, &AdapterSettings::authMode);
}

int32_t VBSetWLAuthenticationMode(WLAdapterInfo* info, int32_t mode)
{
    return setInRange("VBSetWLAuthenticationMode", info, mode, 1, 3, &AdapterSettings::authMode);
}

int32_t VBSetWLRestartNIC(WLAdapterInfo* info)
{
    return onAdapter("VBSetWLRestartNIC", info, {}, [](AdapterCall& call) {
        // Nothing is checked first, so once the adapter call runs the result is 0.
        restartLink(call.adapter, call.world);
        return 0;
    });
}
