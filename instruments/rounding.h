#pragma once

#include <optional>

namespace melvox {

// The nearest whole number, halves away from zero (2.5 gives 3, -2.5 gives -3).
double roundHalfAway(double x);
// The same as an int; nothing when x is not finite or the result is outside int.
std::optional<int> roundToInt(double x);

} // namespace melvox
