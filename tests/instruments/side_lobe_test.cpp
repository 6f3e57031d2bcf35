/*
 * Checks the two side-lobe readings against the simulated analyzer. The three-delta reading
 * queries delta markers 2 to 4 once, while the stepping reading moves delta marker 2 from peak to
 * peak. Both first read marker 1 for a carrier, return 1 or 0, and write levels as hundredths of a
 * dB into two int outputs. In every case shown, the last line sent restores write trace mode.
 */
#include "tests/instruments/melvox_fixture.h"

namespace melvoxtest {
namespace {

const Lines kSetUpLines = {
    "DISP:TRAC:MODE\tWRIT\n", "CALC1:MARK:AOFF\n", "CALC1:MARK:PEXC 2dB\n", "DISP:TRAC:MODE MAXH\n",
    "DET AVER\n",             "CALC1:MARK1 ON\n",  "CALC1:DELT2 ON\n",      "CALC1:DELT3 ON\n",
    "CALC1:DELT4 ON\n",       "DISP:TRAC:MODE AVER\n",
};
const Lines kStepSetUpLines = {
    "DISP:TRAC:MODE\tWRIT\n", "CALC1:MARK:AOFF\n", "CALC1:MARK:PEXC 2dB\n",
    "DISP:TRAC:MODE AVER\n",  "DET AVER\n",        "CALC1:MARK1 ON\n",
};
const Lines kDeltaQueries = {"CALC1:DELT2:X?;Y?\n", "CALC1:DELT3:X?;Y?\n", "CALC1:DELT4:X?;Y?\n"};
const Lines kDelta2Step = {"CALC1:DELT2:X?;Y?\n", "CALC1:DELT2:MAX:NEXT\n"};
const Lines kMarker1Query = {"CALC1:MARK1:X?;Y?\n"};
const Lines kBackToWriteMode = {"DISP:TRAC:MODE\tWRIT\n"};

class MelvoxSideLobes : public MelvoxTest {
protected:
    void SetUp() override
    {
        MelvoxTest::SetUp();
        analyzer_.answer("CALC1:MARK1:X?;Y?", Response::reply("2437000000;-10"));
    }
    // Gives delta marker 2 one reply per level, used in the order of the queries; the last level
    // repeats for any further query.
    void answerDelta2(const std::vector<double>& levels)
    {
        std::vector<Response> replies;
        for (double level : levels)
            replies.push_back(Response::reply("11000000;" + std::to_string(level)));
        analyzer_.answer("CALC1:DELT2:X?;Y?", replies);
    }

    // Both outputs start at 7 so a test can see that a call left an output unwritten.
    int first_ = 7;
    int second_ = 7;
};

TEST_F(MelvoxSideLobes, ThreeDeltaMarkersGiveTheLargerLobeAndTheThird)
{
    analyzer_.answer("CALC1:DELT2:X?;Y?", Response::reply("-11000000;-30.25"));
    analyzer_.answer("CALC1:DELT3:X?;Y?", Response::reply("11000000;-28.125")); // -2812.5 rounds away from zero
    analyzer_.answer("CALC1:DELT4:X?;Y?", Response::reply("22000000;-45.5"));
    // -30.25 and -28.125 lie on either side of the carrier. The larger, -28.125, becomes first_ in
    // hundredths, and marker 4's -45.5 becomes second_ as -4550.
    EXPECT_EQ(ReadSpecSideLobePwr(&first_, &second_), 1);
    EXPECT_EQ(first_, -2813);
    EXPECT_EQ(second_, -4550);
    // 15 lines: 10 set-up lines, the marker 1 query, three delta queries and the return to write
    // mode.
    EXPECT_EQ(analyzerLines_.next(15), concat({kSetUpLines, kMarker1Query, kDeltaQueries, kBackToWriteMode}));

    EXPECT_EQ(VBReadSpecSideLobePwr(&first_, &second_), 1);
}

TEST_F(MelvoxSideLobes, ThreeDeltaMarkersFailWithoutCarrierOrWithABadReply)
{
    analyzer_.answer("CALC1:DELT2:X?;Y?", Response::reply("-11000000;-30"));
    analyzer_.answer("CALC1:DELT4:X?;Y?", Response::reply("22000000;-45"));
    const std::pair<const char*, Response> cases[] = {
        {"garbage", Response::reply("level?")},
        {"a level no int holds", Response::reply("11000000;1e30")},
        {"cut short", Response::raw("11000000;-35")}, // its line feed never comes
        {"silent", Response::silent()},
    };
    for (const auto& [what, delta3] : cases) {
        analyzer_.answer("CALC1:DELT3:X?;Y?", delta3);
        EXPECT_EQ(ReadSpecSideLobePwr(&first_, &second_), 0) << what;
        // Even when marker 3's reply fails, 15 lines are sent, so marker 4 is still queried and
        // write mode is restored last.
        EXPECT_EQ(analyzerLines_.next(15).back(), kBackToWriteMode.front()) << what;
    }
    analyzer_.answer("CALC1:MARK1:X?;Y?", Response::reply("2437000000;-35.5"));
    // A carrier at -35.5 dBm is refused before any delta marker is queried, and both outputs keep
    // their 7.
    EXPECT_EQ(ReadSpecSideLobePwr(&first_, &second_), 0);
    EXPECT_EQ(analyzerLines_.next(12), concat({kSetUpLines, kMarker1Query, kBackToWriteMode}));
    EXPECT_EQ(first_, 7);
    EXPECT_EQ(second_, 7);
}

TEST_F(MelvoxSideLobes, StepsFindTwoLobesEachAtLeast6dBDown)
{
    // Drops: 3 (no lobe), 12 (first lobe at -12), 2, 13 (second lobe at -25).
    answerDelta2({-3, -12, -14, -25});
    EXPECT_EQ(ReadSpecSideLobePwr1(&first_, &second_), 1);
    EXPECT_EQ(first_, -1200);
    EXPECT_EQ(second_, -2500);
    // 17 lines: 6 set-up lines, the marker 1 query, switching delta marker 2 on, four steps and
    // write mode. Stepping stops once the second lobe is found.
    EXPECT_EQ(analyzerLines_.next(17),
              concat({kStepSetUpLines, kMarker1Query, {"CALC1:DELT2 ON\n"}, kDelta2Step, kDelta2Step, kDelta2Step,
                      kDelta2Step, kBackToWriteMode}));

    answerDelta2({-6, -12});
    EXPECT_EQ(VBReadSpecSideLobePwr1(&first_, &second_), 1);
    EXPECT_EQ(first_, -600) << "a drop of exactly 6 dB counts";
    EXPECT_EQ(second_, -1200);
}

TEST_F(MelvoxSideLobes, StepsExamineAtMostNinePeaksAndWriteOnlyLobesFound)
{
    answerDelta2({-3});
    EXPECT_EQ(ReadSpecSideLobePwr1(&first_, &second_), 1);
    Lines expected = concat({kStepSetUpLines, kMarker1Query, {"CALC1:DELT2 ON\n"}});
    for (int peak = 0; peak < 9; ++peak)
        expected = concat({expected, kDelta2Step});
    // When no drop is large enough, nine steps are taken and stepping stops there; the call still
    // returns 1 but writes neither output.
    EXPECT_EQ(analyzerLines_.next(27), concat({expected, kBackToWriteMode}));
    EXPECT_EQ(first_, 7);
    EXPECT_EQ(second_, 7);

    answerDelta2({-10, -11});
    // -10 is a lobe, but -11 drops only 1 dB further, so only first_ is written.
    EXPECT_EQ(ReadSpecSideLobePwr1(&first_, &second_), 1);
    EXPECT_EQ(first_, -1000);
    EXPECT_EQ(second_, 7);
}

TEST_F(MelvoxSideLobes, StepsFailOnABadReply)
{
    analyzer_.answer("CALC1:DELT2:X?;Y?", {Response::reply("11000000;-10"), Response::reply("garbage")});
    EXPECT_EQ(ReadSpecSideLobePwr1(&first_, &second_), 0);
    // 12 lines: no step follows the garbage reply to the second query, yet write mode is still
    // restored.
    EXPECT_EQ(analyzerLines_.next(12).back(), kBackToWriteMode.front());

    analyzer_.answer("CALC1:DELT2:X?;Y?", {Response::reply("11000000;-10"), Response::hangUp()});
    EXPECT_EQ(ReadSpecSideLobePwr1(&first_, &second_), 0);
}

TEST_F(MelvoxSideLobes, StepsFailWithoutCarrier)
{
    analyzer_.answer("CALC1:MARK1:X?;Y?", Response::reply("2437000000;-50"));
    EXPECT_EQ(ReadSpecSideLobePwr1(&first_, &second_), 0);
    // 8 lines: a carrier at -50 dBm ends the call before delta marker 2 is switched on.
    EXPECT_EQ(analyzerLines_.next(8), concat({kStepSetUpLines, kMarker1Query, kBackToWriteMode}));
    EXPECT_EQ(first_, 7);
}

} // namespace
} // namespace melvoxtest
