#pragma once

// Frames taken off a packet socket that no read has taken yet: a ring of
// fixed slots, filled by one batch receive after another and emptied oldest
// first. The port goes on taking frames into it while the reading thread is
// late to queue its reads again; what does not fit waits in the kernel.

#include "platform/qvn50/frame_batch.h"
#include "platform/qvn50/packet_port.h"

#include <memory>
#include <span>

namespace qvn {

class ReceiveRing {
public:
    explicit ReceiveRing(size_t slots);

    bool empty() const { return count_ == 0; }
    bool full() const { return count_ == slots_; }
    // Takes what the socket holds, without waiting, through batch into the
    // free slots after the newest frame, at most most of them and no further
    // than the end of the ring; frames this machine sent are left out.
    // Returns how many frames came, those left out included; 0 also for a
    // socket error, which the call takes off the socket.
    size_t receiveFrom(FrameBatch& batch, int socket, size_t most);
    // The oldest frames, up to the end of the ring (the rest follow once these
    // are released).
    std::span<const ArrivedFrame> oldest() const;
    // The count oldest frames are done with.
    void release(size_t count);
    void clear();

private:
    // Room for a full frame; a longer one is cut and reads as too long.
    static constexpr uint32_t kSlotBytes = 2048;

    const size_t slots_;
    std::unique_ptr<uint8_t[]> bytes_;
    // Each slot's bytes; a slot left free by a frame left out changes bytes
    // with the next frame's, so frames stay in order without being copied.
    std::unique_ptr<uint8_t*[]> slotBytes_;
    std::unique_ptr<ArrivedFrame[]> frames_;
    size_t first_ = 0;
    size_t count_ = 0;
};

} // namespace qvn
