// The engines through the exports, on the in-memory wire.

#include "packettest/quadrel.h"
#include "tests/packettest/engine_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Handles and addresses of the two wire ends made in SetUp. The rx address is the destination of
// the counted send and the forged source in the own-address test; the tx address is the remote
// given to the twin capture.
constexpr int32_t kTxHandle = 21;
constexpr int32_t kRxHandle = 22;
constexpr uint8_t kTxAddress[6] = {0x02, 0, 0, 0, 0x21, 0x01};
constexpr uint8_t kRxAddress[6] = {0x02, 0, 0, 0, 0x22, 0x02};

class EngineWireTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The wire is created fresh for each test, with 1 meaning success. Failing here stops the
        // test before any engine touches a handle that has no adapter behind it.
        ASSERT_EQ(QvnWireCreate(kTxHandle, kTxAddress, kRxHandle, kRxAddress), 1);
        txAdapter = adapterWithHandle(kTxHandle);
        rxAdapter = adapterWithHandle(kRxHandle);
    }
    // Only the tx handle is passed to take the wire down, so both ends are expected to go with it.
    void TearDown() override { QvnWireDestroy(kTxHandle); }

    // Starts a capture that checks bad and lost frames and reports nothing.
    bool startCapture(void* rx, uint32_t autoStop = 0, QuadrelCallback done = nullptr, void* argument = nullptr)
    {
        // autoStop 0, a null done callback and null report buffers are the defaults. Tests that
        // must know when the capture has ended pass a CallCounter as done instead.
        return QVRxStartCapture(rx, nullptr, autoStop, true, true, false, false, done, argument, REPORT_ALL, nullptr,
                                nullptr, 0, nullptr, nullptr, 0, nullptr);
    }

    WLAdapterInfo txAdapter{}, rxAdapter{};
};

// Handle 0 is the one value every create rejects with null (handle -1 is accepted later). Both
// close calls must accept null, or this test would crash.
TEST_F(EngineWireTest, CreateNeedsANonzeroHandle)
{
    WLAdapterInfo none = adapterWithHandle(0);
    EXPECT_EQ(QVTxCreate(&none), nullptr);
    EXPECT_EQ(QVRxCreate(&none), nullptr);
    EXPECT_EQ(VBQVTxCreate(&none), nullptr);
    QVTxClose(nullptr);
    QVRxClose(nullptr);
}

// Each frame is 24 header bytes plus the 100-byte payload, so 50 frames give 50 × 124 = 6200 bytes
// on both sides. The send duration reads 0 before any run and holds one value after the run ends.
TEST_F(EngineWireTest, CountedSendIsCapturedGoodAndCallsBackOnce)
{
    EngineHandle tx(QVTxCreate(&txAdapter));
    EngineHandle rx(QVRxCreate(&rxAdapter));
    ASSERT_TRUE(tx && rx);
    EXPECT_EQ(QVTxGetSendDuration(tx), 0u) << "never ran";
    CallCounter sent, captured;
    ASSERT_TRUE(startCapture(rx, 0, CallCounter::callback, &captured));
    ASSERT_TRUE(QVTxSend(tx, 2, kRxAddress, 100, 50, 0, true, true, false, 0, CallCounter::callback, &sent));
    // Sending runs on its own thread, so its counters are read only after its done callback has
    // fired.
    ASSERT_TRUE(eventually([&] { return sent.calls == 1; }));
    EXPECT_FALSE(QVTxIsSending(tx));
    EXPECT_EQ(QVTxGetPacketSent(tx), 50u);
    EXPECT_EQ(QVTxGetTotalBytes(tx), 50u * 124);
    // The receiver counts asynchronously and may lag the sender's callback, so it is polled
    // separately.
    ASSERT_TRUE(eventually([&] { return QVRxGetPacketsGood(rx) == 50; }));
    EXPECT_EQ(QVRxGetPacketsBad(rx), 0u);
    EXPECT_EQ(QVRxGetPacketsLost(rx), 0u);
    EXPECT_EQ(QVRxGetTotalBytes(rx), 50u * 124);
    const uint32_t txDuration = QVTxGetSendDuration(tx);
    EXPECT_EQ(QVTxGetSendDuration(tx), txDuration) << "fixed after the run";
    // Stopping is what ends this capture (autoStop is 0), and its done callback must fire exactly
    // once after it.
    EXPECT_TRUE(QVRxStopCapture(rx));
    ASSERT_TRUE(eventually([&] { return captured.calls == 1; }));
    EXPECT_FALSE(QVRxIsReading(rx));
    EXPECT_EQ(sent.calls, 1);
}

TEST_F(EngineWireTest, PatternsBelongToTheCaptureTheyWereSetFor)
{
    EngineHandle tx(QVTxCreate(&txAdapter));
    EngineHandle rx(QVRxCreate(&rxAdapter));
    const uint8_t stop[] = {'S', 't', 'o', 'p'};
    ASSERT_TRUE(QVTxSetPattern(tx, stop, sizeof stop));
    // Each send waits for its own done callback, so frames of one send are all on the wire before
    // the next step starts.
    auto send = [&](int32_t pattern, uint32_t count) {
        CallCounter sent;
        ASSERT_TRUE(QVTxSend(tx, pattern, nullptr, 36, count, 0, true, false, false, 0, CallCounter::callback, &sent));
        ASSERT_TRUE(eventually([&] { return sent.calls == 1; }));
    };

    // An end pattern set while the capture runs ends that capture.
    CallCounter first;
    ASSERT_TRUE(startCapture(rx, 0, CallCounter::callback, &first));
    // Three frames of pattern 2 are counted before any end pattern exists. The single pattern-5
    // frame that follows, sent after QVTxSetPattern set "Stop", is the frame the test expects to
    // match the end pattern.
    send(2, 3);
    ASSERT_TRUE(QVRxSetEndPattern(rx, stop, sizeof stop));
    send(5, 1);
    ASSERT_TRUE(eventually([&] { return first.calls == 1; })) << "the end frame stops the capture it was set for";
    EXPECT_EQ(QVRxGetPacketsGood(rx), 3u);

    // It was released with that capture: the next one counts the same frame.
    CallCounter second;
    // With the end pattern gone, the same "Stop" frame now counts as good, and 1 + 2 = 3 good
    // frames leave the capture still reading.
    ASSERT_TRUE(startCapture(rx, 0, CallCounter::callback, &second));
    send(5, 1);
    send(2, 2);
    ASSERT_TRUE(eventually([&] { return QVRxGetPacketsGood(rx) == 3; }));
    EXPECT_TRUE(QVRxIsReading(rx));
    QVRxStopCapture(rx);
    ASSERT_TRUE(eventually([&] { return second.calls == 1; }));
}

TEST_F(EngineWireTest, StopRightAfterStartIsNeverLost)
{
    EngineHandle tx(QVTxCreate(&txAdapter));
    EngineHandle rx(QVRxCreate(&rxAdapter));
    // Twenty rounds make a lost stop likely to show. A count of 0 keeps the send running until it
    // is stopped, so only the stop can end it, and both done callbacks must still fire exactly
    // once each round.
    for (int i = 0; i < 20; ++i) {
        CallCounter txDone, rxDone;
        ASSERT_TRUE(QVTxSend(tx, 0, nullptr, 36, 0, 0, false, false, false, 0, CallCounter::callback, &txDone));
        EXPECT_TRUE(QVTxIsSending(tx)) << "raised by the request itself";
        QVTxSendStop(tx);
        ASSERT_TRUE(startCapture(rx, 0, CallCounter::callback, &rxDone));
        EXPECT_TRUE(QVRxIsReading(rx));
        QVRxStopCapture(rx);
        ASSERT_TRUE(eventually([&] { return txDone.calls == 1 && rxDone.calls == 1; })) << "round " << i;
        EXPECT_FALSE(QVTxIsSending(tx));
        EXPECT_FALSE(QVRxIsReading(rx));
    }
}

TEST_F(EngineWireTest, CloseWaitsForTheRunAndItsCallbacks)
{
    struct SlowDone {
        std::atomic<bool> finished{false};
        static unsigned int callback(void* argument)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            static_cast<SlowDone*>(argument)->finished = true;
            return 0;
        }
    } done;
    // Raw pointers are used here, not EngineHandle, because each engine is closed explicitly, with
    // the close function of the other kind.
    void* tx = QVTxCreate(&txAdapter);
    void* rx = QVRxCreate(&rxAdapter);
    ASSERT_TRUE(QVTxSend(tx, 1, nullptr, 500, 0, 0, true, false, false, 0, SlowDone::callback, &done));
    // Waiting past ten frames makes sure close meets a worker that is mid-run, not one that has
    // not started.
    ASSERT_TRUE(eventually([&] { return QVTxGetPacketSent(tx) > 10; }));
    QVRxClose(tx);  // either close function closes either engine
    // SlowDone sleeps 50 ms before setting finished, so this holds only if close waited for the
    // callback to return.
    EXPECT_TRUE(done.finished) << "the done callback returned before close did";

    SlowDone captureDone;
    std::vector<_Rx_Frame_Report_Quiet> records(1);
    CallCounter reports;
    ASSERT_TRUE(QVRxStartCapture(rx, nullptr, 0, true, true, true, false, SlowDone::callback, &captureDone, REPORT_ALL,
                                 CallCounter::callback, records.data(), 1, nullptr, nullptr, 0, nullptr));
    QVTxClose(rx);
    EXPECT_TRUE(captureDone.finished);
}

TEST_F(EngineWireTest, RefusedStartLeavesTheRunningCapturesLogAlone)
{
    EngineHandle tx(QVTxCreate(&txAdapter));
    EngineHandle rx(QVRxCreate(&rxAdapter));
    // The process id in the file name keeps parallel test processes from sharing one log file.
    const auto path = std::filesystem::temp_directory_path() / ("quadrel-second-start." + std::to_string(getpid()));
    CallCounter reports, captured;
    ASSERT_TRUE(QVRxStartCapture(rx, nullptr, 0, true, true, false, false, CallCounter::callback, &captured,
                                 REPORT_ALL, CallCounter::callback, nullptr, 0, nullptr, nullptr, 0, path.c_str()));
    // The refused second start must not reopen, truncate or replace the log of the capture already
    // running.
    EXPECT_FALSE(startCapture(rx)) << "one capture at a time";
    CallCounter sent;
    ASSERT_TRUE(QVTxSend(tx, 0, nullptr, 36, 3, 0, true, false, false, 0, CallCounter::callback, &sent));
    ASSERT_TRUE(eventually([&] { return QVRxGetPacketsGood(rx) == 3; }));
    QVRxStopCapture(rx);
    ASSERT_TRUE(eventually([&] { return captured.calls == 1; }));
    // The log is read only after the capture's done callback, then removed before the check so a
    // failure leaves no file behind.
    std::ifstream in(path, std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    EXPECT_NE(log.find("Frame Number: 3\r\r\n"), std::string::npos) << "frames after the refused start are logged";
}

TEST_F(EngineWireTest, StopEndsTheIntervalPause)
{
    EngineHandle tx(QVTxCreate(&txAdapter));
    // Stopped at once, and stopped while the worker is in its first pause.
    for (int stopAfterMs : {0, 50}) {
        CallCounter done;
        // 20000 is the interval between frames. No frame is sent in either round, so the stop must
        // cut the first pause short rather than wait it out. The same engine is reused, so round
        // two also shows a stopped run can be started again.
        ASSERT_TRUE(QVTxSend(tx, 0, nullptr, 36, 0, 20000, false, false, false, 0, CallCounter::callback, &done));
        std::this_thread::sleep_for(std::chrono::milliseconds(stopAfterMs));
        QVTxSendStop(tx);
        ASSERT_TRUE(eventually([&] { return done.calls == 1; })) << "stopped after " << stopAfterMs << " ms";
        EXPECT_EQ(QVTxGetPacketSent(tx), 0u);
    }
}

TEST_F(EngineWireTest, RefusedSendEndsTheRunWithItsCallback)
{
    EngineHandle tx(QVTxCreate(&txAdapter));
    // With every send refused, the run must end by itself, with no stop call, and still call back.
    QvnWireRefuseSends(kTxHandle, true);
    CallCounter done;
    ASSERT_TRUE(QVTxSend(tx, 0, nullptr, 36, 0, 0, false, false, false, 0, CallCounter::callback, &done));
    ASSERT_TRUE(eventually([&] { return done.calls == 1; }));
    EXPECT_FALSE(QVTxIsSending(tx));
    EXPECT_EQ(QVTxGetPacketSent(tx), 0u);
}

TEST_F(EngineWireTest, CaptureWithNoFilterAcceptedEndsAtOnceWithItsCallback)
{
    EngineHandle rx(QVRxCreate(&rxAdapter));
    // With all three filter values refused on the rx handle, the capture cannot arm. It must end
    // by itself and report this through its done callback.
    for (uint32_t filter : {0x21u, 0x80u, 0x01u})
        QvnWireRefuseFilter(kRxHandle, filter, true);
    CallCounter done;
    ASSERT_TRUE(startCapture(rx, 0, CallCounter::callback, &done));
    ASSERT_TRUE(eventually([&] { return done.calls == 1; }));
    EXPECT_FALSE(QVRxIsReading(rx));
}

TEST_F(EngineWireTest, CaptureFallsBackToAllLocalAndStillSeesBroadcasts)
{
    EngineHandle tx(QVTxCreate(&txAdapter));
    EngineHandle rx(QVRxCreate(&rxAdapter));
    // Only 0x21 is refused. The five frames sent with no destination address must still be counted
    // after the fallback.
    QvnWireRefuseFilter(kRxHandle, 0x21, true);
    ASSERT_TRUE(startCapture(rx));
    CallCounter done;
    ASSERT_TRUE(QVTxSend(tx, 0, nullptr, 36, 5, 0, true, false, false, 0, CallCounter::callback, &done));
    ASSERT_TRUE(eventually([&] { return QVRxGetPacketsGood(rx) == 5; }));
}

TEST_F(EngineWireTest, AdapterNotOpenRunsNothing)
{
    // Unlike handle 0, handle -1 still creates engines and accepts requests. Both runs must end
    // without running, and the one counter shared by both would show any done callback.
    WLAdapterInfo closed = adapterWithHandle(-1);
    EngineHandle tx(QVTxCreate(&closed));
    EngineHandle rx(QVRxCreate(&closed));
    ASSERT_TRUE(tx && rx);
    CallCounter done;
    ASSERT_TRUE(QVTxSend(tx, 0, nullptr, 36, 1, 0, false, false, false, 0, CallCounter::callback, &done));
    ASSERT_TRUE(startCapture(rx, 0, CallCounter::callback, &done));
    ASSERT_TRUE(eventually([&] { return !QVTxIsSending(tx) && !QVRxIsReading(rx); }));
    EXPECT_EQ(done.calls, 0) << "no done callback for an adapter that is not open";
}

TEST_F(EngineWireTest, InputsThatWouldBeReadPastAreRefused)
{
    EngineHandle tx(QVTxCreate(&txAdapter));
    EngineHandle rx(QVRxCreate(&rxAdapter));
    const uint8_t bytes[4] = {1, 2, 3, 4};
    // A negative interval is refused up front and must leave the engine not sending.
    EXPECT_FALSE(QVTxSend(tx, 0, nullptr, 36, 1, -1, false, false, false, 0, nullptr, nullptr)) << "negative interval";
    EXPECT_FALSE(QVTxIsSending(tx));
    // 1490 is the largest payload the classifier accepts, so a pattern of 1491 bytes is refused,
    // as is a negative length.
    EXPECT_FALSE(QVTxSetPattern(tx, bytes, -1));
    EXPECT_FALSE(QVTxSetPattern(tx, bytes, 1491));
    EXPECT_TRUE(QVTxSetPattern(tx, bytes, 4));
    // For each receive pattern, a non-null buffer with a length of 0 or less is refused, while a
    // null buffer is accepted whatever its length.
    for (auto setter : {QVRxSetStartPattern, QVRxSetEndPattern, QVRxSetExpectedPattern}) {
        EXPECT_FALSE(setter(rx, bytes, -5));
        EXPECT_FALSE(setter(rx, bytes, 0));
        EXPECT_TRUE(setter(rx, nullptr, 10));
        EXPECT_TRUE(setter(rx, bytes, 4));
        EXPECT_TRUE(setter(rx, nullptr, 0));
    }
}

TEST_F(EngineWireTest, FramesThatCannotBeBuiltAreSkippedUntilStopped)
{
    EngineHandle tx(QVTxCreate(&txAdapter));
    // 35 and 1491 are payload lengths no frame can be built for. Each run is stopped at once, and
    // must still call back once with 0 frames sent.
    for (int32_t length : {35, 1491}) {
        CallCounter done;
        ASSERT_TRUE(QVTxSend(tx, 0, nullptr, length, 0, 0, false, false, false, 0, CallCounter::callback, &done));
        QVTxSendStop(tx);
        ASSERT_TRUE(eventually([&] { return done.calls == 1; }));
        EXPECT_EQ(QVTxGetPacketSent(tx), 0u) << "payload " << length;
    }
}

TEST_F(EngineWireTest, TwinsGiveThePlainResults)
{
    void* tx = VBQVTxCreate(&txAdapter);
    void* rx = VBQVRxCreate(&rxAdapter);
    ASSERT_TRUE(tx && rx);
    // kTxAddress is passed to the capture and autoStop is 3, so three frames from the sender must
    // end the capture without a stop call.
    ASSERT_TRUE(VBQVRxStartCapture(rx, kTxAddress, 3, true, true, false, false, nullptr, nullptr, REPORT_ALL, nullptr,
                                   nullptr, 0, nullptr, nullptr, 0, nullptr));
    CallCounter done;
    ASSERT_TRUE(VBQVTxSend(tx, 1, nullptr, 36, 3, 1, true, true, false, 0, CallCounter::callback, &done));
    ASSERT_TRUE(eventually([&] { return done.calls == 1 && !VBQVRxIsReading(rx); })) << "auto-stop after 3";
    EXPECT_EQ(VBQVTxGetPacketSent(tx), QVTxGetPacketSent(tx));
    EXPECT_EQ(VBQVTxGetTotalBytes(tx), QVTxGetTotalBytes(tx));
    EXPECT_EQ(VBQVTxGetSendDuration(tx), QVTxGetSendDuration(tx));
    EXPECT_EQ(VBQVTxIsSending(tx), QVTxIsSending(tx));
    EXPECT_EQ(VBQVRxGetPacketsGood(rx), 3u);
    EXPECT_EQ(VBQVRxGetPacketsGood(rx), QVRxGetPacketsGood(rx));
    EXPECT_EQ(VBQVRxGetPacketsBad(rx), QVRxGetPacketsBad(rx));
    EXPECT_EQ(VBQVRxGetPacketsLost(rx), QVRxGetPacketsLost(rx));
    EXPECT_EQ(VBQVRxGetTotalBytes(rx), QVRxGetTotalBytes(rx));
    EXPECT_EQ(VBQVRxGetDurationRead(rx), QVRxGetDurationRead(rx));
    // Both runs have already ended, so stopping again through either name must give the same
    // result.
    EXPECT_EQ(VBQVTxSendStop(tx), QVTxSendStop(tx));
    EXPECT_EQ(VBQVRxStopCapture(rx), QVRxStopCapture(rx));
    const uint8_t bytes[2] = {1, 2};
    EXPECT_EQ(VBQVTxSetPattern(tx, bytes, -1), QVTxSetPattern(tx, bytes, -1));
    EXPECT_EQ(VBQVRxSetStartPattern(rx, bytes, 0), QVRxSetStartPattern(rx, bytes, 0));
    EXPECT_EQ(VBQVRxSetEndPattern(rx, nullptr, 0), QVRxSetEndPattern(rx, nullptr, 0));
    EXPECT_EQ(VBQVRxSetExpectedPattern(rx, bytes, 2), QVRxSetExpectedPattern(rx, bytes, 2));
    EXPECT_EQ(VBQVRasTRGetLastError(), QVRasTR_GetLastError());
    // As in the close test, each close function is given the other kind of engine.
    VBQVTxClose(rx);
    VBQVRxClose(tx);
}

TEST_F(EngineWireTest, FramesFromTheAdaptersOwnAddressAreDroppedForTheEngineOnly)
{
    EngineHandle rx(QVRxCreate(&rxAdapter));
    ASSERT_TRUE(QVRxStartCapture(rx, nullptr, 0, false, false, true, false, nullptr, nullptr, REPORT_ALL, nullptr,
                                 nullptr, 0, nullptr, nullptr, 0, nullptr));
    // Frames sent before the capture has set its filter could be missed, so the test waits for the
    // capture to be armed first.
    ASSERT_TRUE(captureArmed(kRxHandle));
    auto frameFrom = [](const uint8_t* source) {
        std::vector<uint8_t> frame(60, 0);
        std::memset(frame.data(), 0xFF, 6);
        std::memcpy(frame.data() + 6, source, 6);
        return frame;
    };
    // Both frames go to the broadcast address (six 0xFF bytes) and differ only in their source. Of
    // the two own-address and two peer frames sent, only the two peer frames may be counted.
    const std::vector<uint8_t> own = frameFrom(kRxAddress), peer = frameFrom(kTxAddress);
    QvnOverlapped sent{};
    for (const auto* frame : {&own, &peer, &own, &peer})
        ASSERT_NE(QVN_PacketSendEx(kTxHandle, frame->data(), 60, nullptr, &sent, nullptr), 0);
    // The wait ends at two frames, and the exact check then catches an own-address frame counted
    // on top of them.
    ASSERT_TRUE(eventually([&] { return QVRxGetPacketsGood(rx) >= 2; }));
    EXPECT_EQ(QVRxGetPacketsGood(rx), 2u) << "the engine's binding drops frames from its own address";

    // The adapter's own handle, which the engine does not use, still gets them.
    QVRAS_PACKET packet{};
    packet.bufferSize = kQvnMaxFrameLength;
    QvnOverlapped readOverlapped{};
    uint32_t done = 0;
    ASSERT_EQ(setPacketFilter(kRxHandle, NDIS_PACKET_TYPE_BROADCAST), 0);
    // The read is posted before the send, so the frame lands in it. done is checked with no wait,
    // so the test relies on the wire completing the pending read within the send call.
    ASSERT_NE(QVN_PacketReadEx(kRxHandle, &packet, &done, &readOverlapped, nullptr), 0);
    ASSERT_NE(QVN_PacketSendEx(kTxHandle, own.data(), 60, nullptr, &sent, nullptr), 0);
    EXPECT_EQ(done, 60u);
    EXPECT_EQ(0, std::memcmp(packet.frame + 6, kRxAddress, 6));
    QVRxStopCapture(rx);
}

TEST_F(EngineWireTest, RawSendAndReadPassThroughToTheDriver)
{
    std::vector<uint8_t> frame(60, 0);
    std::memcpy(frame.data(), kRxAddress, 6);
    QVRAS_PACKET packet{};
    packet.bufferSize = kQvnMaxFrameLength;
    QvnOverlapped readOverlapped{}, sendOverlapped{};
    uint32_t done = 0;
    // A directed filter lets through the frame addressed to kRxAddress. The read goes through the
    // VB name and the send through the plain one, to show both reach the driver.
    ASSERT_EQ(setPacketFilter(kRxHandle, NDIS_PACKET_TYPE_DIRECTED), 0);
    ASSERT_NE(VBQVRasTRPacketReadEx(kRxHandle, &packet, &done, &readOverlapped, nullptr), 0);
    ASSERT_NE(QVRasTR_PacketSendEx(kTxHandle, frame.data(), 60, nullptr, &sendOverlapped, nullptr), 0);
    EXPECT_EQ(done, 60u);
    // Handle 9999 has no adapter, so the send returns 0 and the last error reports an invalid
    // handle.
    EXPECT_EQ(VBQVRasTRPacketSendEx(9999, frame.data(), 60, nullptr, &sendOverlapped, nullptr), 0);
    EXPECT_EQ(QVRasTR_GetLastError(), kQvnErrorInvalidHandle);
}

} // namespace
