/*
 * Maps the machine's network interfaces onto adapter entries and driver handles through the
 * standard if_nametoindex and if_nameindex calls. A name is bounded by its buffer and by
 * IF_NAMESIZE before it is looked up. A listing gives each interface a four-digit instance that
 * avoids the taken set, which grows as the listing proceeds.
 */
#include "platform/qv12app/nic_interfaces.h"

#include "platform/qv12app/nic_handle.h"

#include <net/if.h>

#include <cstdio>
#include <cstring>
#include <set>

namespace nic {

namespace {

// The interface's index, or 0 when name (which may lack its NUL) is none.
unsigned interfaceIndex(const char* name, size_t room)
{
    if (!name)
        return 0;
    // The name may lack its NUL, so the scan stops at room bytes.
    const size_t length = strnlen(name, room);
    // A name of IF_NAMESIZE bytes or more cannot be an interface name and would leave no room for
    // the NUL in copy.
    if (length == 0 || length >= IF_NAMESIZE)
        return 0;
    // copy is zero-filled, so the memcpy leaves it NUL-terminated.
    char copy[IF_NAMESIZE] = {};
    std::memcpy(copy, name, length);
    return if_nametoindex(copy);
}

void copyText(char* out, size_t room, const char* text)
{
    // The text goes through "%s" so it is never read as a format; snprintf cuts it to room - 1
    // bytes and terminates it.
    std::snprintf(out, room, "%s", text);
}

constexpr unsigned kInstanceNumbers = 10000; // four digits

// The four digits of the first number from index up (modulo 10000) that is not
// taken, or "" when all are.
std::string freeInstance(unsigned index, const std::set<std::string>& taken)
{
    for (unsigned step = 0; step < kInstanceNumbers; ++step) {
        char instance[8];
        // Example: index 3 with "0003" taken tries "0004" next; %04u of a number below 10000 needs
        // at most five of the eight bytes.
        std::snprintf(instance, sizeof instance, "%04u", (index + step) % kInstanceNumbers);
        if (!taken.contains(instance))
            return instance;
    }
    return {};
}

} // namespace

bool isInterface(const char* name)
{
    return interfaceIndex(name, IF_NAMESIZE) != 0;
}

int openInterfaceAdapter(WLAdapterInfo& info)
{
    const unsigned index = interfaceIndex(info.name, sizeof info.name);
    if (index == 0)
        return 0;
    info.handle = nicHandleForInterfaceIndex(index);
    return 1;
}

int listInterfaces(AdapterEntry* entries, int capacity, const std::vector<std::string>& takenInstances)
{
    if (!entries || capacity <= 0)
        return 0;
    struct if_nameindex* interfaces = if_nameindex();
    if (!interfaces)
        return 0;
    std::set<std::string> taken(takenInstances.begin(), takenInstances.end());
    int count = 0;
    // The kernel's list ends at an entry with if_index 0; interfaces beyond capacity are left out.
    for (struct if_nameindex* it = interfaces; it->if_index != 0 && count < capacity; ++it, ++count) {
        AdapterEntry& entry = entries[count];
        copyText(entry.Name, sizeof entry.Name, it->if_name);
        copyText(entry.Description, sizeof entry.Description, it->if_name);
        const std::string instance = freeInstance(it->if_index, taken);
        copyText(entry.Instance, sizeof entry.Instance, instance.c_str());
        // Later interfaces in this listing then skip this instance.
        taken.insert(instance);
    }
    if_freenameindex(interfaces);
    return count;
}

} // namespace nic
