/*
 * String and number helpers: fixed-width text, blank trimming, rounding half to even, reading a
 * leading integer and ASCII upper-casing.
 */
#include "platform/forms/text_helpers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace forms {

namespace {

constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

} // namespace

std::string fixedText(std::string_view text, std::size_t length)
{
    // Cuts or pads with blanks to exactly length: abc at 5 gives abc and two blanks.
    std::string fixed(text.substr(0, length));
    fixed.resize(length, ' ');
    return fixed;
}

std::string trimBlanks(std::string_view text)
{
    // Only spaces count as blanks; tabs are kept.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

int32_t roundHalfEven(double value)
{
    // NaN gives 0; values beyond the int32 range clamp to its ends.
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<double>(kInt32Min))
        return static_cast<int32_t>(kInt32Min);
    if (value >= static_cast<double>(kInt32Max))
        return static_cast<int32_t>(kInt32Max);

    double rounded = std::floor(value);
    const double fraction = value - rounded;
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 floors to -3, which is
    // odd, so it gives -2.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0.0))
        rounded += 1.0;
    return static_cast<int32_t>(rounded);
}

int64_t leadingNumber64(std::string_view text)
{
    std::size_t pos = text.find_first_not_of(' ');
    if (pos == std::string_view::npos)
        return 0;

    // Example: blanks then -12ab gives -12; a sign with no digits gives 0.
    const bool negative = text[pos] == '-';
    if (text[pos] == '-' || text[pos] == '+')
        ++pos;

    // Accumulated as a magnitude and capped at the int64 range's, so no length
    // of digits can overflow.
    constexpr uint64_t kCap = uint64_t(std::numeric_limits<int64_t>::max()) + 1;
    uint64_t magnitude = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        const uint64_t digit = uint64_t(text[pos] - '0');
        magnitude = magnitude > (kCap - digit) / 10 ? kCap : magnitude * 10 + digit;
    }
    if (negative)
        return magnitude == kCap ? std::numeric_limits<int64_t>::min() : -int64_t(magnitude);
    return magnitude >= kCap ? std::numeric_limits<int64_t>::max() : int64_t(magnitude);
}

int32_t leadingNumber(std::string_view text)
{
    // Read at 64 bits then clamped, so 3000000000 gives the int32 maximum instead of wrapping.
    return static_cast<int32_t>(std::clamp(leadingNumber64(text), kInt32Min, kInt32Max));
}

std::string toUpperAscii(std::string_view text)
{
    std::string upper(text);
    // Only a to z change; every other byte passes through unchanged.
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

} // namespace forms
