#include "tests/instruments/melvox_fixture.h"

#include <chrono>
#include <functional>

namespace melvoxtest {
namespace {

class MelvoxPauses : public MelvoxTest {};

// The tests run every pause at 2 % of its length; a sequence can never take
// less than the sum of its pauses.
TEST_F(MelvoxPauses, EverySequenceTakesAtLeastItsPauses)
{
    // Marker 1 finds the carrier, then (in the spurious sweep's second band) nothing.
    analyzer_.answer("CALC1:MARK1:X?;Y?",
                     {Response::reply("2437000000;-10"), Response::reply("2437000000;-10"),
                      Response::reply("2437000000;-10"), Response::reply("2437000000;-10"),
                      Response::reply("5000000000;-50")});
    analyzer_.answer("CALC1:MARK2:X?;Y?", Response::reply("2437000000;-50"));
    analyzer_.answer("CALC1:MARK3:X?;Y?", Response::reply("2437000000;-50"));
    for (int delta : {3, 4})
        analyzer_.answer("CALC1:DELT" + std::to_string(delta) + ":X?;Y?", Response::reply("11000000;-30"));
    int first = 0;
    int second = 0;
    struct Case {
        const char* name;
        std::function<int()> call;
        int expected;
        int pausesMs;
    };
    const Case cases[] = {
        {"ReadSpecCarrierFrq", ReadSpecCarrierFrq, 2437, 700 + 20 + 650},
        {"ReadSpecSideLobePwr", [&] { return ReadSpecSideLobePwr(&first, &second); }, 1, 350 + 300 + 4 * 20 + 650},
        // Two lobes found at the first two peaks.
        {"ReadSpecSideLobePwr1", [&] { return ReadSpecSideLobePwr1(&first, &second); }, 1, 150 + 400 + 20 + 20 + 2 * 20},
        {"StartSpurSweetTest", StartSpurSweetTest, 1, 700 + 3 * 20 + 650 + 800 + 1000 + 3 * 20 + 650},
    };
    // Delta 2 for the three-marker read, then two lobes at once for the stepping one.
    analyzer_.answer("CALC1:DELT2:X?;Y?", {Response::reply("11000000;-30"), Response::reply("11000000;-10"),
                                           Response::reply("11000000;-30")});
    for (const Case& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(c.call(), c.expected) << c.name;
        const std::chrono::duration<double, std::milli> taken = std::chrono::steady_clock::now() - start;
        EXPECT_GE(taken.count(), c.pausesMs * 0.02) << c.name;
    }
}

} // namespace
} // namespace melvoxtest
