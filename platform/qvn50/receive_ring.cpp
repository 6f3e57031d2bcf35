#include "platform/qvn50/receive_ring.h"

#include <algorithm>

namespace qvn {

ReceiveRing::ReceiveRing(size_t slots)
    : slots_(slots), bytes_(new uint8_t[slots * kSlotBytes]), vectors_(new iovec[slots]),
      messages_(new mmsghdr[slots]()), frames_(new ArrivedFrame[slots])
{
    // Each slot keeps its message header: recvmmsg writes only the lengths.
    for (size_t i = 0; i < slots; ++i) {
        uint8_t* slot = bytes_.get() + i * kSlotBytes;
        vectors_[i] = {slot, kSlotBytes};
        messages_[i].msg_hdr.msg_iov = &vectors_[i];
        messages_[i].msg_hdr.msg_iovlen = 1;
        frames_[i] = {slot, 0};
    }
}

size_t ReceiveRing::receiveFrom(int socket, size_t most)
{
    const size_t next = (first_ + count_) % slots_;
    const size_t room = std::min({most, slots_ - count_, slots_ - next});
    if (room == 0)
        return 0;
    const int count = recvmmsg(socket, &messages_[next], static_cast<unsigned>(room), MSG_DONTWAIT, nullptr);
    if (count <= 0)
        return 0;
    for (size_t i = next; i < next + static_cast<size_t>(count); ++i)
        frames_[i].length = messages_[i].msg_len;
    count_ += static_cast<size_t>(count);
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
