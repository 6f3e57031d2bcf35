#pragma once

// Timeout codes of ibdev and the time limit of one bus transfer.

#include <chrono>
#include <optional>

namespace gpib {

// 0 means no limit; codes run 1: 10 us, 2: 30 us, 3: 100 us, ... 13: 10 s, ... 17: 1000 s.
std::optional<std::chrono::microseconds> timeoutOfCode(int code);

// Test-only: GPIB_TEST_TIMEOUT_CAP_MS, when set to a positive number of
// milliseconds, caps every time limit (including "no limit"), so tests of
// silent instruments need not wait 10 s. Read at each ibdev.
std::chrono::microseconds applyTestTimeoutCap(std::chrono::microseconds limit);

// A point in time after which a transfer gives up; a limit of 0 never passes.
class Deadline {
public:
    explicit Deadline(std::chrono::microseconds limit);
    // The time left for poll(): -1 without a limit, else milliseconds rounded up.
    int pollTimeoutMs() const;

private:
    std::optional<std::chrono::steady_clock::time_point> end_;
};

} // namespace gpib
