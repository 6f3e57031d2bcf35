#pragma once

// An in-memory wire: two ends, each with any number of bindings. A frame sent
// from a binding arrives at every binding of the other end, on the sender's
// thread. A binding keeps the frames that find none of its reads queued, as a
// packet socket does, and hands them to the reads queued next. Switches make
// an end refuse a filter value, sends or reads.

#include "platform/qvn50/packet_port.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace qvn {

class WirePort;

class WireEnd : public std::enable_shared_from_this<WireEnd> {
public:
    explicit WireEnd(const MacAddress& address) : address_(address) {}

    static void join(const std::shared_ptr<WireEnd>& a, const std::shared_ptr<WireEnd>& b);
    // Frames sent from this end go nowhere from now on.
    void cut();
    // A new binding of this end, with its own filter and reads.
    std::shared_ptr<WirePort> bind();

    void refuseFilter(uint32_t filter, bool refuse);
    void refuseSends(bool refuse) { refuseSends_ = refuse; }
    void refuseReads(bool refuse) { refuseReads_ = refuse; }

private:
    friend class WirePort;
    bool refusesFilter(uint32_t filter);
    std::shared_ptr<WireEnd> peer();
    // Hands a frame from the other end to every binding of this one.
    void arrive(const uint8_t* frame, uint32_t length);

    const MacAddress address_;
    std::weak_ptr<WireEnd> peer_;
    std::mutex mutex_;
    std::vector<std::weak_ptr<WirePort>> ports_;
    std::set<uint32_t> refusedFilters_;
    std::atomic<bool> refuseSends_{false};
    std::atomic<bool> refuseReads_{false};
};

class WirePort : public PacketPort {
public:
    explicit WirePort(std::shared_ptr<WireEnd> end) : PacketPort(end->address_), end_(std::move(end)) {}

    bool send(const PendingSend& send) override;
    bool setFilter(uint32_t filter) override;
    bool acceptsReads() const override;

private:
    friend class WireEnd;
    // A frame from the other end: to the oldest read, or behind the frames
    // already waiting.
    void arrive(const uint8_t* frame, uint32_t length);
    void readsQueued() override;
    // Under waitingMutex_: the waiting frames, oldest first, to the reads.
    void handWaitingFrames();

    const std::shared_ptr<WireEnd> end_;
    // Held while frames arrive or the waiting ones are handed on, so frames
    // reach the reads in the order they arrived.
    std::mutex waitingMutex_;
    std::deque<std::vector<uint8_t>> waiting_;  // under waitingMutex_
    size_t waitingBytes_ = 0;                   // under waitingMutex_
};

} // namespace qvn
