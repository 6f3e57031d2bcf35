#pragma once

// One binding of an adapter as the driver sees it: the adapter's address, the
// binding's own software packet filter and the reads queued on it. Every
// binding of an adapter sees every frame of its link through its own filter.
// Subclasses put frames on their link and hand arriving frames to receive(),
// or receive them straight into a waiting reader's reads
// (receiveIntoOwnReads).

#include "platform/qvn50/completion_queue.h"
#include "platform/qvn50/qvn50.h"

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace qvn {

using MacAddress = std::array<uint8_t, 6>;

// A send handed to a port. Its completion goes to the thread that issued it,
// through that thread's queue; a port that keeps the send past the call keeps
// the queue alive (SendQueue holds one reference per batch).
struct PendingSend {
    const uint8_t* frame;
    uint32_t length;
    uint32_t* bytesDone;
    QvnOverlapped* overlapped;
    QvnCompletionRoutine routine;
    CompletionQueue* queue;

    // Queues the completion: error 0 once the link has taken the frame.
    void complete(uint32_t error) const;
};

// A read handed to a port. Its completion goes to the thread that issued it,
// through that thread's queue, which the port keeps while the read waits.
struct PendingRead {
    QVRAS_PACKET* packet;
    uint32_t bufferSize;  // the packet's, as the read was queued
    uint32_t* bytesDone;
    QvnOverlapped* overlapped;
    QvnCompletionRoutine routine;
    CompletionQueue* queue;
};

// A frame as it arrived from the link.
struct ArrivedFrame {
    const uint8_t* bytes;
    uint32_t length;
};

// Completes sends in order, all with one error.
void completeSends(std::span<const PendingSend> sends, uint32_t error);

class PacketPort {
public:
    explicit PacketPort(const MacAddress& address) : address_(address) {}
    virtual ~PacketPort() = default;
    PacketPort(const PacketPort&) = delete;
    PacketPort& operator=(const PacketPort&) = delete;

    const MacAddress& address() const { return address_; }

    // Hands one frame to the link; its completion follows once the link has
    // taken it. False when the link refused it at once (then no completion).
    virtual bool send(const PendingSend& send) = 0;
    // The binding closed: sends the port still holds are finished or given
    // up (kQvnErrorOperationAborted) before this returns, and later ones are
    // refused.
    virtual void close() {}
    // Sends the port still holds for the link are given up
    // (kQvnErrorOperationAborted), without waiting; later ones go as usual.
    virtual void cancelSends() {}
    virtual bool setFilter(uint32_t filter);
    uint32_t filter() const { return filter_; }
    // False when the port takes no reads at the moment.
    virtual bool acceptsReads() const { return true; }
    // Appends reads of the thread whose queue is owner behind those already
    // queued, in order, under one lock.
    void queueReads(const std::shared_ptr<CompletionQueue>& owner, std::span<PendingRead> reads);
    // Withdraws the queued read of packet and, when called on the thread that
    // issued it, its completion not yet run. A read being filled at that
    // moment is finished first, then withdrawn the same way.
    void cancelRead(const QVRAS_PACKET* packet);
    void disableLoopback(const MacAddress& source);
    // -1 for a port that hands frames to the reads as they arrive. Otherwise
    // a descriptor that becomes readable when frames arrive: a thread waiting
    // for the completions of reads it queued here watches it, and takes the
    // frames itself (takeArrivedFrames).
    virtual int arrivalHandle() const { return -1; }
    // Takes the frames that have arrived and hands them to the reads, on the
    // calling thread; false when nothing moved. canTakeMore is false while
    // the port takes no more frames (reads are missing and the frames it took
    // fill its room): its arrivals are then not worth a wake.
    virtual bool takeArrivedFrames(bool& canTakeMore)
    {
        canTakeMore = false;
        return false;
    }

protected:
    // A frame arrived from the link: the oldest queued read takes it when the
    // packet filter lets it through. False when the filter lets it through
    // but no read is queued: the frame is then the caller's to keep.
    bool receive(const uint8_t* frame, uint32_t length);
    // Frames that arrived together, in order, under one lock. Returns how many
    // were handled (taken by reads, or left out by the filter); the frames
    // after those wait for reads queued later.
    size_t receive(std::span<const ArrivedFrame> frames);
    // Frames straight from the link into the oldest queued reads, while these
    // are the calling thread's own and take a frame of any length: fill
    // receives at most one frame into each buffer (kQvnMaxFrameLength bytes,
    // the reads' own), in order, writes each frame's own length, 0 for one to
    // leave out, and returns how many came. The completions wait for the
    // calling thread. Returns how many frames came; none when the oldest
    // queued read is not the calling thread's or no read is queued.
    using FillReads = std::function<size_t(std::span<uint8_t* const> buffers, uint32_t* lengths)>;
    std::optional<size_t> receiveIntoOwnReads(size_t most, const FillReads& fill);
    // A read was queued on a port that had none.
    virtual void readsQueued() {}
    // Passes the filter and is not from a source whose loopback is disabled.
    bool wanted(const ArrivedFrame& frame) const;

private:
    struct TakenRead {
        PendingRead read;
        const ArrivedFrame* frame;
    };
    // Posts the taken reads, each run of one thread's reads in one go. Returns
    // how many were posted before the first run whose thread has ended.
    size_t postTaken();
    bool passes(const uint8_t* frame, uint32_t length) const;

    const MacAddress address_;
    std::atomic<uint32_t> filter_{0};
    std::atomic<bool> loopbackDisabled_{false};
    MacAddress loopbackSource_{};
    // Guards the queued reads only: it is held just long enough to take or add
    // reads, never while frames are copied or completions posted.
    std::mutex mutex_;
    std::deque<PendingRead> reads_;
    // The queues of the threads that queued reads here (under mutex_, changed
    // only while delivering_ is held too). A read holds no reference of its
    // own, so taking and completing reads touches no shared count.
    std::vector<std::shared_ptr<CompletionQueue>> readers_;
    // Held while taken reads are completed, so deliveries keep the reads'
    // order and a cancel never returns while its read is being filled.
    std::mutex delivering_;
    std::vector<TakenRead> taken_;  // under delivering_
    // The reads receiveIntoOwnReads completes, the buffers it fills and the
    // frames' lengths (under delivering_).
    std::vector<PendingRead> filling_;
    std::vector<uint8_t*> fillBuffers_;
    std::vector<uint32_t> fillLengths_;
};

} // namespace qvn
