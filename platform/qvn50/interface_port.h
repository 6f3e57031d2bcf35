#pragma once

// A binding of a Linux network interface: an AF_PACKET socket of its own, a
// ring of frames taken off it and handed to queued reads (when the ring is
// full the kernel keeps the rest until reads come), and a queue of batched
// sends. A thread that waits for the completions of its reads takes their
// frames itself, so each frame is received, completed and judged on one
// thread; a receiver thread takes them while no reader has done so for a
// while.

#include "platform/qvn50/frame_batch.h"
#include "platform/qvn50/packet_port.h"
#include "platform/qvn50/receive_ring.h"
#include "platform/qvn50/send_queue.h"

#include <atomic>
#include <chrono>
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
    void cancelSends() override;
    // The socket receives while the filter is nonzero. Promiscuous reception
    // is this socket's own membership of the interface, released by the
    // kernel when the socket closes; the interface's own settings are never
    // switched.
    bool setFilter(uint32_t filter) override;
    int arrivalHandle() const override { return socket_; }
    bool takeArrivedFrames(bool& canTakeMore) override;

private:
    using Clock = std::chrono::steady_clock;

    InterfacePort(const MacAddress& address, unsigned interfaceIndex, int socketFd, bool ownFramesArrive, int wakeFd);
    void readsQueued() override;
    // Under receiving_: frames off the socket into the ring, and from the
    // ring to the reads. False when nothing moved.
    bool moveFrames();
    // Under receiving_: frames from the ring to the reads.
    bool handRingFrames();
    // Until when the receiver thread leaves the frames to the readers.
    Clock::time_point standbyEnd() const;
    void receiveLoop();
    void wake();

    unsigned interfaceIndex_;
    int socket_;
    int wake_;
    std::atomic<bool> stopping_{false};
    // When a waiting reader last took frames.
    std::atomic<Clock::time_point> readerTookFrames_{Clock::time_point::min()};
    // Held while frames are taken off the socket or handed to reads, so a
    // filter switch never meets a frame half received.
    std::mutex receiving_;
    FrameBatch batch_;  // under receiving_
    // How many reads a waiting reader's next receive makes room for (under
    // receiving_).
    size_t directBatch_;
    ReceiveRing ring_;  // under receiving_
    std::shared_ptr<SendQueue> sends_;
    std::thread receiver_;
};

} // namespace qvn
