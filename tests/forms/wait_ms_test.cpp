/*
 * Tests waitMs against VirtualClock, which keeps the time of day as float seconds since midnight,
 * wrapping at 86400, beside elapsed and tick counts in ms. waitMs must work from that coarse
 * reading, carry on across midnight, and return once the clock has moved. A last test checks
 * RealClock against the real time of day and a real sleep.
 */
#include "platform/forms/clock.h"

#include <gtest/gtest.h>

namespace forms {
namespace {

constexpr double kNoon = 12 * 3600.0;

TEST(WaitMs, WaitsTheTimeOnTheVirtualClock)
{
    struct Case {
        double startSeconds;
        int32_t ms;
        uint64_t minElapsedMs;
        uint64_t maxElapsedMs; // the single-precision clock reads in steps of a few ms
    };
    // At noon a float second count of 43200 has a step of 2^-8 s, about 3.9 ms, so the upper bound
    // allows 15 ms. At 1.0 s the step is tiny, so 252 ms is enough.
    const Case cases[] = {
        {kNoon, 1500, 1500, 1515},
        {kNoon, 10000, 10000, 10015},
        {1.0, 250, 250, 252},
        {kNoon, 0, 1, 10},   // returns once the clock has moved
        {kNoon, -100, 0, 0}, // already over
    };
    for (const Case& c : cases) {
        VirtualClock clock(c.startSeconds);
        waitMs(clock, c.ms);
        EXPECT_GE(clock.elapsedMs(), c.minElapsedMs) << c.startSeconds << " + " << c.ms << " ms";
        EXPECT_LE(clock.elapsedMs(), c.maxElapsedMs) << c.startSeconds << " + " << c.ms << " ms";
    }
}

TEST(WaitMs, GoesOnAcrossMidnight)
{
    // 86399.5 s plus 1000 ms wraps past 86400 to 0.5 s.
    VirtualClock clock(86399.5); // 23:59:59.5
    waitMs(clock, 1000);
    EXPECT_GE(clock.elapsedMs(), 1000u);
    EXPECT_LE(clock.elapsedMs(), 1015u);
    EXPECT_GT(clock.secondsSinceMidnight(), 0.5f);
    EXPECT_LT(clock.secondsSinceMidnight(), 0.52f);
}

TEST(VirtualClock, WrapsAtMidnightAndCountsTicks)
{
    VirtualClock clock(86399.0);
    EXPECT_FLOAT_EQ(clock.secondsSinceMidnight(), 86399.0f);
    // 86399 + 1.5 = 86400.5, which wraps to 0.5.
    clock.advanceMs(1500);
    EXPECT_FLOAT_EQ(clock.secondsSinceMidnight(), 0.5f);
    clock.sleepMs(250);
    // The tick count includes both advanceMs and sleepMs: 1500 + 250 = 1750.
    EXPECT_EQ(clock.tickCountMs(), 1750u);
    EXPECT_EQ(clock.elapsedMs(), 1750u);
}

TEST(RealClock, ReadsTheTimeOfDayAndReallySleeps)
{
    RealClock clock;
    const float now = clock.secondsSinceMidnight();
    EXPECT_GE(now, 0.0f);
    EXPECT_LT(now, 86401.0f);

    const uint32_t before = clock.tickCountMs();
    clock.sleepMs(20);
    // The unsigned subtraction still gives the right difference if the tick count wraps between
    // the two reads.
    EXPECT_GE(clock.tickCountMs() - before, 20u);
}

} // namespace
} // namespace forms
