// The typed entry points that read the interface behind an interface-bound adapter.

#include "platform/qv12app/nic_interfaces.h"

#include "platform/qv12app/nic_handle.h"
#include "platform/qvn50/interface_mac.h"

#include <net/if.h>

#include <cstdio>
#include <string>

namespace {

// The interface's name when adapter holds an interface handle, else empty.
std::string interfaceName(const WLAdapterInfo* adapter)
{
    char name[IF_NAMESIZE] = {};
    if (!adapter || !isNicHandle(adapter->handle) || !if_indextoname(interfaceIndexForNicHandle(adapter->handle), name))
        return {};
    return name;
}

// One kernel counter of the interface, 0 when it cannot be read.
uint64_t readStatistic(const std::string& interface, const char* counter)
{
    const std::string path = "/sys/class/net/" + interface + "/statistics/" + counter;
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return 0;
    unsigned long long value = 0;
    if (std::fscanf(file, "%llu", &value) != 1)
        value = 0;
    std::fclose(file);
    return value;
}

} // namespace

int GetNICAdapterMAC(WLAdapterInfo* adapter, uint8_t* mac)
{
    if (!mac || interfaceName(adapter).empty())
        return -1;
    return readInterfaceMac(interfaceIndexForNicHandle(adapter->handle), mac) ? 0 : -1;
}

int GetNICAdapterTally(WLAdapterInfo* adapter, _LOCAL_TALLY_STRUCT* tally)
{
    const std::string interface = interfaceName(adapter);
    if (!tally || interface.empty())
        return -1;
    *tally = {};
    auto word = [&](const char* counter) { return static_cast<uint32_t>(readStatistic(interface, counter)); };
    const uint64_t errors = readStatistic(interface, "rx_errors");
    const uint64_t fcsErrors = readStatistic(interface, "rx_crc_errors");
    tally->rxFcsErrors = static_cast<uint32_t>(fcsErrors);
    tally->rxFrameErrors = word("rx_frame_errors");
    tally->rxOtherErrors = static_cast<uint32_t>(errors > fcsErrors ? errors - fcsErrors : 0);
    tally->rxMulticastFrames = word("multicast");
    tally->rxDiscards = static_cast<uint32_t>(readStatistic(interface, "rx_dropped")
                                              + readStatistic(interface, "rx_missed_errors"));
    tally->rxFifoErrors = word("rx_fifo_errors");
    tally->rxFramesOk = word("rx_packets");
    tally->rxBytesOk = word("rx_bytes");
    return 0;
}
