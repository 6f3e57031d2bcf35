#pragma once

// Judges each received frame of a capture: ignored, good or bad, with the loss
// count from gaps in the sequence numbers and the start, end and expected
// payload patterns that gate the count.

#include "packettest/test_frame.h"

#include <atomic>
#include <optional>
#include <utility>
#include <vector>

namespace quadrel {

struct CaptureOptions {
    std::optional<MacAddress> remote;  // none: any source
    uint32_t autoStopCount = 0;        // 0: off
    bool checkBad = false;
    bool checkLost = false;
    bool acceptAnyFrame = false;
    bool swapBack = false;
};

struct CapturePatterns {
    std::optional<std::vector<uint8_t>> start;
    std::optional<std::vector<uint8_t>> end;
    std::optional<std::vector<uint8_t>> expected;
};

// What a report of one judged frame carries.
struct FrameVerdict {
    bool good;
    uint32_t goodCount;  // the frame's number among good frames
    uint32_t lost;       // frames lost so far
    bool lossMark;       // this frame's loss check found a gap
};

class ClassifierEvents {
public:
    virtual ~ClassifierEvents() = default;
    virtual void reportFrame(const uint8_t* frame, uint32_t length, const FrameVerdict& verdict) = 0;
    virtual void stopCapture() = 0;
};

class FrameClassifier {
public:
    // Resets the counters and takes the options and patterns for one capture.
    void begin(const CaptureOptions& options, CapturePatterns patterns, const MacAddress& ownAddress);
    // Patterns set while the capture runs apply from the next frame on.
    void setPatterns(CapturePatterns patterns) { patterns_ = std::move(patterns); }
    // Releases the patterns and the custom reference.
    void end();
    // Judges one usable frame; the frame is untrusted and may be any length.
    void ClassifyFrame(uint8_t* frame, uint32_t length, ClassifierEvents& events);
    void clearStarted() { started_ = false; }

    uint32_t good() const { return good_; }
    uint32_t bad() const { return bad_; }
    uint32_t lost() const { return lost_; }
    uint64_t goodBytes() const { return goodBytes_; }

private:
    bool isBad(const uint8_t* frame, uint32_t length);
    void checkLost(const uint8_t* frame);

    CaptureOptions options_;
    CapturePatterns patterns_;
    MacAddress ownAddress_{};
    std::optional<std::vector<uint8_t>> customReference_;
    std::atomic<bool> started_{false};
    bool firstFrame_ = true;
    bool lossMark_ = false;
    uint16_t lastSequence_ = 0;
    std::atomic<uint32_t> good_{0};
    std::atomic<uint32_t> bad_{0};
    std::atomic<uint32_t> lost_{0};
    std::atomic<uint64_t> goodBytes_{0};
};

} // namespace quadrel
