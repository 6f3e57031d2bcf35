#pragma once

// The frames of one sending thread on their way to a send queue's batches,
// handed over without a lock: that thread alone appends, and one thread at a
// time (under the queue's lock) takes every frame waiting, oldest first. An
// append is two plain stores, so a thread sending frame after frame pays for
// a lock once per batch instead of once per frame.

#include "platform/qvn50/packet_port.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvn {

class SendRing {
public:
    static constexpr size_t kSlots = 128;

    // Appending thread: how many of its frames wait, at most kSlots. A take
    // under way may leave fewer.
    size_t waiting() const
    {
        return static_cast<size_t>(appended_.load(std::memory_order_relaxed) - taken_.load(std::memory_order_acquire));
    }
    // Appending thread, while waiting() < kSlots. True when the frame waits
    // alone, every frame before it taken: then the append ends with a
    // sequentially consistent write, so with another thread's sequentially
    // consistent store and later load it is in one order: either that load
    // sees the frame, or this thread's next such load sees that store.
    bool append(const PendingSend& send)
    {
        const uint64_t at = appended_.load(std::memory_order_relaxed);
        // Field by field: the caller has just stored send piece by piece, and
        // a whole-struct copy reads it back in wider loads that stall.
        PendingSend& slot = slots_[at % kSlots];
        slot.frame = send.frame;
        slot.length = send.length;
        slot.bytesDone = send.bytesDone;
        slot.overlapped = send.overlapped;
        slot.routine = send.routine;
        slot.queue = send.queue;
        appended_.store(at + 1, std::memory_order_release);
        // Looked at once the frame is in: a take that emptied the ring while
        // this thread was held up just before is seen.
        if (taken_.load() != at)
            return false;
        appended_.fetch_add(0);
        return true;
    }
    // Taking thread: true when frames wait.
    bool hasFrames() const { return appended_.load() != taken_.load(); }
    // Taking thread: moves the waiting frames to the end of out, oldest first.
    void takeAll(std::vector<PendingSend>& out)
    {
        const uint64_t end = appended_.load(std::memory_order_acquire);
        const uint64_t begin = taken_.load(std::memory_order_relaxed);
        // The waiting frames lie in at most two runs of slots: up to the last
        // slot, then from the first.
        const size_t first = static_cast<size_t>(begin % kSlots);
        const size_t count = static_cast<size_t>(end - begin);
        const size_t tail = std::min(count, kSlots - first);
        out.insert(out.end(), slots_.begin() + first, slots_.begin() + first + tail);
        out.insert(out.end(), slots_.begin(), slots_.begin() + (count - tail));
        taken_.store(end);
    }

private:
    std::array<PendingSend, kSlots> slots_{};
    // Apart, so the appending thread's stores and the taker's do not share a
    // cache line.
    alignas(64) std::atomic<uint64_t> appended_{0};
    alignas(64) std::atomic<uint64_t> taken_{0};
};

} // namespace qvn
