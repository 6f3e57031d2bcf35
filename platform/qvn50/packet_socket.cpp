#include "platform/qvn50/packet_socket.h"

#include "platform/qvn50/qvn50.h"

#include <arpa/inet.h>
#include <linux/filter.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

namespace qvn {

namespace {

constexpr int kSendBufferBytes = 8 << 20;
// Room for a burst the captures cannot take at once: the kernel doubles the
// value and counts a full-size frame as about 2.3 KB, so some 55,000 such
// frames can wait. Memory is used only while frames wait.
constexpr int kReceiveBufferBytes = 64 << 20;

// A socket filter that keeps no frame.
bool dropEverything(int fd)
{
    static sock_filter dropAll[] = {BPF_STMT(BPF_RET | BPF_K, 0)};
    static const sock_fprog program = {1, dropAll};
    return setsockopt(fd, SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof program) == 0;
}

// The forced size where the process may (CAP_NET_ADMIN), else as much as the
// system allows.
void setBuffer(int fd, int option, int forcedOption, int bytes)
{
    if (setsockopt(fd, SOL_SOCKET, forcedOption, &bytes, sizeof bytes) != 0)
        setsockopt(fd, SOL_SOCKET, option, &bytes, sizeof bytes);
}

} // namespace

int openPacketSocket(unsigned interfaceIndex, bool& ownFramesArrive, uint32_t& error)
{
    // Protocol 0 receives nothing until the bind below, which comes after the
    // filter, so no frame from before the first capture waits in the socket.
    int fd = socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (errno == EPERM || errno == EACCES) {
            static std::once_flag told;
            std::call_once(told, [] {
                    std::fputs("libQVN50: raw packet sockets need root or CAP_NET_RAW "
                           "(setcap cap_net_raw+ep on the program)\n",
                           stderr);
            });
            error = kQvnErrorAccessDenied;
        } else {
            error = kQvnErrorGenFailure;
        }
        return -1;
    }
    sockaddr_ll address{};
    address.sll_family = AF_PACKET;
    address.sll_protocol = htons(ETH_P_ALL);
    address.sll_ifindex = static_cast<int>(interfaceIndex);
    if (!dropEverything(fd) || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        error = errno == ENODEV ? kQvnErrorInvalidHandle : kQvnErrorGenFailure;
        close(fd);
        return -1;
    }
    int one = 1;
    // Where the kernel hands back none of the frames this machine sends,
    // received frames need no source address to tell them apart.
    ownFramesArrive = setsockopt(fd, SOL_PACKET, PACKET_IGNORE_OUTGOING, &one, sizeof one) != 0;
    // Sends go straight to the interface, each one taken when the call returns.
    setsockopt(fd, SOL_PACKET, PACKET_QDISC_BYPASS, &one, sizeof one);
    setBuffer(fd, SO_RCVBUF, SO_RCVBUFFORCE, kReceiveBufferBytes);
    setBuffer(fd, SO_SNDBUF, SO_SNDBUFFORCE, kSendBufferBytes);
    return fd;
}

bool setSocketReceiving(int fd, bool receiving)
{
    if (receiving) {
        int unused = 0;
        return setsockopt(fd, SOL_SOCKET, SO_DETACH_FILTER, &unused, sizeof unused) == 0 || errno == ENOENT;
    }
    if (!dropEverything(fd))
        return false;
    uint8_t discard[1];
    while (recv(fd, discard, sizeof discard, MSG_DONTWAIT | MSG_TRUNC) >= 0 || errno == EINTR) {
    }
    return true;
}

} // namespace qvn
