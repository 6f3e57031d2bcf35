#include "packettest/frame_classifier.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

namespace quadrel {

namespace {

bool beginsWith(std::span<const uint8_t> payload, const std::optional<std::vector<uint8_t>>& pattern)
{
    return pattern && payload.size() >= pattern->size() && std::equal(pattern->begin(), pattern->end(), payload.begin());
}

bool addressIs(const uint8_t* bytes, const MacAddress& address)
{
    return std::memcmp(bytes, address.data(), address.size()) == 0;
}

// The capture thread alone changes the counters while other threads read
// them: a plain store publishes each new value without a locked add, and its
// release keeps the good bytes ahead of the good count.
template <typename T>
void add(std::atomic<T>& counter, T amount)
{
    counter.store(counter.load(std::memory_order_relaxed) + amount, std::memory_order_release);
}

// Every byte from offset period on equals the byte period places before it:
// one comparison of the bytes with themselves, shifted.
bool repeatsEvery(std::span<const uint8_t> bytes, size_t period)
{
    return bytes.size() <= period || std::memcmp(bytes.data() + period, bytes.data(), bytes.size() - period) == 0;
}

// 0, 1, …, 255, 0, 1, …, 254: the first 256 bytes of a counting payload, from
// any first byte, are one stretch of it.
constexpr auto kCountingBytes = [] {
    std::array<uint8_t, 2 * 256 - 1> bytes{};
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i);
    return bytes;
}();

// Every byte equals value.
bool everyByteIs(std::span<const uint8_t> payload, uint8_t value)
{
    return payload.empty() || (payload[0] == value && repeatsEvery(payload, 1));
}

// Byte i equals (first + i) mod 256: the counting bytes from first on, and
// after them the same again every 256 bytes.
bool countsFrom(std::span<const uint8_t> payload, uint8_t first)
{
    const size_t head = std::min<size_t>(payload.size(), 256);
    return std::memcmp(payload.data(), kCountingBytes.data() + first, head) == 0 && repeatsEvery(payload, 256);
}

// Whether the payload holds what a frame of the pattern carries; patterns
// other than 0 to 3 never match. Bytes are compared many at a time.
bool payloadMatchesPattern(int8_t pattern, std::span<const uint8_t> payload)
{
    switch (pattern) {
    case kPatternZeros:
        return everyByteIs(payload, 0x00);
    case kPatternOnes:
        return everyByteIs(payload, 0xFF);
    case kPatternCounting:
        return payload.empty() || countsFrom(payload, payload[0]);
    case kPatternFill:
        return payload.empty() || everyByteIs(payload, payload[0]);
    default:
        return false;
    }
}

} // namespace

void FrameClassifier::begin(const CaptureOptions& options, CapturePatterns patterns, const MacAddress& ownAddress)
{
    options_ = options;
    patterns_ = std::move(patterns);
    ownAddress_ = ownAddress;
    started_ = !patterns_.start;
    goodBytes_ = 0;
    good_ = 0;
    lost_ = 0;
    bad_ = 0;
    lastSequence_ = 0;
    firstFrame_ = true;
    lossMark_ = false;
    customReference_.reset();
}

void FrameClassifier::end()
{
    patterns_ = {};
    customReference_.reset();
}

void FrameClassifier::ClassifyFrame(uint8_t* frame, uint32_t length, ClassifierEvents& events)
{
    if (length < kTestHeaderLength || (options_.swapBack && length < kSwapSpan))
        return;
    if (options_.swapBack)
        swapTestHeader(frame);
    if (options_.remote && !addressIs(frame + 6, *options_.remote))
        return;
    if (!options_.acceptAnyFrame) {
        if (!addressIs(frame, ownAddress_) && !addressIs(frame, kBroadcastAddress))
            return;
        if (std::memcmp(frame + kSignatureOffset, kSignature.data(), kSignature.size()) != 0)
            return;
    }
    const std::span<const uint8_t> payload(frame + kTestHeaderLength, length - kTestHeaderLength);
    if (!started_) {
        if (beginsWith(payload, patterns_.start))
            started_ = true;
        return;
    }
    if (beginsWith(payload, patterns_.end)) {
        events.stopCapture();
        return;
    }
    if (patterns_.expected && !beginsWith(payload, patterns_.expected))
        return;
    if (options_.checkBad && isBad(frame, length)) {
        add(bad_, 1u);
        events.reportFrame(frame, length, {false, good_, lost_, lossMark_});
        return;
    }
    if (options_.checkLost)
        checkLost(frame);
    // Bytes before the count: a reader that takes the count first never sees
    // a good frame whose bytes are missing from the total.
    add(goodBytes_, uint64_t{length});
    add(good_, 1u);
    events.reportFrame(frame, length, {true, good_, lost_, lossMark_});
    lossMark_ = false;
    if (options_.autoStopCount && good_ + bad_ + lost_ >= options_.autoStopCount)
        events.stopCapture();
}

bool FrameClassifier::isBad(const uint8_t* frame, uint32_t length)
{
    const std::span<const uint8_t> payload(frame + kTestHeaderLength, length - kTestHeaderLength);
    const auto pattern = static_cast<int8_t>(frame[kPatternOffset]);
    const bool checksummed = frame[kChecksumFlagOffset] != 0;
    if (pattern != kPatternCustom) {
        // A payload that holds its pattern sums to what the pattern gives, so
        // its checksum needs no second pass over it. Either failure makes the
        // frame bad, whichever is found first.
        if (!payloadMatchesPattern(pattern, payload))
            return true;
        const PayloadShape shape{pattern, static_cast<uint32_t>(payload.size()), payload.empty() ? uint8_t{0} : payload[0]};
        return checksummed && frame[kChecksumOffset] != testFrameChecksumWith(frame, shapedPayloadSum(shape));
    }
    if (checksummed && frame[kChecksumOffset] != testFrameChecksum(frame, length))
        return true;
    if (!customReference_) {
        try {
            customReference_.emplace(payload.begin(), payload.end());
        } catch (const std::bad_alloc&) {
            // Without memory for a reference this frame still passes.
        }
        return false;
    }
    // An empty reference begins every payload.
    return !beginsWith(payload, customReference_);
}

void FrameClassifier::checkLost(const uint8_t* frame)
{
    const auto sequence = static_cast<uint16_t>(frame[kSequenceOffset] | frame[kSequenceOffset + 1] << 8);
    if (firstFrame_) {
        firstFrame_ = false;
    } else {
        const auto expected = static_cast<uint16_t>(lastSequence_ + 1);
        const auto gap = static_cast<uint16_t>(sequence - expected);
        if (gap) {
            add(lost_, uint32_t{gap});
            lossMark_ = true;
        }
    }
    lastSequence_ = sequence;
}

} // namespace quadrel
