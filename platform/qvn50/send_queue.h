#pragma once

// The sends of one packet socket, handed to the kernel in batches of one
// system call each, every send completed once the kernel has taken its frame.
// A full batch goes out at once on the thread that filled it; the rest goes
// out when that thread next waits (flushThreadSends), or, should it never
// wait, from a thread of the queue's own shortly after. While the interface
// has no room for frames, the batch being sent waits for it, until its sends
// are cancelled or the queue is closed.

#include "platform/qvn50/packet_port.h"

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
    // no frame of the queue is in use any more.
    void close();

private:
    // The completion queues of a batch's sends, one reference per thread.
    using Owners = std::vector<std::shared_ptr<CompletionQueue>>;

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
    // Cancels so far; changed under mutex_, read by a batch waiting for room.
    std::atomic<uint64_t> cancels_{0};
    // Read by the late-send thread without mutex_: frames are queued, and how
    // many batches went out.
    std::atomic<bool> framesWaiting_{false};
    std::atomic<uint64_t> flushes_{0};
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
