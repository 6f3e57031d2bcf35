/*
 * Decides which of the adapters the library lists the program will drive. Each listed adapter's
 * registered MatchingDeviceId is upper-cased and compared with the identifiers read from
 * QVConfig.ini, and the matches are recorded in gAdapterMap in list order.
 */
#include "core/adapter_acceptance.h"

#include "core/adapter_lists.h"
#include "core/registry_paths.h"
#include "platform/forms/text_helpers.h"

#include <algorithm>

void acceptAdapters(ProgramContext& program)
{
    ProgramState& state = program.state;
    // The library may report more adapters than the list holds; only the listed ones count.
    const int listed = std::clamp(createAdapterList(program.adapters, state.gAdapterList), 0, kAdapterListSize);
    state.gAdapterMap(kAdapterMapListed) = static_cast<int16_t>(listed);

    int16_t accepted = 0;
    // gAdapterList is 1-based, so i runs from 1 to listed. The inner break counts an adapter once
    // even when its identifier appears twice in the list read from the file.
    for (int i = 1; i <= listed; ++i) {
        const bool windows9x = QV_CALL(program.adapters, VBQueryWLIsWindows95) == 1;
        const std::string deviceId = forms::toUpperAscii(
            program.registry.regRead(regpath::matchingDeviceIdPath(windows9x, state.gAdapterList(i))));
        // Identifiers sit at 1 to gDeviceIdNext - 1. With none read, no adapter is accepted and
        // entry 22 ends as 0.
        for (int j = 1; j < state.gDeviceIdNext; ++j) {
            if (deviceId == state.gDeviceIdList(j)) {
                ++accepted;
                state.gAdapterMap(accepted) = static_cast<int16_t>(i);
                state.gAdapterMap(accepted + 10) = static_cast<int16_t>(i);
                break;
            }
        }
    }
    state.gAdapterMap(kAdapterMapAccepted) = accepted;
}
