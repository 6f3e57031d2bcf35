// The power meter's reading.

#include "instruments/melvox.h"

#include "instruments/instrument_bus.h"
#include "instruments/reply_fields.h"
#include "instruments/rounding.h"

#include <cstdio>

using namespace melvox;

namespace {

constexpr int kFailure = 0;

} // namespace

int ReadPowerMeter()
{
    sendCommand("MEAS2? DEF,DEF,(@1)\n");
    const std::string_view reply = readReply();
    std::printf("Data read: %.*s\n", static_cast<int>(reply.size()), reply.data());
    std::fflush(stdout);
    if (lastBusCallFailed())
        return kFailure;
    const auto power = parseNumber(reply);
    return power ? roundToInt(*power * 100).value_or(kFailure) : kFailure;
}

int VBReadPowerMeter() { return ReadPowerMeter(); }
