#pragma once

// The sends of one packet socket: queued by the callers, handed to the kernel
// from a thread of its own in batches of one system call each, every send
// completed once the kernel has taken its frame.

#include "platform/qvn50/packet_port.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace qvn {

class SendQueue {
public:
    explicit SendQueue(int socketFd) : socket_(socketFd) {}
    // Sends still queued complete with kQvnErrorOperationAborted.
    ~SendQueue();
    SendQueue(const SendQueue&) = delete;
    SendQueue& operator=(const SendQueue&) = delete;

    // False when no sending thread could be had.
    bool push(const PendingSend& send);

private:
    void run();
    void transmit(const std::vector<PendingSend>& batch);

    const int socket_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<PendingSend> queued_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace qvn
