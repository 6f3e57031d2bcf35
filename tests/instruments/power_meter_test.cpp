/*
 * Tests ReadPowerMeter against the simulated power meter, which this fixture makes the current
 * instrument after the base fixture has opened the analyzer. The call sends one query line and
 * prints the reply on stdout as "Data read: ...". It returns the reading times 100, rounded, or 0
 * when the reply is not one complete number.
 */
#include "tests/instruments/melvox_fixture.h"

namespace melvoxtest {
namespace {

const char* const kPowerQuery = "MEAS2? DEF,DEF,(@1)";

class MelvoxPowerMeter : public MelvoxTest {
protected:
    void SetUp() override
    {
        MelvoxTest::SetUp();
        // This must follow the base SetUp, which opened the analyzer, so that commands go to the
        // power meter.
        ASSERT_EQ(ChkPowMeter(), 1);
    }
};

TEST_F(MelvoxPowerMeter, ReadsThePowerTimes100AndShowsTheReply)
{
    powerMeter_.answer(kPowerQuery, Response::reply("-12.125"));
    testing::internal::CaptureStdout();
    // -12.125 times 100 is -1212.5, which rounds away from zero to -1213.
    EXPECT_EQ(ReadPowerMeter(), -1213);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Data read: -12.125\n");
    EXPECT_EQ(powerMeterLines_.next(1), Lines{"MEAS2? DEF,DEF,(@1)\n"});
    EXPECT_EQ(analyzer_.lines(), Lines{});
}

TEST_F(MelvoxPowerMeter, ReadingsOfEveryKind)
{
    // 0.005 gives 0.5, which rounds to 1. A unit suffix, other text, NaN, 9.91E37 and readings too
    // large for an int once multiplied all give 0.
    const std::pair<Response, int> cases[] = {
        {Response::reply("+1.2340000E+01"), 1234},
        {Response::reply("0.005"), 1},
        {Response::reply("-0.005"), -1},
        {Response::reply("20"), 2000},
        {Response::reply(""), 0},
        {Response::reply("garbage"), 0},
        {Response::reply("12.5 dBm"), 0},
        {Response::reply("NaN"), 0},
        {Response::reply("9.91E37"), 0},
        {Response::reply("1e10"), 0}, // no int holds 100 times it
        {Response::raw(std::string(2000, '5') + "\n"), 0},
        // Longer than the reply buffer: what fits is the start of a number, not the number.
        {Response::raw("1.5" + std::string(1100, '0') + "E+01\n"), 0},
        {Response::silent(), 0},
    };
    for (const auto& [reply, expected] : cases) {
        powerMeter_.answer(kPowerQuery, reply);
        testing::internal::CaptureStdout();
        const int power = ReadPowerMeter();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(power, expected) << reply.bytes.substr(0, 40);
    }
    powerMeter_.answer(kPowerQuery, Response::reply("20"));
    testing::internal::CaptureStdout();
    EXPECT_EQ(VBReadPowerMeter(), 2000);
    testing::internal::GetCapturedStdout();
}

TEST_F(MelvoxPowerMeter, EveryByteOfTheReplyCountsAndControlBytesAreShownEscaped)
{
    using namespace std::string_literals;
    const struct {
        std::string reply;
        int expected;
        const char* shown;
    } cases[] = {
        {"-12.5\0garbage"s, 0, "Data read: -12.5\\x00garbage\n"},
        {"\x1b[2J\x1b]0;owned\x07-12.5"s, 0, "Data read: \\x1B[2J\\x1B]0;owned\\x07-12.5\n"},
        {"-12.5\x9b"s, 0, "Data read: -12.5\\x9B\n"},
    };
    for (const auto& c : cases) {
        powerMeter_.answer(kPowerQuery, Response::reply(c.reply));
        testing::internal::CaptureStdout();
        const int power = ReadPowerMeter();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.shown);
        EXPECT_EQ(power, c.expected) << c.shown;
    }
}

TEST_F(MelvoxPowerMeter, AHangUpGivesZeroAndAnEmptyReply)
{
    // With or without part of a reply before it: the bytes before a hang-up are no reply.
    for (const Response& hangUp : {Response::hangUp(), Response::hangUpAfter("15.25")}) {
        ASSERT_EQ(ChkPowMeter(), 1);
        powerMeter_.answer(kPowerQuery, hangUp);
        testing::internal::CaptureStdout();
        const int power = ReadPowerMeter();
        // The printed reply is empty even when 15.25 arrived before the hang-up.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Data read: \n") << hangUp.bytes;
        EXPECT_EQ(power, 0) << hangUp.bytes;
    }
}

} // namespace
} // namespace melvoxtest
