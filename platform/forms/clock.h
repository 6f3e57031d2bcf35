#pragma once

// Time as the program sees it: the runtime clock (seconds since midnight, single
// precision, as the busy waits read it), a millisecond tick count, and sleeping.
// The real clock sleeps for real; the virtual clock only moves its own time, so
// tests wait for nothing.

#include <cstdint>
#include <functional>

namespace forms {

class Clock {
public:
    virtual ~Clock() = default;
    virtual float secondsSinceMidnight() = 0;
    virtual uint32_t tickCountMs() = 0;
    // Blocks the caller (no event processing) for ms milliseconds.
    virtual void sleepMs(uint32_t ms) = 0;
};

class RealClock : public Clock {
public:
    float secondsSinceMidnight() override;
    uint32_t tickCountMs() override;
    void sleepMs(uint32_t ms) override;
};

class VirtualClock : public Clock {
public:
    explicit VirtualClock(double startSecondsSinceMidnight = 12 * 3600.0);
    float secondsSinceMidnight() override;
    uint32_t tickCountMs() override;
    void sleepMs(uint32_t ms) override { advanceMs(ms); }
    void advanceMs(uint64_t ms);
    // Total virtual time slept or advanced so far.
    uint64_t elapsedMs() const { return elapsedMs_; }
    // Told of every advance, so a simulated library's own time can keep pace.
    std::function<void(uint64_t ms)> onAdvance;

private:
    double startSeconds_;
    uint64_t elapsedMs_ = 0;
};

// Waits ms milliseconds on the clock's time of day, going on across midnight.
// Sleeps in short steps instead of spinning; handles no events while it waits,
// but first paints the windows as they now are and shows the busy pointer for
// the wait (BusyDisplay).
void waitMs(Clock& clock, int32_t ms);

} // namespace forms
