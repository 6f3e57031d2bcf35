#pragma once

// The radio channels an adapter supports, as its EEPROM image records them.
//
// From the walk start on, the image holds a chain of records: a length byte L,
// a code byte and L - 1 data bytes, so the next record begins L + 1 bytes after
// the length byte; a length byte of 0xFF is a single filler byte. The channel
// mask record has L = 3, code 6 and two data bytes: bit 0 to 7 of the first are
// channels 1 to 8, bit 0 to 5 of the second channels 9 to 14.

#include <cstdint>
#include <span>
#include <vector>

struct ChannelMask {
    uint8_t channels1To8 = 0;
    uint8_t channels9To14 = 0;
};

// The mask of the first channel-mask record found walking the image from the
// 1-based position walkStart; both bytes 0 when the chain holds none. A record
// whose data bytes would lie past the end of the image counts as none.
ChannelMask findChannelMask(std::span<const uint8_t> image, int32_t walkStart);

// The channel numbers the mask allows, ascending (bits 6 and 7 of the second
// byte name no channel).
std::vector<int32_t> supportedChannels(ChannelMask mask);
