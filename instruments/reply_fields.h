#pragma once

// Numbers in instrument replies. Replies come from the network: anything that
// is not a finite decimal number (NaN, infinity, SCPI's 9.9E37 and 9.91E37
// stand-ins for them, garbage) reads as nothing.

#include <optional>
#include <string_view>

namespace melvox {

struct MarkerReading {
    double frequencyHz;
    double level; // dBm, or dB for a delta marker
};

std::optional<double> parseNumber(std::string_view text);
// "X;Y", the first two ";"-separated fields, both numbers; later fields are
// not read.
std::optional<MarkerReading> parseMarkerReply(std::string_view text);

} // namespace melvox
