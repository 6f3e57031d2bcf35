#pragma once

// What the simulated driver holds for one adapter: the settings it was given,
// the firmware and service state, and its link to the radio world.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/qv12app/wl_layouts.h"
#include "platform/qv12app/world.h"

namespace qv {

inline constexpr int kKeyCount = 4;
inline constexpr int kMacListEntries = 16;

struct AdapterSettings {
    int32_t channel = 6;
    int32_t txRateMask = 15;
    std::string ssid; // empty: any network
    int32_t networkType = 1; // 0 ad hoc, 1 infrastructure
    bool powerSave = false;
    int32_t fragmentationThreshold = 2346;
    int32_t rtsThreshold = 2347;
    int32_t preamble = 3;
    int32_t authMode = 1;
    bool wep = false;
    bool wep128 = false;
    std::array<std::vector<uint8_t>, kKeyCount> keys;
    int32_t defaultKey = 0;

    std::string apSsid;
    int32_t basicRateMask = 15;
    bool apSsidHidden = false;
    int32_t apTxPowerLevel = 0;
    int32_t apFragmentationThreshold = 2346;
    int32_t filterMode = 0; // 0 off, 1 accept listed, 2 reject listed
    std::array<MacListEntry, kMacListEntries> filterList{};
};

// Station: joined a network of the world; OwnCell: an ad-hoc network of its
// own, started when no network in range had its name.
enum class LinkKind { None, Station, OwnCell, AccessPoint };

struct AdapterState {
    std::size_t worldIndex = 0;
    bool present = true;
    bool open = false;
    bool accessPointFirmware = false;
    bool managedByWirelessService = false;
    AdapterSettings settings;

    LinkKind link = LinkKind::None;
    std::size_t networkIndex = 0; // the joined network while link is Station
    int64_t linkedMs = 0;         // time spent with a link; drives the frame counters
    int64_t lastSeenMs = 0;

    std::vector<NDIS_WLAN_BSSID> survey;
};

bool supportsChannel(const WorldAdapter& adapter, int channel);

// The adapter's state as the world describes it when it is plugged in.
AdapterState freshAdapterState(const WorldAdapter& adapter, std::size_t worldIndex, int64_t nowMs);

} // namespace qv
