#include "platform/qvn50/wire_port.h"

#include "platform/qvn50/deferred_reads.h"

namespace qvn {

namespace {

// The frame bytes a binding keeps while its reads are missing, as a packet
// socket of an interface keeps them in its receive buffer; frames beyond
// them are dropped.
constexpr size_t kMostWaitingBytes = 64 << 20;

} // namespace

void WireEnd::join(const std::shared_ptr<WireEnd>& a, const std::shared_ptr<WireEnd>& b)
{
    std::scoped_lock lock(a->mutex_, b->mutex_);
    a->peer_ = b;
    b->peer_ = a;
}

void WireEnd::cut()
{
    std::lock_guard lock(mutex_);
    peer_.reset();
}

std::shared_ptr<WireEnd> WireEnd::peer()
{
    std::lock_guard lock(mutex_);
    return peer_.lock();
}

std::shared_ptr<WirePort> WireEnd::bind()
{
    auto port = std::make_shared<WirePort>(shared_from_this());
    std::lock_guard lock(mutex_);
    std::erase_if(ports_, [](const std::weak_ptr<WirePort>& p) { return p.expired(); });
    ports_.push_back(port);
    return port;
}

void WireEnd::refuseFilter(uint32_t filter, bool refuse)
{
    std::lock_guard lock(mutex_);
    if (refuse)
        refusedFilters_.insert(filter);
    else
        refusedFilters_.erase(filter);
}

bool WireEnd::refusesFilter(uint32_t filter)
{
    std::lock_guard lock(mutex_);
    return refusedFilters_.contains(filter);
}

void WireEnd::arrive(const uint8_t* frame, uint32_t length)
{
    std::vector<std::shared_ptr<WirePort>> bindings;
    {
        std::lock_guard lock(mutex_);
        for (const auto& port : ports_)
            if (auto bound = port.lock())
                bindings.push_back(std::move(bound));
    }
    for (const auto& port : bindings)
        port->arrive(frame, length);
}

bool WirePort::send(const PendingSend& send)
{
    if (end_->refuseSends_)
        return false;
    // Reads this thread queued before the send are in place when its frame
    // arrives.
    flushThreadReads();
    if (auto peer = end_->peer())
        peer->arrive(send.frame, send.length);
    send.complete(0);
    return true;
}

bool WirePort::setFilter(uint32_t filter)
{
    if (end_->refusesFilter(filter))
        return false;
    std::lock_guard lock(waitingMutex_);
    // Frames kept before reception stopped are dropped with it.
    if (filter == 0) {
        waiting_.clear();
        waitingBytes_ = 0;
    }
    return PacketPort::setFilter(filter);
}

void WirePort::arrive(const uint8_t* frame, uint32_t length)
{
    std::lock_guard lock(waitingMutex_);
    // Behind frames already waiting a frame waits too; a full room drops it.
    if (waiting_.empty() ? receive(frame, length) : !wanted({frame, length}))
        return;
    if (waitingBytes_ + length > kMostWaitingBytes)
        return;
    waiting_.emplace_back(frame, frame + length);
    waitingBytes_ += length;
}

void WirePort::readsQueued()
{
    std::lock_guard lock(waitingMutex_);
    handWaitingFrames();
}

void WirePort::handWaitingFrames()
{
    while (!waiting_.empty()) {
        const std::vector<uint8_t>& frame = waiting_.front();
        if (!receive(frame.data(), static_cast<uint32_t>(frame.size())))
            return;
        waitingBytes_ -= frame.size();
        waiting_.pop_front();
    }
}

bool WirePort::acceptsReads() const
{
    return !end_->refuseReads_;
}

} // namespace qvn
