#pragma once

// The stations that have joined the adapter's access point.

#include <array>

#include "platform/qv12app/adapter_state.h"
#include "platform/qv12app/world.h"

namespace qv {

// The world's stations while the access point runs, as the MAC filter lets them
// in (accept mode: only listed ones; reject mode: all but listed ones); at most 16.
std::array<MacListEntry, kMacListEntries> connectedStations(const AdapterState& adapter, const World& world);

} // namespace qv
