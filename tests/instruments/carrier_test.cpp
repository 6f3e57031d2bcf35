/*
 * Tests ReadSpecCarrierFrq and ReadSpecCarrierFrqAcc against the simulated analyzer that the
 * MelvoxTest fixture opens. Each measurement sends the twelve lines in kCarrierLines and parses
 * the marker 1 reply as frequency and level. Once a reply arrives, it sends one more line that
 * returns the trace to write mode. analyzerLines_ hands out only the new lines, so each case sees
 * just its own sequence.
 */
#include "tests/instruments/melvox_fixture.h"


namespace melvoxtest {
namespace {

const Lines kCarrierLines = {
    "DISP:TRAC:MODE\tWRIT\n", "CALC1:MARK:AOFF\n",     "CALC1:MARK:PEXC 3dB\n",
    "DISP:TRAC:Y:RLEV 20dBm\n", "INP:ATT 30dB\n",       "BAND 1MHZ\n",
    "BAND:VID 100KHZ\n",      "FREQ:SPAN 10MHZ\n",     "DISP:TRAC:MODE MAXH\n",
    "CALC1:MARK1 ON\n",       "DISP:TRAC:MODE AVER\n", "CALC1:MARK1:X?;Y?\n",
};
const Lines kBackToWriteMode = {"DISP:TRAC:MODE\tWRIT\n"};
const char* const kMarker1 = "CALC1:MARK1:X?;Y?";

class MelvoxCarrier : public MelvoxTest {};

TEST_F(MelvoxCarrier, FrequencySendsItsSequenceAndReadsMarker1)
{
    analyzer_.answer(kMarker1, Response::reply("2412000000;-20.5"));
    EXPECT_EQ(ReadSpecCarrierFrq(), 2412);
    // That makes 13 lines: the twelve of the sequence and the return to write mode.
    EXPECT_EQ(analyzerLines_.next(13), concat({kCarrierLines, kBackToWriteMode}));
    EXPECT_EQ(VBReadSpecCarrierFrq(), 2412);
}

TEST_F(MelvoxCarrier, FrequencyFromEveryKindOfReply)
{
    struct Case {
        const char* reply;
        int expected;
    };
    // The frequency is reported in MHz, rounded. A level below -35 counts as no carrier, and
    // empty, malformed, non-finite or out-of-range fields give 0. The write-mode line follows
    // every reply all the same.
    const Case cases[] = {
        {"2412000000;-20.5", 2412},
        {"+2.41249999E+09;-3.5E+01", 2412}, // -35.0 is still a carrier
        {"2412500000;-20", 2413},           // half a MHz rounds up
        {" 2437000000 ; -10.0\r", 2437},
        {"2412000000;-35.01", 0},           // no carrier
        {"2412000000", 0},                  // no level field
        {"", 0},
        {";", 0},
        {"abc;def", 0},
        {"2412000000;-20.5;3", 2412},       // fields after the level are not read
        {"2437000000;-20.0;0", 2437},
        {"2437000000;-40.0;0", 0},
        {"2412000000;;-20", 0},             // the level field is empty
        {"2412000000;nan", 0},
        {"2412000000;NaN", 0},
        {"2412000000;inf", 0},
        {"9.91E37;-20", 0},                 // SCPI's not-a-number
        {"2412000000;9.91E37", 0},
        {"1e300;-20", 0},                   // no int holds it
        {"-1e300;-20", 0},
        {"0x10;-20", 0},
        {"++5;-20", 0},
        {"2412000000;--20", 0},
        {"\xff\xfe\x01;\x80", 0},
    };
    for (const Case& c : cases) {
        analyzer_.answer(kMarker1, Response::reply(c.reply));
        EXPECT_EQ(ReadSpecCarrierFrq(), c.expected) << "reply: " << c.reply;
        EXPECT_EQ(analyzerLines_.next(13).back(), kBackToWriteMode.front()) << "reply: " << c.reply;
    }
}

TEST_F(MelvoxCarrier, AccuracyInPpm)
{
    struct Case {
        int nominal;
        const char* reply;
        int expected;
    };
    // The result is the deviation in ppm, rounded: 12000 Hz off 2437 MHz is 12000 / 2437 = 4.92
    // ppm, which gives 5. Every failure gives 100.
    const Case cases[] = {
        {2437, "2437012000;-20", 5},   // 4.92 ppm
        {2437, "2436988000;-20", -5},
        {2412, "2412000000;-20", 0},
        {2437 + 65536, "2437012000;-20", 5}, // the nominal value is a 16-bit number
        {2437, "2437012000;-40", 100},
        {2437, "2437012000", 100},
        {2437, "x;y", 100},
        {1, "9e37;-20", 100},          // no int holds the result
    };
    for (const Case& c : cases) {
        analyzer_.answer(kMarker1, Response::reply(c.reply));
        EXPECT_EQ(ReadSpecCarrierFrqAcc(c.nominal), c.expected) << c.nominal << " " << c.reply;
        EXPECT_EQ(analyzerLines_.next(13), concat({kCarrierLines, kBackToWriteMode})) << c.reply;
    }
    analyzer_.answer(kMarker1, Response::reply("2437012000;-20"));
    EXPECT_EQ(VBReadSpecCarrierFrqAcc(2437), 5);
}

TEST_F(MelvoxCarrier, AccuracyForANominalOfZeroFailsWithoutTouchingTheAnalyzer)
{
    analyzer_.answer(kMarker1, Response::reply("2437012000;-20"));
    // Both nominals are 0 in 16 bits, so each fails with 100 before any line goes out, and the
    // analyzer then receives only the display command.
    EXPECT_EQ(ReadSpecCarrierFrqAcc(0), 100);
    EXPECT_EQ(ReadSpecCarrierFrqAcc(65536), 100);
    EXPECT_EQ(SetSpecDispON(), 1);
    EXPECT_EQ(analyzerLines_.next(1), Lines{"SYST:DISP:UPD ON\n"});
}

TEST_F(MelvoxCarrier, ASilentOrClosedAnalyzerIsABusErrorWithoutWriteMode)
{
    analyzer_.answer(kMarker1, Response::silent());
    EXPECT_EQ(ReadSpecCarrierFrq(), 0);
    EXPECT_EQ(ReadSpecCarrierFrqAcc(2437), 100);
    // Neither timed-out query is followed by the write-mode line, so 24 lines arrive: two
    // sequences of 12.
    EXPECT_EQ(analyzerLines_.next(24), concat({kCarrierLines, kCarrierLines}));

    analyzer_.answer(kMarker1, Response::hangUp());
    EXPECT_EQ(ReadSpecCarrierFrq(), 0);
    // After a hang-up the connection is gone, and the next measurement fails as well.
    EXPECT_TRUE(analyzer_.waitForConnections(0));
    EXPECT_EQ(ReadSpecCarrierFrqAcc(2437), 100);
}

TEST_F(MelvoxCarrier, AnOverlongReplyDoesNotAnswerTheNextQuery)
{
    analyzer_.answer(kMarker1, {Response::raw("2412000000;-20" + std::string(3000, '0') + "\n"),
                                Response::reply("2437000000;-20")});
    // A reply longer than the reply buffer gives 0, and its leftover bytes must not be taken as
    // the answer to the next query.
    EXPECT_EQ(ReadSpecCarrierFrq(), 0);
    EXPECT_EQ(ReadSpecCarrierFrq(), 2437);
}

TEST_F(MelvoxCarrier, AReplyCutShortIsNotJoinedToTheNext)
{
    analyzer_.answer(kMarker1, {Response::raw("2412000000;"), Response::reply("2437000000;-20")});
    // The reply without its line feed times out under the fixture's 200 ms cap, and its bytes must
    // not be prefixed to the next reply.
    EXPECT_EQ(ReadSpecCarrierFrq(), 0);
    EXPECT_EQ(ReadSpecCarrierFrq(), 2437);
}

} // namespace
} // namespace melvoxtest
