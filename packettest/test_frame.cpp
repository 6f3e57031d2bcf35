/*
 * Builds test frames and computes their checksums. The checksum is the low byte of the sum of
 * header bytes 0 to 22 and every payload byte, and byteSum adds sixteen bytes per step in wrapping
 * 8-bit lanes. TestFrameBuilder::build picks the length and pattern and writes the header and
 * payload. It fills the checksum from sums it already knows: fixedHeaderSum_, the new fields and
 * the payload's shape. A HeldFrame passed with the buffer lets build skip bytes an earlier build
 * left in place, and it records what the buffer holds afterwards.
 */
#include "packettest/test_frame.h"

#include <algorithm>
#include <atomic>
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
    // Example: a count of 20 runs this loop once over bytes 0 to 15, and the tail loop adds bytes
    // 16 to 19.
    for (; i + sizeof lanes <= count; i += sizeof lanes) {
        Lanes next;
        std::memcpy(&next, bytes + i, sizeof next);
        lanes += next;
    }
    // Folding the 16 lanes gives the same low byte as adding every byte in turn, since addition
    // mod 256 does not depend on order.
    uint8_t sum = 0;
    for (size_t lane = 0; lane < sizeof lanes; ++lane)
        sum = static_cast<uint8_t>(sum + lanes[lane]);
    for (; i < count; ++i)
        sum = static_cast<uint8_t>(sum + bytes[i]);
    return sum;
}

// Writes first, first + 1, … (wrapping at 256) over count bytes, sixteen at a time.
void writeCountingBytes(uint8_t* out, uint32_t count, uint8_t first)
{
    using Lanes = uint8_t __attribute__((vector_size(16)));
    Lanes lanes;
    for (size_t lane = 0; lane < sizeof lanes; ++lane)
        lanes[lane] = static_cast<uint8_t>(first + lane);
    uint32_t i = 0;
    for (; i + sizeof lanes <= count; i += sizeof lanes) {
        std::memcpy(out + i, &lanes, sizeof lanes);
        // Each lane moves ahead by 16, so on the second pass lane 0 holds first + 16 and the count
        // carries on.
        lanes += static_cast<uint8_t>(sizeof lanes);
    }
    // The tail uses i itself, so it continues where the blocks stopped; for example first 250 at i
    // 16 writes 10.
    for (; i < count; ++i)
        out[i] = static_cast<uint8_t>(first + i);
}

// Numbers builders from 1, so a HeldFrame builder of 0 matches no builder.
std::atomic<uint64_t> buildersMade{0};

} // namespace

uint8_t testFrameChecksum(const uint8_t* frame, uint32_t length)
{
    // A frame no longer than the header has no payload to add.
    const uint32_t payload = length > kTestHeaderLength ? length - kTestHeaderLength : 0;
    return testFrameChecksumWith(frame, byteSum(frame + kTestHeaderLength, payload));
}

uint8_t testFrameChecksumWith(const uint8_t* frame, uint8_t payloadSum)
{
    return static_cast<uint8_t>(byteSum(frame, kChecksumOffset) + payloadSum);
}

uint8_t shapedPayloadSum(const PayloadShape& payload)
{
    const uint64_t n = payload.length;
    switch (payload.pattern) {
    case kPatternOnes:
        // Each 0xFF byte adds 255, so n of them sum to n * 255 mod 256.
        return static_cast<uint8_t>(n * 0xFF);
    // Example: first 250 and n 3 give 750 + 3 = 753, low byte 241, the same as 250 + 251 + 252.
    case kPatternCounting:
        // first + (first + 1) + … + (first + n - 1)
        return static_cast<uint8_t>(n * payload.first + n * (n - 1) / 2);
    case kPatternFill:
        return static_cast<uint8_t>(n * payload.first);
    // A custom payload's sum comes from payloadSum, not from here.
    default:
        return 0;
    }
}

void swapTestHeader(uint8_t* frame)
{
    std::swap_ranges(frame, frame + kTestHeaderLength, frame + kTestHeaderLength);
}

// fixedHeaderSum_ adds the addresses, the type byte 0x60 and the signature; bytes 13 to 15 are
// zero and add nothing.
TestFrameBuilder::TestFrameBuilder(const TestFrameSettings& settings, std::span<const uint8_t> customPattern,
                                   uint32_t seed)
    : id_(++buildersMade), settings_(settings), customPattern_(customPattern.begin(), customPattern.end()),
      hasCustomPattern_(!customPattern.empty()), fillByte_(settings.startByte), random_(seed),
      fixedHeaderSum_(static_cast<uint8_t>(byteSum(settings.destination.data(), 6) + byteSum(settings.source.data(), 6)
                                           + 0x60 + byteSum(kSignature.data(), kSignature.size())))
{
}

uint32_t TestFrameBuilder::build(int32_t payloadLength, uint8_t* out, HeldFrame* held)
{
    uint32_t n = static_cast<uint32_t>(payloadLength);
    // A zero length draws one from 36 to 1490: the modulus 1455 gives 0 to 1454 above the minimum.
    if (n == 0)
        n = kMinPayloadLength + random_() % (kMaxPayloadLength - kMinPayloadLength + 1);
    // A negative length wraps to a large unsigned value, and adding the header puts it below 60 or
    // above 1514, so it is refused like any length outside 36 to 1490.
    if (n + kTestHeaderLength < kMinFrameLength || n + kTestHeaderLength > kMaxFrameLength)
        return 0;
    int32_t pattern = settings_.pattern;
    if (pattern == kPatternCustom && !hasCustomPattern_)
        return 0;
    if (pattern == kPatternRandom)
        pattern = static_cast<int32_t>(random_() % 4);

    // nextPayload runs before the sequence number advances, so a counting payload starts at this
    // frame's number.
    const PayloadShape payload = nextPayload(pattern, n);
    const uint16_t number = settings_.numbering ? sequence_++ : 0;
    const auto patternByte = static_cast<uint8_t>(pattern);
    const auto numberLow = static_cast<uint8_t>(number);
    const auto numberHigh = static_cast<uint8_t>(number >> 8);

    // A swapped frame is never held as this builder's: it starts with payload.
    if (!held || held->builder != id_)
        writeSharedHeader(out);
    out[kSequenceOffset] = numberLow;
    out[kSequenceOffset + 1] = numberHigh;
    out[kPatternOffset] = patternByte;
    // A custom payload is the builder's own: only its own frames hold it.
    const bool payloadHeld = held && held->payload == payload
        && (payload.pattern != kPatternCustom || held->builder == id_);
    // Equal shapes mean equal pattern, length and first byte, so the bytes already in the buffer
    // are the ones this frame needs.
    if (!payloadHeld)
        writePayload(payload, out + kTestHeaderLength);

    out[kChecksumOffset] = 0;
    if (settings_.checksum) {
        // Summed from the fields and the payload's shape, not read back from
        // the frame: that costs a pass over the payload, and a stall on the
        // header bytes just written one by one.
        const auto headerSum = static_cast<uint8_t>(fixedHeaderSum_ + numberLow + numberHigh + patternByte + 1);
        out[kChecksumOffset] = static_cast<uint8_t>(headerSum + payloadSum(payload));
    }
    if (settings_.swap)
        swapTestHeader(out);
    if (held) {
        // Field by field: a whole-struct copy is composed on the stack and read
        // back at once, a store-forwarding stall on every frame.
        const bool kept = !settings_.swap;
        // A swapped buffer holds header bytes in its payload and payload bytes in its header, so
        // it is marked as holding neither, and the next build rewrites both.
        held->builder = kept ? id_ : 0;
        held->payload.pattern = kept ? payload.pattern : -1;
        held->payload.length = payload.length;
        held->payload.first = payload.first;
    }
    // Example: a payloadLength of 1024 returns 1048.
    return n + kTestHeaderLength;
}

void TestFrameBuilder::writeSharedHeader(uint8_t* out) const
{
    std::memcpy(out, settings_.destination.data(), 6);
    std::memcpy(out + 6, settings_.source.data(), 6);
    out[12] = 0x60;
    out[13] = 0x00;
    out[14] = 0x00;
    out[15] = 0x00;
    std::memcpy(out + kSignatureOffset, kSignature.data(), kSignature.size());
    out[kChecksumFlagOffset] = settings_.checksum ? 1 : 0;
}

PayloadShape TestFrameBuilder::nextPayload(int32_t pattern, uint32_t length)
{
    switch (pattern) {
    case kPatternOnes:
    case kPatternCustom:
        return {pattern, length, 0};
    case kPatternCounting:
        return {pattern, length, static_cast<uint8_t>(sequence_)};
    case kPatternFill:
        return {pattern, length, fillByte_++};
    default:
        return {kPatternZeros, length, 0};
    }
}

uint8_t TestFrameBuilder::payloadSum(const PayloadShape& payload) const
{
    if (payload.pattern == kPatternCustom)
        return byteSum(customPattern_.data(), std::min<uint32_t>(payload.length, customPattern_.size()));
    return shapedPayloadSum(payload);
}

void TestFrameBuilder::writePayload(const PayloadShape& payload, uint8_t* out) const
{
    const uint32_t n = payload.length;
    switch (payload.pattern) {
    case kPatternOnes:
        std::memset(out, 0xFF, n);
        break;
    case kPatternCounting:
        writeCountingBytes(out, n, payload.first);
        break;
    case kPatternFill:
        std::memset(out, payload.first, n);
        break;
    case kPatternCustom: {
        const uint32_t copied = std::min<uint32_t>(n, customPattern_.size());
        std::memcpy(out, customPattern_.data(), copied);
        // Bytes past the pattern are zeroed, matching what payloadSum adds.
        std::memset(out + copied, 0, n - copied);
        break;
    }
    default:
        std::memset(out, 0, n);
        break;
    }
}

} // namespace quadrel
