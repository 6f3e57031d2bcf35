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

// The completion of read, whose packet holds as much of a frame of length
// bytes as fits.
CompletionQueue::Completion finishRead(const PendingRead& read, uint32_t length)
{
    QVRAS_PACKET* packet = read.packet;
    const uint32_t copied = std::min({length, read.bufferSize, kQvnMaxFrameLength});
    packet->length = copied;
    packet->status = copied < length ? kQvnErrorMoreData : 0;
    if (read.bytesDone)
        *read.bytesDone = copied;
    return {read.routine, 0, copied, read.overlapped, packet};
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

void PacketPort::queueReads(const std::shared_ptr<CompletionQueue>& owner, std::span<PendingRead> reads)
{
    if (reads.empty())
        return;
    // Under mutex_: appends the reads; true when none was queued before.
    auto append = [&] {
        const bool first = reads_.empty();
        reads_.insert(reads_.end(), reads.begin(), reads.end());
        return first;
    };
    bool first = false;
    bool known = false;
    {
        std::lock_guard lock(mutex_);
        known = std::find(readers_.begin(), readers_.end(), owner) != readers_.end();
        if (known)
            first = append();
    }
    if (!known) {
        // A new reader. The queues of threads that have ended (nobody else
        // holds them) go, with the reads those threads left; no delivery is
        // under way meanwhile, so none of them is in use.
        std::lock_guard delivering(delivering_);
        std::lock_guard lock(mutex_);
        std::erase_if(readers_, [this](const std::shared_ptr<CompletionQueue>& reader) {
            if (reader.use_count() > 1)
                return false;
            std::erase_if(reads_, [&](const PendingRead& read) { return read.queue == reader.get(); });
            return true;
        });
        readers_.push_back(owner);
        first = append();
    }
    if (first)
        readsQueued();
}

void PacketPort::cancelRead(const QVRAS_PACKET* packet)
{
    {
        std::lock_guard delivering(delivering_);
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

bool PacketPort::receive(const uint8_t* frame, uint32_t length)
{
    const ArrivedFrame arrived{frame, length};
    return receive(std::span(&arrived, 1)) == 1;
}

bool PacketPort::wanted(const ArrivedFrame& frame) const
{
    return passes(frame.bytes, frame.length)
        && !(loopbackDisabled_ && addressIs(frame.bytes + 6, loopbackSource_));
}

size_t PacketPort::receive(std::span<const ArrivedFrame> frames)
{
    std::lock_guard delivering(delivering_);
    size_t next = 0;
    for (;;) {
        // The next frames that pass, each with the oldest read.
        taken_.clear();
        {
            std::lock_guard lock(mutex_);
            for (; next < frames.size(); ++next) {
                if (!wanted(frames[next]))
                    continue;
                if (reads_.empty())
                    break;
                taken_.push_back({reads_.front(), &frames[next]});
                reads_.pop_front();
            }
        }
        const size_t posted = postTaken();
        if (posted == taken_.size())
            return next;
        // The reads of a thread that has ended are dropped; their frame and
        // the frames after it go to the reads that come next, in order.
        const CompletionQueue* ended = taken_[posted].read.queue;
        next = static_cast<size_t>(taken_[posted].frame - frames.data());
        std::lock_guard lock(mutex_);
        for (size_t i = taken_.size(); i-- > posted;)
            if (taken_[i].read.queue != ended)
                reads_.push_front(taken_[i].read);
    }
}

size_t PacketPort::postTaken()
{
    size_t done = 0;
    while (done < taken_.size()) {
        CompletionQueue* queue = taken_[done].read.queue;
        size_t run = 1;
        while (done + run < taken_.size() && taken_[done + run].read.queue == queue)
            ++run;
        const bool posted = queue->postAll(run, [&](size_t i) {
            const PendingRead& read = taken_[done + i].read;
            const ArrivedFrame& frame = *taken_[done + i].frame;
            std::memcpy(read.packet->frame, frame.bytes, std::min({frame.length, read.bufferSize, kQvnMaxFrameLength}));
            return finishRead(read, frame.length);
        });
        if (!posted)
            return done;
        done += run;
    }
    return done;
}

std::optional<size_t> PacketPort::receiveIntoOwnReads(size_t most, const FillReads& fill)
{
    // Held throughout, so no read taken part in here is cancelled or dropped
    // meanwhile; reads queued meanwhile go behind them.
    std::lock_guard delivering(delivering_);
    CompletionQueue* own = currentCompletionQueue().get();
    fillBuffers_.clear();
    {
        std::lock_guard lock(mutex_);
        for (size_t i = 0; i < std::min(most, reads_.size()); ++i) {
            const PendingRead& read = reads_[i];
            if (read.queue != own || read.bufferSize < kQvnMaxFrameLength)
                break;
            fillBuffers_.push_back(read.packet->frame);
        }
    }
    if (fillBuffers_.empty())
        return std::nullopt;
    fillLengths_.resize(fillBuffers_.size());
    const size_t count = fill(fillBuffers_, fillLengths_.data());
    size_t kept = 0;
    {
        std::lock_guard lock(mutex_);
        for (size_t i = 0; i < count; ++i) {
            if (!wanted({fillBuffers_[i], fillLengths_[i]}))
                continue;
            // A frame after one left out moves to the read before it, so the
            // reads keep taking frames in their order.
            if (kept != i)
                std::memcpy(fillBuffers_[kept], fillBuffers_[i], std::min(fillLengths_[i], kQvnMaxFrameLength));
            fillLengths_[kept++] = fillLengths_[i];
        }
        // The reads that took a frame leave the queue; the rest stay first.
        filling_.assign(reads_.begin(), reads_.begin() + static_cast<std::ptrdiff_t>(kept));
        reads_.erase(reads_.begin(), reads_.begin() + static_cast<std::ptrdiff_t>(kept));
    }
    own->postAll(kept, [&](size_t i) { return finishRead(filling_[i], fillLengths_[i]); });
    return count;
}

} // namespace qvn
