#include "packettest/test_frame.h"

#include <algorithm>
#include <cstring>

namespace quadrel {

namespace {

// The sum of the bytes modulo 256, sixteen bytes at a time: each lane of the
// vector adds its own bytes and wraps at 256, as the sum does.
uint8_t byteSum(const uint8_t* bytes, uint32_t count)
{
    using Lanes = uint8_t __attribute__((vector_size(16)));
    Lanes lanes = {};
    uint32_t i = 0;
    for (; i + sizeof lanes <= count; i += sizeof lanes) {
        Lanes next;
        std::memcpy(&next, bytes + i, sizeof next);
        lanes += next;
    }
    uint8_t sum = 0;
    for (size_t lane = 0; lane < sizeof lanes; ++lane)
        sum = static_cast<uint8_t>(sum + lanes[lane]);
    for (; i < count; ++i)
        sum = static_cast<uint8_t>(sum + bytes[i]);
    return sum;
}

// 0, 1, … 255, twice: any run of 256 counting bytes is a slice of it.
constexpr std::array<uint8_t, 512> kCountingBytes = [] {
    std::array<uint8_t, 512> bytes{};
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i);
    return bytes;
}();

} // namespace

uint8_t testFrameChecksum(const uint8_t* frame, uint32_t length)
{
    const uint32_t payload = length > kTestHeaderLength ? length - kTestHeaderLength : 0;
    return static_cast<uint8_t>(byteSum(frame, kChecksumOffset) + byteSum(frame + kTestHeaderLength, payload));
}

void swapTestHeader(uint8_t* frame)
{
    std::swap_ranges(frame, frame + kTestHeaderLength, frame + kTestHeaderLength);
}

TestFrameBuilder::TestFrameBuilder(const TestFrameSettings& settings, std::span<const uint8_t> customPattern,
                                   uint32_t seed)
    : settings_(settings), customPattern_(customPattern.begin(), customPattern.end()),
      hasCustomPattern_(!customPattern.empty()), fillByte_(settings.startByte), random_(seed)
{
}

uint32_t TestFrameBuilder::build(int32_t payloadLength, uint8_t* out)
{
    uint32_t n = static_cast<uint32_t>(payloadLength);
    if (n == 0)
        n = kMinPayloadLength + random_() % (kMaxPayloadLength - kMinPayloadLength + 1);
    if (n + kTestHeaderLength < kMinFrameLength || n + kTestHeaderLength > kMaxFrameLength)
        return 0;
    int32_t pattern = settings_.pattern;
    if (pattern == kPatternCustom && !hasCustomPattern_)
        return 0;
    if (pattern == kPatternRandom)
        pattern = static_cast<int32_t>(random_() % 4);

    const uint32_t length = n + kTestHeaderLength;
    std::memcpy(out, settings_.destination.data(), 6);
    std::memcpy(out + 6, settings_.source.data(), 6);
    out[12] = 0x60;
    out[13] = 0x00;
    out[14] = 0x00;
    out[15] = 0x00;
    std::memcpy(out + kSignatureOffset, kSignature.data(), kSignature.size());
    out[kSequenceOffset] = 0;
    out[kSequenceOffset + 1] = 0;
    out[kPatternOffset] = static_cast<uint8_t>(pattern);
    out[kChecksumFlagOffset] = 0;
    out[kChecksumOffset] = 0;
    writePayload(pattern, out + kTestHeaderLength, n);

    if (settings_.numbering) {
        out[kSequenceOffset] = static_cast<uint8_t>(sequence_);
        out[kSequenceOffset + 1] = static_cast<uint8_t>(sequence_ >> 8);
        ++sequence_;
    }
    if (settings_.checksum) {
        out[kChecksumFlagOffset] = 1;
        out[kChecksumOffset] = testFrameChecksum(out, length);
    }
    if (settings_.swap)
        swapTestHeader(out);
    return length;
}

void TestFrameBuilder::writePayload(int32_t pattern, uint8_t* payload, uint32_t length)
{
    switch (pattern) {
    case kPatternOnes:
        std::memset(payload, 0xFF, length);
        break;
    case kPatternCounting: {
        const auto start = static_cast<uint8_t>(sequence_);
        for (uint32_t done = 0; done < length; done += 256)
            std::memcpy(payload + done, kCountingBytes.data() + start, std::min<uint32_t>(256, length - done));
        break;
    }
    case kPatternFill:
        std::memset(payload, fillByte_++, length);
        break;
    case kPatternCustom: {
        const uint32_t copied = std::min<uint32_t>(length, customPattern_.size());
        std::memcpy(payload, customPattern_.data(), copied);
        std::memset(payload + copied, 0, length - copied);
        break;
    }
    default:
        std::memset(payload, 0, length);
        break;
    }
}

} // namespace quadrel
