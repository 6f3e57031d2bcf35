#include "platform/qvn50/interface_port.h"

#include "platform/qvn50/interface_mac.h"

#include <arpa/inet.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <vector>

namespace qvn {

namespace {

constexpr int kReceiveBatch = 64;
constexpr int kFrameRoom = 2048;
constexpr int kReceiveBufferBytes = 8 << 20;

int openPacketSocket(unsigned interfaceIndex)
{
    int fd = socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, htons(ETH_P_ALL));
    if (fd < 0)
        return -1;
    sockaddr_ll address{};
    address.sll_family = AF_PACKET;
    address.sll_protocol = htons(ETH_P_ALL);
    address.sll_ifindex = static_cast<int>(interfaceIndex);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    // Our own frames are not handed back to us; the receive loop checks too.
    int one = 1;
    setsockopt(fd, SOL_PACKET, PACKET_IGNORE_OUTGOING, &one, sizeof one);
    int bytes = kReceiveBufferBytes;
    if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) != 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    return fd;
}

} // namespace

std::unique_ptr<InterfacePort> InterfacePort::open(unsigned interfaceIndex)
{
    MacAddress address;
    if (!readInterfaceMac(interfaceIndex, address.data()))
        return nullptr;
    int socketFd = openPacketSocket(interfaceIndex);
    if (socketFd < 0)
        return nullptr;
    int stopFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (stopFd < 0) {
        close(socketFd);
        return nullptr;
    }
    return std::unique_ptr<InterfacePort>(new InterfacePort(address, interfaceIndex, socketFd, stopFd));
}

InterfacePort::InterfacePort(const MacAddress& address, unsigned interfaceIndex, int socketFd, int stopFd)
    : PacketPort(address), interfaceIndex_(interfaceIndex), socket_(socketFd), stop_(stopFd),
      receiver_([this] { receiveLoop(); })
{
}

InterfacePort::~InterfacePort()
{
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(stop_, &one, sizeof one);
    receiver_.join();
    close(socket_);
    close(stop_);
}

bool InterfacePort::send(const uint8_t* frame, uint32_t length)
{
    for (;;) {
        if (::send(socket_, frame, length, 0) == static_cast<ssize_t>(length))
            return true;
        if (errno != EINTR)
            return false;
    }
}

bool InterfacePort::setFilter(uint32_t filter)
{
    const bool wasPromiscuous = this->filter() & NDIS_PACKET_TYPE_PROMISCUOUS;
    const bool promiscuous = filter & NDIS_PACKET_TYPE_PROMISCUOUS;
    if (promiscuous != wasPromiscuous) {
        packet_mreq membership{};
        membership.mr_ifindex = static_cast<int>(interfaceIndex_);
        membership.mr_type = PACKET_MR_PROMISC;
        int option = promiscuous ? PACKET_ADD_MEMBERSHIP : PACKET_DROP_MEMBERSHIP;
        if (setsockopt(socket_, SOL_PACKET, option, &membership, sizeof membership) != 0)
            return false;
    }
    return PacketPort::setFilter(filter);
}

void InterfacePort::receiveLoop()
{
    std::vector<std::array<uint8_t, kFrameRoom>> frames(kReceiveBatch);
    sockaddr_ll sources[kReceiveBatch];
    iovec vectors[kReceiveBatch];
    mmsghdr messages[kReceiveBatch];
    for (;;) {
        pollfd fds[2] = {{socket_, POLLIN, 0}, {stop_, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        if (fds[1].revents)
            return;
        for (int i = 0; i < kReceiveBatch; ++i) {
            vectors[i] = {frames[i].data(), kFrameRoom};
            messages[i] = {};
            messages[i].msg_hdr.msg_name = &sources[i];
            messages[i].msg_hdr.msg_namelen = sizeof sources[i];
            messages[i].msg_hdr.msg_iov = &vectors[i];
            messages[i].msg_hdr.msg_iovlen = 1;
        }
        // Errors (the interface went down, say) are taken off the socket and waited out.
        int count = recvmmsg(socket_, messages, kReceiveBatch, MSG_DONTWAIT, nullptr);
        for (int i = 0; i < count; ++i) {
            if (sources[i].sll_pkttype == PACKET_OUTGOING)
                continue;
            receive(frames[i].data(), messages[i].msg_len);
        }
    }
}

} // namespace qvn
