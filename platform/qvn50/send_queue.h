#pragma once

// The sends of one packet socket, handed to the kernel in batches of one
// system call each, every send completed once the kernel has taken its frame.
// A full batch goes out at once on the thread that filled it; the rest goes
// out when that thread next waits (flushThreadSends), or, should it never
// wait, from a thread of the queue's own shortly after. While the interface
// has no room for frames, the batch being sent waits for it, until its sends
// are cancelled or the queue is closed.
//
// One sending thread at a time owns the queue's ring: its sends take no lock
// (the ring goes to another thread once the owner has ended and its frames
// are gone). Other threads' sends wait in a list under the queue's lock. A
// batch takes the list first, then the ring, so each thread's frames keep
// their order.

#include "platform/qvn50/packet_port.h"
#include "platform/qvn50/send_ring.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qvn {

class SendQueue : public std::enable_shared_from_this<SendQueue> {
public:
    explicit SendQueue(int socketFd) : socket_(socketFd) {}
    // Sends still queued complete with kQvnErrorOperationAborted.
    ~SendQueue();
    SendQueue(const SendQueue&) = delete;
    SendQueue& operator=(const SendQueue&) = delete;

    // False when no thread for late sends could be had, or once closed.
    bool push(const PendingSend& send);
    // Hands every queued frame to the kernel.
    void flush();
    // Gives up every frame pushed so far that the kernel has not taken: those
    // still queued, and those of a batch waiting for room (on whatever thread),
    // complete with kQvnErrorOperationAborted. Returns at once; a batch being
    // sent gives up at its next want of room. Later pushes go out as usual.
    void cancel();
    // Refuses further sends and offers the queued frames to the kernel one
    // last time; those it has no room for, a batch waiting for room on another
    // thread included, complete with kQvnErrorOperationAborted. Returns once
    // no frame of the queue is in use any more: a send that meets the close
    // completes with kQvnErrorOperationAborted, its frame untouched.
    void close();

private:
    // The completion queues of a batch's sends, one reference per thread.
    using Owners = std::vector<std::shared_ptr<CompletionQueue>>;

    // The ring owner's send.
    void append(const PendingSend& send);
    // Another thread's send, under mutex_; it may take the ring over.
    bool pushShared(const PendingSend& send);
    // Under mutex_: the ring goes to the thread of queue when it has no owner,
    // or its owner has ended and left no frames in it.
    bool claimRing(CompletionQueue* queue);
    // Under mutex_: moves every waiting frame, oldest first, into the empty
    // batch, and the completion queues they need into the empty owners.
    void takeWaiting(std::vector<PendingSend>& batch, Owners& owners);
    // Takes the waiting frames and hands them to the kernel; closing: for the
    // last time, and frames taken by later calls are given up unsent.
    void handOver(bool closing);
    // Frames wait in the list or in the ring (read by the late-send thread).
    bool framesWaiting() const;
    // The calling thread flushes this queue when it next waits.
    void flushAtThreadWait();
    void wakeLateSender();
    void run();
    // cancelsBefore: cancels_ when the batch left the queue; a cancel since
    // then gives up the frames the kernel has no room for.
    void transmit(const std::vector<PendingSend>& batch, uint64_t cancelsBefore);

    const int socket_;
    // Held while a batch is taken and handed over, so frames leave in order.
    std::mutex transmitting_;
    std::vector<PendingSend> sending_;  // under transmitting_
    Owners sendingOwners_;              // under transmitting_
    std::mutex mutex_;
    std::vector<PendingSend> queued_;   // under mutex_
    Owners queuedOwners_;               // under mutex_
    SendRing ring_;
    // The completion queue of the thread that owns the ring (under mutex_),
    // and the same as the key that the owner's sends are told by.
    std::shared_ptr<CompletionQueue> ringOwner_;
    std::atomic<const CompletionQueue*> ringOwnerKey_{nullptr};
    // Under mutex_: the close took its last frames; any taken later are given up.
    bool closed_ = false;
    // Cancels so far; changed under mutex_, read by a batch waiting for room.
    std::atomic<uint64_t> cancels_{0};
    // Read by the late-send thread without mutex_: frames wait in the list,
    // and how many times frames were taken (every batch and every cancel).
    std::atomic<bool> framesWaiting_{false};
    std::atomic<uint64_t> takes_{0};
    // The late-send thread's own lock and wake-up.
    std::mutex lookMutex_;
    std::condition_variable wake_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> senderAsleep_{false};
    std::thread thread_;
};

// Flushes the queues the calling thread pushed to since its last flush; the
// driver's waits call it before they block.
void flushThreadSends();

} // namespace qvn
