#pragma once

// CAdapterBinding: what both engines share. It ties an engine to a driver handle
// the adapter library opened, learns the adapter's address, switches its packet
// filter, and runs one run at a time on a worker thread with its run flag,
// start and end ticks and transfer counters.

#include "packettest/callback_threads.h"
#include "packettest/test_frame.h"
#include "platform/qvn50/qvn50.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace quadrel {

class CAdapterBinding {
public:
    CAdapterBinding();
    virtual ~CAdapterBinding();
    CAdapterBinding(const CAdapterBinding&) = delete;
    CAdapterBinding& operator=(const CAdapterBinding&) = delete;

    bool OpenBinding(int32_t handle);
    bool QueryCurrentAddress();
    bool SetPacketFilter(uint32_t filter);

    // The run flag: false once a stop was asked for, while the worker may
    // still be ending the run.
    bool isRunning() const { return runFlag_; }
    // True from the start of a run until its worker has ended it.
    bool runInProgress() const { return runActive_; }
    // Milliseconds of the current run, or of the last one once it has ended.
    uint32_t duration() const;
    uint32_t framesSent() const { return framesSent_; }
    uint64_t bytesSent() const { return bytesSent_; }
    MacAddress ownAddress() const;

protected:
    // Starts body on a new worker thread once the previous run has ended: the
    // run flag is raised here, so a stop right after the start is never lost.
    // prepare runs first, while no worker runs. False while a run goes on, once
    // the engine is closing, or when no thread could be had.
    bool startRun(const std::function<void()>& prepare, std::function<void()> body);
    // Clears the run flag and wakes the worker's wait.
    void requestStop();
    // The worker's last step: end tick, run over, then the done callback (if any)
    // on a thread of its own.
    void endRun(QuadrelCallback done, void* argument);
    // Stops the run and waits for the worker and every callback; derived
    // destructors call it before their own members go.
    void closeRuns();
    // Closes the engine's own driver binding, if it has one. Frames the driver
    // still holds for a full device are given up, their sends completing with
    // an abort, so a worker held up in a send goes on.
    void closeDriverBinding();
    // Gives up the frames of the engine's own driver binding that the driver
    // still holds for the link (a device that stays full): their sends
    // complete with an abort, and a worker held up in a send goes on.
    void cancelSends();
    // A stop request that also gives up the sends the driver still holds. Both
    // happen under the run lock, so no run starts in between: the frames given
    // up are those of the run stopped, never those of the next one.
    void stopRunAndCancelSends();
    // Signalled at the start of a run and by stop requests.
    QvnEvent* wakeEvent() const { return wakeEvent_; }

    int32_t driverHandle_ = 0;  // the engine's own driver binding, or the adapter's handle
    std::atomic<uint32_t> startTick_{0};
    std::atomic<uint32_t> framesSent_{0};
    std::atomic<uint64_t> bytesSent_{0};
    CallbackThreads callbacks_;

private:
    std::atomic<uint32_t> endTick_{0};
    std::atomic<bool> runFlag_{false};
    std::atomic<bool> runActive_{false};
    uint8_t ownAddress_[32] = {};
    QvnOverlapped requestOverlapped_{};
    QvnEvent* wakeEvent_ = nullptr;
    std::mutex runMutex_;
    std::thread worker_;
    bool closing_ = false;
    // Cleared by the close while the worker may still cancel its sends.
    std::atomic<bool> ownsDriverBinding_{false};
};

} // namespace quadrel
