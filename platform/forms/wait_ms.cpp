#include "platform/forms/clock.h"

#include "platform/forms/busy_display.h"

#include <algorithm>
#include <cmath>

namespace forms {

void waitMs(Clock& clock, int32_t ms)
{
    constexpr float kSecondsPerDay = 86400.0f;
    constexpr float kLongestStepMs = 10.0f;

    const BusyDisplay display;
    const auto seconds = static_cast<float>(ms / 1000.0);
    float start = clock.secondsSinceMidnight();
    for (;;) {
        const float now = clock.secondsSinceMidnight();
        const float waited = now - start;
        if (waited > seconds)
            return;
        if (start > now) { // the clock went past midnight
            start -= kSecondsPerDay;
            continue;
        }
        // Short steps keep the wait about as exact as the clock it reads.
        const float stepMs = std::clamp(std::ceil((seconds - waited) * 1000.0f), 1.0f, kLongestStepMs);
        clock.sleepMs(static_cast<uint32_t>(stepMs));
    }
}

} // namespace forms
