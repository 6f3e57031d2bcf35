// The typed entry points of the packet test library: rate, preamble, restart.

#include "platform/qv12app/qv12app.h"

#include "platform/qv12app/export_helpers.h"

using namespace qv;

namespace {

// Driver preamble modes: 1 long, 2 short, 3 automatic.
constexpr int32_t kLongPreamble = 1;
constexpr int32_t kShortPreamble = 2;

} // namespace

int32_t QueryWL_TxRateControl(WLAdapterInfo* info)
{
    return queryField("QueryWL_TxRateControl", info, &AdapterSettings::txRateMask);
}

int32_t SetWL_TxRateControl(WLAdapterInfo* info, int32_t rateMask)
{
    // Stores into the same mask as VBSetWLTxRateControl, with the same 1 to 15 range.
    return setInRange("SetWL_TxRateControl", info, rateMask, 1, 15, &AdapterSettings::txRateMask);
}

// 1 short, 2 long, 3 automatic.
int32_t QueryWL_PreambleMode(WLAdapterInfo* info)
{
    // Swaps the driver's 1 and 2: a stored 2 (short) answers 1, a stored 1 (long) answers 2, and 3
    // or anything else passes through.
    return queryValue("QueryWL_PreambleMode", info, [](const AdapterCall& call) {
        switch (call.adapter.settings.preamble) {
        case kShortPreamble:
            return 1;
        case kLongPreamble:
            return 2;
        default:
            return call.adapter.settings.preamble;
        }
    });
}

int32_t SetWL_PreambleMode(WLAdapterInfo* info, int32_t shortPreamble)
{
    return onAdapter("SetWL_PreambleMode", info, {std::to_string(shortPreamble)}, [&](AdapterCall& call) {
        // Only 0 (long) and 1 (short) are taken, so automatic cannot be chosen here.
        if (shortPreamble != 0 && shortPreamble != 1)
            return -1;
        call.adapter.settings.preamble = shortPreamble == 1 ? kShortPreamble : kLongPreamble;
        return 0;
    });
}

int32_t SetWL_RestartNIC(WLAdapterInfo* info)
{
    return onAdapter("SetWL_RestartNIC", info, {}, [](AdapterCall& call) {
        // Same as VBSetWLRestartNIC, under this library's name in the log.
        restartLink(call.adapter, call.world);
        return 0;
    });
}
