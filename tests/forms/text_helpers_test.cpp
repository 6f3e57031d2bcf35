/*
 * Tests the forms text helpers, which turn text and doubles into numbers that saturate rather than
 * overflow, cut or pad text to a fixed length, trim only spaces, and upper-case only ASCII
 * letters. Each test runs a table of cases and prints the input when one fails.
 */
#include "platform/forms/text_helpers.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace forms {
namespace {

// These are the int32 limits that the saturating helpers must clamp to.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(TextHelpers, RoundHalfEven)
{
    // Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. 2147483647.5 ties to
    // 2147483648, one past the int32 maximum, and clamps to kMax. -2147483648.5 ties to
    // -2147483648, which is exactly kMin. NaN gives 0.
    const struct {
        double value;
        int32_t expected;
    } cases[] = {
        {2.5, 2},   {3.5, 4},    {-2.5, -2}, {-3.5, -4}, {0.5, 0},          {1.5, 2},
        {2.4, 2},   {2.6, 3},    {-2.6, -3}, {0.0, 0},   {-0.4, 0},         {99.5, 100},
        {1e12, kMax}, {-1e12, kMin}, {2147483647.5, kMax}, {-2147483648.5, kMin},
        {std::numeric_limits<double>::infinity(), kMax},
        {-std::numeric_limits<double>::infinity(), kMin},
        {std::nan(""), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(roundHalfEven(c.value), c.expected) << c.value;
}

TEST(TextHelpers, LeadingNumber)
{
    // Only spaces are skipped before the sign: "\t5" and "- 7" give 0. Digits stop at the first
    // non-digit, so "  12 34" gives 12. Values out of range saturate, and text with no number
    // gives 0.
    const struct {
        const char* text;
        int32_t expected;
    } cases[] = {
        {" 3", 3},          {"2305", 2305},      {"", 0},
        {"   ", 0},         {"abc", 0},          {"-7x", -7},
        {"+12", 12},        {"  12 34", 12},     {"- 7", 0},
        {"\t5", 0},         {"007", 7},          {"2147483647", kMax},
        {"2147483648", kMax}, {"99999999999999999999999", kMax},
        {"-2147483648", kMin}, {"-99999999999999999999999", kMin},
    };
    for (const auto& c : cases)
        EXPECT_EQ(leadingNumber(c.text), c.expected) << '"' << c.text << '"';
}

TEST(TextHelpers, LeadingNumber64SaturatesAtTheInt64Range)
{
    constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();
    // 4294967296 is 2^32, beyond int32 but well within int64. The 64-bit limits saturate the same
    // way as the 32-bit ones.
    const struct {
        const char* text;
        int64_t expected;
    } cases[] = {
        {"4294967296", 4294967296},         {"-2147483649", -2147483649},  {" +42x", 42},
        {"9223372036854775807", kMax64},    {"9223372036854775808", kMax64}, {"9999999999999999999", kMax64},
        {"-9223372036854775808", kMin64},   {"-99999999999999999999", kMin64}, {"x1", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(leadingNumber64(c.text), c.expected) << '"' << c.text << '"';
}

TEST(TextHelpers, FixedTextCutsOrPads)
{
    // Text is cut to length, or padded with spaces up to it. Length 0 gives an empty result.
    const struct {
        const char* text;
        std::size_t length;
        const char* expected;
    } cases[] = {
        {"Default", 4, "Defa"}, {"ab", 5, "ab   "}, {"", 3, "   "},
        {"exact", 5, "exact"},  {"x", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fixedText(c.text, c.length), c.expected) << '"' << c.text << "\" " << c.length;
}

TEST(TextHelpers, TrimBlanksTouchesOnlyBlanks)
{
    using namespace std::string_literals;
    // Only the space character is trimmed; tabs and NUL stay. The s suffix keeps the embedded NUL
    // inside "ab\0 ".
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"  a b  ", "a b"},   {"\tkey\t", "\tkey\t"}, {" \t x", "\t x"},
        {"     ", ""},        {"", ""},               {"ab\0 "s, "ab\0"s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(trimBlanks(c.text), c.expected) << '"' << c.text << '"';
}

TEST(TextHelpers, ToUpperAsciiLeavesOtherBytes)
{
    // Only a to z change. The byte 0xe9 and punctuation such as '{' and '&' pass through
    // unchanged.
    EXPECT_EQ(toUpperAscii("usb\\vid_0b3b&pid_1601"), "USB\\VID_0B3B&PID_1601");
    EXPECT_EQ(toUpperAscii("caf\xe9 z{"), "CAF\xe9 Z{");
}

} // namespace
} // namespace forms
