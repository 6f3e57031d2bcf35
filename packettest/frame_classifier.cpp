#include "packettest/frame_classifier.h"

#include <algorithm>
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

bool payloadMatchesPattern(int8_t pattern, std::span<const uint8_t> payload)
{
    auto all = [&](uint8_t value) { return std::all_of(payload.begin(), payload.end(), [value](uint8_t b) { return b == value; }); };
    switch (pattern) {
    case kPatternZeros:
        return all(0x00);
    case kPatternOnes:
        return all(0xFF);
    case kPatternCounting:
        for (size_t i = 0; i < payload.size(); ++i)
            if (payload[i] != static_cast<uint8_t>(payload[0] + i))
                return false;
        return true;
    case kPatternFill:
        return payload.empty() || all(payload[0]);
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
        ++bad_;
        events.reportFrame(frame, length, {false, good_, lost_, lossMark_});
        return;
    }
    if (options_.checkLost)
        checkLost(frame);
    // Bytes before the count: a reader that takes the count first never sees
    // a good frame whose bytes are missing from the total.
    goodBytes_ += length;
    ++good_;
    events.reportFrame(frame, length, {true, good_, lost_, lossMark_});
    lossMark_ = false;
    if (options_.autoStopCount && good_ + bad_ + lost_ >= options_.autoStopCount)
        events.stopCapture();
}

bool FrameClassifier::isBad(const uint8_t* frame, uint32_t length)
{
    if (frame[kChecksumFlagOffset] && frame[kChecksumOffset] != testFrameChecksum(frame, length))
        return true;
    const std::span<const uint8_t> payload(frame + kTestHeaderLength, length - kTestHeaderLength);
    const auto pattern = static_cast<int8_t>(frame[kPatternOffset]);
    if (pattern != kPatternCustom)
        return !payloadMatchesPattern(pattern, payload);
    if (!customReference_) {
        try {
            customReference_.emplace(payload.begin(), payload.end());
        } catch (const std::bad_alloc&) {
            // Without memory for a reference this frame still passes.
        }
        return false;
    }
    return payload.size() < customReference_->size()
        || !std::equal(customReference_->begin(), customReference_->end(), payload.begin());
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
            lost_ += gap;
            lossMark_ = true;
        }
    }
    lastSequence_ = sequence;
}

} // namespace quadrel
