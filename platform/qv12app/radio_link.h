#pragma once

// The adapter's link to the radio world: association worked out at restart,
// and the figures that move with time while linked (signal, quality, rate,
// frame counters).

#include <array>
#include <cstdint>
#include <optional>

#include "platform/qv12app/adapter_state.h"
#include "platform/qv12app/world.h"

namespace qv {

// Applies the settings as a driver restart does: station firmware joins the
// strongest network in range that agrees with SSID (any for an empty one),
// network type, WEP (the network's key as the transmit key, shared-key
// authentication allowed) and the adapter's channels; ad hoc with a name that
// no network in range has starts its own cell on the channel set; access-point
// firmware starts the access point.
void restartLink(AdapterState& adapter, const World& world);
void dropLink(AdapterState& adapter);

// Moves the adapter's time on to nowMs (a clock set backwards only moves the mark).
void followClock(AdapterState& adapter, int64_t nowMs);

// The channel in use: the joined network's, else the configured one.
int32_t currentChannel(const AdapterState& adapter, const World& world);

// 3 joined (infrastructure), 4 joined or started (ad hoc), 8 access point
// running, 1 not connected.
int32_t portStatus(const AdapterState& adapter, const World& world);

// A network's signal at a moment: its level in the world, give or take 2 dBm.
int signalDbmAt(const WorldNetwork& network, int64_t nowMs);

// A signal in the adapter's own units (dBm + 105, at least 1), the units of the
// calibration in QVConfig.ini: the link samples and the scan entries report it.
int32_t signalUnits(int dbm);

struct LinkSample {
    int32_t qualityTotal; // divided by sampleCount: the quality sample, lower is better
    int32_t signal;       // dBm + 105
    int32_t sampleCount;
};
std::optional<LinkSample> linkSample(const AdapterState& adapter, const World& world, int64_t nowMs);

// Mbit/s (5 for 5.5) the link sends at: the fastest rate of the mask that the
// signal carries; 0 without a link.
int32_t currentTxRate(const AdapterState& adapter, const World& world, int64_t nowMs);

// Transmitted and received frames since the world was loaded.
std::array<uint32_t, 2> frameCounts(const AdapterState& adapter);

} // namespace qv
