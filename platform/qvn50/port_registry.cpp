#include "platform/qvn50/port_registry.h"

#include "platform/qv12app/nic_handle.h"
#include "platform/qvn50/interface_port.h"

#include <atomic>
#include <map>
#include <mutex>

namespace qvn {

namespace {

struct Registry {
    std::mutex mutex;
    // Advanced whenever a wire is added or removed, so cached lookups expire.
    std::atomic<uint64_t> generation{0};
    std::map<int32_t, std::shared_ptr<PacketPort>> interfaces;
    std::map<int32_t, std::shared_ptr<WirePort>> wireEnds;
    std::map<int32_t, int32_t> wirePeers;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

// The last lookup of the calling thread, valid while the generation holds.
struct CachedLookup {
    int32_t handle = 0;
    uint64_t generation = 0;
    std::shared_ptr<PacketPort> port;
};

std::shared_ptr<PacketPort> lookUp(Registry& r, int32_t handle)
{
    std::lock_guard lock(r.mutex);
    if (auto wire = r.wireEnds.find(handle); wire != r.wireEnds.end())
        return wire->second;
    if (!isNicHandle(handle))
        return nullptr;
    auto& port = r.interfaces[handle];
    if (!port)
        port = InterfacePort::open(interfaceIndexForNicHandle(handle));
    return port;
}

} // namespace

std::shared_ptr<PacketPort> portForHandle(int32_t handle)
{
    Registry& r = registry();
    thread_local CachedLookup cached;
    const uint64_t generation = r.generation;
    if (cached.port && cached.handle == handle && cached.generation == generation)
        return cached.port;
    auto port = lookUp(r, handle);
    cached = {handle, generation, port};
    return port;
}

bool addWire(int32_t handleA, const MacAddress& addressA, int32_t handleB, const MacAddress& addressB)
{
    if (handleA == handleB || isNicHandle(handleA) || isNicHandle(handleB))
        return false;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (r.wireEnds.contains(handleA) || r.wireEnds.contains(handleB))
        return false;
    auto a = std::make_shared<WirePort>(addressA);
    auto b = std::make_shared<WirePort>(addressB);
    WirePort::join(a, b);
    r.wireEnds[handleA] = a;
    r.wireEnds[handleB] = b;
    r.wirePeers[handleA] = handleB;
    r.wirePeers[handleB] = handleA;
    ++r.generation;
    return true;
}

void removeWire(int32_t handle)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto peer = r.wirePeers.find(handle);
    if (peer == r.wirePeers.end())
        return;
    const int32_t other = peer->second;
    for (int32_t end : {handle, other}) {
        r.wireEnds.erase(end);
        r.wirePeers.erase(end);
    }
    ++r.generation;
}

std::shared_ptr<WirePort> wireEnd(int32_t handle)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto wire = r.wireEnds.find(handle);
    return wire == r.wireEnds.end() ? nullptr : wire->second;
}

} // namespace qvn
