// The power meter's reading.

#include "instruments/melvox.h"

#include "instruments/instrument_bus.h"
#include "instruments/reply_fields.h"
#include "instruments/rounding.h"

#include <cstdio>
#include <string>

using namespace melvox;

namespace {

constexpr int kFailure = 0;

// The reply as the caller's terminal may show it: bytes outside printable
// ASCII (control characters, escape sequences, NUL) as \xNN.
std::string shownOnTerminal(std::string_view reply)
{
    std::string shown;
    for (const char c : reply) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte <= 0x7E) {
            shown += c;
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            shown += escape;
        }
    }
    return shown;
}

} // namespace

int ReadPowerMeter()
{
    sendCommand("MEAS2? DEF,DEF,(@1)\n");
    const std::string_view reply = readReply();
    std::printf("Data read: %s\n", shownOnTerminal(reply).c_str());
    std::fflush(stdout);
    if (lastBusCallFailed())
        return kFailure;
    const auto power = parseNumber(reply);
    return power ? roundToInt(*power * 100).value_or(kFailure) : kFailure;
}

int VBReadPowerMeter() { return ReadPowerMeter(); }
