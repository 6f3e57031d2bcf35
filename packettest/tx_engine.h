#pragma once

// CTxEngine: sends test frames on a worker thread, until a frame count is
// reached or the caller stops it: one frame every interval, or with no
// interval a window of frames in flight at the driver.

#include "packettest/adapter_binding.h"

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace quadrel {

struct SendRecord;

struct SendRequest {
    int32_t pattern = kPatternZeros;
    const uint8_t* destination = nullptr;  // null: broadcast
    int32_t payloadLength = 0;             // 0: random per frame
    uint32_t frameCount = 0;               // 0: no limit
    int32_t intervalMs = 0;
    bool numbering = false;
    bool checksum = false;
    bool swap = false;
    uint8_t startByte = 0;
    QuadrelCallback done = nullptr;
    void* doneArgument = nullptr;
};

class CTxEngine : public CAdapterBinding {
public:
    CTxEngine();
    ~CTxEngine() override;

    // False for a negative interval, while a run goes on, or when no thread
    // could be started.
    bool Send(const SendRequest& request);
    bool Stop();
    // False when length is negative or the pattern would not fit a frame.
    bool SetPattern(const uint8_t* bytes, int32_t length);

private:
    void SendThreadProc();
    // False when a stop request came first.
    bool waitUntil(std::chrono::steady_clock::time_point due);
    // An alertable wait for completions (or for event, when given); the
    // frames they counted then reach the counters other threads read.
    uint32_t awaitCompletions(QvnEvent* event);
    SendRecord* BuildTestFrame();
    static void OnSendComplete(uint32_t error, uint32_t bytes, QvnOverlapped* overlapped);
    // Untags a record, free for a later frame.
    void FreeSendRecord(SendRecord* record);

    std::mutex patternMutex_;
    std::vector<uint8_t> customPattern_;
    SendRequest run_;
    std::optional<TestFrameBuilder> builder_;
    // Worker thread only (completion routines run there): frames handed to
    // the driver and not yet completed, and the frames and bytes completed in
    // this run, published to framesSent_ and bytesSent_ after each wait.
    uint32_t inFlight_ = 0;
    uint32_t framesDone_ = 0;
    uint64_t bytesDone_ = 0;
    // Frames handed to the driver and not yet completed, at interval 0.
    static constexpr uint32_t kSendWindow = 256;

    // One record per frame the window holds, taken in turn; worker thread only.
    std::array<std::unique_ptr<SendRecord>, kSendWindow> records_;
    uint32_t nextRecord_ = 0;
};

} // namespace quadrel
