#pragma once

// The forms runtime's random-number generator (Rnd and Randomize): a 24-bit
// linear congruential generator whose draws are single-precision values of at
// least 0 and below 1. Stored passwords depend on its exact sequence, so the
// constants and the reset and seeding rules below must never change.

#include <cstdint>

namespace forms {

class RandomGenerator {
public:
    // Rnd: a negative argument resets the state from the argument's bit pattern
    // (the same argument always gives the same sequence) and returns the next
    // draw; 0 returns the last draw again; a positive argument returns the next draw.
    float draw(float argument);

    // Randomize with a number: mixes the seed into the current state.
    void seed(int32_t value);

private:
    float next();

    uint32_t state_ = 0x50000; // the runtime's state at program start
    float last_ = 0.0f;
};

} // namespace forms
