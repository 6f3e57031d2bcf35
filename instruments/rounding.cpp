#include "instruments/rounding.h"

#include "instruments/melvox.h"

#include <climits>
#include <cmath>

namespace melvox {

double roundHalfAway(double x)
{
    return std::round(x);
}

std::optional<int> roundToInt(double x)
{
    const double rounded = roundHalfAway(x);
    if (!std::isfinite(rounded) || rounded < INT_MIN || rounded > INT_MAX)
        return std::nullopt;
    return static_cast<int>(rounded);
}

// The export: the library's own code calls roundHalfAway and never this symbol.
double round(double x)
{
    return roundHalfAway(x);
}

} // namespace melvox
