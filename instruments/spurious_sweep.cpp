// The two-band spurious-emission sweep with its pass/fail verdict.

#include "instruments/melvox.h"

#include "instruments/analyzer_steps.h"
#include "instruments/instrument_bus.h"
#include "instruments/pauses.h"

using namespace melvox;

namespace {

constexpr int kFail = 0;
constexpr int kPass = 1;
// A spurious peak passes below this level.
constexpr double kSpuriousLimitDbm = -45.0;

// Strictly below -45 dBm passes; a peak at exactly -45 dBm fails.
bool belowSpuriousLimit(const MarkerReading& marker)
{
    return marker.level < kSpuriousLimitDbm;
}

// Markers 1 to 3 on the peaks of the averaged trace.
void markPeaks()
{
    runSteps({
        {"CALC1:MARK1 ON\n", 20},
        {"CALC1:MARK2 ON\n", 20},
        {"CALC1:MARK3 ON\n", 20},
        {"DISP:TRAC:MODE AVER\n", 650},
    });
}

} // namespace

int StartSpurSweetTest()
{
    // Band 100 to 2900 MHz, which holds the carrier.
    runSteps({
        {"DISP:TRAC:MODE\tWRIT\n"},
        {"CALC1:MARK:AOFF\n"},
        {"CALC1:MARK:PEXC 3dB\n"},
        {"FREQ:STAR 100MHZ\n"},
        {"FREQ:STOP 2900MHZ\n"},
        {"BAND 1MHZ\n"},
        {"BAND:VID 100KHZ\n"},
        {"DISP:TRAC:MODE MAXH\n"},
    });
    if (lastBusCallFailed())
        return kFail;
    // A 700 ms max-hold pause before the markers are placed, shortened only by the test factor.
    pauseMs(700);
    markPeaks();
    const auto carrier = readMarker("CALC1:MARK1:X?;Y?\n");
    // With no carrier in the first band, the test fails at once and the second band is never
    // swept.
    if (!carrierPresent(carrier)) {
        backToWriteMode();
        return kFail;
    }
    bool passed = true;
    for (const char* query : {"CALC1:MARK2:X?;Y?\n", "CALC1:MARK3:X?;Y?\n"}) {
        const auto peak = readMarker(query);
        // A peak at the carrier's exact frequency is excused, so marker 2 or 3 sitting on the
        // carrier does not fail the test. A failed read fails it, but the sweep goes on.
        passed &= peak && (belowSpuriousLimit(*peak) || peak->frequencyHz == carrier->frequencyHz);
    }

    // Band 2900 to 7500 MHz.
    pauseMs(800);
    runSteps({
        {"DISP:TRAC:MODE WRIT\n"},
        {"CALC1:MARK:AOFF\n"},
        {"FREQ:STAR 2900MHZ\n"},
        {"FREQ:STOP 7500MHZ\n"},
        {"DISP:TRAC:MODE MAXH\n", 1000},
    });
    markPeaks();
    // Here no peak is excused: all three markers, marker 1 included, must be below the limit.
    for (const char* query : {"CALC1:MARK1:X?;Y?\n", "CALC1:MARK2:X?;Y?\n", "CALC1:MARK3:X?;Y?\n"}) {
        const auto peak = readMarker(query);
        passed &= peak && belowSpuriousLimit(*peak);
    }
    backToWriteMode();
    // A failed final bus call also fails the verdict, even when every peak passed.
    return passed && !lastBusCallFailed() ? kPass : kFail;
}

int VBStartSpurSweetTest() { return StartSpurSweetTest(); }
