// Test frames across a real link: a veth pair in the test's own network
// namespace, adapters opened by interface name through the adapter library.

#include "packettest/quadrel.h"
#include "platform/qv12app/qv12app.h"
#include "tests/packettest/engine_support.h"
#include "tests/qvn50/veth_pair.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

class VethEngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pair = VethPair::create("qdl0", "qdl1", whyNot).release(); }
    static void TearDownTestSuite()
    {
        delete pair;
        pair = nullptr;
    }
    void SetUp() override
    {
        if (!pair)
            GTEST_SKIP() << "no veth pair in a namespace of our own (" << whyNot << "); link cases skipped";
        ASSERT_TRUE(open(stationA, "qdl0"));
        ASSERT_TRUE(open(stationB, "qdl1"));
    }

    static bool open(WLAdapterInfo& info, const char* name)
    {
        info = {};
        info.handle = -1;
        std::snprintf(info.name, sizeof info.name, "%s", name);
        return (VBQvOpenAdapter(&info) & 0xFFFF) == 1;
    }

    // Starts a capture checking bad and lost frames.
    static bool startCapture(void* rx, uint32_t autoStop, bool swapBack, CallCounter& done)
    {
        return QVRxStartCapture(rx, nullptr, autoStop, true, true, false, swapBack, CallCounter::callback, &done,
                                REPORT_ALL, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr);
    }

    static inline VethPair* pair = nullptr;
    static inline std::string whyNot;
    WLAdapterInfo stationA{}, stationB{};
};

TEST_F(VethEngineTest, CountedSendArrivesWithItsPatternsChecked)
{
    EngineHandle tx(QVTxCreate(&stationA));
    EngineHandle rx(QVRxCreate(&stationB));
    ASSERT_TRUE(tx && rx);
    for (int32_t pattern : {0, 1, 2, 3, 4}) {
        CallCounter sent, captured;
        ASSERT_TRUE(startCapture(rx, 0, false, captured));
        ASSERT_TRUE(QVTxSend(tx, pattern, nullptr, 0, 300, 0, true, true, false, 0x10, CallCounter::callback, &sent));
        ASSERT_TRUE(eventually([&] { return sent.calls == 1; }));
        EXPECT_EQ(QVTxGetPacketSent(tx), 300u);
        ASSERT_TRUE(eventually([&] { return QVRxGetPacketsGood(rx) == 300; })) << "pattern " << pattern;
        EXPECT_EQ(QVRxGetPacketsBad(rx), 0u);
        EXPECT_EQ(QVRxGetPacketsLost(rx), 0u);
        EXPECT_EQ(QVRxGetTotalBytes(rx), QVTxGetTotalBytes(tx));
        QVRxStopCapture(rx);
        ASSERT_TRUE(eventually([&] { return captured.calls == 1; }));
    }
}

TEST_F(VethEngineTest, ContinuousSendStopsOnRequestAndAutoStopEndsTheCapture)
{
    EngineHandle tx(QVTxCreate(&stationA));
    EngineHandle rx(QVRxCreate(&stationB));
    CallCounter sent, captured;
    ASSERT_TRUE(startCapture(rx, 500, false, captured));
    ASSERT_TRUE(QVTxSend(tx, 2, nullptr, 64, 0, 1, true, false, false, 0, CallCounter::callback, &sent));
    ASSERT_TRUE(eventually([&] { return captured.calls == 1; })) << "auto-stop at 500";
    EXPECT_EQ(QVRxGetPacketsGood(rx) + QVRxGetPacketsLost(rx), 500u);
    EXPECT_TRUE(QVTxIsSending(tx));
    const uint32_t running = QVTxGetSendDuration(tx);
    ASSERT_TRUE(eventually([&] { return QVTxGetSendDuration(tx) > running; })) << "grows while sending";
    QVTxSendStop(tx);
    ASSERT_TRUE(eventually([&] { return sent.calls == 1; }));
    EXPECT_GE(QVTxGetPacketSent(tx), 500u);
}

TEST_F(VethEngineTest, StartAndEndPatternsFrameTheCount)
{
    EngineHandle tx(QVTxCreate(&stationA));
    EngineHandle rx(QVRxCreate(&stationB));
    const char start[] = "Start 2 Way Test!";
    const char stop[] = "Stop 2 Way Test!";
    ASSERT_TRUE(QVRxSetStartPattern(rx, reinterpret_cast<const uint8_t*>(start), 17));
    ASSERT_TRUE(QVRxSetEndPattern(rx, reinterpret_cast<const uint8_t*>(stop), 16));
    CallCounter captured;
    ASSERT_TRUE(startCapture(rx, 0, false, captured));

    auto sendAndWait = [&](int32_t pattern, uint32_t count) {
        CallCounter sent;
        ASSERT_TRUE(QVTxSend(tx, pattern, nullptr, 1024, count, 0, true, false, false, 0, CallCounter::callback, &sent));
        ASSERT_TRUE(eventually([&] { return sent.calls == 1; }));
    };
    sendAndWait(2, 20);
    EXPECT_EQ(QVRxGetPacketsGood(rx), 0u) << "not started yet";
    ASSERT_TRUE(QVTxSetPattern(tx, reinterpret_cast<const uint8_t*>(start), 17));
    sendAndWait(5, 1);
    sendAndWait(2, 100);
    ASSERT_TRUE(eventually([&] { return QVRxGetPacketsGood(rx) == 100; }));
    ASSERT_TRUE(QVTxSetPattern(tx, reinterpret_cast<const uint8_t*>(stop), 16));
    sendAndWait(5, 1);
    ASSERT_TRUE(eventually([&] { return captured.calls == 1; }));
    EXPECT_EQ(QVRxGetPacketsGood(rx), 100u);
    EXPECT_EQ(QVRxGetTotalBytes(rx), 100u * 1048);
}

TEST_F(VethEngineTest, SwappedFramesLoopBothWays)
{
    EngineHandle txA(QVTxCreate(&stationA));
    EngineHandle rxA(QVRxCreate(&stationA));
    EngineHandle txB(QVTxCreate(&stationB));
    EngineHandle rxB(QVRxCreate(&stationB));
    CallCounter capturedA, capturedB, sentA, sentB;
    ASSERT_TRUE(startCapture(rxA, 0, true, capturedA));
    ASSERT_TRUE(startCapture(rxB, 0, true, capturedB));
    ASSERT_TRUE(QVTxSend(txA, 1, nullptr, 200, 400, 0, true, true, true, 0, CallCounter::callback, &sentA));
    ASSERT_TRUE(QVTxSend(txB, 1, nullptr, 300, 400, 0, true, true, true, 0, CallCounter::callback, &sentB));
    ASSERT_TRUE(eventually([&] { return QVRxGetPacketsGood(rxA) == 400 && QVRxGetPacketsGood(rxB) == 400; }))
        << "A got " << QVRxGetPacketsGood(rxA) << ", B got " << QVRxGetPacketsGood(rxB);
    for (void* rx : {rxA.engine, rxB.engine}) {
        EXPECT_EQ(QVRxGetPacketsBad(rx), 0u);
        EXPECT_EQ(QVRxGetPacketsLost(rx), 0u);
    }
    EXPECT_EQ(QVRxGetTotalBytes(rxA), 400u * 324) << "each side counts only the other's frames";
    EXPECT_EQ(QVRxGetTotalBytes(rxB), 400u * 224);
}

} // namespace
