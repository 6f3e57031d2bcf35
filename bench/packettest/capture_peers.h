#pragma once

// The capture engine's bare peers in the packet benchmarks: receivers on one
// thread of their own that judge every frame exactly as the engine checking
// for bad frames does, with the engine's own classifier (payload, checksum,
// destination and signature, and the numbering when asked), each reading the
// kernel's fastest plain way: recvmmsg() batches, or a TPACKET_V3 ring.

#include "packettest/frame_classifier.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>

// A receiver under test: started before the senders, asked how many frames
// it has taken, and stopped once they stop arriving.
class PacedReceiver {
public:
    virtual ~PacedReceiver() = default;
    virtual void begin() = 0;
    // Frames judged so far: good, bad and lost, as the engine counts them.
    virtual uint64_t taken() = 0;
    // Stops; returns how many frames were judged good.
    virtual uint64_t end() = 0;
};

// Judged frames go nowhere: no reports, and no auto-stop to ask for.
struct IgnoredClassifierEvents : quadrel::ClassifierEvents {
    void reportFrame(const uint8_t*, uint32_t, const quadrel::FrameVerdict&) override {}
    void stopCapture() override {}
};

// What both bare peers share: the classifier set up as the engine's for a
// capture with bad-frame checks and no patterns (own address: the
// interface's), and the reading thread.
class BarePeer : public PacedReceiver {
public:
    BarePeer(std::string interface, bool checkLost) : interface_(std::move(interface)), checkLost_(checkLost) {}
    BarePeer(const BarePeer&) = delete;
    BarePeer& operator=(const BarePeer&) = delete;

    void begin() override;
    uint64_t taken() override;
    uint64_t end() override;

protected:
    // Opens fd_, the socket the read loop reads, before the thread starts.
    virtual void open() = 0;
    // Reads and judges frames until running() turns false.
    virtual void readWhileRunning() = 0;
    // After the thread has ended.
    virtual void close();

    bool running() const { return running_.load(std::memory_order_relaxed); }
    // A frame of length bytes on the wire of which copied arrived. As the
    // driver hands the engine a frame cut short, or longer than its reads
    // hold, as unusable, such a frame is not judged.
    void judge(uint8_t* frame, uint32_t copied, uint32_t length);

    const std::string interface_;
    int fd_ = -1;

private:
    const bool checkLost_;
    quadrel::FrameClassifier classifier_;
    IgnoredClassifierEvents events_;
    std::atomic<bool> running_{false};
    std::thread thread_;
};

// recvmmsg() in batches of 256 (as many as the driver takes in one call),
// on a socket set up as the driver's capture sockets are; poll() only when
// nothing is waiting.
class RecvmmsgPeer : public BarePeer {
public:
    using BarePeer::BarePeer;

private:
    void open() override;
    void readWhileRunning() override;
};

// A TPACKET_V3 receive ring of 64 MB (the receive buffer the driver asks
// for), read block by block in place; poll() only when the next block is
// not yet handed over.
class RingPeer : public BarePeer {
public:
    using BarePeer::BarePeer;

private:
    void open() override;
    void readWhileRunning() override;
    void close() override;

    uint8_t* ring_ = nullptr;
};

// A packet socket bound to the interface, set up as the driver sets up its
// own: sends straight to the interface, none of its own frames handed back,
// 8 MB buffers. Used by the senders and the recvmmsg() peer.
int rawSocket(const char* interface);
