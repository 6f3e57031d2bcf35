// The state of the link: port status, network in use, rate, signal and
// quality, frame counters, and the adapter's address and hardware counters.

#include "platform/qv12app/qv12app.h"

#include <algorithm>

#include "platform/qv12app/export_helpers.h"
#include "platform/qv12app/nic_handle.h"
#include "platform/qv12app/nic_interfaces.h"

using namespace qv;

int32_t VBQueryWLPortStatus(WLAdapterInfo* info)
{
    return queryValue("VBQueryWLPortStatus", info,
                      [](const AdapterCall& call) { return portStatus(call.adapter, call.world); });
}

int32_t VBQueryWLCurrentSSID(WLAdapterInfo* info, char* ssid33)
{
    return onAdapter("VBQueryWLCurrentSSID", info, {}, [&](AdapterCall& call) {
        if (!ssid33)
            return -1;
        // Only a station link and an own cell have an SSID: the joined network's for a station,
        // the configured one for an own cell; other link states return -1 and leave the buffer
        // untouched.
        if (call.adapter.link == LinkKind::Station)
            fillSsidBuffer(ssid33, call.world.networks[call.adapter.networkIndex].ssid);
        else if (call.adapter.link == LinkKind::OwnCell)
            fillSsidBuffer(ssid33, call.adapter.settings.ssid);
        else
            return -1;
        return 0;
    });
}

int32_t VBQueryWLCurrentTxRate(WLAdapterInfo* info)
{
    // The rate is worked out from the adapter, the world and the call time, not read from a
    // setting.
    return queryValue("VBQueryWLCurrentTxRate", info,
                      [](const AdapterCall& call) { return currentTxRate(call.adapter, call.world, call.nowMs); });
}

int32_t VBQueryWLCQSLCurrBSS(WLAdapterInfo* info, int32_t* qualityTotal, int32_t* signal, int32_t* sampleCount)
{
    return onAdapter("VBQueryWLCQSLCurrBSS", info, {}, [&](AdapterCall& call) {
        // The sample is taken before the pointers are checked; with no sample, or any null output,
        // nothing is written and the result is -1.
        const auto sample = linkSample(call.adapter, call.world, call.nowMs);
        if (!sample || !qualityTotal || !signal || !sampleCount)
            return -1;
        *qualityTotal = sample->qualityTotal;
        *signal = sample->signal;
        *sampleCount = sample->sampleCount;
        return 0;
    });
}

int32_t VBGetTxRxFrameCount(WLAdapterInfo* info, uint32_t* counts)
{
    return onAdapter("VBGetTxRxFrameCount", info, {}, [&](AdapterCall& call) {
        if (!counts)
            return -1;
        // Index 1 is the count the tally export reports as frames received.
        const auto frames = frameCounts(call.adapter);
        counts[0] = frames[0];
        counts[1] = frames[1];
        return 0;
    });
}

namespace {

// The address queries of the utility and of the packet tests give one answer:
// an interface-bound adapter's interface address, a simulated adapter's own.
int32_t adapterMac(std::string_view name, WLAdapterInfo* info, uint8_t* mac6)
{
    // Interface-bound handles run as library calls, outside the adapter lookup; they give 0 only
    // when mac6 is non-null and the interface read succeeds.
    if (info && isNicHandle(info->handle))
        return onLibrary(name, {}, [&](Simulator&) { return mac6 && nic::readAdapterMac(*info, mac6) ? 0 : -1; });
    return onAdapter(name, info, {}, [&](AdapterCall& call) {
        if (!mac6)
            return -1;
        // A simulated adapter answers with the address stored for it in the world.
        std::copy(call.worldAdapter.mac.begin(), call.worldAdapter.mac.end(), mac6);
        return 0;
    });
}

} // namespace

int32_t VBGetNICAdapterMAC(WLAdapterInfo* info, uint8_t* mac6)
{
    return adapterMac("VBGetNICAdapterMAC", info, mac6);
}

int GetNICAdapterMAC(WLAdapterInfo* adapter, uint8_t* mac)
{
    // Same path as VBGetNICAdapterMAC; only the name in the log differs.
    return adapterMac("GetNICAdapterMAC", adapter, mac);
}

int GetNICAdapterTally(WLAdapterInfo* adapter, _LOCAL_TALLY_STRUCT* tally)
{
    // As for the address, interface-bound adapters read real counters from the system instead of
    // the simulation.
    if (adapter && isNicHandle(adapter->handle))
        return onLibrary("GetNICAdapterTally", {},
                         [&](Simulator&) { return tally && nic::readAdapterTally(*adapter, *tally) ? 0 : -1; });
    return onAdapter("GetNICAdapterTally", adapter, {}, [&](AdapterCall& call) {
        if (!tally)
            return -1;
        *tally = {};
        tally->rxFramesOk = frameCounts(call.adapter)[1];
        return 0;
    });
}
