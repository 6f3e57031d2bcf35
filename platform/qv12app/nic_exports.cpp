// What is read from the interface behind an interface-bound adapter: its
// address and its counters.

#include "platform/qv12app/nic_interfaces.h"

#include "platform/qv12app/nic_handle.h"
#include "platform/qvn50/interface_mac.h"

#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

// The interface's name when adapter holds an interface handle, else empty.
std::string interfaceName(const WLAdapterInfo* adapter)
{
    char name[IF_NAMESIZE] = {};
    // Empty when the handle is not an interface handle or its index no longer names an interface.
    if (!adapter || !isNicHandle(adapter->handle) || !if_indextoname(interfaceIndexForNicHandle(adapter->handle), name))
        return {};
    return name;
}

// The interface's kernel counters, asked of the kernel over netlink (valid in
// whatever network namespace the caller is in).
bool readStatistics(unsigned interfaceIndex, rtnl_link_stats64& stats)
{
    // A socket per call, closed before the reply is parsed, so nothing is kept between reads.
    int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0)
        return false;
    struct {
        nlmsghdr header;
        ifinfomsg info;
    } request{};
    // The request is a bare header and ifinfomsg with no attributes; ifi_index picks the one link
    // asked for.
    request.header.nlmsg_len = sizeof request;
    request.header.nlmsg_type = RTM_GETLINK;
    request.header.nlmsg_flags = NLM_F_REQUEST;
    request.info.ifi_family = AF_UNSPEC;
    request.info.ifi_index = static_cast<int>(interfaceIndex);
    alignas(nlmsghdr) char reply[16384];
    ssize_t length = -1;
    // One recv only: the reply is expected as a single message in the 16384-byte buffer.
    if (send(fd, &request, sizeof request, 0) == sizeof request)
        length = recv(fd, reply, sizeof reply, 0);
    close(fd);
    bool found = false;
    auto* message = reinterpret_cast<nlmsghdr*>(reply);
    // Only the first message is looked at; an error reply is not RTM_NEWLINK and gives false.
    if (length > 0 && NLMSG_OK(message, static_cast<unsigned>(length)) && message->nlmsg_type == RTM_NEWLINK) {
        auto* info = static_cast<ifinfomsg*>(NLMSG_DATA(message));
        int room = static_cast<int>(IFLA_PAYLOAD(message));
        for (rtattr* attribute = IFLA_RTA(info); RTA_OK(attribute, room); attribute = RTA_NEXT(attribute, room)) {
            // An attribute shorter than the whole struct is skipped, so stats is never filled in
            // part.
            if (attribute->rta_type == IFLA_STATS64 && RTA_PAYLOAD(attribute) >= sizeof stats) {
                std::memcpy(&stats, RTA_DATA(attribute), sizeof stats);
                found = true;
            }
        }
    }
    return found;
}

} // namespace

bool nic::readAdapterMac(const WLAdapterInfo& adapter, uint8_t* mac)
{
    // The name check confirms the interface still exists before its address is read.
    return !interfaceName(&adapter).empty() && readInterfaceMac(interfaceIndexForNicHandle(adapter.handle), mac);
}

bool nic::readAdapterTally(const WLAdapterInfo& adapter, _LOCAL_TALLY_STRUCT& tally)
{
    rtnl_link_stats64 stats{};
    if (interfaceName(&adapter).empty() || !readStatistics(interfaceIndexForNicHandle(adapter.handle), stats))
        return false;
    // Counters the kernel has no match for stay 0.
    tally = {};
    tally.rxFcsErrors = static_cast<uint32_t>(stats.rx_crc_errors);
    tally.rxFrameErrors = static_cast<uint32_t>(stats.rx_frame_errors);
    // CRC errors are taken out of the error total, floored at 0: 10 errors with 4 CRC errors give
    // 6.
    tally.rxOtherErrors = static_cast<uint32_t>(stats.rx_errors > stats.rx_crc_errors ? stats.rx_errors - stats.rx_crc_errors : 0);
    tally.rxMulticastFrames = static_cast<uint32_t>(stats.multicast);
    // Each counter keeps only its low 32 bits after the cast.
    tally.rxDiscards = static_cast<uint32_t>(stats.rx_dropped + stats.rx_missed_errors);
    tally.rxFifoErrors = static_cast<uint32_t>(stats.rx_fifo_errors);
    tally.rxFramesOk = static_cast<uint32_t>(stats.rx_packets);
    tally.rxBytesOk = static_cast<uint32_t>(stats.rx_bytes);
    return true;
}
