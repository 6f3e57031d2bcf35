/*
 * Sends spectrum-analyzer command lines over the bus with optional pauses, reads marker replies,
 * and restores write mode. Nothing here checks the bus status; callers do.
 */
#include "instruments/analyzer_steps.h"

#include "instruments/instrument_bus.h"
#include "instruments/pauses.h"

namespace melvox {

void runSteps(std::initializer_list<Step> steps)
{
    for (const Step& step : steps) {
        sendCommand(step.line);
        if (step.pauseAfterMs > 0)
            pauseMs(step.pauseAfterMs);
    }
}

std::optional<MarkerReading> readMarker(std::string_view queryLine)
{
    sendCommand(queryLine);
    return parseMarkerReply(readReply());
}

void backToWriteMode()
{
    sendCommand("DISP:TRAC:MODE\tWRIT\n");
}

bool carrierPresent(const std::optional<MarkerReading>& marker)
{
    // An empty reading counts as no carrier; a level of exactly -35 dBm counts as present.
    return marker && marker->level >= kCarrierPresentDbm;
}

} // namespace melvox
