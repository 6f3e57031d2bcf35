// Adapter lists, the system queries, opening and closing.

#include "platform/qv12app/qv12app.h"

#include <algorithm>
#include <cstring>

#include "platform/qv12app/export_helpers.h"
#include "platform/qv12app/nic_handle.h"
#include "platform/qv12app/nic_interfaces.h"

namespace {

using namespace qv;

// Lists the present world adapters into at most capacity entries; returns how many.
int32_t listWorldAdapters(Simulator& simulator, AdapterEntry* list, int32_t capacity)
{
    simulator.beginUse();
    const auto present = simulator.presentAdapters();
    // A negative capacity counts as zero; with 5 present adapters and capacity 3, only the first 3
    // are written.
    const auto count = std::min<std::size_t>(present.size(), static_cast<std::size_t>(std::max(capacity, 0)));
    for (std::size_t i = 0; i < count; ++i) {
        const WorldAdapter& adapter = simulator.world().adapters[present[i]];
        // Each field is cut to fit its array and NUL-terminated, so long names lose their tail.
        copyToField(list[i].Name, sizeof list[i].Name, adapter.name);
        copyToField(list[i].Description, sizeof list[i].Description, adapter.description);
        copyToField(list[i].Instance, sizeof list[i].Instance, adapter.instance);
    }
    return static_cast<int32_t>(count);
}

} // namespace

int32_t VBCreateNICAdapterList(AdapterEntry* list, int32_t* count)
{
    // The capacity is read before the call so the log shows what was asked for; a null count logs
    // 0.
    const int32_t capacity = count ? *count : 0;
    return onLibrary("VBCreateNICAdapterList", {std::to_string(capacity)}, [&](Simulator& simulator) {
        if (!list || !count)
            return -1;
        *count = listWorldAdapters(simulator, list, capacity);
        return *count;
    });
}

int32_t VBCreateAllNICAdapterList(AdapterEntry* list, int32_t count)
{
    return onLibrary("VBCreateAllNICAdapterList", {std::to_string(count)}, [&](Simulator& simulator) {
        if (!list)
            return -1;
        const int32_t listed = listWorldAdapters(simulator, list, count);
        // World adapters come first; interfaces fill the room left after them, e.g. capacity 10
        // with 3 world adapters leaves 7 slots starting at list + 3.
        return listed
               + (count > listed ? nic::listInterfaces(list + listed, count - listed, simulator.worldInstances()) : 0);
    });
}

int32_t VBQVGetOSVersion()
{
    return onLibrary("VBQVGetOSVersion", {},
                     [](Simulator& simulator) { return simulator.world().system.versionCode; });
}

int32_t VBQueryWLIsWindows95()
{
    return onLibrary("VBQueryWLIsWindows95", {},
                     [](Simulator& simulator) { return simulator.world().system.windows9x ? 1 : 0; });
}

int32_t VBQvOpenAdapter(WLAdapterInfo* info)
{
    // The name is cut at the field's size, so an unterminated name is not read past it.
    const std::string name = info ? std::string(info->name, strnlen(info->name, sizeof info->name)) : std::string();
    return onLibrary("VBQvOpenAdapter", {info ? quotedText(name) : "NULL"}, [&](Simulator& simulator) {
        if (!info)
            return 0;
        // A world adapter is tried before any interface of the same name.
        if (simulator.isWorldAdapter(name)) {
            simulator.beginUse();
            return simulator.openByName(*info);
        }
        // A name that is neither gives 0, as a null info does.
        return nic::isInterface(name.c_str()) ? nic::openInterfaceAdapter(*info) : 0;
    });
}

int32_t VBQvCloseAdapter(WLAdapterInfo* info)
{
    return onLibrary("VBQvCloseAdapter", {}, [&](Simulator& simulator) {
        if (!info)
            return -1;
        // Interface-bound handles are not passed to the simulator's close; the call returns 0
        // either way.
        if (!isNicHandle(info->handle))
            simulator.close(*info);
        return 0;
    });
}
