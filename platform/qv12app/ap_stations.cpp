/*
 * Lists the world's stations as joined to an adapter's access point. Each station passes through
 * the adapter's MAC filter, and the admitted ones fill a fixed table of kMacListEntries slots in
 * world order.
 */
#include "platform/qv12app/ap_stations.h"

#include <algorithm>

namespace qv {
namespace {

bool isListed(const AdapterSettings& settings, const MacAddress& mac)
{
    // Only entries marked inUse count; an unused slot never matches, even when its address bytes
    // equal mac.
    return std::any_of(settings.filterList.begin(), settings.filterList.end(), [&](const MacListEntry& entry) {
        return entry.inUse != 0 && std::equal(mac.begin(), mac.end(), entry.mac);
    });
}

bool admitted(const AdapterSettings& settings, const MacAddress& mac)
{
    // Any filterMode other than 1 or 2, 0 included, admits every station.
    switch (settings.filterMode) {
    case 1:
        return isListed(settings, mac);
    case 2:
        return !isListed(settings, mac);
    default:
        return true;
    }
}

} // namespace

std::array<MacListEntry, kMacListEntries> connectedStations(const AdapterState& adapter, const World& world)
{
    std::array<MacListEntry, kMacListEntries> stations{};
    // Without a running access point the table comes back with every slot unused.
    if (adapter.link != LinkKind::AccessPoint)
        return stations;
    std::size_t count = 0;
    for (const WorldStation& station : world.stations) {
        // Admitted stations beyond the table's 16 slots are left out without any error.
        if (count == stations.size())
            break;
        if (!admitted(adapter.settings, station.mac))
            continue;
        stations[count].inUse = 1;
        std::copy(station.mac.begin(), station.mac.end(), stations[count].mac);
        ++count;
    }
    return stations;
}

} // namespace qv
