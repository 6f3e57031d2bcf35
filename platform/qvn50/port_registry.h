#pragma once

// Which port a driver handle names. An interface handle has one port of its
// own, opened on first use and kept for the life of the process; each wire end
// has one, made by the test hooks. A binding handle names a further port of
// the same adapter, open until the binding is closed.

#include "platform/qvn50/wire_port.h"

#include <memory>

namespace qvn {

// Null when the handle names no port; error (when given) then says why.
std::shared_ptr<PacketPort> portForHandle(int32_t handle, uint32_t* error = nullptr);

// Where the calling thread's sends to a handle go: the port, and the queue
// their completions come back through.
struct SendTarget {
    PacketPort* port;  // null when the handle names no port
    CompletionQueue* completions;
};
// The port is held by the thread between sends, so that a run of sends looks
// it up once: until the thread next waits (releaseSendingPort), sends to
// another handle, or ends. A binding closed meanwhile closes at that point.
// error says why when there is no port.
SendTarget sendTarget(int32_t handle, uint32_t& error);
void releaseSendingPort();

// A binding of the adapter that handle names, with a port of its own: its
// handle, or 0 with the reason in error.
int32_t openBinding(int32_t handle, uint32_t& error);
// False when bindingHandle names no open binding.
bool closeBinding(int32_t bindingHandle);
// The packet filter in force for handle, whose port is port: a binding's own,
// or for an adapter's handle what it and all its bindings receive together.
uint32_t adapterFilter(int32_t handle, const PacketPort& port);

bool addWire(int32_t handleA, const MacAddress& addressA, int32_t handleB, const MacAddress& addressB);
void removeWire(int32_t handle);
// Null when handle is not a wire end.
std::shared_ptr<WireEnd> wireEnd(int32_t handle);

} // namespace qvn
