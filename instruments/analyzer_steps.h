#pragma once

// Building blocks of the spectrum analyzer's sequences.

#include "instruments/reply_fields.h"

#include <initializer_list>
#include <optional>
#include <string_view>

namespace melvox {

// Levels at or above this show that the carrier is there.
constexpr double kCarrierPresentDbm = -35.0;

// One command line and the pause that follows it (0: none).
struct Step {
    std::string_view line;
    int pauseAfterMs = 0;
};

void runSteps(std::initializer_list<Step> steps);
// Sends the marker's query line and reads its answer; nothing when the read
// failed or the reply does not hold two numbers.
std::optional<MarkerReading> readMarker(std::string_view queryLine);
void backToWriteMode();
bool carrierPresent(const std::optional<MarkerReading>& marker);

} // namespace melvox
