/*
 * Walks the record chain of an adapter's EEPROM image to find the channel-mask record, then turns
 * its two bytes into channel numbers.
 */
#include "core/channel_capability.h"

namespace {
constexpr uint8_t kFiller = 0xFF;
constexpr uint8_t kMaskRecordLength = 3;
constexpr uint8_t kMaskRecordCode = 6;
} // namespace

ChannelMask findChannelMask(std::span<const uint8_t> image, int32_t walkStart)
{
    const auto length = static_cast<int64_t>(image.size());
    // At position p (1-based) the length byte is image[p - 1].
    auto at = [&](int64_t p) { return image[static_cast<std::size_t>(p - 1)]; };

    // A walkStart below 1 starts at 1; stopping at length - 1 keeps the code byte read at p + 1
    // inside the image.
    for (int64_t p = walkStart < 1 ? 1 : walkStart; p <= length - 1;) {
        const uint8_t recordLength = at(p);
        if (recordLength == kMaskRecordLength && at(p + 1) == kMaskRecordCode) {
            // The data bytes sit at p + 2 and p + 3, so with 10 bytes a mask header at p = 8 ends
            // the walk with no mask.
            if (p + 3 > length)
                break;
            return {at(p + 2), at(p + 3)};
        }
        p += recordLength == kFiller ? 1 : recordLength + 1;
    }
    return {};
}

std::vector<int32_t> supportedChannels(ChannelMask mask)
{
    std::vector<int32_t> channels;
    // Mask bytes 0x05 and 0x01 give channels 1, 3 and 9.
    for (int32_t n = 1; n <= 8; ++n) {
        if (mask.channels1To8 & (1u << (n - 1)))
            channels.push_back(n);
    }
    for (int32_t n = 9; n <= 14; ++n) {
        if (mask.channels9To14 & (1u << (n - 9)))
            channels.push_back(n);
    }
    return channels;
}
