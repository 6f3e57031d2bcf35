/*
 * Receivers that each read a packet socket on a thread of their own and pass every usable frame to
 * a frame classifier. BarePeer::begin sets up the classifier with the interface's own MAC address,
 * calls the subclass's open(), and only then starts the thread running readWhileRunning(). end()
 * clears the shared running_ flag, joins the thread, closes the socket and ends the classifier.
 * RecvmmsgPeer reads copied batches, while RingPeer reads a memory-mapped TPACKET_V3 ring in
 * place.
 */
#include "bench/packettest/capture_peers.h"

#include "platform/qvn50/interface_mac.h"

#include <arpa/inet.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <poll.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <vector>

namespace {

constexpr int kSocketBufferBytes = 8 << 20;
constexpr int kCaptureBufferBytes = 64 << 20;  // as the driver asks for its capture sockets
// Also the poll() timeout, so a reader with no traffic rechecks running() at least this often.
constexpr int kIdleWaitMs = 20;                // how soon an idle reader sees it should stop

constexpr size_t kReceiveBatch = 256;
constexpr uint32_t kReceiveBufferBytes = 2048;

// 256 blocks of 256 KB: a block holds some 1,800 frames of 60 bytes (a few
// ms at the rates measured), and one that fills slowly is handed over after
// 1 ms, so the reader is never more than a few ms behind the wire.
constexpr unsigned kRingBlockBytes = 256 << 10;
// 64 MiB / 256 KiB gives 256 blocks.
constexpr unsigned kRingBlocks = kCaptureBufferBytes / kRingBlockBytes;
constexpr unsigned kRingFrameBytes = 2048;
// A block still part-filled after this many ms is handed to the reader anyway.
constexpr unsigned kRingBlockTimeoutMs = 1;

sockaddr_ll interfaceAddress(const std::string& interface)
{
    sockaddr_ll address{};
    address.sll_family = AF_PACKET;
    address.sll_protocol = htons(ETH_P_ALL);
    address.sll_ifindex = static_cast<int>(if_nametoindex(interface.c_str()));
    return address;
}

// poll()'s result is not used: the caller retries either way, whether data arrived or the 20 ms
// ran out.
void waitReadable(int fd)
{
    pollfd ready{fd, POLLIN, 0};
    poll(&ready, 1, kIdleWaitMs);
}

} // namespace

// The FORCE options set the buffer sizes beyond the system's usual caps, which needs
// CAP_NET_ADMIN.
int rawSocket(const char* interface)
{
    int fd = socket(AF_PACKET, SOCK_RAW, htons(ETH_P_ALL));
    const sockaddr_ll address = interfaceAddress(interface);
    bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    int one = 1;
    int bytes = kSocketBufferBytes;
    setsockopt(fd, SOL_PACKET, PACKET_QDISC_BYPASS, &one, sizeof one);
    setsockopt(fd, SOL_PACKET, PACKET_IGNORE_OUTGOING, &one, sizeof one);
    setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes);
    setsockopt(fd, SOL_SOCKET, SO_SNDBUFFORCE, &bytes, sizeof bytes);
    return fd;
}

void BarePeer::begin()
{
    quadrel::CaptureOptions options;
    options.checkBad = true;
    options.checkLost = checkLost_;
    quadrel::MacAddress own{};
    readInterfaceMac(if_nametoindex(interface_.c_str()), own.data());
    classifier_.begin(options, {}, own);
    open();
    // Set before the thread starts, so its loop cannot see false and exit at once.
    running_ = true;
    thread_ = std::thread([this] {
        pthread_setname_np(pthread_self(), "bare-peer");
        readWhileRunning();
    });
}

uint64_t BarePeer::taken()
{
    // The first term widens the sum to 64 bits, so the three 32-bit-or-smaller counts cannot wrap
    // when added.
    return uint64_t{classifier_.good()} + classifier_.bad() + classifier_.lost();
}

uint64_t BarePeer::end()
{
    // The thread is joined before close(), so it never reads a closed or reused descriptor.
    running_ = false;
    thread_.join();
    close();
    classifier_.end();
    return classifier_.good();
}

void BarePeer::close()
{
    ::close(fd_);
    fd_ = -1;
}

void BarePeer::judge(uint8_t* frame, uint32_t copied, uint32_t length)
{
    // For example, a 3000-byte frame read into a 2048-byte buffer has copied 2048 < length 3000
    // and is skipped.
    if (copied < length || length > quadrel::kMaxFrameLength)
        return;
    classifier_.ClassifyFrame(frame, length, events_);
}

void RecvmmsgPeer::open()
{
    // rawSocket sets 8 MiB, and this raises the receive side to 64 MiB.
    fd_ = rawSocket(interface_.c_str());
    int bytes = kCaptureBufferBytes;
    setsockopt(fd_, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes);
}

void RecvmmsgPeer::readWhileRunning()
{
    // 256 buffers of 2048 bytes, 512 KiB in all, held on the heap rather than the thread's stack.
    std::vector<std::array<uint8_t, kReceiveBufferBytes>> buffers(kReceiveBatch);
    std::array<mmsghdr, kReceiveBatch> messages{};
    std::array<iovec, kReceiveBatch> vectors{};
    for (size_t i = 0; i < kReceiveBatch; ++i) {
        vectors[i] = {buffers[i].data(), buffers[i].size()};
        messages[i].msg_hdr.msg_iov = &vectors[i];
        messages[i].msg_hdr.msg_iovlen = 1;
    }
    while (running()) {
        // MSG_TRUNC: a frame cut short gives its own length.
        const int count = recvmmsg(fd_, messages.data(), kReceiveBatch, MSG_DONTWAIT | MSG_TRUNC, nullptr);
        // With MSG_DONTWAIT, an empty queue returns -1 instead of blocking.
        if (count <= 0) {
            waitReadable(fd_);
            continue;
        }
        for (size_t i = 0; i < static_cast<size_t>(count); ++i)
            judge(buffers[i].data(), std::min(messages[i].msg_len, kReceiveBufferBytes), messages[i].msg_len);
    }
}

void RingPeer::open()
{
    // The ring is in place before the bind, so every frame goes into it.
    fd_ = socket(AF_PACKET, SOCK_RAW, 0);
    int version = TPACKET_V3;
    setsockopt(fd_, SOL_PACKET, PACKET_VERSION, &version, sizeof version);
    tpacket_req3 ring{};
    ring.tp_block_size = kRingBlockBytes;
    ring.tp_block_nr = kRingBlocks;
    ring.tp_frame_size = kRingFrameBytes;
    // 256 KiB / 2048 = 128 frames per block, times 256 blocks gives 32768.
    ring.tp_frame_nr = kRingBlockBytes / kRingFrameBytes * kRingBlocks;
    ring.tp_retire_blk_tov = kRingBlockTimeoutMs;
    setsockopt(fd_, SOL_PACKET, PACKET_RX_RING, &ring, sizeof ring);
    void* mapped = mmap(nullptr, size_t{kRingBlockBytes} * kRingBlocks, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    // A null ring makes readWhileRunning return at once.
    ring_ = mapped == MAP_FAILED ? nullptr : static_cast<uint8_t*>(mapped);
    int one = 1;
    setsockopt(fd_, SOL_PACKET, PACKET_IGNORE_OUTGOING, &one, sizeof one);
    const sockaddr_ll address = interfaceAddress(interface_);
    bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

void RingPeer::readWhileRunning()
{
    if (!ring_)
        return;
    for (unsigned next = 0; running();) {
        auto* block = reinterpret_cast<tpacket_block_desc*>(ring_ + size_t{next} * kRingBlockBytes);
        std::atomic_ref<uint32_t> status(block->hdr.bh1.block_status);
        // The acquire load makes the kernel's writes to the block visible before its packets are
        // read.
        if (!(status.load(std::memory_order_acquire) & TP_STATUS_USER)) {
            waitReadable(fd_);
            continue;
        }
        uint8_t* at = reinterpret_cast<uint8_t*>(block) + block->hdr.bh1.offset_to_first_pkt;
        for (uint32_t i = 0; i < block->hdr.bh1.num_pkts; ++i) {
            auto* header = reinterpret_cast<tpacket3_hdr*>(at);
            judge(at + header->tp_mac, header->tp_snaplen, header->tp_len);
            // tp_next_offset steps from one packet header to the next within the block.
            at += header->tp_next_offset;
        }
        // Hands the block back to the kernel; release keeps all the reads above before it.
        status.store(TP_STATUS_KERNEL, std::memory_order_release);
        next = (next + 1) % kRingBlocks;
    }
}

void RingPeer::close()
{
    // The ring is unmapped before the socket that backs it is closed.
    if (ring_)
        munmap(ring_, size_t{kRingBlockBytes} * kRingBlocks);
    ring_ = nullptr;
    BarePeer::close();
}
