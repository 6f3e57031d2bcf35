/*
 * Holds arrived frames in a fixed ring of slots. receiveFrom fills the free slots after the newest
 * frame in one batch receive, oldest gives the oldest run up to the ring's end, and release drops
 * frames from the front. Slots are pointers into one buffer, so a frame left out is skipped by
 * swapping pointers, not by copying bytes.
 */
#include "platform/qvn50/receive_ring.h"

#include <algorithm>
#include <utility>

namespace qvn {

ReceiveRing::ReceiveRing(size_t slots)
    : slots_(slots), bytes_(new uint8_t[slots * kSlotBytes]), slotBytes_(new uint8_t*[slots]),
      frames_(new ArrivedFrame[slots])
{
    for (size_t i = 0; i < slots; ++i) {
        slotBytes_[i] = bytes_.get() + i * kSlotBytes;
        frames_[i] = {slotBytes_[i], 0};
    }
}

size_t ReceiveRing::receiveFrom(FrameBatch& batch, int socket, size_t most)
{
    const size_t next = (first_ + count_) % slots_;
    // Stops at the ring's end, so one batch fills slots in a row: with 8 slots, first_ 6 and
    // count_ 1, next is 7 and at most one frame comes, the rest after the wrap.
    const size_t room = std::min({most, slots_ - count_, slots_ - next, FrameBatch::kMostFrames});
    if (room == 0)
        return 0;
    uint32_t lengths[FrameBatch::kMostFrames];
    const size_t count = batch.receive(socket, std::span(&slotBytes_[next], room), kSlotBytes, lengths);
    size_t kept = next;
    for (size_t i = 0; i < count; ++i) {
        // A zero length marks a frame left out; later frames take over its slot.
        if (lengths[i] == 0)
            continue;
        if (kept != next + i)
            std::swap(slotBytes_[kept], slotBytes_[next + i]);
        frames_[kept] = {slotBytes_[kept], lengths[i]};
        ++kept;
    }
    // Counts only the kept frames, while the return value counts all frames received.
    count_ += kept - next;
    return count;
}

std::span<const ArrivedFrame> ReceiveRing::oldest() const
{
    return {&frames_[first_], std::min(count_, slots_ - first_)};
}

void ReceiveRing::release(size_t count)
{
    first_ = (first_ + count) % slots_;
    count_ -= count;
}

void ReceiveRing::clear()
{
    first_ = 0;
    count_ = 0;
}

} // namespace qvn
