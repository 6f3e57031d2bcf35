/*
 * Keeps, per thread, up to kMostTakingPorts ports whose arrivals the thread takes itself during
 * alertable waits. A queued read adds its port and a withdrawn read removes it. takeThreadFrames
 * moves arrived frames, and watchThreadPorts lists the descriptors to poll. Ports are held weakly,
 * and entries whose port has gone are dropped where they are met.
 */
#include "platform/qvn50/reading_ports.h"

#include <algorithm>
#include <vector>

namespace qvn {

namespace {

struct TakingPort {
    // Weak: a port goes when its binding closes, whatever its readers hold.
    std::weak_ptr<PacketPort> port;
    int arrivals;
    // Passed to each takeArrivedFrames call; while false, watchThreadPorts leaves the port out of
    // the poll set.
    bool canTakeMore = true;
};

thread_local std::vector<TakingPort> takingPorts;

} // namespace

void noteReadingPort(const std::shared_ptr<PacketPort>& port)
{
    auto isThisPort = [&](const TakingPort& taking) {
        // Compares owners rather than addresses, so an expired entry never matches a new port at
        // the same address.
        return !taking.port.owner_before(port) && !port.owner_before(taking.port);
    };
    if (takingPorts.size() == kMostTakingPorts || std::any_of(takingPorts.begin(), takingPorts.end(), isThisPort))
        return;
    // A negative arrival handle means the port does not let the thread take its frames.
    if (const int arrivals = port->arrivalHandle(); arrivals >= 0)
        takingPorts.push_back({port, arrivals});
}

void forgetReadingPort(const PacketPort& port)
{
    std::erase_if(takingPorts, [&](const TakingPort& taking) {
        const auto held = taking.port.lock();
        return !held || held.get() == &port;
    });
}

bool takeThreadFrames()
{
    bool moved = false;
    std::erase_if(takingPorts, [&](TakingPort& taking) {
        const auto port = taking.port.lock();
        if (!port)
            return true;
        // The call comes before the or, so every port is taken even after one has moved frames.
        moved = port->takeArrivedFrames(taking.canTakeMore) || moved;
        return false;
    });
    return moved;
}

size_t watchThreadPorts(pollfd* fds)
{
    size_t filled = 0;
    for (const TakingPort& taking : takingPorts)
        if (taking.canTakeMore && !taking.port.expired())
            fds[filled++] = {taking.arrivals, POLLIN, 0};
    return filled;
}

} // namespace qvn
