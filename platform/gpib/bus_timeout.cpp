/*
 * Maps ibdev timeout codes to durations through a fixed table, lets a test variable shorten any
 * limit, and turns a limit into a Deadline whose remaining time feeds poll().
 */
#include "platform/gpib/bus_timeout.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace gpib {

using std::chrono::microseconds;

std::optional<microseconds> timeoutOfCode(int code)
{
    static constexpr std::array<long long, 18> kMicroseconds = {
        0,       10,       30,        100,        300,         1'000,        3'000,        10'000,        30'000,
        100'000, 300'000, 1'000'000, 3'000'000, 10'000'000, 30'000'000, 100'000'000, 300'000'000, 1'000'000'000,
    };
    // Codes outside 0..17 give no value, and openDevice then fails with EARG.
    if (code < 0 || code >= static_cast<int>(kMicroseconds.size()))
        return std::nullopt;
    return microseconds(kMicroseconds[static_cast<std::size_t>(code)]);
}

microseconds applyTestTimeoutCap(microseconds limit)
{
    const char* text = std::getenv("GPIB_TEST_TIMEOUT_CAP_MS");
    if (!text)
        return limit;
    long capMs = 0;
    const char* end = text + std::strlen(text);
    auto [stop, ec] = std::from_chars(text, end, capMs);
    if (ec != std::errc() || stop != end || capMs <= 0)
        return limit;
    const microseconds cap = std::chrono::milliseconds(capMs);
    // With a cap of 500 ms, a 10 s limit (code 13) becomes 500 ms, no limit (0) becomes 500 ms,
    // and 100 ms stays 100 ms.
    return (limit.count() == 0 || limit > cap) ? cap : limit;
}

Deadline::Deadline(microseconds limit)
{
    // A limit of 0 leaves end_ empty, which pollTimeoutMs reports as -1, an unbounded poll.
    if (limit.count() > 0)
        end_ = std::chrono::steady_clock::now() + limit;
}

int Deadline::pollTimeoutMs() const
{
    if (!end_)
        return -1;
    // Rounding up makes 0.4 ms left wait 1 ms instead of returning 0 early.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*end_ - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

} // namespace gpib
