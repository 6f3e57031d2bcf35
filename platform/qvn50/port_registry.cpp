#include "platform/qvn50/port_registry.h"

#include "platform/qv12app/nic_handle.h"
#include "platform/qvn50/interface_port.h"

#include <atomic>
#include <map>
#include <mutex>

namespace qvn {

namespace {

// Binding handles come from a range of their own, far above interface handles.
constexpr int32_t kBindingHandleBase = 0x40000000;

bool isBindingHandle(int32_t handle)
{
    return handle >= kBindingHandleBase;
}

struct WireEndPorts {
    std::shared_ptr<WireEnd> end;
    std::shared_ptr<WirePort> port;  // the port of the end's own handle
    int32_t peerHandle;
};

struct Registry {
    std::mutex mutex;
    // Advanced whenever a handle stops naming its port, so cached lookups expire.
    std::atomic<uint64_t> generation{0};
    std::map<int32_t, std::shared_ptr<PacketPort>> interfaces;
    std::map<int32_t, WireEndPorts> wireEnds;
    struct Binding {
        int32_t adapterHandle;
        std::shared_ptr<PacketPort> port;
    };
    std::map<int32_t, Binding> bindings;
    int32_t nextBinding = kBindingHandleBase;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

// The last lookup of the calling thread, valid while the generation holds. It
// does not keep the port open: a closed binding's port goes with its close.
struct CachedLookup {
    int32_t handle = 0;
    uint64_t generation = 0;
    std::weak_ptr<PacketPort> port;
};

std::shared_ptr<PacketPort> lookUp(Registry& r, int32_t handle, uint32_t& error)
{
    error = kQvnErrorInvalidHandle;
    std::lock_guard lock(r.mutex);
    if (isBindingHandle(handle)) {
        auto binding = r.bindings.find(handle);
        return binding == r.bindings.end() ? nullptr : binding->second.port;
    }
    if (auto wire = r.wireEnds.find(handle); wire != r.wireEnds.end())
        return wire->second.port;
    if (!isNicHandle(handle))
        return nullptr;
    auto& port = r.interfaces[handle];
    if (!port)
        port = InterfacePort::open(interfaceIndexForNicHandle(handle), error);
    return port;
}

// The port the calling thread's sends go to, with the handle and generation
// it was looked up for, and the thread's completion queue.
struct SendingPort {
    int32_t handle = 0;
    uint64_t generation = 0;
    std::shared_ptr<PacketPort> port;
    CompletionQueue* completions = nullptr;
};
// The calling thread's sending port once it has sent: a plain pointer, so
// every send reads it without the guard that a thread_local with a
// destructor costs.
thread_local SendingPort* sending = nullptr;

// Owns the thread's sending port and lets it go when the thread ends.
struct SendingPortHolder {
    SendingPort port;
    ~SendingPortHolder() { sending = nullptr; }
};

} // namespace

std::shared_ptr<PacketPort> portForHandle(int32_t handle, uint32_t* error)
{
    Registry& r = registry();
    thread_local CachedLookup cached;
    const uint64_t generation = r.generation;
    if (cached.handle == handle && cached.generation == generation)
        if (auto port = cached.port.lock())
            return port;
    uint32_t why;
    auto port = lookUp(r, handle, why);
    if (!port && error)
        *error = why;
    cached = {handle, generation, port};
    return port;
}

SendTarget sendTarget(int32_t handle, uint32_t& error)
{
    const uint64_t generation = registry().generation;
    SendingPort* current = sending;
    if (!current || !current->port || current->handle != handle || current->generation != generation) {
        thread_local SendingPortHolder holder;
        holder.port = {handle, generation, portForHandle(handle, &error), currentCompletionQueue().get()};
        current = sending = &holder.port;
    }
    return {current->port.get(), current->completions};
}

void releaseSendingPort()
{
    if (sending)
        sending->port.reset();
}

int32_t openBinding(int32_t handle, uint32_t& error)
{
    Registry& r = registry();
    std::shared_ptr<PacketPort> port;
    if (isBindingHandle(handle)) {
        error = kQvnErrorInvalidHandle;
        return 0;
    }
    if (auto end = wireEnd(handle)) {
        port = end->bind();
    } else if (isNicHandle(handle)) {
        port = InterfacePort::open(interfaceIndexForNicHandle(handle), error);
    } else {
        error = kQvnErrorInvalidHandle;
    }
    if (!port)
        return 0;
    std::lock_guard lock(r.mutex);
    const int32_t binding = r.nextBinding++;
    r.bindings[binding] = {handle, std::move(port)};
    return binding;
}

bool closeBinding(int32_t bindingHandle)
{
    Registry& r = registry();
    std::shared_ptr<PacketPort> port;
    {
        std::lock_guard lock(r.mutex);
        auto binding = r.bindings.find(bindingHandle);
        if (binding == r.bindings.end())
            return false;
        port = std::move(binding->second.port);
        r.bindings.erase(binding);
        ++r.generation;
    }
    releaseSendingPort();
    // Outside the registry's lock: a send waiting for room on a full device
    // is given up, even while another thread's call still holds the port.
    port->close();
    // The port goes here, unless a call on another thread, or the sends of
    // one that has not waited since, still hold it.
    return true;
}

uint32_t adapterFilter(int32_t handle, const PacketPort& port)
{
    uint32_t filter = port.filter();
    if (isBindingHandle(handle))
        return filter;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    for (const auto& [bindingHandle, binding] : r.bindings)
        if (binding.adapterHandle == handle)
            filter |= binding.port->filter();
    return filter;
}

bool addWire(int32_t handleA, const MacAddress& addressA, int32_t handleB, const MacAddress& addressB)
{
    if (handleA == handleB || isNicHandle(handleA) || isNicHandle(handleB))
        return false;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (r.wireEnds.contains(handleA) || r.wireEnds.contains(handleB))
        return false;
    auto a = std::make_shared<WireEnd>(addressA);
    auto b = std::make_shared<WireEnd>(addressB);
    WireEnd::join(a, b);
    r.wireEnds[handleA] = {a, a->bind(), handleB};
    r.wireEnds[handleB] = {b, b->bind(), handleA};
    ++r.generation;
    return true;
}

void removeWire(int32_t handle)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto wire = r.wireEnds.find(handle);
    if (wire == r.wireEnds.end())
        return;
    const int32_t other = wire->second.peerHandle;
    for (int32_t end : {handle, other}) {
        r.wireEnds[end].end->cut();
        r.wireEnds.erase(end);
    }
    ++r.generation;
    releaseSendingPort();
}

std::shared_ptr<WireEnd> wireEnd(int32_t handle)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto wire = r.wireEnds.find(handle);
    return wire == r.wireEnds.end() ? nullptr : wire->second.end;
}

} // namespace qvn
