/*
 * Builds the driver-side state for a world adapter when it is plugged in, copying its presence,
 * firmware and service flags and moving the default channel onto one that the adapter's mask
 * allows.
 */
#include "platform/qv12app/adapter_state.h"

namespace qv {

bool supportsChannel(const WorldAdapter& adapter, int channel)
{
    // Bit n-1 of channelMask stands for channel n; e.g. mask 0x21 allows channels 1 and 6.
    return channel >= 1 && channel <= 14 && (adapter.channelMask >> (channel - 1) & 1) != 0;
}

AdapterState freshAdapterState(const WorldAdapter& adapter, std::size_t worldIndex, int64_t nowMs)
{
    AdapterState state;
    state.worldIndex = worldIndex;
    state.present = adapter.present;
    state.accessPointFirmware = adapter.accessPointFirmwareLoaded;
    state.managedByWirelessService = adapter.managedByWirelessService;
    state.lastSeenMs = nowMs;
    // When the default channel 6 is not in the mask, the lowest allowed channel is taken; with an
    // empty mask it stays 6.
    if (!supportsChannel(adapter, state.settings.channel)) {
        for (int channel = 1; channel <= 14; ++channel) {
            if (supportsChannel(adapter, channel)) {
                state.settings.channel = channel;
                break;
            }
        }
    }
    return state;
}

} // namespace qv
