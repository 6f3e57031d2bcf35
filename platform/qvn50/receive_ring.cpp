#include "platform/qvn50/receive_ring.h"

#include <algorithm>
#include <utility>

namespace qvn {

ReceiveRing::ReceiveRing(size_t slots, bool dropOwnFrames)
    : slots_(slots), bytes_(new uint8_t[slots * kSlotBytes]), vectors_(new iovec[slots]),
      messages_(new mmsghdr[slots]()), sources_(dropOwnFrames ? new sockaddr_ll[slots]() : nullptr),
      frames_(new ArrivedFrame[slots])
{
    // Each slot keeps its message header: recvmmsg writes only the lengths
    // (and the source addresses' lengths).
    for (size_t i = 0; i < slots; ++i) {
        uint8_t* slot = bytes_.get() + i * kSlotBytes;
        vectors_[i] = {slot, kSlotBytes};
        messages_[i].msg_hdr.msg_iov = &vectors_[i];
        messages_[i].msg_hdr.msg_iovlen = 1;
        if (sources_)
            messages_[i].msg_hdr.msg_name = &sources_[i];
        frames_[i] = {slot, 0};
    }
}

size_t ReceiveRing::receiveFrom(int socket, size_t most)
{
    const size_t next = (first_ + count_) % slots_;
    const size_t room = std::min({most, slots_ - count_, slots_ - next});
    if (room == 0)
        return 0;
    if (sources_)
        for (size_t i = next; i < next + room; ++i)
            messages_[i].msg_hdr.msg_namelen = sizeof sources_[i];
    const int count = recvmmsg(socket, &messages_[next], static_cast<unsigned>(room), MSG_DONTWAIT, nullptr);
    if (count <= 0)
        return 0;
    size_t kept = next;
    for (size_t i = next; i < next + static_cast<size_t>(count); ++i) {
        if (sources_ && sources_[i].sll_pkttype == PACKET_OUTGOING)
            continue;
        // A frame after one left out moves up: its slot's bytes change places
        // with the free slot's, so no frame is copied.
        if (kept != i) {
            std::swap(vectors_[kept].iov_base, vectors_[i].iov_base);
            std::swap(frames_[kept].bytes, frames_[i].bytes);
        }
        frames_[kept++].length = messages_[i].msg_len;
    }
    count_ += kept - next;
    return static_cast<size_t>(count);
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
