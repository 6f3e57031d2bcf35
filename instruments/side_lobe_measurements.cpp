// Side-lobe levels relative to the carrier, by delta markers.

#include "instruments/melvox.h"

#include "instruments/analyzer_steps.h"
#include "instruments/instrument_bus.h"
#include "instruments/rounding.h"

#include <algorithm>

using namespace melvox;

namespace {

constexpr int kFailure = 0;
// A delta-marker peak this much below the last lobe found is the next lobe.
constexpr double kSideLobeStepDb = 6.0;
constexpr int kMaxTries = 10;

// Used for every failure after the trace left write mode, so that mode is set again; the result of
// that bus call is dropped and 0 is returned.
int backToWriteModeAndFail()
{
    backToWriteMode();
    return kFailure;
}

// The delta level relative to the carrier, in hundredths of a dB: -32.456 dB gives -3246. No
// reply, an unparsable one, or an out-of-int level gives nothing.
std::optional<int> deltaLevelTimes100(std::string_view queryLine)
{
    const auto delta = readMarker(queryLine);
    return delta ? roundToInt(delta->level * 100) : std::nullopt;
}

} // namespace

int ReadSpecSideLobePwr(int* first, int* second)
{
    runSteps({
        {"DISP:TRAC:MODE\tWRIT\n"},
        {"CALC1:MARK:AOFF\n"},
        {"CALC1:MARK:PEXC 2dB\n"},
        {"DISP:TRAC:MODE MAXH\n", 350},
        {"DET AVER\n", 300},
        {"CALC1:MARK1 ON\n", 20},
        {"CALC1:DELT2 ON\n", 20},
        {"CALC1:DELT3 ON\n", 20},
        {"CALC1:DELT4 ON\n", 20},
        {"DISP:TRAC:MODE AVER\n", 650},
    });
    if (lastBusCallFailed())
        return kFailure;
    if (!carrierPresent(readMarker("CALC1:MARK1:X?;Y?\n")))
        return backToWriteModeAndFail();
    const auto d2 = deltaLevelTimes100("CALC1:DELT2:X?;Y?\n");
    const auto d3 = deltaLevelTimes100("CALC1:DELT3:X?;Y?\n");
    const auto d4 = deltaLevelTimes100("CALC1:DELT4:X?;Y?\n");
    // All three deltas must parse; otherwise neither output is written.
    if (!d2 || !d3 || !d4)
        return backToWriteModeAndFail();
    *second = *d4;
    backToWriteMode();
    *first = std::max(*d2, *d3);
    return resultOfLastBusCall();
}

int ReadSpecSideLobePwr1(int* first, int* second)
{
    int SideLobeCount = 0;
    // previous starts at 0 dB, the carrier's own level, so the first reading 6 dB or more below it
    // counts as the first lobe.
    double previous = 0.0;
    bool foundFirst = false;
    int tries = 1;

    runSteps({
        {"DISP:TRAC:MODE\tWRIT\n"},
        {"CALC1:MARK:AOFF\n"},
        {"CALC1:MARK:PEXC 2dB\n"},
        {"DISP:TRAC:MODE AVER\n", 150},
        {"DET AVER\n", 400},
        {"CALC1:MARK1 ON\n", 20},
    });
    if (lastBusCallFailed())
        return kFailure;
    if (!carrierPresent(readMarker("CALC1:MARK1:X?;Y?\n")))
        return backToWriteModeAndFail();
    runSteps({{"CALC1:DELT2 ON\n", 20}});

    // tries starts at 1, so the marker is read at most 9 times; the loop stops early once two
    // lobes are counted.
    while (SideLobeCount < 2 && tries < kMaxTries) {
        runSteps({{"CALC1:DELT2:X?;Y?\n", 20}});
        const auto delta = parseMarkerReply(readReply());
        if (!delta)
            return backToWriteModeAndFail();
        // drop is how far this reading lies below previous: with previous 0 and a reading of
        // -30.5, drop is 30.5.
        const double drop = previous - delta->level;
        if (drop >= kSideLobeStepDb)
            ++SideLobeCount;
        if (SideLobeCount == 1 && !foundFirst) {
            // While previous is 0, -drop is the reading itself: drop 30.5 stores -3050, and
            // previous becomes -30.5.
            const auto level = roundToInt(-drop * 100);
            if (!level)
                return backToWriteModeAndFail();
            *first = *level;
            previous = -drop; // the level of this lobe
            foundFirst = true;
        }
        if (SideLobeCount == 2) {
            // previous - drop equals the current reading: previous -30.5 and a reading of -40 give
            // drop 9.5 and second -4000.
            const auto level = roundToInt((previous - drop) * 100);
            if (!level)
                return backToWriteModeAndFail();
            *second = *level; // the level of the second lobe
        }
        sendCommand("CALC1:DELT2:MAX:NEXT\n");
        ++tries;
    }
    backToWriteMode();
    return resultOfLastBusCall();
}

int VBReadSpecSideLobePwr(int* first, int* second) { return ReadSpecSideLobePwr(first, second); }
int VBReadSpecSideLobePwr1(int* first, int* second) { return ReadSpecSideLobePwr1(first, second); }
