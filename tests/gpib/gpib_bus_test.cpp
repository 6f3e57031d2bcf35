/*
 * Exercises the GPIB bus layer against a local SCPI simulator, which the fixture places at board
 * 0, primary address 5 through GPIB_ADDRESSES. Each test opens descriptors with ibdev and drives
 * ibwrt, ibrd, ibclr and ibonl. It then checks the status globals user_ibsta, user_iberr and
 * user_ibcntl that each call leaves behind, so every check must run before the next call
 * overwrites them. The simulator's answer table decides what each query gets back. Its line and
 * connection counts show what actually reached the wire.
 */
#include "platform/gpib/gpib.h"

#include "tests/instruments/scpi_simulator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using scpisim::Response;
using scpisim::ScpiSimulator;

constexpr int kTimeout100ms = 9;
constexpr int kTimeout1s = 11;
constexpr int kPrimary = 5;

class GpibBus : public testing::Test {
protected:
    void SetUp() override
    {
        // These are cleared so that no cap or address file left in the environment changes the
        // timeouts or the address table the tests depend on.
        unsetenv("GPIB_TEST_TIMEOUT_CAP_MS");
        unsetenv("GPIB_ADDRESSES_FILE");
        setenv("GPIB_ADDRESSES", instrument_.addressEntry(0, kPrimary).c_str(), 1);
    }
    void TearDown() override { unsetenv("GPIB_ADDRESSES"); }

    // Fails the test, without stopping it, if ibdev gives no positive descriptor or sets ERR.
    int open(int timeoutCode = kTimeout1s)
    {
        const int ud = ibdev(0, kPrimary, 0, timeoutCode, 1, 0);
        EXPECT_GT(ud, 0);
        EXPECT_EQ(user_ibsta & gpib::ERR, 0);
        return ud;
    }
    static int write(int ud, const std::string& text) { return ibwrt(ud, text.data(), static_cast<long>(text.size())); }
    // The bytes of one ibrd, with user_ibsta left as the read set it.
    static std::string read(int ud, long count = 1024)
    {
        std::string buffer(static_cast<std::size_t>(count), '\0');
        ibrd(ud, buffer.data(), count);
        // After an EDVR failure, user_ibcntl is not treated as a byte count, so the result is
        // empty. Otherwise the buffer keeps exactly the user_ibcntl bytes the read reported, e.g.
        // 6 of 1024 for "first\n".
        const bool systemError = (user_ibsta & gpib::ERR) && user_iberr == gpib::EDVR;
        buffer.resize(systemError ? 0 : static_cast<std::size_t>(user_ibcntl));
        return buffer;
    }
    void expectFailure(int error) const
    {
        EXPECT_NE(user_ibsta & gpib::ERR, 0);
        EXPECT_EQ(user_iberr, error);
    }

    ScpiSimulator instrument_;
};

TEST_F(GpibBus, DescriptorsAreNeverZeroAndNeverShared)
{
    const int first = open();
    const int second = open();
    EXPECT_NE(first, second);
    // Each ibdev makes its own connection and each ibonl with 0 closes it, so the simulator's
    // count goes from 2 to 0.
    EXPECT_TRUE(instrument_.waitForConnections(2));
    EXPECT_EQ(ibonl(first, 0) & gpib::ERR, 0);
    EXPECT_EQ(ibonl(second, 0) & gpib::ERR, 0);
    EXPECT_TRUE(instrument_.waitForConnections(0));
}

TEST_F(GpibBus, RefusesBadArgumentsAndAddressesOutsideTheTable)
{
    struct Case {
        int board, pad, sad, tmo;
    };
    // In turn: primary 31 and -1, secondary 5, timeout codes 18 and -1, primary 6 (absent from the
    // table) and board 1 (also absent).
    const Case cases[] = {
        {0, 31, 0, kTimeout1s}, {0, -1, 0, kTimeout1s}, {0, kPrimary, 5, kTimeout1s},
        {0, kPrimary, 0, 18},   {0, kPrimary, 0, -1},   {0, 6, 0, kTimeout1s},
        {1, kPrimary, 0, kTimeout1s},
    };
    for (const Case& c : cases) {
        // The library's message on stderr is captured only to keep the test output quiet.
        testing::internal::CaptureStderr();
        EXPECT_EQ(ibdev(c.board, c.pad, c.sad, c.tmo, 1, 0), -1) << c.board << ":" << c.pad;
        testing::internal::GetCapturedStderr();
        expectFailure(gpib::EARG);
    }
    // None of the refused opens may leave a connection behind.
    EXPECT_TRUE(instrument_.waitForConnections(0));
}

TEST_F(GpibBus, NobodyListeningFailsTheOpen)
{
    std::string entry;
    {
        // Destroying the simulator closes its port, so the entry points at an address where nobody
        // listens.
        ScpiSimulator gone;
        entry = gone.addressEntry(0, kPrimary);
    }
    setenv("GPIB_ADDRESSES", entry.c_str(), 1);
    EXPECT_EQ(ibdev(0, kPrimary, 0, kTimeout1s, 1, 0), -1);
    expectFailure(gpib::ENOL);
}

TEST_F(GpibBus, UnknownDescriptorsFail)
{
    const int ud = open();
    ibonl(ud, 0);
    char buffer[8];
    // Zero, a negative number and a descriptor already taken off line must each be refused with
    // EARG, for writes and reads alike.
    for (int descriptor : {0, -1, ud}) {
        write(descriptor, "*CLS\n");
        expectFailure(gpib::EARG);
        ibrd(descriptor, buffer, sizeof buffer);
        expectFailure(gpib::EARG);
    }
}

TEST_F(GpibBus, WritesTheExactBytes)
{
    const int ud = open();
    // The result is exactly CMPL with no END, and the count covers all 20 bytes including the tab;
    // the simulator must then see both lines byte for byte.
    EXPECT_EQ(write(ud, "DISP:TRAC:MODE\tWRIT\n"), gpib::CMPL);
    EXPECT_EQ(user_ibcntl, 20);
    EXPECT_EQ(write(ud, "FREQ:CENT -10MHZ\n") & gpib::ERR, 0);
    EXPECT_EQ(instrument_.waitForLines(2), (std::vector<std::string>{"DISP:TRAC:MODE\tWRIT\n", "FREQ:CENT -10MHZ\n"}));
}

TEST_F(GpibBus, AReadEndsAtTheFirstLineFeed)
{
    instrument_.answer("TWO?", Response::raw("first\nsecond\n"));
    const int ud = open();
    write(ud, "TWO?\n");
    // One reply holds two lines; each read stops after a line feed, sets END and counts 6 bytes
    // for "first\n".
    EXPECT_EQ(read(ud), "first\n");
    EXPECT_EQ(user_ibsta, gpib::CMPL | gpib::END);
    EXPECT_EQ(user_ibcntl, 6);
    EXPECT_EQ(read(ud), "second\n");
    EXPECT_EQ(user_ibsta, gpib::CMPL | gpib::END);
}

TEST_F(GpibBus, AReplyLongerThanTheCountIsCut)
{
    instrument_.answer("LONG?", Response::reply("abcdefgh"));
    const int ud = open();
    write(ud, "LONG?\n");
    // Response::reply appends a line feed, so 4 of the 9 bytes arrive first without END, and the
    // remaining "efgh\n" arrives with it.
    EXPECT_EQ(read(ud, 4), "abcd");
    EXPECT_EQ(user_ibsta, gpib::CMPL) << "no END while the message goes on";
    EXPECT_EQ(read(ud), "efgh\n");
    EXPECT_EQ(user_ibsta, gpib::CMPL | gpib::END);
}

TEST_F(GpibBus, ANewCommandDropsTheUnreadRestOfAReply)
{
    instrument_.answer("LONG?", {Response::reply("abcdefgh"), Response::reply("second")});
    const int ud = open();
    write(ud, "LONG?\n");
    EXPECT_EQ(read(ud, 4), "abcd");
    // The unread "efgh\n" must not come back from the read that follows this write.
    write(ud, "LONG?\n");
    EXPECT_EQ(read(ud), "second\n");
}

TEST_F(GpibBus, DeviceClearDiscardsUnreadInput)
{
    instrument_.answer("TWO?", Response::raw("first\nsecond\n"));
    const int ud = open(kTimeout100ms);
    write(ud, "TWO?\n");
    EXPECT_EQ(read(ud), "first\n");
    // The clear drops the unread "second\n", so the next read finds nothing, times out after about
    // 100 ms and fails with EABO.
    EXPECT_EQ(ibclr(ud), gpib::CMPL);
    EXPECT_EQ(read(ud), "");
    expectFailure(gpib::EABO);
}

TEST_F(GpibBus, ASilentInstrumentTimesOut)
{
    instrument_.answer("*IDN?", Response::silent());
    const int ud = open(kTimeout100ms);
    write(ud, "*IDN?\n");
    EXPECT_EQ(read(ud), "");
    // A timeout sets ERR and TIMO together, reports EABO and counts no bytes.
    EXPECT_EQ(user_ibsta, gpib::ERR | gpib::TIMO);
    EXPECT_EQ(user_iberr, gpib::EABO);
    EXPECT_EQ(user_ibcntl, 0);
}

TEST_F(GpibBus, AReplyWithoutItsLineFeedTimesOutWithTheBytesSoFar)
{
    instrument_.answer("PART?", Response::raw("12.5"));
    const int ud = open(kTimeout100ms);
    write(ud, "PART?\n");
    // Bytes without a line feed are still handed over when the timeout ends the read.
    EXPECT_EQ(read(ud), "12.5");
    EXPECT_EQ(user_ibsta, gpib::ERR | gpib::TIMO);
}

TEST_F(GpibBus, TheTestTimeoutCapShortensLongTimeouts)
{
    // With a 50 ms cap, the silent instrument must time out instead of waiting the full time that
    // timeout code 13 asks for.
    setenv("GPIB_TEST_TIMEOUT_CAP_MS", "50", 1);
    instrument_.answer("*IDN?", Response::silent());
    const int ud = open(13);
    write(ud, "*IDN?\n");
    read(ud);
    EXPECT_EQ(user_ibsta, gpib::ERR | gpib::TIMO);
}

TEST_F(GpibBus, AHangUpFailsTheReadAndEveryLaterCall)
{
    instrument_.answer("BYE?", Response::hangUp());
    const int ud = open();
    write(ud, "BYE?\n");
    // Once the instrument hangs up, reads, writes and clears all fail with ENOL.
    EXPECT_EQ(read(ud), "");
    expectFailure(gpib::ENOL);
    write(ud, "*CLS\n");
    expectFailure(gpib::ENOL);
    ibclr(ud);
    expectFailure(gpib::ENOL);
}

TEST_F(GpibBus, AFloodWithoutLineFeedIsReadInPiecesOfTheCount)
{
    // A 1 MiB reply with no line feed. Each 1024-byte read returns a full buffer with CMPL and no
    // END, and the clear and close must still succeed with most of the flood unread.
    instrument_.answer("FLOOD?", Response::raw(std::string(1 << 20, 'x')));
    const int ud = open();
    write(ud, "FLOOD?\n");
    for (int piece = 0; piece < 16; ++piece) {
        EXPECT_EQ(read(ud), std::string(1024, 'x'));
        EXPECT_EQ(user_ibsta, gpib::CMPL);
    }
    EXPECT_EQ(ibclr(ud) & gpib::ERR, 0);
    EXPECT_EQ(ibonl(ud, 0) & gpib::ERR, 0);
}

TEST_F(GpibBus, ReadAndWriteRefuseBadCounts)
{
    const int ud = open();
    char buffer[4];
    // A zero read count, a negative write count and a null read buffer each fail with EARG.
    ibrd(ud, buffer, 0);
    expectFailure(gpib::EARG);
    ibwrt(ud, buffer, -1);
    expectFailure(gpib::EARG);
    ibrd(ud, nullptr, 4);
    expectFailure(gpib::EARG);
}

} // namespace
