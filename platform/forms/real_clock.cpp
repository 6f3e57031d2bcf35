/*
 * Reads the host's clocks and sleeps for real, behind the Clock interface.
 */
#include "platform/forms/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace forms {

float RealClock::secondsSinceMidnight()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    // Local time fields plus the nanosecond fraction: 01:02:03.5 gives 3723.5; late in the day the
    // float keeps steps of about 1/128 second.
    const int wholeSeconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    return static_cast<float>(wholeSeconds + now.tv_nsec / 1e9);
}

uint32_t RealClock::tickCountMs()
{
    const auto sinceBoot = std::chrono::steady_clock::now().time_since_epoch();
    // Wraps after 49.7 days, as a 32-bit tick count does.
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceBoot).count());
}

void RealClock::sleepMs(uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace forms
