#pragma once

// The sends of one packet socket, handed to the kernel in batches of one
// system call each, every send completed once the kernel has taken its frame.
// A full batch goes out at once on the thread that filled it; the rest goes
// out when that thread next waits (flushThreadSends), or, should it never
// wait, from a thread of the queue's own shortly after.

#include "platform/qvn50/packet_port.h"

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

    // False when no thread for late sends could be had.
    bool push(PendingSend send);
    // Hands every queued frame to the kernel.
    void flush();

private:
    void run();
    void transmit(const std::vector<PendingSend>& batch);

    const int socket_;
    // Held while a batch is taken and handed over, so frames leave in order.
    std::mutex transmitting_;
    std::vector<PendingSend> sending_;  // under transmitting_
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<PendingSend> queued_;
    bool stopping_ = false;
    bool senderAsleep_ = false;
    uint64_t flushes_ = 0;
    std::thread thread_;
};

// Flushes the queues the calling thread pushed to since its last flush; the
// driver's waits call it before they block.
void flushThreadSends();

} // namespace qvn
