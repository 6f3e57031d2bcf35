#pragma once

// Results a test imposes on the next calls of an export, by the export's name.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class ForcedResults {
public:
    // calls < 0: every call until cleared.
    void force(std::string functionName, int32_t result, int32_t calls);
    // The forced result for this call of the function, if any (uses one up).
    std::optional<int32_t> take(std::string_view functionName);
    void clear() { forced_.clear(); }

private:
    struct Forced {
        int32_t result;
        int32_t callsLeft; // < 0: unlimited
    };
    std::map<std::string, Forced, std::less<>> forced_;
};

} // namespace qv
