#pragma once

// Adapters that are real Linux network interfaces: listing, opening by name, and
// the address and counters of an opened one.

#include "platform/qv12app/wl_layouts.h"

namespace nic {

// True when name is the name of a network interface of this machine.
bool isInterface(const char* name);

// Fills info.handle with the interface's driver handle (nic_handle.h) and
// returns 1; returns 0 when name is not an interface.
int openInterfaceAdapter(WLAdapterInfo& info);

// Fills up to capacity entries with the machine's network interfaces
// (name and description: the interface name; instance: four digits) and
// returns how many there are (at most capacity).
int listInterfaces(AdapterEntry* entries, int capacity);

} // namespace nic
