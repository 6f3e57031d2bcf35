// The packet driver over the in-memory wire: completions, packet filter,
// refusals, cancelled reads, frames waiting for reads and reads of ended
// threads.

#include "platform/qvn50/qvn50.h"
#include "tests/qvn50/driver_requests.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Tests send from end A and read on end B of one in-memory wire.
constexpr int32_t kHandleA = 11;
constexpr int32_t kHandleB = 12;
// The 0x02 first byte makes these locally administered unicast addresses, so they pass a DIRECTED
// filter but not BROADCAST or MULTICAST.
constexpr std::array<uint8_t, 6> kAddressA{0x02, 0, 0, 0, 0, 0xA};
constexpr std::array<uint8_t, 6> kAddressB{0x02, 0, 0, 0, 0, 0xB};

// Shared by the fixture's reads and sends, so one send and one delivered read give count 2. Tests
// reset count before each phase they check.
struct Completions {
    static inline int count = 0;
    static inline uint32_t lastBytes = 0;
    static void routine(uint32_t, uint32_t bytes, QvnOverlapped*)
    {
        ++count;
        lastBytes = bytes;
    }
};

// Fills the frame with 0x5A, then writes the destination into bytes 0 to 5 and the source into 6
// to 11. With length 100, frame[99] is still 0x5A.
std::vector<uint8_t> frameTo(const std::array<uint8_t, 6>& destination, const std::array<uint8_t, 6>& source,
                             size_t length = 60)
{
    std::vector<uint8_t> frame(length, 0x5A);
    std::memcpy(frame.data(), destination.data(), 6);
    std::memcpy(frame.data() + 6, source.data(), 6);
    return frame;
}

class WireTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Completions::count = 0;
        ASSERT_EQ(QvnWireCreate(kHandleA, kAddressA.data(), kHandleB, kAddressB.data()), 1);
        // The largest buffer, so no read in these tests is cut short unless a test shrinks it.
        packet.bufferSize = kQvnMaxFrameLength;
    }
    void TearDown() override
    {
        // Withdraws the fixture's read in case a test left it queued, before the wire goes away.
        QVN_CancelPacketRead(kHandleB, &packet);
        QvnWireDestroy(kHandleA);
    }

    bool send(const std::vector<uint8_t>& frame)
    {
        return QVN_PacketSendEx(kHandleA, frame.data(), frame.size(), &sendDone, &sendOverlapped, Completions::routine);
    }
    bool queueRead()
    {
        return QVN_PacketReadEx(kHandleB, &packet, &readDone, &readOverlapped, Completions::routine);
    }

    QVRAS_PACKET packet{};
    QvnOverlapped sendOverlapped{}, readOverlapped{};
    uint32_t sendDone = 0, readDone = 0;
};

TEST_F(WireTest, CompletionsRunOnlyDuringAlertableWaitsOfTheIssuingThread)
{
    ASSERT_EQ(setPacketFilter(kHandleB, NDIS_PACKET_TYPE_DIRECTED), 0);
    ASSERT_TRUE(queueRead());
    ASSERT_TRUE(send(frameTo(kAddressB, kAddressA, 100)));
    EXPECT_EQ(Completions::count, 0) << "no completion runs inside the call";

    EXPECT_EQ(QvnSleepEx(10, false), 0u);
    EXPECT_EQ(Completions::count, 0) << "a plain sleep runs no completion";

    std::thread other([] { QvnSleepEx(20, true); });
    other.join();
    EXPECT_EQ(Completions::count, 0) << "another thread's wait runs none of ours";

    // A single alertable wait runs both queued completions, the read's and the send's. Each
    // reports 100 bytes.
    EXPECT_EQ(QvnSleepEx(1000, true), kQvnWaitIoCompletion);
    EXPECT_EQ(Completions::count, 2);
    EXPECT_EQ(packet.status, 0u);
    EXPECT_EQ(packet.length, 100u);
    EXPECT_EQ(readDone, 100u);
    EXPECT_EQ(sendDone, 100u);
    EXPECT_EQ(packet.frame[99], 0x5A);
}

TEST_F(WireTest, PacketFilterDecidesWhichFramesReachTheReads)
{
    const std::array<uint8_t, 6> broadcast{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // The group bit in the first byte (0x01) makes this a multicast address, and 01:00:5E is the
    // IPv4 multicast prefix.
    const std::array<uint8_t, 6> multicast{0x01, 0x00, 0x5E, 0, 0, 1};
    const std::array<uint8_t, 6> stranger{0x02, 0, 0, 0, 0, 0xC};
    struct Case {
        uint32_t filter;
        std::array<uint8_t, 6> destination;
        bool delivered;
    } cases[] = {
        {0, kAddressB, false},
        {NDIS_PACKET_TYPE_DIRECTED, kAddressB, true},
        {NDIS_PACKET_TYPE_DIRECTED, broadcast, false},
        {NDIS_PACKET_TYPE_DIRECTED, stranger, false},
        {NDIS_PACKET_TYPE_BROADCAST, broadcast, true},
        {NDIS_PACKET_TYPE_BROADCAST, kAddressB, false},
        {NDIS_PACKET_TYPE_MULTICAST, multicast, true},
        {NDIS_PACKET_TYPE_ALL_LOCAL, broadcast, true},
        {NDIS_PACKET_TYPE_ALL_LOCAL, kAddressB, true},
        {NDIS_PACKET_TYPE_ALL_LOCAL, stranger, false},
        {NDIS_PACKET_TYPE_PROMISCUOUS | NDIS_PACKET_TYPE_DIRECTED, stranger, true},
    };
    // A delivered frame completes the fixture's read (count 2). An undelivered one leaves the read
    // queued, so only the send completes (count 1). The cancel at the end clears the read before
    // the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "filter " << c.filter << " destination ends " << int(c.destination[5]));
        Completions::count = 0;
        ASSERT_EQ(setPacketFilter(kHandleB, c.filter), 0);
        ASSERT_TRUE(queueRead());
        ASSERT_TRUE(send(frameTo(c.destination, kAddressA)));
        // A zero timeout with alertable true runs only the completions already queued, then
        // returns.
        QvnSleepEx(0, true);
        EXPECT_EQ(Completions::count, c.delivered ? 2 : 1);
        QVN_CancelPacketRead(kHandleB, &packet);
    }
}

TEST_F(WireTest, CurrentAddressAndFilterQueries)
{
    uint8_t buffer[32] = {};
    QvnNdisRequest request{};
    request.requestType = kQvnRequestQuery;
    request.oid = OID_802_3_CURRENT_ADDRESS;
    request.buffer = buffer;
    request.bufferLength = sizeof buffer;
    ASSERT_EQ(QVN_MakeNdisRequest(kHandleB, &request, nullptr, 1), 0);
    EXPECT_EQ(0, std::memcmp(buffer, kAddressB.data(), 6));

    // Four bytes cannot hold the six-byte address, so the query is expected to report an
    // insufficient buffer.
    request.bufferLength = 4;
    EXPECT_EQ(QVN_MakeNdisRequest(kHandleB, &request, nullptr, 1), static_cast<int>(kQvnErrorInsufficientBuffer));

    // Whatever filter is set is expected back unchanged from the query.
    ASSERT_EQ(setPacketFilter(kHandleB, 0x21), 0);
    EXPECT_EQ(packetFilter(kHandleB), 0x21u);

    // An OID the driver does not handle gives a nonzero result.
    request.oid = 0x12345678;
    EXPECT_NE(QVN_MakeNdisRequest(kHandleB, &request, nullptr, 1), 0);
    EXPECT_NE(QVN_MakeNdisRequest(999, &request, nullptr, 1), 0) << "unknown handle";
}

TEST_F(WireTest, SwitchesRefuseFilterValuesSendsAndReads)
{
    // Only the listed filter value is refused; 0x80 is still accepted.
    QvnWireRefuseFilter(kHandleB, 0x21, true);
    EXPECT_NE(setPacketFilter(kHandleB, 0x21), 0);
    EXPECT_EQ(setPacketFilter(kHandleB, 0x80), 0);

    QvnWireRefuseSends(kHandleA, true);
    EXPECT_FALSE(send(frameTo(kAddressB, kAddressA)));
    // A refused send fails at once instead of reporting pending I/O.
    EXPECT_NE(QVN_GetLastError(), kQvnErrorIoPending);

    QvnWireRefuseReads(kHandleB, true);
    EXPECT_FALSE(queueRead());
}

TEST_F(WireTest, CancelledReadNeverCompletes)
{
    ASSERT_EQ(setPacketFilter(kHandleB, NDIS_PACKET_TYPE_DIRECTED), 0);
    ASSERT_TRUE(queueRead());
    ASSERT_TRUE(send(frameTo(kAddressB, kAddressA)));
    // Completed but not yet run: cancelling withdraws the completion as well.
    QVN_CancelPacketRead(kHandleB, &packet);
    QvnSleepEx(0, true);
    EXPECT_EQ(Completions::count, 1) << "only the send completed";

    Completions::count = 0;
    ASSERT_TRUE(queueRead());
    // Cancelled before the frame arrives, so the frame finds no read and only the send completes.
    QVN_CancelPacketRead(kHandleB, &packet);
    ASSERT_TRUE(send(frameTo(kAddressB, kAddressA)));
    QvnSleepEx(0, true);
    EXPECT_EQ(Completions::count, 1);
    // The frame waits for the next read; stopping reception drops it.
    ASSERT_EQ(setPacketFilter(kHandleB, 0), 0);
    ASSERT_EQ(setPacketFilter(kHandleB, NDIS_PACKET_TYPE_DIRECTED), 0);

    // Queued again inside its completion routine and cancelled there.
    static QVRAS_PACKET requeued;
    static QvnOverlapped requeuedOverlapped;
    static int requeuedCount;
    requeued = {};
    requeued.bufferSize = kQvnMaxFrameLength;
    requeuedCount = 0;
    auto requeueThenCancel = [](uint32_t, uint32_t, QvnOverlapped* overlapped) {
        ++requeuedCount;
        // Reuses the overlapped that just completed, then cancels at once. The 90-byte frame sent
        // later must therefore not land in requeued, which keeps its length of 70.
        QVN_PacketReadEx(kHandleB, &requeued, nullptr, overlapped, Completions::routine);
        QVN_CancelPacketRead(kHandleB, &requeued);
    };
    ASSERT_TRUE(QVN_PacketReadEx(kHandleB, &requeued, nullptr, &requeuedOverlapped, requeueThenCancel));
    ASSERT_TRUE(send(frameTo(kAddressB, kAddressA, 70)));
    QvnSleepEx(0, true);
    ASSERT_EQ(requeuedCount, 1);
    Completions::count = 0;
    ASSERT_TRUE(send(frameTo(kAddressB, kAddressA, 90)));
    QvnSleepEx(0, true);
    EXPECT_EQ(Completions::count, 1) << "only the send completed";
    EXPECT_EQ(requeued.length, 70u) << "the cancelled read took no further frame";
}

// Reads that their completion routines queue again, as a capture does, take
// the frames in order and in the order the reads were queued, with every
// completion on the issuing thread; a frame the routine sends right after
// queueing its read again finds that read in place.
struct RequeueingCapture {
    static constexpr int kReads = 4;
    static constexpr int kFrames = 40;
    // Static storage outlives each call. Byte 20 of every frame carries its sequence number.
    static inline QVRAS_PACKET packets[kReads];
    static inline QvnOverlapped readOverlapped[kReads];
    static inline QvnOverlapped sendOverlapped;
    static inline uint8_t frames[kFrames][60];
    static inline int sent = 0;
    static inline std::vector<int> frameOrder, packetOrder;
    static inline std::vector<std::thread::id> threads;

    // What an earlier run of the test left (--gtest_repeat) goes.
    static void reset()
    {
        sent = 0;
        frameOrder.clear();
        packetOrder.clear();
        threads.clear();
    }
    static bool queueRead(int read)
    {
        packets[read].bufferSize = kQvnMaxFrameLength;
        return QVN_PacketReadEx(kHandleB, &packets[read], nullptr, &readOverlapped[read], completed);
    }
    static bool sendNext()
    {
        const std::vector<uint8_t> frame = frameTo(kAddressB, kAddressA);
        std::memcpy(frames[sent], frame.data(), frame.size());
        frames[sent][20] = static_cast<uint8_t>(sent);
        // No done count and no completion routine are given for sends, so only reads run
        // completed.
        return QVN_PacketSendEx(kHandleA, frames[sent++], frame.size(), nullptr, &sendOverlapped, nullptr);
    }
    static void completed(uint32_t, uint32_t, QvnOverlapped* overlapped)
    {
        // The pointer difference gives the index of the read that finished, from 0 to kReads - 1.
        const auto read = static_cast<int>(overlapped - readOverlapped);
        frameOrder.push_back(packets[read].frame[20]);
        packetOrder.push_back(read);
        threads.push_back(std::this_thread::get_id());
        // Queued again before the next send, so that frame finds this read in place.
        queueRead(read);
        // Four sends from the test plus 36 from completions make the 40 frames.
        if (sent < kFrames)
            sendNext();
    }
};

TEST_F(WireTest, ReadsQueuedAgainByTheirCompletionsTakeEveryFrameInOrder)
{
    using C = RequeueingCapture;
    C::reset();
    ASSERT_EQ(setPacketFilter(kHandleB, NDIS_PACKET_TYPE_DIRECTED), 0);
    for (int read = 0; read < C::kReads; ++read)
        ASSERT_TRUE(C::queueRead(read));
    for (int read = 0; read < C::kReads; ++read)
        ASSERT_TRUE(C::sendNext());
    // At most 100 waits of 10 ms each. The loop ends as soon as all 40 frames are recorded.
    for (int waits = 0; C::frameOrder.size() < size_t{C::kFrames} && waits < 100; ++waits)
        QvnSleepEx(10, true);

    std::vector<int> expectedFrames, expectedPackets;
    for (int i = 0; i < C::kFrames; ++i) {
        expectedFrames.push_back(i);
        // Frames go round the reads in turn: frame i lands in read i % 4, so frame 5 lands in read
        // 1.
        expectedPackets.push_back(i % C::kReads);
    }
    EXPECT_EQ(C::frameOrder, expectedFrames);
    EXPECT_EQ(C::packetOrder, expectedPackets);
    EXPECT_EQ(C::threads, std::vector<std::thread::id>(C::kFrames, std::this_thread::get_id()));
    // The packets are static and outlive the test, so any read still queued is withdrawn before
    // the wire goes away.
    for (int read = 0; read < C::kReads; ++read)
        QVN_CancelPacketRead(kHandleB, &C::packets[read]);
}

// A long batch of completions hands the reads it queues again to the port as
// it goes: a frame another thread sends in the middle of the batch finds one.
struct LongBatch {
    static constexpr int kReads = 100;
    static constexpr int kSendAt = 80;
    static constexpr uint8_t kMark = 0xEE;
    static inline QVRAS_PACKET packets[kReads];
    static inline QvnOverlapped overlapped[kReads];
    static inline int completed = 0;
    static inline bool markTaken = false;

    static void reset()
    {
        completed = 0;
        markTaken = false;
    }

    static void routine(uint32_t, uint32_t, QvnOverlapped* done)
    {
        const auto read = static_cast<int>(done - overlapped);
        markTaken = markTaken || packets[read].frame[20] == kMark;
        // On the 80th completion, a second thread sends the marked frame. join waits for that send
        // while this batch is still running.
        if (++completed == kSendAt)
            std::thread([] {
                // Static so the frame's bytes outlive the sending thread.
                static std::vector<uint8_t> frame = frameTo(kAddressB, kAddressA);
                static QvnOverlapped sendOverlapped;
                frame[20] = kMark;
                QVN_PacketSendEx(kHandleA, frame.data(), frame.size(), nullptr, &sendOverlapped, nullptr);
            }).join();
        // Queued again only after the send, so the marked frame must find a read that an earlier
        // completion in this batch queued again. markTaken turns true only if such a read reached
        // the port.
        QVN_PacketReadEx(kHandleB, &packets[read], nullptr, done, routine);
    }
};

TEST_F(WireTest, ALongBatchOfCompletionsKeepsReadsAtThePort)
{
    using B = LongBatch;
    B::reset();
    ASSERT_EQ(setPacketFilter(kHandleB, NDIS_PACKET_TYPE_DIRECTED), 0);
    for (int read = 0; read < B::kReads; ++read) {
        B::packets[read].bufferSize = kQvnMaxFrameLength;
        ASSERT_TRUE(QVN_PacketReadEx(kHandleB, &B::packets[read], nullptr, &B::overlapped[read], B::routine));
    }
    // 100 frames fill all 100 reads, so one alertable wait can run a batch of 100 completions.
    for (int frame = 0; frame < B::kReads; ++frame)
        ASSERT_TRUE(send(frameTo(kAddressB, kAddressA)));
    for (int waits = 0; !B::markTaken && waits < 100; ++waits)
        QvnSleepEx(10, true);
    EXPECT_TRUE(B::markTaken);
    for (int read = 0; read < B::kReads; ++read)
        QVN_CancelPacketRead(kHandleB, &B::packets[read]);
}

TEST_F(WireTest, ReadOfAnEndedThreadIsDroppedAndTheNextReadTakesTheFrame)
{
    ASSERT_EQ(setPacketFilter(kHandleB, NDIS_PACKET_TYPE_DIRECTED), 0);
    QVRAS_PACKET abandoned{};
    abandoned.bufferSize = kQvnMaxFrameLength;
    QvnOverlapped abandonedOverlapped{};
    // The thread ends right after queueing, so this read's issuing thread can never run its
    // completion.
    std::thread([&] {
        QVN_PacketReadEx(kHandleB, &abandoned, nullptr, &abandonedOverlapped, Completions::routine);
    }).join();
    ASSERT_TRUE(queueRead());
    ASSERT_TRUE(send(frameTo(kAddressB, kAddressA, 80)));
    QvnSleepEx(0, true);
    // The abandoned read stays empty, and the 80-byte frame goes to the read queued on this
    // thread.
    EXPECT_EQ(abandoned.length, 0u);
    EXPECT_EQ(packet.length, 80u);
}

// Frames that find no read queued wait, in order, for the reads queued next,
// as a packet socket keeps them; stopping reception drops those still waiting.
TEST_F(WireTest, FramesThatFindNoReadWaitForTheNextReads)
{
    ASSERT_EQ(setPacketFilter(kHandleB, NDIS_PACKET_TYPE_DIRECTED), 0);
    // No read is queued, so each frame waits and each wait runs only the send's completion.
    for (size_t length : {61, 62, 63}) {
        ASSERT_TRUE(send(frameTo(kAddressB, kAddressA, length)));
        QvnSleepEx(0, true);
    }
    EXPECT_EQ(Completions::count, 3) << "only the sends completed";
    // Later reads take the waiting frames oldest first: 61, then 62. The 63-byte frame is left
    // waiting.
    for (uint32_t length : {61u, 62u}) {
        ASSERT_TRUE(queueRead());
        QvnSleepEx(0, true);
        EXPECT_EQ(packet.length, length);
    }
    // Turning reception off and on again drops the 63-byte frame, so the next read gets the
    // 64-byte frame sent after it.
    ASSERT_EQ(setPacketFilter(kHandleB, 0), 0);
    ASSERT_EQ(setPacketFilter(kHandleB, NDIS_PACKET_TYPE_DIRECTED), 0);
    ASSERT_TRUE(queueRead());
    ASSERT_TRUE(send(frameTo(kAddressB, kAddressA, 64)));
    QvnSleepEx(0, true);
    EXPECT_EQ(packet.length, 64u) << "the frame still waiting when reception stopped is gone";
}

TEST_F(WireTest, OversizedFrameAndSmallBufferAreMarkedUnusable)
{
    ASSERT_EQ(setPacketFilter(kHandleB, NDIS_PACKET_TYPE_DIRECTED), 0);
    // One byte over the maximum is refused at send time.
    EXPECT_FALSE(send(frameTo(kAddressB, kAddressA, kQvnMaxFrameLength + 1)));
    EXPECT_EQ(QVN_GetLastError(), kQvnErrorInvalidParameter);

    // A 60-byte frame arriving in a 40-byte buffer: length is capped at 40, and a nonzero status
    // marks the read unusable.
    packet.bufferSize = 40;
    ASSERT_TRUE(queueRead());
    ASSERT_TRUE(send(frameTo(kAddressB, kAddressA, 60)));
    QvnSleepEx(0, true);
    EXPECT_EQ(packet.length, 40u);
    EXPECT_NE(packet.status, 0u);
}

TEST_F(WireTest, LoopbackDisabledDropsFramesFromTheGivenSource)
{
    ASSERT_EQ(setPacketFilter(kHandleB, NDIS_PACKET_TYPE_DIRECTED), 0);
    // The first call is expected to succeed and the second, whose two lengths differ, to fail.
    // Frames from kAddressA are then dropped, so only the send completes.
    EXPECT_EQ(QVN_DisableLoopback(kHandleB, 6, 6, kAddressA.data()), 1);
    EXPECT_EQ(QVN_DisableLoopback(kHandleB, 6, 5, kAddressA.data()), 0);
    ASSERT_TRUE(queueRead());
    ASSERT_TRUE(send(frameTo(kAddressB, kAddressA)));
    QvnSleepEx(0, true);
    EXPECT_EQ(Completions::count, 1);
}

TEST(WaitableTest, EventsResetAsCreated)
{
    // autoReset starts signalled. One successful wait clears it, so the second zero-timeout wait
    // times out.
    QvnEvent* autoReset = QvnCreateEvent(false, true);
    QvnEvent* manual = QvnCreateEvent(true, false);
    ASSERT_TRUE(autoReset && manual);
    EXPECT_EQ(QvnWaitForEvent(autoReset, 0, false), kQvnWaitObject);
    EXPECT_EQ(QvnWaitForEvent(autoReset, 0, false), kQvnWaitTimeout);
    // A manual event stays set through any number of waits until QvnResetEvent clears it.
    QvnSetEvent(manual);
    EXPECT_EQ(QvnWaitForEvent(manual, 0, false), kQvnWaitObject);
    EXPECT_EQ(QvnWaitForEvent(manual, 0, false), kQvnWaitObject);
    QvnResetEvent(manual);
    EXPECT_EQ(QvnWaitForEvent(manual, 5, false), kQvnWaitTimeout);

    // Another thread sets the event after 5 ms, and the 5000 ms wait is expected to return on that
    // signal, not on a timeout.
    std::thread setter([manual] { QvnSleepEx(5, false); QvnSetEvent(manual); });
    EXPECT_EQ(QvnWaitForEvent(manual, 5000, true), kQvnWaitObject);
    setter.join();
    QvnCloseEvent(autoReset);
    QvnCloseEvent(manual);
}

} // namespace
