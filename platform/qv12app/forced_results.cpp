/*
 * Keeps, per export name, a result to hand back and how many calls it lasts; force installs,
 * replaces or with zero calls removes an entry, and take uses one up.
 */
#include "platform/qv12app/forced_results.h"

namespace qv {

void ForcedResults::force(std::string functionName, int32_t result, int32_t calls)
{
    if (calls == 0) {
        forced_.erase(functionName);
        return;
    }
    forced_[std::move(functionName)] = Forced{result, calls};
}

std::optional<int32_t> ForcedResults::take(std::string_view functionName)
{
    const auto it = forced_.find(functionName);
    if (it == forced_.end())
        return std::nullopt;
    const int32_t result = it->second.result;
    if (it->second.callsLeft > 0 && --it->second.callsLeft == 0)
        forced_.erase(it);
    return result;
}

} // namespace qv
