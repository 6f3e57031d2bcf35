/*
 * Steps a 24-bit state and turns it into a draw; draw chooses between reset, repeat and step, and
 * seed changes the state the next step starts from.
 */
#include "platform/forms/random_generator.h"

#include <bit>

namespace forms {

namespace {

constexpr uint32_t kMultiplier = 1140671485u;
constexpr uint32_t kIncrement = 12820163u;
constexpr uint32_t kStateMask = 0xFFFFFFu;
constexpr float kStateRange = 16777216.0f; // 2^24: every state is exact in a float

} // namespace

float RandomGenerator::next()
{
    // The mask keeps the state below 2^24, so every draw is at least 0 and below 1.
    state_ = (state_ * kMultiplier + kIncrement) & kStateMask;
    last_ = static_cast<float>(state_) / kStateRange;
    return last_;
}

float RandomGenerator::draw(float argument)
{
    if (argument < 0.0f) {
        const uint32_t bits = std::bit_cast<uint32_t>(argument);
        state_ = (bits + (bits >> 24)) & kStateMask;
        return next();
    }
    if (argument == 0.0f)
        return last_;
    return next();
}

void RandomGenerator::seed(int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    state_ = (state_ ^ bits ^ (bits >> 24)) & kStateMask;
}

} // namespace forms
