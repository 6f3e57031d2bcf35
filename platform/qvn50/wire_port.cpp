#include "platform/qvn50/wire_port.h"

#include "platform/qvn50/deferred_reads.h"

namespace qvn {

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
        port->receive(frame, length);
}

bool WirePort::send(const PendingSend& send)
{
    if (end_->refuseSends_)
        return false;
    // The wire keeps no frame for later: reads this thread queued before the
    // send are in place when its frame arrives.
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
    return PacketPort::setFilter(filter);
}

bool WirePort::acceptsReads() const
{
    return !end_->refuseReads_;
}

} // namespace qvn
