// The carrier's frequency and its accuracy in ppm.

#include "instruments/melvox.h"

#include "instruments/analyzer_steps.h"
#include "instruments/instrument_bus.h"
#include "instruments/pauses.h"
#include "instruments/rounding.h"

#include <cstdint>

using namespace melvox;

namespace {

constexpr int kFrequencyFailure = 0;
constexpr int kAccuracyFailure = 100;
constexpr double kHzPerMHz = 1'000'000.0;

// Marker 1 on the averaged carrier, with the analyzer back in write mode;
// nothing when a bus call failed (then it stays in its last trace mode) or no
// carrier was found.
std::optional<MarkerReading> measureCarrier()
{
    runSteps({
        {"DISP:TRAC:MODE\tWRIT\n"},
        {"CALC1:MARK:AOFF\n"},
        {"CALC1:MARK:PEXC 3dB\n"},
        {"DISP:TRAC:Y:RLEV 20dBm\n"},
        {"INP:ATT 30dB\n"},
        {"BAND 1MHZ\n"},
        {"BAND:VID 100KHZ\n"},
        {"FREQ:SPAN 10MHZ\n"},
        {"DISP:TRAC:MODE MAXH\n"},
    });
    if (lastBusCallFailed())
        return std::nullopt;
    pauseMs(700);
    runSteps({{"CALC1:MARK1 ON\n", 20}, {"DISP:TRAC:MODE AVER\n", 650}});
    const auto marker = readMarker("CALC1:MARK1:X?;Y?\n");
    if (lastBusCallFailed())
        return std::nullopt;
    backToWriteMode();
    return carrierPresent(marker) ? marker : std::nullopt;
}

} // namespace

int ReadSpecCarrierFrq()
{
    const auto carrier = measureCarrier();
    return carrier ? roundToInt(carrier->frequencyHz / kHzPerMHz).value_or(kFrequencyFailure) : kFrequencyFailure;
}

int ReadSpecCarrierFrqAcc(int nominalMHz)
{
    const auto nominal = static_cast<int16_t>(nominalMHz);
    if (nominal == 0)
        return kAccuracyFailure;
    const auto carrier = measureCarrier();
    return carrier ? roundToInt((carrier->frequencyHz - nominal * kHzPerMHz) / nominal).value_or(kAccuracyFailure)
                   : kAccuracyFailure;
}

int VBReadSpecCarrierFrq() { return ReadSpecCarrierFrq(); }
int VBReadSpecCarrierFrqAcc(int nominalMHz) { return ReadSpecCarrierFrqAcc(nominalMHz); }
