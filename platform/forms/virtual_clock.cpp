/*
 * Keeps time that moves only when advanceMs is called. The time of day is the start plus the
 * elapsed time, wrapped at 86400 s, and onAdvance is told of each step.
 */
#include "platform/forms/clock.h"

#include <cmath>

namespace forms {

VirtualClock::VirtualClock(double startSecondsSinceMidnight)
    : startSeconds_(startSecondsSinceMidnight)
{
}

float VirtualClock::secondsSinceMidnight()
{
    return static_cast<float>(std::fmod(startSeconds_ + elapsedMs_ / 1000.0, 86400.0));
}

uint32_t VirtualClock::tickCountMs()
{
    return static_cast<uint32_t>(elapsedMs_);
}

void VirtualClock::advanceMs(uint64_t ms)
{
    elapsedMs_ += ms;
    if (onAdvance)
        onAdvance(ms);
}

} // namespace forms
