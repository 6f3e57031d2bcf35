// The packet driver and the adapter library's interface side on a veth pair
// in the test's own network namespace.

#include "platform/qv12app/nic_handle.h"
#include "platform/qv12app/nic_interfaces.h"
#include "platform/qv12app/qv12app.h"
#include "platform/qv12app/qv12app_sim.h"
#include "platform/qvn50/interface_mac.h"
#include "platform/qvn50/qvn50.h"
#include "platform/qvn50/receive_ring.h"
#include "tests/qvn50/driver_requests.h"
#include "tests/qvn50/tap_device.h"
#include "tests/qvn50/veth_pair.h"
#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <linux/if_ether.h>
#include <net/if.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <future>
#include <optional>
#include <thread>
#include <vector>

namespace {

int completions = 0;
void countCompletion(uint32_t, uint32_t, QvnOverlapped*)
{
    ++completions;
}

// The interface's promiscuity count as the kernel reports it, or -1.
int promiscuity(const std::string& name)
{
    std::string details;
    if (!runProgram({"ip", "-d", "link", "show", name}, &details))
        return -1;
    const auto at = details.find("promiscuity ");
    return at == std::string::npos ? -1 : std::stoi(details.substr(at + 12));
}

// A packet socket of the test's own on the interface, taking every frame of
// it, the frames this machine sends included.
int packetSocketOn(const char* interface)
{
    const int fd = socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, htons(ETH_P_ALL));
    sockaddr_ll address{};
    address.sll_family = AF_PACKET;
    address.sll_protocol = htons(ETH_P_ALL);
    address.sll_ifindex = static_cast<int>(if_nametoindex(interface));
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

WLAdapterInfo adapterNamed(const std::string& name)
{
    WLAdapterInfo info{};
    info.handle = -1;
    std::snprintf(info.name, sizeof info.name, "%s", name.c_str());
    return info;
}

class InterfaceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        pair = VethPair::create("qvn0", "qvn1", whyNot).release();
    }
    static void TearDownTestSuite()
    {
        delete pair;
        pair = nullptr;
    }
    void SetUp() override
    {
        if (!pair)
            GTEST_SKIP() << "no veth pair in a namespace of our own (" << whyNot << "); interface cases skipped";
        completions = 0;
    }

    static inline VethPair* pair = nullptr;
    static inline std::string whyNot;
};

// An operation of a thread that does not wait through the driver meanwhile
// still finishes: its event is set within 5 s, with bytes done.
void expectFinishedMeanwhile(const QvnOverlapped& overlapped, const uint32_t& bytesDone, uint32_t bytes)
{
    EXPECT_EQ(QvnWaitForEvent(overlapped.event, 5000, false), kQvnWaitObject);
    EXPECT_EQ(overlapped.status, 0u);
    EXPECT_EQ(bytesDone, bytes);
}

// Waits, running completions, until count completions have run or 5 s have passed.
bool awaitCompletions(int count)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (completions < count && std::chrono::steady_clock::now() < deadline)
        QvnSleepEx(20, true);
    return completions >= count;
}

TEST_F(InterfaceTest, FramesCrossTheLinkAndOwnFramesAreNotLoopedBack)
{
    const int32_t a = pair->handleA();
    const int32_t b = pair->handleB();
    uint8_t macA[6], macB[6];
    ASSERT_TRUE(readInterfaceMac(if_nametoindex("qvn0"), macA));
    ASSERT_TRUE(readInterfaceMac(if_nametoindex("qvn1"), macB));

    uint8_t own[32] = {};
    QvnNdisRequest query{};
    query.requestType = kQvnRequestQuery;
    query.oid = OID_802_3_CURRENT_ADDRESS;
    query.buffer = own;
    query.bufferLength = sizeof own;
    ASSERT_EQ(QVN_MakeNdisRequest(a, &query, nullptr, 1), 0);
    EXPECT_EQ(0, std::memcmp(own, macA, 6));

    ASSERT_EQ(setPacketFilter(a, NDIS_PACKET_TYPE_DIRECTED | NDIS_PACKET_TYPE_BROADCAST), 0);
    ASSERT_EQ(setPacketFilter(b, NDIS_PACKET_TYPE_DIRECTED), 0);
    QVRAS_PACKET atA{}, atB{};
    atA.bufferSize = atB.bufferSize = kQvnMaxFrameLength;
    QvnOverlapped overlappedA{}, overlappedB{}, sent{};
    ASSERT_TRUE(QVN_PacketReadEx(a, &atA, nullptr, &overlappedA, countCompletion));
    ASSERT_TRUE(QVN_PacketReadEx(b, &atB, nullptr, &overlappedB, countCompletion));

    std::vector<uint8_t> frame(64, 0x33);
    std::memcpy(frame.data(), macB, 6);
    std::memcpy(frame.data() + 6, macA, 6);
    frame[12] = 0x60;
    ASSERT_TRUE(QVN_PacketSendEx(a, frame.data(), frame.size(), nullptr, &sent, countCompletion));
    ASSERT_TRUE(awaitCompletions(2));
    EXPECT_EQ(atB.length, 64u);
    EXPECT_EQ(0, std::memcmp(atB.frame, frame.data(), frame.size()));

    // A broadcast from a reaches b's side only; a's own read stays empty.
    std::memset(frame.data(), 0xFF, 6);
    ASSERT_TRUE(QVN_PacketSendEx(a, frame.data(), frame.size(), nullptr, &sent, countCompletion));
    QvnSleepEx(100, true);
    EXPECT_EQ(atA.length, 0u);
    QVN_CancelPacketRead(a, &atA);
    setPacketFilter(a, 0);
    setPacketFilter(b, 0);
}

TEST_F(InterfaceTest, FramesWaitForReadsInOrderAndABindingKeepsNoneWhileItsFilterIsZero)
{
    const int32_t binding = QVN_OpenBinding(pair->handleB());
    ASSERT_NE(binding, 0);
    std::vector<uint8_t> frame(60, 0);
    std::memset(frame.data(), 0xFF, 6);
    frame[12] = 0x60;
    // More than the driver takes off the socket ahead of reads: the rest wait
    // in the kernel behind them.
    constexpr int kFrames = 1200;
    std::vector<QvnOverlapped> sent(kFrames + 8);
    int sends = 0;
    auto sendMarked = [&](uint8_t mark, int index) {
        frame[20] = mark;
        frame[21] = static_cast<uint8_t>(index);
        frame[22] = static_cast<uint8_t>(index >> 8);
        ASSERT_TRUE(QVN_PacketSendEx(pair->handleA(), frame.data(), frame.size(), nullptr, &sent[sends++],
                                     countCompletion));
        ASSERT_TRUE(awaitCompletions(completions + 1)) << "sent " << index;
    };
    std::vector<QVRAS_PACKET> packets(kFrames);
    std::vector<QvnOverlapped> reads(kFrames);
    // Queues the reads [first, last) and checks they took the frames marked
    // first + 1 and on, in order.
    auto readInOrder = [&](int first, int last, uint8_t mark) {
        completions = 0;
        for (int i = first; i < last; ++i) {
            packets[i].bufferSize = kQvnMaxFrameLength;
            ASSERT_TRUE(QVN_PacketReadEx(binding, &packets[i], nullptr, &reads[i], countCompletion));
        }
        ASSERT_TRUE(awaitCompletions(last - first)) << completions << " of " << last - first;
        for (int i = first; i < last; ++i) {
            const int index = packets[i].frame[21] | packets[i].frame[22] << 8;
            ASSERT_EQ(packets[i].frame[20], mark) << "read " << i;
            ASSERT_EQ(index, i + 1) << "read " << i;
        }
    };

    sendMarked(0xEE, 0);  // the binding's filter is still 0: not kept for it
    ASSERT_EQ(setPacketFilter(binding, NDIS_PACKET_TYPE_BROADCAST), 0);
    for (int i = 1; i <= kFrames; ++i)
        sendMarked(0x11, i);
    // No read was queued while they arrived; every one waited for its read,
    // also when fewer reads come than frames wait.
    readInOrder(0, 300, 0x11);
    readInOrder(300, kFrames, 0x11);

    // Frames waiting when the filter goes to 0 are thrown away with it.
    for (int i = 1; i <= 5; ++i)
        sendMarked(0x22, i);
    ASSERT_EQ(setPacketFilter(binding, 0), 0);
    ASSERT_EQ(setPacketFilter(binding, NDIS_PACKET_TYPE_BROADCAST), 0);
    sendMarked(0x33, 1);
    readInOrder(0, 1, 0x33);

    EXPECT_EQ(QVN_CloseBinding(binding), 1);
    EXPECT_EQ(QVN_PacketReadEx(binding, &packets[0], nullptr, &reads[0], countCompletion), 0) << "closed";
    EXPECT_EQ(QVN_GetLastError(), kQvnErrorInvalidHandle);
}

// A thread that waits for its reads takes their frames off the socket
// itself, many at a time; frames its filter drops among them leave the reads
// in order, each read with the next frame that passes.
TEST_F(InterfaceTest, AWaitingReaderTakesItsFramesInOrderWithoutThoseItsFilterDrops)
{
    const int32_t binding = QVN_OpenBinding(pair->handleB());
    ASSERT_NE(binding, 0);
    uint8_t macB[6];
    ASSERT_TRUE(readInterfaceMac(if_nametoindex("qvn1"), macB));
    ASSERT_EQ(setPacketFilter(binding, NDIS_PACKET_TYPE_DIRECTED), 0);
    constexpr int kReads = 40;
    std::vector<QVRAS_PACKET> packets(kReads);
    std::vector<QvnOverlapped> reads(kReads);
    for (int i = 0; i < kReads; ++i) {
        packets[i].bufferSize = kQvnMaxFrameLength;
        ASSERT_TRUE(QVN_PacketReadEx(binding, &packets[i], nullptr, &reads[i], countCompletion));
    }
    QvnSleepEx(1, true);  // from now on this thread takes the binding's frames

    // Every other frame is for another address; all wait in the socket when
    // this thread next takes frames (its sends go out as it starts to wait).
    std::vector<std::vector<uint8_t>> frames(2 * kReads, std::vector<uint8_t>(60, 0));
    std::vector<QvnOverlapped> sent(frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        const uint8_t other[6] = {0x02, 0, 0, 0, 0, 0x99};
        std::memcpy(frames[i].data(), i % 2 == 0 ? macB : other, 6);
        frames[i][12] = 0x60;
        frames[i][20] = static_cast<uint8_t>(i);
        ASSERT_TRUE(QVN_PacketSendEx(pair->handleA(), frames[i].data(), 60, nullptr, &sent[i], countCompletion));
    }
    ASSERT_TRUE(awaitCompletions(kReads + static_cast<int>(frames.size()))) << completions;
    for (int i = 0; i < kReads; ++i) {
        ASSERT_EQ(packets[i].length, 60u) << "read " << i;
        ASSERT_EQ(packets[i].status, 0u) << "read " << i;
        ASSERT_EQ(0, std::memcmp(packets[i].frame, frames[2 * i].data(), 60)) << "read " << i;
    }
    EXPECT_EQ(QVN_CloseBinding(binding), 1);
}

// A reader that took its frames while it waited and then stops waiting still
// gets its reads filled: the driver's receiver takes over.
TEST_F(InterfaceTest, ReadsOfAReaderThatStopsWaitingAreStillFilled)
{
    const int32_t binding = QVN_OpenBinding(pair->handleB());
    ASSERT_NE(binding, 0);
    ASSERT_EQ(setPacketFilter(binding, NDIS_PACKET_TYPE_BROADCAST), 0);
    QVRAS_PACKET packet{};
    packet.bufferSize = kQvnMaxFrameLength;
    QvnOverlapped read{};
    read.event = QvnCreateEvent(true, false);
    uint32_t bytesDone = 0;
    std::promise<void> waited, released;
    std::thread reader([&] {
        EXPECT_TRUE(QVN_PacketReadEx(binding, &packet, &bytesDone, &read, countCompletion));
        QvnSleepEx(1, true);
        waited.set_value();
        released.get_future().wait();  // no alertable wait any more
    });
    waited.get_future().wait();
    std::vector<uint8_t> frame(60, 0xFF);
    QvnOverlapped sent{};
    ASSERT_TRUE(QVN_PacketSendEx(pair->handleA(), frame.data(), frame.size(), nullptr, &sent, countCompletion));
    ASSERT_TRUE(awaitCompletions(1));
    expectFinishedMeanwhile(read, bytesDone, 60);
    released.set_value();
    reader.join();
    QvnCloseEvent(read.event);
    EXPECT_EQ(QVN_CloseBinding(binding), 1);
}

// Where the kernel hands a socket the frames this machine sends (before Linux
// 4.20), the receive ring leaves them out by their type; the frames among
// them come whole and in order.
TEST_F(InterfaceTest, ReceiveRingLeavesOutTheFramesThisMachineSends)
{
    const int listener = packetSocketOn("qvn1");
    const int own = packetSocketOn("qvn1");
    const int peer = packetSocketOn("qvn0");
    ASSERT_TRUE(listener >= 0 && own >= 0 && peer >= 0);
    // Every third frame goes out of the listener's own interface.
    constexpr int kFrames = 12;
    std::vector<std::vector<uint8_t>> fromPeer;
    for (int i = 0; i < kFrames; ++i) {
        std::vector<uint8_t> frame(60 + i, static_cast<uint8_t>(i));
        std::memset(frame.data(), 0xFF, 6);
        frame[12] = 0x60;
        const bool ours = i % 3 == 1;
        ASSERT_EQ(send(ours ? own : peer, frame.data(), frame.size(), 0), static_cast<ssize_t>(frame.size()));
        if (!ours)
            fromPeer.push_back(frame);
    }
    qvn::FrameBatch batch(true);
    qvn::ReceiveRing ring(2 * kFrames);
    size_t taken = 0;
    pollfd readable{listener, POLLIN, 0};
    while (taken < kFrames && poll(&readable, 1, 5000) == 1)
        taken += ring.receiveFrom(batch, listener, 2 * kFrames);
    EXPECT_EQ(taken, size_t(kFrames));
    const auto kept = ring.oldest();
    ASSERT_EQ(kept.size(), fromPeer.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        ASSERT_EQ(kept[i].length, fromPeer[i].size()) << "frame " << i;
        EXPECT_EQ(0, std::memcmp(kept[i].bytes, fromPeer[i].data(), fromPeer[i].size())) << "frame " << i;
    }
    for (int fd : {listener, own, peer})
        close(fd);
}

TEST_F(InterfaceTest, SendOfAThreadThatNeverWaitsStillCompletes)
{
    std::vector<uint8_t> frame(60, 0);
    std::memset(frame.data(), 0xFF, 6);
    QvnOverlapped sent{};
    sent.event = QvnCreateEvent(true, false);
    uint32_t bytesDone = 0;
    std::promise<void> checked;
    std::thread sender([&] {
        EXPECT_TRUE(QVN_PacketSendEx(pair->handleA(), frame.data(), frame.size(), &bytesDone, &sent, nullptr));
        // The sending thread never waits through the driver.
        checked.get_future().wait();
    });
    expectFinishedMeanwhile(sent, bytesDone, 60);
    checked.set_value();
    sender.join();
    QvnCloseEvent(sent.event);
}

// A tap device whose queue holds 8 frames, made in the namespace of the veth
// pair, and a binding of it.
class FullDeviceTest : public InterfaceTest {
protected:
    void SetUp() override
    {
        InterfaceTest::SetUp();
        if (IsSkipped())
            return;
        tap.emplace("qvt0", 8);
        if (tap->fd < 0)
            GTEST_SKIP() << "no tap device can be made here (/dev/net/tun)";
        binding = QVN_OpenBinding(nicHandleForInterfaceIndex(if_nametoindex("qvt0")));
        ASSERT_NE(binding, 0);
    }

    // Starts a thread that sends count frames on the binding, then waits,
    // running their completions, until all have completed (or 5 s passed).
    void startSender(int count)
    {
        completions = 0;
        sent.assign(count, {});
        senderDone = false;
        queued = 0;
        sendsBegun = 0;
        sender = std::thread([this, count] {
            while (queued < count) {
                ++sendsBegun;
                if (!QVN_PacketSendEx(binding, frame.data(), frame.size(), nullptr, &sent[queued], countCompletion))
                    break;
                ++queued;
            }
            allCompleted = awaitCompletions(queued);
            senderDone = true;
        });
    }
    // Nobody reads the device: once it is full it refuses every frame. False
    // when it refused none beyond refusedBefore within 10 s.
    bool deviceFills(uint64_t refusedBefore) const
    {
        for (int look = 0; look < 5000 && tap->refusedSends() == refusedBefore; ++look)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return tap->refusedSends() > refusedBefore;
    }
    // Frames sent after a cancel go out as usual, so a cancel meant for all of
    // them waits until the sender has made its last send: the call has
    // returned, or it stays inside (a send that fills a batch hands the batch
    // over itself and is held up there by a full device; any other returns at
    // once, well within the half second allowed for it here). False when the
    // last send never began.
    bool lastSendMade(int count) const
    {
        for (int look = 0; look < 5000 && sendsBegun < count; ++look)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        for (int look = 0; look < 250 && queued < count; ++look)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return sendsBegun == count;
    }
    // Joins the sender and checks that every send it queued completed, taken
    // by the device or given up; returns how many were given up.
    int joinSender()
    {
        sender.join();
        EXPECT_TRUE(allCompleted) << completions << " of " << queued << " sends completed";
        int aborted = 0;
        for (int i = 0; i < queued; ++i) {
            EXPECT_TRUE(sent[i].status == 0 || sent[i].status == kQvnErrorOperationAborted)
                << "send " << i << ": " << sent[i].status;
            aborted += sent[i].status == kQvnErrorOperationAborted;
        }
        return aborted;
    }

    std::optional<TapDevice> tap;
    int32_t binding = 0;
    const std::vector<uint8_t> frame = std::vector<uint8_t>(60, 0xFF);
    std::vector<QvnOverlapped> sent;
    std::atomic<int> queued{0};
    std::atomic<int> sendsBegun{0};
    bool allCompleted = false;
    std::atomic<bool> senderDone{false};
    std::thread sender;
};

// A device whose reader lags refuses frames while its queue is full. The
// sender waits for room instead of retrying at once: every frame still
// arrives, once and in order, while the refused attempts stay few (retrying
// at once makes thousands a second).
TEST_F(FullDeviceTest, SendsRefusedByAFullDeviceWaitForRoomAndAllArrive)
{
    constexpr int kFrames = 800;

    // The reader looks every millisecond and takes what the queue holds.
    std::vector<int> arrived;
    std::thread reader([&] {
        uint8_t frame[2048];
        pollfd readable{tap->fd, POLLIN, 0};
        while (arrived.size() < kFrames && poll(&readable, 1, 5000) == 1) {
            for (ssize_t length; (length = read(tap->fd, frame, sizeof frame)) > 0;)
                if (length == 60 && frame[12] == 0x60)
                    arrived.push_back(frame[14] | frame[15] << 8);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });

    std::vector<std::vector<uint8_t>> frames(kFrames, std::vector<uint8_t>(60, 0));
    std::vector<QvnOverlapped> sent(kFrames);
    for (int i = 0; i < kFrames; ++i) {
        std::memset(frames[i].data(), 0xFF, 6);
        frames[i][12] = 0x60;
        frames[i][14] = static_cast<uint8_t>(i);
        frames[i][15] = static_cast<uint8_t>(i >> 8);
        if (!QVN_PacketSendEx(binding, frames[i].data(), 60, nullptr, &sent[i], countCompletion)) {
            ADD_FAILURE() << "send " << i << " refused at once";
            break;
        }
    }
    const bool completed = awaitCompletions(kFrames);
    reader.join();
    EXPECT_TRUE(completed) << completions << " of " << kFrames << " sends completed";
    for (int i = 0; i < kFrames; ++i)
        EXPECT_EQ(sent[i].status, 0u) << "send " << i;
    ASSERT_EQ(arrived.size(), size_t(kFrames));
    for (int i = 0; i < kFrames; ++i)
        ASSERT_EQ(arrived[i], i) << "frames arrive once each, in order";
    const uint64_t refused = tap->refusedSends();
    EXPECT_GT(refused, 0u) << "the queue never filled";
    EXPECT_LT(refused, kFrames * 3u / 4) << "refused attempts";
    EXPECT_EQ(QVN_CloseBinding(binding), 1);
}

// A device whose reader stopped reading refuses frames for as long as it
// stays full, and the sender's batch waits for room. Closing the binding gives
// the waiting frames up: the sender goes on, and every send it queued completes,
// those the device never took with kQvnErrorOperationAborted.
TEST_F(FullDeviceTest, ClosingABindingGivesUpTheSendsAFullDeviceHoldsUp)
{
    // More than one batch: the sender hands a full batch over itself.
    startSender(300);
    EXPECT_TRUE(deviceFills(0)) << "the device never filled";
    EXPECT_EQ(QVN_CloseBinding(binding), 1);
    EXPECT_GT(joinSender(), 0);
}

// A sender held up by a device that stays full, whether inside the send that
// fills a batch or inside its wait: cancelling the binding's sends from another
// thread gives up the frames the device never took, the sender goes on, and the
// binding sends as usual afterwards.
TEST_F(FullDeviceTest, CancellingSendsFreesASenderAFullDeviceHoldsUpAndLaterSendsGoOut)
{
    // 128 frames fill a batch, which the sender hands over in its last send;
    // fewer go out from its wait.
    for (int frames : {128, 10}) {
        tap->drain();
        const uint64_t refusedBefore = tap->refusedSends();
        startSender(frames);
        EXPECT_TRUE(deviceFills(refusedBefore)) << frames << " frames: the device never filled";
        EXPECT_TRUE(lastSendMade(frames)) << frames << " frames: " << sendsBegun << " sends made";
        EXPECT_FALSE(senderDone) << frames << " frames";
        EXPECT_EQ(QVN_CancelPacketSends(binding), 1);
        for (int look = 0; look < 5000 && !senderDone; ++look)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_TRUE(senderDone) << frames << " frames: the sender is still held up";
        if (!senderDone)
            QVN_CloseBinding(binding);  // frees the sender, so the test ends
        EXPECT_GT(joinSender(), 0) << frames << " frames";
    }

    // The device has room again: a frame sent now is taken and arrives.
    tap->drain();
    completions = 0;
    std::vector<uint8_t> marked(60, 0xFF);
    marked[12] = 0x60;
    marked[14] = 0x5A;
    QvnOverlapped sent{};
    ASSERT_TRUE(QVN_PacketSendEx(binding, marked.data(), marked.size(), nullptr, &sent, countCompletion));
    ASSERT_TRUE(awaitCompletions(1));
    EXPECT_EQ(sent.status, 0u);
    bool arrived = false;
    uint8_t bytes[2048];
    pollfd readable{tap->fd, POLLIN, 0};
    while (!arrived && poll(&readable, 1, 5000) == 1)
        for (ssize_t length; (length = read(tap->fd, bytes, sizeof bytes)) > 0;)
            arrived = arrived || (length == 60 && bytes[12] == 0x60 && bytes[14] == 0x5A);
    EXPECT_TRUE(arrived);
    EXPECT_EQ(QVN_CloseBinding(binding), 1);
}

TEST_F(InterfaceTest, PromiscuousFilterIsAMembershipOfOurSocketOnly)
{
    const int32_t b = pair->handleB();
    EXPECT_EQ(promiscuity("qvn1"), 0);
    ASSERT_EQ(setPacketFilter(b, NDIS_PACKET_TYPE_PROMISCUOUS | NDIS_PACKET_TYPE_DIRECTED), 0);
    EXPECT_EQ(promiscuity("qvn1"), 1);
    ASSERT_EQ(setPacketFilter(b, 0), 0);
    EXPECT_EQ(promiscuity("qvn1"), 0);

    // A process that ends holding the membership leaves the interface as it
    // was. Its interface is one this process never opened, so the socket is
    // the child's alone.
    std::string why;
    auto other = VethPair::create("qvn2", "qvn3", why);
    ASSERT_TRUE(other) << why;
    const int32_t handle = other->handleB();
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char ok = setPacketFilter(handle, NDIS_PACKET_TYPE_PROMISCUOUS) == 0 && promiscuity("qvn3") == 1 ? '1' : '0';
        [[maybe_unused]] ssize_t n = write(report[1], &ok, 1);
        _exit(0);
    }
    // The child's end alone stays open, so a child that dies unheard ends the read.
    close(report[1]);
    const std::string ok = readFromChild(report[0], 1);
    close(report[0]);
    EXPECT_TRUE(waitForChild(child)) << "the child never ended";
    EXPECT_EQ(ok, "1") << "the child's report";
    EXPECT_EQ(promiscuity("qvn3"), 0);
}

TEST_F(InterfaceTest, AdapterLibraryOpensListsAndReadsInterfaces)
{
    std::vector<AdapterEntry> entries(50);
    const int count = VBCreateAllNICAdapterList(entries.data(), static_cast<int>(entries.size()));
    bool listed = false;
    for (int i = 0; i < count; ++i)
        listed = listed || (std::string(entries[i].Name) == "qvn1" && std::string(entries[i].Description) == "qvn1"
                            && std::strlen(entries[i].Instance) == 4);
    EXPECT_TRUE(listed);

    WLAdapterInfo info = adapterNamed("qvn0");
    ASSERT_EQ(VBQvOpenAdapter(&info) & 0xFFFF, 1);
    EXPECT_EQ(info.handle, pair->handleA());
    uint8_t mac[6], expected[6];
    ASSERT_EQ(GetNICAdapterMAC(&info, mac), 0);
    ASSERT_TRUE(readInterfaceMac(if_nametoindex("qvn0"), expected));
    EXPECT_EQ(0, std::memcmp(mac, expected, 6));
    std::memset(mac, 0, sizeof mac);
    ASSERT_EQ(VBGetNICAdapterMAC(&info, mac), 0) << "the utility's query gives the same address";
    EXPECT_EQ(0, std::memcmp(mac, expected, 6));

    _LOCAL_TALLY_STRUCT before{}, after{};
    ASSERT_EQ(GetNICAdapterTally(&info, &before), 0);
    std::vector<uint8_t> frame(60, 0);
    std::memset(frame.data(), 0xFF, 6);
    QvnOverlapped sent{};
    sent.event = QvnCreateEvent(true, false);
    uint32_t bytesDone = 0;
    ASSERT_TRUE(QVN_PacketSendEx(pair->handleB(), frame.data(), frame.size(), &bytesDone, &sent, nullptr));
    // The frame and its overlapped stay the driver's until the send completes.
    expectFinishedMeanwhile(sent, bytesDone, 60);
    QvnCloseEvent(sent.event);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
        ASSERT_EQ(GetNICAdapterTally(&info, &after), 0);
    } while (after.rxFramesOk == before.rxFramesOk && std::chrono::steady_clock::now() < deadline);
    EXPECT_GE(after.rxFramesOk, before.rxFramesOk + 1);
    EXPECT_GE(after.rxBytesOk, before.rxBytesOk + 60);

    WLAdapterInfo notOpen = adapterNamed("qvn0");
    notOpen.handle = 5;  // a simulated adapter's handle, none opened
    EXPECT_EQ(GetNICAdapterMAC(&notOpen, mac), -1);
    EXPECT_EQ(GetNICAdapterTally(&notOpen, &after), -1);
    for (const char* name : {"no-such-if", "a-name-longer-than-an-interface-name"}) {
        WLAdapterInfo missing = adapterNamed(name);
        EXPECT_NE(VBQvOpenAdapter(&missing) & 0xFFFF, 1) << name;
    }
}

// A simulated adapter's counters are its own: the frames it receives while it
// has a link, as the link display counts them, move with the simulated time.
TEST(SimulatedAdapterTest, TallyCountsTheFramesTheAdapterReceives)
{
    ASSERT_EQ(QvSimLoadWorldJson(R"({"adapters": [
        {"name": "Simulated0", "instance": "0001", "matchingDeviceId": "USB\\VID_0B3B&PID_1630",
         "mac": "00:0B:3B:4D:21:10", "eeprom": {"kind": "usb", "channelMask": 2047}}],
        "networks": [{"bssid": "00:0B:3B:10:00:01", "ssid": "Office", "channel": 6, "signal": -48,
                      "wep": false, "mode": "infrastructure"}]})"),
              1);
    WLAdapterInfo adapter = adapterNamed("Simulated0");
    ASSERT_EQ(VBQvOpenAdapter(&adapter) & 0xFFFF, 1);
    ASSERT_FALSE(isNicHandle(adapter.handle));
    QvSimSetTimeMs(1000);
    ASSERT_EQ(SetWL_RestartNIC(&adapter), 0) << "joins the network in range";
    _LOCAL_TALLY_STRUCT before{}, after{};
    ASSERT_EQ(GetNICAdapterTally(&adapter, &before), 0);
    QvSimAdvanceMs(2000);
    ASSERT_EQ(GetNICAdapterTally(&adapter, &after), 0);
    EXPECT_GT(after.rxFramesOk, before.rxFramesOk);
    uint32_t counts[2] = {};
    ASSERT_EQ(VBGetTxRxFrameCount(&adapter, counts), 0);
    EXPECT_EQ(after.rxFramesOk, counts[1]) << "the received count of the link display";
    EXPECT_EQ(after.rxFcsErrors + after.rxOtherErrors + after.rxDiscards, 0u) << "no errors made up";
    EXPECT_EQ(GetNICAdapterTally(&adapter, nullptr), -1);
    VBQvCloseAdapter(&adapter);
}

} // namespace
