/*
 * Builds the result of a survey scan: each world network on a channel the adapter supports becomes
 * one zeroed, packed scan entry. The entry carries the network's BSSID, SSID, WEP flag, signal at
 * the given moment and channel frequency, with fixed rates and beacon period.
 */
#include "platform/qv12app/site_survey.h"

#include <algorithm>
#include <cstring>

#include "platform/qv12app/adapter_state.h"
#include "platform/qv12app/radio_link.h"

namespace qv {
namespace {

// 1, 2, 5.5 and 11 Mbit/s in units of 500 kbit/s, each marked as a basic rate.
constexpr uint8_t kSupportedRates[8] = {0x82, 0x84, 0x8B, 0x96, 0, 0, 0, 0};

NDIS_WLAN_BSSID entryFor(const WorldNetwork& network, int64_t nowMs)
{
    NDIS_WLAN_BSSID entry;
    // Zeroing first leaves the reserved, ATIM and hop fields at 0 and pads a short SSID with
    // zeros.
    std::memset(&entry, 0, sizeof entry);
    entry.Length = sizeof entry;
    std::copy(network.bssid.begin(), network.bssid.end(), entry.MacAddress);
    entry.Ssid.SsidLength = static_cast<uint32_t>(network.ssid.size());
    std::memcpy(entry.Ssid.Ssid, network.ssid.data(), network.ssid.size());
    entry.Privacy = network.wep ? 1 : 0;
    // The strength is the network's signal at nowMs, converted to the adapter's units.
    entry.Rssi = signalUnits(signalDbmAt(network, nowMs));
    entry.NetworkTypeInUse = 1; // direct sequence
    entry.Configuration.Length = sizeof entry.Configuration;
    entry.Configuration.BeaconPeriod = 100;
    entry.Configuration.DSConfig = channelFrequencyKhz(network.channel);
    entry.Configuration.FHConfig.Length = sizeof entry.Configuration.FHConfig;
    entry.InfrastructureMode = network.infrastructure ? 1 : 0;
    std::copy(std::begin(kSupportedRates), std::end(kSupportedRates), entry.SupportedRates);
    return entry;
}

} // namespace

uint32_t channelFrequencyKhz(int channel)
{
    // Example: channel 6 gives 2412000 + 5 × 5000 = 2437000 kHz; channel 14 lies off that spacing.
    return channel == 14 ? 2484000 : 2412000 + 5000 * static_cast<uint32_t>(channel - 1);
}

std::vector<NDIS_WLAN_BSSID> scanNetworks(const WorldAdapter& adapter, const World& world, int64_t nowMs)
{
    std::vector<NDIS_WLAN_BSSID> entries;
    for (const WorldNetwork& network : world.networks) {
        // Networks on channels outside the adapter's mask are left out; no cap at the 16-entry
        // record is applied here.
        if (supportsChannel(adapter, network.channel))
            entries.push_back(entryFor(network, nowMs));
    }
    return entries;
}

} // namespace qv
