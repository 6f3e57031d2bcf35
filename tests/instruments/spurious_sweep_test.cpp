/*
 * Checks the spurious sweep against the simulated analyzer. The sweep covers two bands and reads
 * markers 1 to 3 in each. It returns 1 only when band 1's marker 1 shows a carrier and no other
 * marker breaks the level rules. Each marker answers its band 1 query first and its band 2 query
 * second.
 */
#include "tests/instruments/melvox_fixture.h"

namespace melvoxtest {
namespace {

const Lines kBand1Lines = {
    "DISP:TRAC:MODE\tWRIT\n", "CALC1:MARK:AOFF\n", "CALC1:MARK:PEXC 3dB\n", "FREQ:STAR 100MHZ\n",
    "FREQ:STOP 2900MHZ\n",    "BAND 1MHZ\n",       "BAND:VID 100KHZ\n",     "DISP:TRAC:MODE MAXH\n",
};
const Lines kMarkPeaks = {"CALC1:MARK1 ON\n", "CALC1:MARK2 ON\n", "CALC1:MARK3 ON\n", "DISP:TRAC:MODE AVER\n"};
const Lines kPeakQueries = {"CALC1:MARK1:X?;Y?\n", "CALC1:MARK2:X?;Y?\n", "CALC1:MARK3:X?;Y?\n"};
// Band 2 sends no excursion or bandwidth lines, and its write mode line has a space where band 1's
// has a tab.
const Lines kBand2Lines = {
    "DISP:TRAC:MODE WRIT\n", "CALC1:MARK:AOFF\n", "FREQ:STAR 2900MHZ\n", "FREQ:STOP 7500MHZ\n", "DISP:TRAC:MODE MAXH\n",
};
const Lines kBackToWriteMode = {"DISP:TRAC:MODE\tWRIT\n"};

// The replies of markers 1 to 3, first in band 1, then in band 2.
struct Sweep {
    const char* name;
    Response band1[3];
    Response band2[3];
    int expected;
};

// Shorthand for a well-formed reply in the case tables.
Response at(const char* reply)
{
    return Response::reply(reply);
}

class MelvoxSpuriousSweep : public MelvoxTest {
protected:
    void answer(const Sweep& sweep)
    {
        for (int marker = 0; marker < 3; ++marker)
            analyzer_.answer("CALC1:MARK" + std::to_string(marker + 1) + ":X?;Y?",
                             {sweep.band1[marker], sweep.band2[marker]});
    }
};

TEST_F(MelvoxSpuriousSweep, SweepsBothBandsAndPassesQuietSpectra)
{
    answer({"quiet",
            {at("2437000000;-10"), at("2437000000;-30"), at("1200000000;-50")},
            {at("4874000000;-46"), at("3000000000;-60"), at("7000000000;-45.01")},
            1});
    EXPECT_EQ(StartSpurSweetTest(), 1);
    // 28 lines: each band's set-up, peak marking and three queries, then write mode. A level of
    // -45.01 dBm in band 2 passes.
    EXPECT_EQ(analyzerLines_.next(28), concat({kBand1Lines, kMarkPeaks, kPeakQueries, kBand2Lines, kMarkPeaks,
                                               kPeakQueries, kBackToWriteMode}));
}

TEST_F(MelvoxSpuriousSweep, VerdictOfEveryCheck)
{
    const Response carrier = at("2437000000;-10");
    const Response quiet = at("1200000000;-50");
    // Band 1's marker 2 may sit on the carrier's frequency at -30 dBm. Elsewhere, -44 fails, and
    // marker 3 at exactly -45 also fails. Band 2 has no carrier exemption. A reply without a
    // level, with NAN or with garbage fails, and every case still sends all 28 lines.
    const Sweep cases[] = {
        {"band 1 marker 2 on the carrier at -30 dBm", {carrier, at("2437000000;-30"), quiet}, {quiet, quiet, quiet}, 1},
        {"band 1 marker 2 elsewhere at -44 dBm", {carrier, at("2436000000;-44"), quiet}, {quiet, quiet, quiet}, 0},
        {"band 1 marker 3 at exactly -45 dBm", {carrier, quiet, at("1000000000;-45")}, {quiet, quiet, quiet}, 0},
        {"band 1 marker 3 garbage", {carrier, quiet, at("??")}, {quiet, quiet, quiet}, 0},
        {"band 2 marker 1 at -44 dBm", {carrier, quiet, quiet}, {at("4874000000;-44"), quiet, quiet}, 0},
        {"band 2 marker 2 on the carrier's frequency", {carrier, quiet, quiet}, {quiet, at("2437000000;-30"), quiet}, 0},
        {"band 2 marker 3 without level", {carrier, quiet, quiet}, {quiet, quiet, at("7000000000")}, 0},
        {"band 2 marker 3 not a number", {carrier, quiet, quiet}, {quiet, quiet, at("7000000000;NAN")}, 0},
    };
    for (const Sweep& sweep : cases) {
        answer(sweep);
        EXPECT_EQ(StartSpurSweetTest(), sweep.expected) << sweep.name;
        EXPECT_EQ(analyzerLines_.next(28).back(), kBackToWriteMode.front()) << sweep.name;
    }
    answer(cases[0]);
    EXPECT_EQ(VBStartSpurSweetTest(), 1);
}

TEST_F(MelvoxSpuriousSweep, FailsAtOnceWithoutCarrier)
{
    const Response quiet = at("1200000000;-50");
    answer({"no carrier", {at("2437000000;-35.5"), quiet, quiet}, {quiet, quiet, quiet}, 0});
    EXPECT_EQ(StartSpurSweetTest(), 0);
    // 14 lines: a carrier at -35.5 dBm stops the sweep right after marker 1's query, before band
    // 2.
    EXPECT_EQ(analyzerLines_.next(14), concat({kBand1Lines, kMarkPeaks, {"CALC1:MARK1:X?;Y?\n"}, kBackToWriteMode}));
}

} // namespace
} // namespace melvoxtest
