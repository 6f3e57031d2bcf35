#pragma once

// CRxEngine: captures frames on a worker thread that keeps reads queued at the
// driver, judges each completed read at once (FrameClassifier) and queues it
// again, and reports the frames (CaptureReporter).

#include "packettest/adapter_binding.h"
#include "packettest/capture_reporter.h"
#include "packettest/frame_classifier.h"

#include <condition_variable>
#include <memory>

namespace quadrel {

struct ReadRecord;

struct CaptureRequest {
    const uint8_t* remote = nullptr;  // null: any source
    CaptureOptions options;           // options.remote is taken from remote
    QuadrelCallback done = nullptr;
    void* doneArgument = nullptr;
    ReportSetup reports;
    const char* logPath = nullptr;
};

class CRxEngine : public CAdapterBinding, private ClassifierEvents {
public:
    static constexpr size_t kQueuedReads = 512;

    CRxEngine();
    ~CRxEngine() override;

    // False while a capture goes on or when no thread could be started. Returns
    // once the capture's reads are queued and its packet filter is set, so
    // every frame sent from then on is seen.
    bool StartCapture(const CaptureRequest& request);
    bool StopCapture();
    // Null clears the pattern (true); a length of 0 or less clears it (false).
    // A pattern set while a capture runs applies to it from the next frame;
    // one set between captures applies to the next. Either is released when
    // its capture ends.
    bool SetStartPattern(const uint8_t* bytes, int32_t length);
    bool SetEndPattern(const uint8_t* bytes, int32_t length);
    bool SetExpectedPattern(const uint8_t* bytes, int32_t length);

    uint32_t good() const { return classifier_.good(); }
    uint32_t bad() const { return classifier_.bad(); }
    uint32_t lost() const { return classifier_.lost(); }
    uint64_t goodBytes() const { return classifier_.goodBytes(); }

private:
    void CaptureThreadProc();
    bool SetCaptureFilter();
    void queueRead(ReadRecord& record);
    static void OnReadComplete(uint32_t error, uint32_t bytes, QvnOverlapped* overlapped);
    bool setPattern(std::optional<std::vector<uint8_t>> CapturePatterns::*which, const uint8_t* bytes, int32_t length);
    // The capture thread takes the patterns set since the last frame.
    void takeChangedPatterns();
    void markReady();

    void reportFrame(const uint8_t* frame, uint32_t length, const FrameVerdict& verdict) override;
    void stopCapture() override { StopCapture(); }

    std::mutex patternMutex_;
    CapturePatterns capturePatterns_;  // of the running capture, for its thread to take
    CapturePatterns nextPatterns_;     // set between captures
    std::atomic<bool> patternsChanged_{false};
    std::mutex readyMutex_;
    std::condition_variable readyChanged_;
    bool ready_ = false;
    FrameClassifier classifier_;
    CaptureReporter reporter_;
    QuadrelCallback done_ = nullptr;
    void* doneArgument_ = nullptr;
};

} // namespace quadrel
