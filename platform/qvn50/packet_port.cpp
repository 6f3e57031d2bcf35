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
    completeSends(std::span(this, 1), error);
}

void completeSends(std::span<const PendingSend> sends, uint32_t error)
{
    // Each run of sends from one thread is queued to it under one lock.
    while (!sends.empty()) {
        CompletionQueue* queue = sends.front().queue;
        const size_t run = static_cast<size_t>(
            std::find_if(sends.begin(), sends.end(), [queue](const PendingSend& s) { return s.queue != queue; })
            - sends.begin());
        queue->postAll(run, [&](size_t i) {
            const PendingSend& send = sends[i];
            const uint32_t bytes = error ? 0 : send.length;
            if (send.bytesDone)
                *send.bytesDone = bytes;
            return CompletionQueue::Completion{send.routine, error, bytes, send.overlapped, send.frame};
        });
        sends = sends.subspan(run);
    }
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
    const ArrivedFrame arrived{frame, length};
    receive(std::span(&arrived, 1));
}

bool PacketPort::wanted(const ArrivedFrame& frame) const
{
    return passes(frame.bytes, frame.length)
        && !(loopbackDisabled_ && addressIs(frame.bytes + 6, loopbackSource_));
}

void PacketPort::receive(std::span<const ArrivedFrame> frames)
{
    struct Taken {
        PendingRead read;
        const ArrivedFrame* frame;
    };
    std::vector<Taken> taken;
    std::lock_guard lock(mutex_);
    size_t next = 0;
    while (next < frames.size() && !reads_.empty()) {
        // The next frames that pass, each with the oldest read, as long as the
        // reads belong to one thread: their completions go to it in one go.
        taken.clear();
        const std::shared_ptr<CompletionQueue> queue = reads_.front().queue;
        const size_t first = next;
        for (; next < frames.size() && !reads_.empty() && reads_.front().queue == queue; ++next) {
            if (!wanted(frames[next]))
                continue;
            taken.push_back({std::move(reads_.front()), &frames[next]});
            reads_.pop_front();
        }
        const bool posted = queue->postAll(taken.size(), [&](size_t i) {
            const PendingRead& read = taken[i].read;
            const ArrivedFrame& frame = *taken[i].frame;
            QVRAS_PACKET* packet = read.packet;
            const uint32_t copied = std::min({frame.length, packet->bufferSize, kQvnMaxFrameLength});
            std::memcpy(packet->frame, frame.bytes, copied);
            packet->length = copied;
            packet->status = copied < frame.length ? kQvnErrorMoreData : 0;
            if (read.bytesDone)
                *read.bytesDone = copied;
            return CompletionQueue::Completion{read.routine, 0, copied, read.overlapped, packet};
        });
        // Reads whose thread has ended are dropped and the next ones take the frames.
        if (!posted && !taken.empty())
            next = first;
    }
}

} // namespace qvn
