#pragma once

// Helpers for engine tests: adapters, callbacks that count, bounded polling.

#include "packettest/quadrel.h"
#include "tests/qvn50/driver_requests.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

inline WLAdapterInfo adapterWithHandle(int32_t handle)
{
    WLAdapterInfo info{};
    info.handle = handle;
    return info;
}

// Counts the calls of a callback whose argument points at it.
struct CallCounter {
    std::atomic<int> calls{0};
    static unsigned int callback(void* argument)
    {
        ++static_cast<CallCounter*>(argument)->calls;
        return 0;
    }
};

// Polls condition every few milliseconds; false when it is still unmet after 10 s.
inline bool eventually(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Waits until a capture on the adapter of handle has queued its reads and set
// its packet filter, so that frames sent from now on are seen.
inline bool captureArmed(int32_t handle)
{
    return eventually([handle] { return packetFilter(handle) != 0; });
}

// Closes an engine handle when the test ends, whatever its kind.
struct EngineHandle {
    void* engine;
    explicit EngineHandle(void* e) : engine(e) {}
    ~EngineHandle() { QVTxClose(engine); }
    EngineHandle(const EngineHandle&) = delete;
    EngineHandle& operator=(const EngineHandle&) = delete;
    operator void*() const { return engine; }
};
