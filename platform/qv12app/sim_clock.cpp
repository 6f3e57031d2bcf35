/*
 * Reports the monotonic clock's milliseconds until setMs or advanceMs switches it for good to a
 * stored time; advancing before that starts from the real reading.
 */
#include "platform/qv12app/sim_clock.h"

#include <chrono>

namespace qv {

int64_t SimClock::nowMs() const
{
    if (simulated_)
        return simulatedMs_;
    const auto sinceBoot = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(sinceBoot).count();
}

void SimClock::setMs(int64_t ms)
{
    simulated_ = true;
    simulatedMs_ = ms;
}

void SimClock::advanceMs(int64_t ms)
{
    setMs(nowMs() + ms);
}

} // namespace qv
