#pragma once

// A scan of the networks in range, as scan-list entries.

#include <cstdint>
#include <vector>

#include "platform/qv12app/wl_layouts.h"
#include "platform/qv12app/world.h"

namespace qv {

// Every network the adapter can hear (on one of its channels), in world order,
// with its signal at the moment of the scan (in the adapter's signal units).
std::vector<NDIS_WLAN_BSSID> scanNetworks(const WorldAdapter& adapter, const World& world, int64_t nowMs);

// Channel frequency in kHz: 2412000 + 5000 per channel, channel 14 at 2484000.
uint32_t channelFrequencyKhz(int channel);

} // namespace qv
