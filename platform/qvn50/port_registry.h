#pragma once

// Which port a driver handle names. Interface handles open their port on first
// use and keep it for the life of the process; wire ends are registered by the
// test hooks.

#include "platform/qvn50/wire_port.h"

#include <memory>

namespace qvn {

// Null when the handle names no port.
std::shared_ptr<PacketPort> portForHandle(int32_t handle);

bool addWire(int32_t handleA, const MacAddress& addressA, int32_t handleB, const MacAddress& addressB);
void removeWire(int32_t handle);
// Null when handle is not a wire end.
std::shared_ptr<WirePort> wireEnd(int32_t handle);

} // namespace qvn
