/*
 * Turns reply text into numbers. A single field is trimmed of blanks, loses at most one leading
 * plus, and must parse whole. A marker reply is split at its semicolons into two such fields, and
 * if either fails, the whole reply fails.
 */
#include "instruments/reply_fields.h"

#include <charconv>
#include <cmath>

namespace melvox {
namespace {

// SCPI sends 9.9E37 for infinity and 9.91E37 for "not a number".
constexpr double kScpiInfinity = 9.9e37;

std::string_view trimBlanks(std::string_view text)
{
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::optional<double> parseNumber(std::string_view text)
{
    text = trimBlanks(text);
    // from_chars accepts no plus sign, so one is dropped here; a second sign after it, as in
    // "+-3", is refused.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('+') || text.starts_with('-'))
            return std::nullopt;
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // A partial parse such as "3.5dBm", an out-of-range exponent, or a magnitude at or above the
    // SCPI infinity code (so 9.91E37 too) gives nothing.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)
        || std::fabs(value) >= kScpiInfinity)
        return std::nullopt;
    return value;
}

std::optional<MarkerReading> parseMarkerReply(std::string_view text)
{
    const auto separator = text.find(';');
    if (separator == std::string_view::npos)
        return std::nullopt;
    // Only the first two fields count: an analyzer may append more.
    const std::string_view rest = text.substr(separator + 1);
    const auto frequency = parseNumber(text.substr(0, separator));
    const auto level = parseNumber(rest.substr(0, rest.find(';')));
    if (!frequency || !level)
        return std::nullopt;
    return MarkerReading{*frequency, *level};
}

} // namespace melvox
