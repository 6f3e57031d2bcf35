#include "platform/qvn50/interface_port.h"

#include "platform/qvn50/interface_mac.h"
#include "platform/qvn50/packet_socket.h"

#include <linux/if_packet.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>
#include <vector>

namespace qvn {

namespace {

// 256: half of the reads a capture keeps queued, so one receive call and one
// wake of the reading thread serve more frames each.
constexpr size_t kReceiveBatch = 256;
constexpr size_t kFrameRoom = 2048;

} // namespace

std::unique_ptr<InterfacePort> InterfacePort::open(unsigned interfaceIndex, uint32_t& error)
{
    MacAddress address;
    if (!readInterfaceMac(interfaceIndex, address.data())) {
        error = kQvnErrorInvalidHandle;
        return nullptr;
    }
    int socketFd = openPacketSocket(interfaceIndex, error);
    if (socketFd < 0)
        return nullptr;
    int wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd < 0) {
        ::close(socketFd);
        error = kQvnErrorGenFailure;
        return nullptr;
    }
    return std::unique_ptr<InterfacePort>(new InterfacePort(address, interfaceIndex, socketFd, wakeFd));
}

InterfacePort::InterfacePort(const MacAddress& address, unsigned interfaceIndex, int socketFd, int wakeFd)
    : PacketPort(address), interfaceIndex_(interfaceIndex), socket_(socketFd), wake_(wakeFd),
      sends_(std::make_shared<SendQueue>(socketFd)), receiver_([this] { receiveLoop(); })
{
}

InterfacePort::~InterfacePort()
{
    stopping_ = true;
    wake();
    receiver_.join();
    // The send queue goes before the socket it sends on.
    sends_.reset();
    ::close(socket_);
    ::close(wake_);
}

bool InterfacePort::send(const PendingSend& send)
{
    return sends_->push(send);
}

void InterfacePort::close()
{
    sends_->close();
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
    std::lock_guard lock(receiving_);
    if (!setSocketReceiving(socket_, filter != 0))
        return false;
    return PacketPort::setFilter(filter);
}

void InterfacePort::readsQueued()
{
    wake();
}

void InterfacePort::wake()
{
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(wake_, &one, sizeof one);
}

void InterfacePort::receiveLoop()
{
    std::vector<std::array<uint8_t, kFrameRoom>> frames(kReceiveBatch);
    iovec vectors[kReceiveBatch];
    mmsghdr messages[kReceiveBatch];
    ArrivedFrame arrived[kReceiveBatch];
    while (!stopping_) {
        // Frames are taken only for queued reads; the others wait in the
        // kernel's buffer. Errors (the interface went down, say) are taken off
        // the socket with the frames and waited out.
        const size_t wanted = std::min(queuedReads(), kReceiveBatch);
        if (wanted) {
            std::lock_guard lock(receiving_);
            for (size_t i = 0; i < wanted; ++i) {
                vectors[i] = {frames[i].data(), kFrameRoom};
                messages[i] = {};
                messages[i].msg_hdr.msg_iov = &vectors[i];
                messages[i].msg_hdr.msg_iovlen = 1;
            }
            const int count = recvmmsg(socket_, messages, static_cast<unsigned>(wanted), MSG_DONTWAIT, nullptr);
            for (int i = 0; i < count; ++i)
                arrived[i] = {frames[i].data(), messages[i].msg_len};
            receive(std::span(arrived, static_cast<size_t>(std::max(count, 0))));
            if (count > 0)
                continue;
        }
        // Nothing to take: wait for frames, or for reads when none is queued.
        // Without queued reads the socket is left out of the wait altogether: a
        // pending socket error would otherwise end every wait at once (a spin),
        // and an idle waiter on the socket costs the sender a lock per frame.
        pollfd fds[2] = {{wake_, POLLIN, 0}, {wanted ? socket_ : -1, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        if (fds[0].revents & POLLIN) {
            uint64_t count;
            [[maybe_unused]] ssize_t n = read(wake_, &count, sizeof count);
        }
    }
}

} // namespace qvn
