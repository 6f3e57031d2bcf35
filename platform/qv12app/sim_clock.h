#pragma once

// The library's time in milliseconds: the monotonic clock, until a test takes
// over with a simulated time.

#include <cstdint>

namespace qv {

class SimClock {
public:
    int64_t nowMs() const;
    void setMs(int64_t ms);
    void advanceMs(int64_t ms);

private:
    bool simulated_ = false;
    int64_t simulatedMs_ = 0;
};

} // namespace qv
