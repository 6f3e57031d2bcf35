#include "platform/qvn50/packet_port.h"

#include <algorithm>
#include <cstring>

namespace qvn {

namespace {

constexpr uint32_t kEthernetHeaderLength = 14;
constexpr MacAddress kBroadcast{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

bool addressIs(const uint8_t* bytes, const MacAddress& address)
{
    return std::memcmp(bytes, address.data(), address.size()) == 0;
}

} // namespace

void PendingSend::complete(uint32_t error) const
{
    const uint32_t bytes = error ? 0 : length;
    queue->post(routine, error, bytes, overlapped, frame, [&] {
        if (bytesDone)
            *bytesDone = bytes;
    });
}

bool PacketPort::setFilter(uint32_t filter)
{
    filter_ = filter;
    return true;
}

bool PacketPort::queueRead(QVRAS_PACKET* packet, uint32_t* bytesDone, QvnOverlapped* overlapped,
                           QvnCompletionRoutine routine)
{
    overlapped->status = kQvnErrorIoPending;
    bool first;
    {
        std::lock_guard lock(mutex_);
        first = reads_.empty();
        reads_.push_back({packet, bytesDone, overlapped, routine, currentCompletionQueue()});
    }
    if (first)
        readsQueued();
    return true;
}

size_t PacketPort::queuedReads()
{
    std::lock_guard lock(mutex_);
    return reads_.size();
}

void PacketPort::cancelRead(const QVRAS_PACKET* packet)
{
    {
        std::lock_guard lock(mutex_);
        std::erase_if(reads_, [packet](const PendingRead& read) { return read.packet == packet; });
    }
    currentCompletionQueue()->withdraw(packet);
}

void PacketPort::disableLoopback(const MacAddress& source)
{
    std::lock_guard lock(mutex_);
    loopbackSource_ = source;
    loopbackDisabled_ = true;
}

bool PacketPort::passes(const uint8_t* frame, uint32_t length) const
{
    if (length < kEthernetHeaderLength)
        return false;
    const uint32_t filter = filter_;
    if (filter & NDIS_PACKET_TYPE_PROMISCUOUS)
        return true;
    if (addressIs(frame, kBroadcast))
        return filter & (NDIS_PACKET_TYPE_BROADCAST | NDIS_PACKET_TYPE_ALL_LOCAL);
    if (frame[0] & 0x01)
        return filter & (NDIS_PACKET_TYPE_MULTICAST | NDIS_PACKET_TYPE_ALL_MULTICAST | NDIS_PACKET_TYPE_ALL_LOCAL);
    return addressIs(frame, address_) && (filter & (NDIS_PACKET_TYPE_DIRECTED | NDIS_PACKET_TYPE_ALL_LOCAL));
}

void PacketPort::receive(const uint8_t* frame, uint32_t length)
{
    if (!passes(frame, length))
        return;
    std::lock_guard lock(mutex_);
    if (loopbackDisabled_ && addressIs(frame + 6, loopbackSource_))
        return;
    while (!reads_.empty()) {
        PendingRead read = std::move(reads_.front());
        reads_.pop_front();
        QVRAS_PACKET* packet = read.packet;
        const uint32_t room = std::min(packet->bufferSize, kQvnMaxFrameLength);
        const uint32_t copied = std::min(length, room);
        auto fill = [&] {
            std::memcpy(packet->frame, frame, copied);
            packet->length = copied;
            packet->status = copied < length ? kQvnErrorMoreData : 0;
            if (read.bytesDone)
                *read.bytesDone = copied;
        };
        // A read whose thread has ended is dropped and the next one takes the frame.
        if (read.queue->post(read.routine, 0, copied, read.overlapped, packet, fill))
            return;
    }
}

} // namespace qvn
