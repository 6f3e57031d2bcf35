#pragma once

// The test frame: a 24-byte header (addresses, type 0x6000, signature,
// sequence number, pattern number, checksum) and a payload drawn from one of
// the patterns, and the builder that writes one frame after another for a run.

#include <array>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace quadrel {

using MacAddress = std::array<uint8_t, 6>;

inline constexpr uint32_t kTestHeaderLength = 24;
inline constexpr uint32_t kMinPayloadLength = 36;
inline constexpr uint32_t kMaxPayloadLength = 1490;
inline constexpr uint32_t kMinFrameLength = kMinPayloadLength + kTestHeaderLength;
inline constexpr uint32_t kMaxFrameLength = kMaxPayloadLength + kTestHeaderLength;
// Swapping exchanges the header with the payload's first 24 bytes.
inline constexpr uint32_t kSwapSpan = 2 * kTestHeaderLength;

inline constexpr uint32_t kSignatureOffset = 16;
inline constexpr uint32_t kSequenceOffset = 19;
inline constexpr uint32_t kPatternOffset = 21;
inline constexpr uint32_t kChecksumFlagOffset = 22;
inline constexpr uint32_t kChecksumOffset = 23;
inline constexpr std::array<uint8_t, 3> kSignature{0x24, 0x5A, 0xED};
inline constexpr MacAddress kBroadcastAddress{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

enum PayloadPattern : int32_t {
    kPatternZeros = 0,
    kPatternOnes = 1,
    kPatternCounting = 2,
    kPatternFill = 3,
    kPatternRandom = 4,
    kPatternCustom = 5,
};

// Low 8 bits of the sum of bytes 0 to 22 and of every payload byte.
uint8_t testFrameChecksum(const uint8_t* frame, uint32_t length);
// Exchanges bytes 0-23 with bytes 24-47; the frame holds at least kSwapSpan bytes.
void swapTestHeader(uint8_t* frame);

struct TestFrameSettings {
    int32_t pattern = kPatternZeros;
    MacAddress destination = kBroadcastAddress;
    MacAddress source{};
    bool numbering = false;
    bool checksum = false;
    bool swap = false;
    uint8_t startByte = 0;
};

// The payload of a frame as its pattern makes it: enough to tell whether a
// buffer already holds the payload the next frame needs.
struct PayloadShape {
    int32_t pattern = -1;  // -1: nothing known
    uint32_t length = 0;
    uint8_t first = 0;  // counting: the first byte; fill: the fill byte
    bool operator==(const PayloadShape&) const = default;
};

// What a buffer holds from the last frame a builder wrote into it: enough to
// tell which of the next frame's bytes are already in place.
struct HeldFrame {
    uint64_t builder = 0;  // the builder whose frame it holds, unswapped; 0: none
    PayloadShape payload;  // what the payload holds, whoever wrote it
};

// Low 8 bits of the sum of the payload's bytes, for a pattern whose shape
// gives every byte: zeros, ones, counting and fill.
uint8_t shapedPayloadSum(const PayloadShape& payload);
// Low 8 bits of the sum of bytes 0 to 22 and of payloadSum, the low 8 bits of
// the sum of the payload's bytes.
uint8_t testFrameChecksumWith(const uint8_t* frame, uint8_t payloadSum);

class TestFrameBuilder {
public:
    TestFrameBuilder(const TestFrameSettings& settings, std::span<const uint8_t> customPattern, uint32_t seed);

    // Writes the next frame into out (room for kMaxFrameLength bytes) with
    // payloadLength payload bytes, or a random length from 36 to 1490 when it
    // is 0. Returns the frame length, or 0 when no frame can be built. held,
    // when given, says what out holds: bytes already in place (the header
    // fields every frame of this builder shares, a payload of the same shape)
    // are not written again. The build updates it.
    uint32_t build(int32_t payloadLength, uint8_t* out, HeldFrame* held = nullptr);

private:
    // The header bytes every frame of this builder shares: 0 to 18 and the
    // checksum flag.
    void writeSharedHeader(uint8_t* out) const;
    // The next frame's payload; takes the fill byte.
    PayloadShape nextPayload(int32_t pattern, uint32_t length);
    // The low 8 bits of the sum of the payload's bytes.
    uint8_t payloadSum(const PayloadShape& payload) const;
    void writePayload(const PayloadShape& payload, uint8_t* out) const;

    // Tells this builder's frames from those of any other in a HeldFrame.
    const uint64_t id_;
    TestFrameSettings settings_;
    std::vector<uint8_t> customPattern_;
    bool hasCustomPattern_;
    uint16_t sequence_ = 0;
    uint8_t fillByte_;
    std::minstd_rand random_;
    // The sum of the header bytes that are the same in every frame.
    uint8_t fixedHeaderSum_;
};

} // namespace quadrel
