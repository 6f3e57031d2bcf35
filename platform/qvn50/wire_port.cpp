#include "platform/qvn50/wire_port.h"

namespace qvn {

void WirePort::join(const std::shared_ptr<WirePort>& a, const std::shared_ptr<WirePort>& b)
{
    a->peer_ = b;
    b->peer_ = a;
}

bool WirePort::send(const uint8_t* frame, uint32_t length)
{
    if (refuseSends_)
        return false;
    if (auto peer = peer_.lock())
        peer->receive(frame, length);
    return true;
}

bool WirePort::setFilter(uint32_t filter)
{
    {
        std::lock_guard lock(refusedMutex_);
        if (refusedFilters_.contains(filter))
            return false;
    }
    return PacketPort::setFilter(filter);
}

bool WirePort::queueRead(QVRAS_PACKET* packet, uint32_t* bytesDone, QvnOverlapped* overlapped,
                         QvnCompletionRoutine routine)
{
    if (refuseReads_)
        return false;
    return PacketPort::queueRead(packet, bytesDone, overlapped, routine);
}

void WirePort::refuseFilter(uint32_t filter, bool refuse)
{
    std::lock_guard lock(refusedMutex_);
    if (refuse)
        refusedFilters_.insert(filter);
    else
        refusedFilters_.erase(filter);
}

} // namespace qvn
