/*
 * Scrambles and unscrambles stored passwords with one shared loop, shiftEach. It restarts the
 * generator from the fixed key's seed on each call, drops characters outside 33 to 126 without
 * drawing, and shifts each kept character by the next draw in a 94-character cycle.
 */
#include "security/password_scrambler.h"

#include "platform/forms/random_generator.h"

#include <cmath>

namespace security {

namespace {

// Built in and never changed: a file written under another key would read
// back as other passwords, without a sign.
constexpr std::string_view kScramblerKey = "TesselDot1X";

constexpr int kFirstKept = 33;
constexpr int kLastKept = 126;
constexpr int kShiftModulus = 94;

template <typename Shift>
std::string shiftEach(std::string_view text, Shift shift)
{
    forms::RandomGenerator generator;
    generator.draw(-1.0f);
    generator.seed(seedFromKey(kScramblerKey));
    std::string out;
    for (const char character : text) {
        const int code = static_cast<unsigned char>(character);
        if (code < kFirstKept || code > kLastKept)
            continue;
        // Example: offset 10 with r 90 stores (10 + 90) % 94 = 6, code 39; reading back gives (6 -
        // 90) % 94 = -84, plus 94, which is 10.
        const int r = static_cast<int>(std::floor(static_cast<double>(generator.draw(1.0f)) * 95.0));
        out.push_back(static_cast<char>(shift(code - kFirstKept, r) + kFirstKept));
    }
    return out;
}

} // namespace

int32_t seedFromKey(std::string_view key)
{
    int32_t s = 0;
    int a = 0;
    int b = 0;
    for (const char character : key) {
        const int32_t c = static_cast<unsigned char>(character);
        // Shifts stay below 23, so with bytes under 256 no bit passes bit 30; the first character,
        // shifted by 0 twice, cancels itself.
        s ^= c << a;
        s ^= c << b;
        a = (a + 7) % 19;
        b = (b + 13) % 23;
    }
    return s;
}

std::string scramblePassword(std::string_view password)
{
    return shiftEach(password, [](int offset, int r) { return (offset + r) % kShiftModulus; });
}

std::string unscramblePassword(std::string_view stored)
{
    return shiftEach(stored, [](int offset, int r) {
        const int d = (offset - r) % kShiftModulus;
        return d < 0 ? d + kShiftModulus : d;
    });
}

} // namespace security
