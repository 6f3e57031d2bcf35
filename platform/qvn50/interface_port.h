#pragma once

// A binding of a Linux network interface: an AF_PACKET socket of its own, a
// receiver thread that takes frames off the socket into a ring and hands them
// to queued reads (when the ring is full the kernel keeps the rest until reads
// come), and a queue of batched sends.

#include "platform/qvn50/packet_port.h"
#include "platform/qvn50/receive_ring.h"
#include "platform/qvn50/send_queue.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace qvn {

class InterfacePort : public PacketPort {
public:
    // Null when the interface does not exist or no packet socket can be had,
    // with the driver's error in error.
    static std::unique_ptr<InterfacePort> open(unsigned interfaceIndex, uint32_t& error);
    ~InterfacePort() override;

    bool send(const PendingSend& send) override;
    void close() override;
    // The socket receives while the filter is nonzero. Promiscuous reception
    // is this socket's own membership of the interface, released by the
    // kernel when the socket closes; the interface's own settings are never
    // switched.
    bool setFilter(uint32_t filter) override;

private:
    InterfacePort(const MacAddress& address, unsigned interfaceIndex, int socketFd, bool ownFramesArrive, int wakeFd);
    void readsQueued() override;
    void receiveLoop();
    void wake();

    unsigned interfaceIndex_;
    int socket_;
    int wake_;
    std::atomic<bool> stopping_{false};
    // Held while frames are taken off the socket or handed to reads, so a
    // filter switch never meets a frame half received.
    std::mutex receiving_;
    ReceiveRing ring_;  // under receiving_
    std::shared_ptr<SendQueue> sends_;
    std::thread receiver_;
};

} // namespace qvn
