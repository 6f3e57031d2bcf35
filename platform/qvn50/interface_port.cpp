#include "platform/qvn50/interface_port.h"

#include "platform/qvn50/interface_mac.h"
#include "platform/qvn50/packet_socket.h"

#include <linux/if_packet.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace qvn {

namespace {

// 256: half of the reads a capture keeps queued, so one receive call and one
// wake of the reading thread serve more frames each.
constexpr size_t kReceiveBatch = 256;
static_assert(kReceiveBatch <= FrameBatch::kMostFrames);
// Frames received while the reading thread is late: two receive batches.
constexpr size_t kRingSlots = 2 * kReceiveBatch;
constexpr size_t kLeastDirectBatch = 16;
// How long the receiver thread leaves the frames to a reader that took them in
// its last wait. A capture waits at least every 50 ms; a reader that stops
// waiting gets its frames from the receiver thread after this.
constexpr auto kReaderStandby = std::chrono::milliseconds(100);

} // namespace

std::unique_ptr<InterfacePort> InterfacePort::open(unsigned interfaceIndex, uint32_t& error)
{
    MacAddress address;
    if (!readInterfaceMac(interfaceIndex, address.data())) {
        error = kQvnErrorInvalidHandle;
        return nullptr;
    }
    bool ownFramesArrive = false;
    int socketFd = openPacketSocket(interfaceIndex, ownFramesArrive, error);
    if (socketFd < 0)
        return nullptr;
    int wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd < 0) {
        ::close(socketFd);
        error = kQvnErrorGenFailure;
        return nullptr;
    }
    return std::unique_ptr<InterfacePort>(
        new InterfacePort(address, interfaceIndex, socketFd, ownFramesArrive, wakeFd));
}

InterfacePort::InterfacePort(const MacAddress& address, unsigned interfaceIndex, int socketFd, bool ownFramesArrive,
                             int wakeFd)
    : PacketPort(address), interfaceIndex_(interfaceIndex), socket_(socketFd), wake_(wakeFd),
      batch_(ownFramesArrive), directBatch_(kReceiveBatch), ring_(kRingSlots), sends_(std::make_shared<SendQueue>(socketFd)),
      receiver_([this] { receiveLoop(); })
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

void InterfacePort::cancelSends()
{
    sends_->cancel();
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
    bool set;
    {
        std::lock_guard lock(receiving_);
        if (!setSocketReceiving(socket_, filter != 0))
            return false;
        // Frames received before reception stopped go with those the kernel kept.
        if (filter == 0)
            ring_.clear();
        set = PacketPort::setFilter(filter);
    }
    // The receiver thread watches the socket only while it receives.
    wake();
    return set;
}

bool InterfacePort::takeArrivedFrames(bool& canTakeMore)
{
    readerTookFrames_ = Clock::now();
    std::lock_guard lock(receiving_);
    bool moved = handRingFrames();
    // Once the ring has given its frames away, frames go straight from the
    // socket into the calling thread's own reads.
    if (ring_.empty()) {
        auto fill = [this](std::span<uint8_t* const> buffers, uint32_t* lengths) {
            return batch_.receive(socket_, buffers, kQvnMaxFrameLength, lengths);
        };
        if (const auto received = receiveIntoOwnReads(directBatch_, fill)) {
            // Room for twice the frames the last receive brought: a trickle
            // of frames costs no preparation of a full batch.
            directBatch_ = std::clamp(2 * *received, kLeastDirectBatch, kReceiveBatch);
            canTakeMore = true;
            return *received > 0 || moved;
        }
    }
    moved = moveFrames() || moved;
    canTakeMore = !ring_.full();
    return moved;
}

void InterfacePort::readsQueued()
{
    // A reader that takes frames in its waits takes these reads' frames too.
    if (Clock::now() >= standbyEnd())
        wake();
}

void InterfacePort::wake()
{
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(wake_, &one, sizeof one);
}

InterfacePort::Clock::time_point InterfacePort::standbyEnd() const
{
    return readerTookFrames_.load() + kReaderStandby;
}

bool InterfacePort::moveFrames()
{
    // Errors (the interface went down, say) are taken off the socket with the
    // frames and waited out.
    const bool received = !ring_.full() && ring_.receiveFrom(batch_, socket_, kReceiveBatch) > 0;
    return handRingFrames() || received;
}

bool InterfacePort::handRingFrames()
{
    // Oldest first.
    bool moved = false;
    for (auto waiting = ring_.oldest(); !waiting.empty(); waiting = ring_.oldest()) {
        const size_t handled = receive(waiting);
        ring_.release(handled);
        moved = moved || handled > 0;
        if (handled < waiting.size())
            break;
    }
    return moved;
}

void InterfacePort::receiveLoop()
{
    while (!stopping_) {
        // While a reader takes the frames in its waits, this thread waits
        // only for a stop or the end of the standby.
        const Clock::time_point now = Clock::now();
        const Clock::time_point standby = standbyEnd();
        int waitMs = -1;
        bool watchSocket = false;
        if (now < standby) {
            waitMs = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(standby - now).count());
        } else {
            bool moved = false;
            {
                std::lock_guard lock(receiving_);
                moved = moveFrames();
                watchSocket = !ring_.full() && filter() != 0;
            }
            if (moved)
                continue;
        }
        // Nothing to move: wait for frames while the ring has room, and for
        // reads. A full ring leaves the socket out of the wait, so frames then
        // wait in the kernel and cost the sender no wake of this thread. So
        // does a socket that receives nothing (filter 0): while it is in a
        // wait, every frame sent on it that the kernel frees wakes the
        // socket's waiters, a lock and a call per frame.
        pollfd fds[2] = {{wake_, POLLIN, 0}, {watchSocket ? socket_ : -1, POLLIN, 0}};
        if (poll(fds, 2, waitMs) < 0 && errno != EINTR)
            return;
        if (fds[0].revents & POLLIN) {
            uint64_t count;
            [[maybe_unused]] ssize_t n = read(wake_, &count, sizeof count);
        }
    }
}

} // namespace qvn
