// Test frames across a real link: a veth pair in the test's own network
// namespace, adapters opened by interface name through the adapter library.

#include "packettest/quadrel.h"
#include "packettest/test_frame.h"
#include "platform/qv12app/qv12app.h"
#include "tests/packettest/engine_support.h"
#include "tests/packettest/held_up_send_cancel.h"
#include "tests/packettest/veth_stations.h"
#include "tests/qvn50/refused_packet_option.h"
#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Sends count numbered frames and waits until the engine has sent them all.
void sendFrames(void* tx, uint32_t count)
{
    CallCounter sent;
    ASSERT_TRUE(QVTxSend(tx, 0, nullptr, 36, count, 0, true, true, false, 0, CallCounter::callback, &sent));
    ASSERT_TRUE(eventually([&] { return sent.calls == 1; }));
    ASSERT_EQ(QVTxGetPacketSent(tx), count);
}

// Sends frames out of the interface through a socket of the test's own, as
// another program on this machine would: the interface's other packet sockets
// see them go out.
void sendFromThisMachine(const char* interface, const std::vector<std::vector<uint8_t>>& frames)
{
    const int fd = socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_ll to{};
    to.sll_family = AF_PACKET;
    to.sll_ifindex = static_cast<int>(if_nametoindex(interface));
    for (const auto& frame : frames)
        EXPECT_EQ(sendto(fd, frame.data(), frame.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
                  static_cast<ssize_t>(frame.size()));
    close(fd);
}

int rawReads = 0;
void countRawRead(uint32_t, uint32_t, QvnOverlapped*)
{
    ++rawReads;
}

// Drops a capability from the calling process; false when it cannot.
bool dropCapability(int capability)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    const uint32_t bit = 1u << (capability % 32);
    data[capability / 32].effective &= ~bit;
    data[capability / 32].permitted &= ~bit;
    return syscall(SYS_capset, &header, data) == 0;
}

// Runs call on a thread of its own; true when it returned before the polling
// cap. A call still held up then is freed by making room on the device, so a
// failing case ends.
bool returnsWhileTheDeviceStaysFull(const TapDevice& tap, const std::function<void()>& call)
{
    std::atomic<bool> returned{false};
    std::thread caller([&] {
        call();
        returned = true;
    });
    const bool inTime = eventually([&] { return returned.load(); });
    while (!returned)
        tap.drain();
    caller.join();
    return inTime;
}

class VethEngineTest : public VethStationsTest {
protected:
    // Starts a capture checking bad and lost frames.
    static bool startCapture(void* rx, uint32_t autoStop, bool swapBack, CallCounter& done)
    {
        return QVRxStartCapture(rx, nullptr, autoStop, true, true, false, swapBack, CallCounter::callback, &done,
                                REPORT_ALL, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr);
    }
};

TEST_F(VethEngineTest, CountedSendArrivesWithItsPatternsChecked)
{
    EngineHandle tx(QVTxCreate(&stationA));
    EngineHandle rx(QVRxCreate(&stationB));
    ASSERT_TRUE(tx && rx);
    // Random lengths, and a fixed one over runs longer than the engine's
    // window, where a frame's buffer may still hold the payload it needs.
    for (int32_t payloadLength : {0, 1490}) {
        for (int32_t pattern : {0, 1, 2, 3, 4}) {
            CallCounter sent, captured;
            ASSERT_TRUE(startCapture(rx, 0, false, captured));
            ASSERT_TRUE(
                QVTxSend(tx, pattern, nullptr, payloadLength, 700, 0, true, true, false, 0x10, CallCounter::callback, &sent));
            ASSERT_TRUE(eventually([&] { return sent.calls == 1; }));
            EXPECT_EQ(QVTxGetPacketSent(tx), 700u);
            ASSERT_TRUE(eventually([&] { return QVRxGetPacketsGood(rx) == 700; }))
                << "pattern " << pattern << ", payload " << payloadLength;
            EXPECT_EQ(QVRxGetPacketsBad(rx), 0u);
            EXPECT_EQ(QVRxGetPacketsLost(rx), 0u);
            EXPECT_EQ(QVRxGetTotalBytes(rx), QVTxGetTotalBytes(tx));
            QVRxStopCapture(rx);
            ASSERT_TRUE(eventually([&] { return captured.calls == 1; }));
        }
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

TEST_F(VethEngineTest, SendRefusedByTheLinkEndsTheRunWithItsCallback)
{
    EngineHandle tx(QVTxCreate(&stationA));
    ASSERT_TRUE(runProgram({"ip", "link", "set", "qdl0", "down"}));
    CallCounter done;
    const bool started = QVTxSend(tx, 0, nullptr, 36, 0, 0, true, false, false, 0, CallCounter::callback, &done);
    const bool ended = eventually([&] { return done.calls == 1; });
    ASSERT_TRUE(runProgram({"ip", "link", "set", "qdl0", "up"}));
    ASSERT_TRUE(started);
    EXPECT_TRUE(ended) << "a link that is down refuses the frames";
    EXPECT_FALSE(QVTxIsSending(tx));
    EXPECT_EQ(QVTxGetPacketSent(tx), 0u);
}

TEST_F(VethEngineTest, TwoCapturesAndARawReadOnOneAdapterEachSeeEveryFrame)
{
    EngineHandle tx(QVTxCreate(&stationA));
    void* first = QVRxCreate(&stationB);
    EngineHandle second(QVRxCreate(&stationB));
    CallCounter firstDone, secondDone;
    ASSERT_TRUE(startCapture(first, 0, false, firstDone));
    ASSERT_TRUE(startCapture(second, 0, false, secondDone));
    // A raw read on the adapter's own handle takes its frame beside the captures.
    QVRAS_PACKET raw{};
    raw.bufferSize = kQvnMaxFrameLength;
    QvnOverlapped rawOverlapped{};
    rawReads = 0;
    ASSERT_EQ(setPacketFilter(stationB.handle, NDIS_PACKET_TYPE_BROADCAST), 0);
    ASSERT_NE(QVRasTR_PacketReadEx(stationB.handle, &raw, nullptr, &rawOverlapped, countRawRead), 0);

    sendFrames(tx, 1000);
    ASSERT_TRUE(eventually([&] { return QVRxGetPacketsGood(first) == 1000 && QVRxGetPacketsGood(second) == 1000; }))
        << "first " << QVRxGetPacketsGood(first) << ", second " << QVRxGetPacketsGood(second);
    for (int i = 0; i < 100 && rawReads == 0; ++i)
        QvnSleepEx(20, true);
    EXPECT_EQ(rawReads, 1);
    EXPECT_EQ(raw.length, 60u);
    setPacketFilter(stationB.handle, 0);

    // Stopping one capture, then closing its engine, leaves the other counting.
    QVRxStopCapture(first);
    ASSERT_TRUE(eventually([&] { return firstDone.calls == 1; }));
    sendFrames(tx, 500);
    ASSERT_TRUE(eventually([&] { return QVRxGetPacketsGood(second) == 1500; }));
    QVRxClose(first);
    sendFrames(tx, 500);
    ASSERT_TRUE(eventually([&] { return QVRxGetPacketsGood(second) == 2000; }));
    EXPECT_EQ(QVRxGetPacketsBad(second), 0u);
}

TEST_F(VethEngineTest, FramesSentRightAfterStartAreCountedAndNoneFromBefore)
{
    EngineHandle tx(QVTxCreate(&stationA));
    EngineHandle rx(QVRxCreate(&stationB));
    for (int round = 0; round < 5; ++round) {
        sendFrames(tx, 20);  // no capture runs: these are not kept for the next one
        CallCounter captured;
        ASSERT_TRUE(startCapture(rx, 0, false, captured));
        sendFrames(tx, 50);
        ASSERT_TRUE(eventually([&] { return QVRxGetPacketsGood(rx) == 50; }))
            << "round " << round << ": " << QVRxGetPacketsGood(rx) << " of 50";
        EXPECT_EQ(QVRxGetPacketsLost(rx), 0u) << "round " << round << " counted frames from before its start";
        QVRxStopCapture(rx);
        ASSERT_TRUE(eventually([&] { return captured.calls == 1; }));
    }
}

// A kernel before Linux 4.20 cannot leave a socket's own outgoing frames
// out. Where a socket meets that refusal, its binding still opens, and a
// capture on it counts the peer's frames and none of those this machine sends
// out of the same interface, even frames made to look like the peer's. The
// same where the kernel takes the option.
TEST_F(VethEngineTest, CaptureCountsThePeersFramesAndNoneThisMachineSends)
{
    EngineHandle tx(QVTxCreate(&stationA));
    ASSERT_TRUE(tx);
    quadrel::TestFrameSettings lookalike;
    ASSERT_EQ(VBGetNICAdapterMAC(&stationA, lookalike.source.data()), 0);
    lookalike.numbering = true;
    lookalike.checksum = true;
    quadrel::TestFrameBuilder builder(lookalike, {}, 1);
    std::vector<std::vector<uint8_t>> ownFrames(200, std::vector<uint8_t>(quadrel::kMinFrameLength));
    for (auto& frame : ownFrames)
        ASSERT_EQ(builder.build(quadrel::kMinPayloadLength, frame.data()), quadrel::kMinFrameLength);

    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "option refused" : "option taken");
        refuseIgnoreOutgoing(refused ? 1 : 0);
        const int32_t binding = QVN_OpenBinding(stationB.handle);
        EXPECT_NE(binding, 0) << "error " << QVN_GetLastError();
        EXPECT_EQ(ignoreOutgoingRefusalsLeft(), 0);
        QVN_CloseBinding(binding);

        refuseIgnoreOutgoing(refused ? 1 : 0);
        EngineHandle rx(QVRxCreate(&stationB));
        const int refusalsLeft = ignoreOutgoingRefusalsLeft();
        refuseIgnoreOutgoing(0);
        ASSERT_TRUE(rx);
        EXPECT_EQ(refusalsLeft, 0) << "the capture's socket asked for the option";
        CallCounter captured;
        ASSERT_TRUE(startCapture(rx, 0, false, captured));
        // This machine's frames reach the capture's socket before the peer's,
        // and among them.
        sendFromThisMachine("qdl1", ownFrames);
        std::thread amongThePeers([&] { sendFromThisMachine("qdl1", ownFrames); });
        sendFrames(tx, 300);
        amongThePeers.join();
        ASSERT_TRUE(eventually([&] { return QVRxGetPacketsGood(rx) + QVRxGetPacketsBad(rx) >= 300; }));
        EXPECT_EQ(QVRxGetPacketsGood(rx), 300u);
        EXPECT_EQ(QVRxGetPacketsBad(rx), 0u);
        EXPECT_EQ(QVRxGetPacketsLost(rx), 0u);
        EXPECT_EQ(QVRxGetTotalBytes(rx), 300u * quadrel::kMinFrameLength);
        QVRxStopCapture(rx);
        ASSERT_TRUE(eventually([&] { return captured.calls == 1; }));
    }
}

// A device whose reader stopped reading holds the engine's frames up in the
// driver for as long as it stays full, unpaced or paced. Closing the engine
// still ends the run and returns, and the driver no longer touches the frames
// once the engine's records are gone (the sanitizer build would say).
TEST_F(VethEngineTest, ClosingAnEngineHeldUpByAFullDeviceEndsItsRun)
{
    FullDevice device("qdt0");
    if (!device.made())
        GTEST_SKIP() << FullDevice::kCannotBeMade;
    ASSERT_TRUE(device.open());
    for (int32_t intervalMs : {0, 1}) {
        const uint64_t refusedBefore = device.tap.refusedSends();
        void* tx = QVTxCreate(&device.station);
        ASSERT_TRUE(tx);
        CallCounter done;
        ASSERT_TRUE(QVTxSend(tx, 0, nullptr, 36, 0, intervalMs, false, false, false, 0, CallCounter::callback, &done));
        EXPECT_TRUE(eventually([&] { return device.tap.refusedSends() > refusedBefore; })) << "interval " << intervalMs;
        QVTxClose(tx);
        EXPECT_EQ(done.calls, 1) << "interval " << intervalMs;
    }
}

// A stop ends a run that a device staying full holds up in the driver, unpaced
// or paced: the frames the device has not taken are given up, a send made right
// after the stop returns and starts the next run once the stopped one has
// ended, and the sending flag falls only when the run has ended, its done
// callback then following.
TEST_F(VethEngineTest, StopEndsARunHeldUpByAFullDeviceAndASendRightAfterItStartsTheNext)
{
    FullDevice device("qdt1");
    if (!device.made())
        GTEST_SKIP() << FullDevice::kCannotBeMade;
    ASSERT_TRUE(device.open());
    EngineHandle tx(QVTxCreate(&device.station));
    ASSERT_TRUE(tx);
    for (int32_t intervalMs : {0, 1}) {
        const uint64_t refusedBefore = device.tap.refusedSends();
        CallCounter first, second;
        ASSERT_TRUE(
            QVTxSend(tx, 0, nullptr, 36, 1000000, intervalMs, true, false, false, 0, CallCounter::callback, &first));
        ASSERT_TRUE(eventually([&] { return device.tap.refusedSends() > refusedBefore; })) << "interval " << intervalMs;
        bool started = false;
        EXPECT_TRUE(returnsWhileTheDeviceStaysFull(device.tap, [&] {
            QVTxSendStop(tx);
            started = QVTxSend(tx, 0, nullptr, 36, 1000000, intervalMs, true, false, false, 0, CallCounter::callback,
                               &second);
        })) << "interval " << intervalMs;
        ASSERT_TRUE(started) << "interval " << intervalMs;
        EXPECT_TRUE(eventually([&] { return first.calls == 1; })) << "interval " << intervalMs;
        EXPECT_TRUE(QVTxIsSending(tx)) << "the next run goes on, held up in its turn";

        QVTxSendStop(tx);
        ASSERT_TRUE(eventually([&] { return !QVTxIsSending(tx); })) << "interval " << intervalMs;
        EXPECT_TRUE(eventually([&] { return second.calls == 1; })) << "interval " << intervalMs;
    }
}

// The done callback of a first run that starts a second one, as callers that
// send in rounds do.
struct NextRound {
    void* tx = nullptr;
    uint32_t frameCount = 0;
    std::atomic<bool> started{false};
    CallCounter done;
    static unsigned int start(void* argument)
    {
        auto* next = static_cast<NextRound*>(argument);
        next->started = QVTxSend(next->tx, 0, nullptr, 36, next->frameCount, 0, true, false, false, 0,
                                 CallCounter::callback, &next->done);
        return 0;
    }
};

// A stop gives up only the frames of the run it stopped, even when the
// stopping thread is held up before it gives them up (as on a busy machine):
// the run that the stopped run's done callback starts sends all its frames on
// a device that takes them in bursts and holds the rest up in the driver.
TEST_F(VethEngineTest, ARunStartedRightAfterAStopSendsAllItsFrames)
{
    FullDevice device("qdt3");
    if (!device.made())
        GTEST_SKIP() << FullDevice::kCannotBeMade;
    ASSERT_TRUE(device.open());
    EngineHandle tx(QVTxCreate(&device.station));
    ASSERT_TRUE(tx);
    std::atomic<bool> draining{true};
    std::thread reader([&] {
        while (draining) {
            device.tap.drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    for (const auto holdUp : {std::chrono::milliseconds(20), std::chrono::milliseconds(200)}) {
        NextRound next;
        next.tx = tx;
        next.frameCount = 1000;
        ASSERT_TRUE(QVTxSend(tx, 0, nullptr, 36, 50, 50, true, false, false, 0, NextRound::start, &next));
        ASSERT_TRUE(eventually([&] { return QVTxGetPacketSent(tx) >= 2; }));
        holdUpSendCancels(holdUp);
        QVTxSendStop(tx);
        holdUpSendCancels(std::chrono::milliseconds(0));
        ASSERT_TRUE(eventually([&] { return next.done.calls == 1; })) << "held up " << holdUp.count() << " ms";
        EXPECT_TRUE(next.started);
        EXPECT_EQ(QVTxGetPacketSent(tx), 1000u) << "held up " << holdUp.count() << " ms";
    }
    draining = false;
    reader.join();
}

// Without CAP_NET_RAW (a child process that dropped it) creating an engine
// fails with the driver's access error, and stderr says what is missing.
TEST_F(VethEngineTest, WithoutPacketSocketPermissionCreateFailsWithTheAccessError)
{
    int results[2], errors[2];
    ASSERT_EQ(pipe(results), 0);
    ASSERT_EQ(pipe(errors), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(errors[1], STDERR_FILENO);
        char outcome[2] = {'s', 's'};
        if (dropCapability(CAP_NET_RAW)) {
            int i = 0;
            for (auto create : {QVTxCreate, QVRxCreate}) {
                void* engine = create(&stationB);
                outcome[i++] = !engine && QVRasTR_GetLastError() == kQvnErrorAccessDenied ? '1' : '0';
                QVTxClose(engine);
            }
        }
        [[maybe_unused]] ssize_t n = write(results[1], outcome, sizeof outcome);
        _exit(0);
    }
    close(results[1]);
    close(errors[1]);
    const std::string outcome = readFromChild(results[0], 2);
    const std::string told = readFromChild(errors[0], 4096);
    close(results[0]);
    close(errors[0]);
    EXPECT_TRUE(waitForChild(child)) << "the child never ended";
    ASSERT_EQ(outcome.size(), 2u) << "the child's report";
    if (outcome[0] == 's')
        GTEST_SKIP() << "this process cannot drop CAP_NET_RAW";
    EXPECT_EQ(outcome[0], '1') << "transmit engine";
    EXPECT_EQ(outcome[1], '1') << "capture engine";
    EXPECT_NE(told.find("raw packet sockets need root or CAP_NET_RAW"), std::string::npos) << told;
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << "one line: " << told;
}

} // namespace
