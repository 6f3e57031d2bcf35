/*
 * Works out a simulated adapter's link at restart and derives the time-dependent figures of that
 * link from the world and a clock in milliseconds. restartLink sets the link kind and network
 * index that the other functions read. followClock must be fed the clock for linkedMs to grow, and
 * frameCounts turns linkedMs into counters. Signal, quality and rate all follow signalDbmAt, which
 * repeats every 8 seconds.
 */
#include "platform/qv12app/radio_link.h"

#include <algorithm>

namespace qv {
namespace {

// Frames per second of linked time, used by frameCounts.
constexpr int64_t kTxFramesPerSecond = 12;
constexpr int64_t kRxFramesPerSecond = 31;
constexpr int32_t kQualitySampleCount = 10;
constexpr int32_t kOpenSystem = 1; // authentication mode; 2 shared key, 3 either

// Every test must pass; any mismatch rejects the network.
bool agrees(const AdapterState& adapter, const WorldAdapter& worldAdapter, const WorldNetwork& network)
{
    const AdapterSettings& settings = adapter.settings;
    if (!supportsChannel(worldAdapter, network.channel))
        return false;
    // networkType 1 means infrastructure; any other value counts as ad hoc here.
    if (network.infrastructure != (settings.networkType == 1))
        return false;
    if (network.wep != settings.wep)
        return false;
    if (settings.wep) {
        // The station sends with its transmit key: the network must use the same.
        const std::vector<uint8_t>& transmitKey = settings.keys[static_cast<std::size_t>(settings.defaultKey)];
        // A network without a key of its own accepts any non-empty transmit key.
        if (transmitKey.empty() || (!network.wepKey.empty() && transmitKey != network.wepKey))
            return false;
        // A shared-key network is refused only when the station is fixed to open system; modes 2
        // and 3 pass.
        if (network.sharedKey && settings.authMode == kOpenSystem)
            return false;
    }
    // An empty SSID matches any network.
    return settings.ssid.empty() || settings.ssid == network.ssid;
}

// An ad-hoc station with a name of its own and, with WEP, its key starts a cell
// that others can join.
bool startsOwnCell(const AdapterSettings& settings, const WorldAdapter& worldAdapter)
{
    if (settings.networkType != 0 || settings.ssid.empty() || !supportsChannel(worldAdapter, settings.channel))
        return false;
    return !settings.wep || !settings.keys[static_cast<std::size_t>(settings.defaultKey)].empty();
}

// Highest rate of the mask, in the order 1, 2, 5.5, 11 Mbit/s (bits 0 to 3).
int highestRateBit(int32_t mask, int ceilingBit)
{
    // Example: mask 0b1011 with ceiling 2 gives bit 1 (2 Mbit/s); mask 0b1000 with ceiling 1 has
    // nothing at or below the ceiling and falls back to bit 3.
    for (int bit = ceilingBit; bit >= 0; --bit) {
        if (mask >> bit & 1)
            return bit;
    }
    for (int bit = 0; bit <= 3; ++bit) {
        if (mask >> bit & 1)
            return bit;
    }
    // Only a mask with none of bits 0 to 3 gets here; rateOfBit turns it into 0.
    return -1;
}

int32_t rateOfBit(int bit)
{
    constexpr int32_t rates[] = {1, 2, 5, 11};
    // 5 stands for 5.5 Mbit/s.
    return bit < 0 ? 0 : rates[bit];
}

} // namespace

void restartLink(AdapterState& adapter, const World& world)
{
    // The link is dropped first, so a restart that finds nothing leaves the adapter unlinked.
    dropLink(adapter);
    // Access-point firmware starts the access point whatever networks there are.
    if (adapter.accessPointFirmware) {
        adapter.link = LinkKind::AccessPoint;
        return;
    }
    const WorldAdapter& worldAdapter = world.adapters[adapter.worldIndex];
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < world.networks.size(); ++i) {
        // The strict comparison keeps the earliest of equally strong networks.
        if (agrees(adapter, worldAdapter, world.networks[i])
            && (!best || world.networks[i].signalDbm > world.networks[*best].signalDbm))
            best = i;
    }
    if (best) {
        adapter.link = LinkKind::Station;
        adapter.networkIndex = *best;
    } else if (startsOwnCell(adapter.settings, worldAdapter)) {
        adapter.link = LinkKind::OwnCell;
    }
}

void dropLink(AdapterState& adapter)
{
    adapter.link = LinkKind::None;
    adapter.networkIndex = 0;
}

void followClock(AdapterState& adapter, int64_t nowMs)
{
    // Time counts only while linked; a clock set backwards just moves the mark.
    if (nowMs > adapter.lastSeenMs && adapter.link != LinkKind::None)
        adapter.linkedMs += nowMs - adapter.lastSeenMs;
    adapter.lastSeenMs = nowMs;
}

int32_t currentChannel(const AdapterState& adapter, const World& world)
{
    if (adapter.link == LinkKind::Station)
        return world.networks[adapter.networkIndex].channel;
    return adapter.settings.channel;
}

int32_t portStatus(const AdapterState& adapter, const World& world)
{
    switch (adapter.link) {
    case LinkKind::Station:
        return world.networks[adapter.networkIndex].infrastructure ? 3 : 4;
    case LinkKind::OwnCell:
        return 4;
    case LinkKind::AccessPoint:
        return 8;
    case LinkKind::None:
        break;
    }
    return 1;
}

int signalDbmAt(const WorldNetwork& network, int64_t nowMs)
{
    // The wobble runs -2, -1, 0, 1, 2, 1, 0, -1 dBm over phases 0 to 7, one phase per second.
    const int64_t phase = (nowMs / 1000) % 8;
    const int wobble = static_cast<int>(phase < 4 ? phase - 2 : 6 - phase);
    return std::clamp(network.signalDbm + wobble, -120, -1);
}

int32_t signalUnits(int dbm)
{
    // Example: -60 dBm gives 45; -110 dBm would give -5 and is raised to 1.
    return std::max(dbm + 105, 1);
}

std::optional<LinkSample> linkSample(const AdapterState& adapter, const World& world, int64_t nowMs)
{
    if (adapter.link != LinkKind::Station)
        return std::nullopt;
    const int signal = signalDbmAt(world.networks[adapter.networkIndex], nowMs);
    // Example: -60 dBm gives (60 - 30) / 2 = 15, so qualityTotal is 150 to 152 and qualityTotal /
    // sampleCount is 15.
    const int32_t quality = std::clamp((-signal - 30) / 2, 1, 45);
    const auto jitter = static_cast<int32_t>((nowMs / 1000) % 3);
    return LinkSample{quality * kQualitySampleCount + jitter, signalUnits(signal), kQualitySampleCount};
}

int32_t currentTxRate(const AdapterState& adapter, const World& world, int64_t nowMs)
{
    if (adapter.link == LinkKind::None)
        return 0;
    int ceilingBit = 3;
    if (adapter.link == LinkKind::Station) {
        const int signal = signalDbmAt(world.networks[adapter.networkIndex], nowMs);
        // Example: -80 dBm caps at bit 2, so mask 15 sends at 5 (5.5 Mbit/s); an own cell or
        // access point keeps ceiling 3.
        ceilingBit = signal >= -75 ? 3 : signal >= -82 ? 2 : signal >= -88 ? 1 : 0;
    }
    return rateOfBit(highestRateBit(adapter.settings.txRateMask, ceilingBit));
}

std::array<uint32_t, 2> frameCounts(const AdapterState& adapter)
{
    // Example: 10000 linked ms gives 120 transmitted and 310 received frames.
    return {static_cast<uint32_t>(adapter.linkedMs * kTxFramesPerSecond / 1000),
            static_cast<uint32_t>(adapter.linkedMs * kRxFramesPerSecond / 1000)};
}

} // namespace qv
