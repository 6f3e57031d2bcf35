// The analyzer's settings: each sends its lines, then applies the result rule.

#include "instruments/melvox.h"

#include "instruments/analyzer_steps.h"
#include "instruments/instrument_bus.h"

#include <string>

using namespace melvox;

namespace {

// Builds one command line from head, decimal number and tail: "FREQ:CENT ", 2437 and "MHZ\n" give
// "FREQ:CENT 2437MHZ\n". The long long parameter takes every int and also the widened attenuation
// sum.
std::string line(std::string_view head, long long number, std::string_view tail)
{
    return std::string(head) + std::to_string(number) + std::string(tail);
}

} // namespace

int SetSpecRST()
{
    // Status clear, reset, then display updates back on, in the order listed.
    runSteps({{"*CLS\n"}, {"*RST\n"}, {"SYST:DISP:UPD ON\n"}});
    return resultOfLastBusCall();
}

int SetSpecDispON()
{
    sendCommand("SYST:DISP:UPD ON\n");
    return resultOfLastBusCall();
}

int SetSpecCenFrq(int centreMHz)
{
    sendCommand(line("FREQ:CENT ", centreMHz, "MHZ\n"));
    return resultOfLastBusCall();
}

// Only the attenuation line's bus result is returned, so a failed reference-level line followed by
// a good attenuation line still gives 1.
int SetSpecRLATT(int referenceLevelDbm, int attenuationDb)
{
    sendCommand(line("DISP:TRAC:Y:RLEV ", referenceLevelDbm, "dBm\n"));
    sendCommand(line("INP:ATT ", attenuationDb, "dB\n"));
    return resultOfLastBusCall();
}

int SetSpecBW(int resolutionBandwidthMHz, int videoBandwidthKHz)
{
    sendCommand(line("BAND ", resolutionBandwidthMHz, "MHZ\n"));
    sendCommand(line("BAND:VID ", videoBandwidthKHz, "KHZ\n"));
    return resultOfLastBusCall();
}

int SetSpecPars(int centreMHz, int spanMHz, int referenceLevelDbm)
{
    // With reference level -20, the first two lines are "DISP:TRAC:Y:RLEV -20dBm" and "INP:ATT
    // -10dB".
    sendCommand(line("DISP:TRAC:Y:RLEV ", referenceLevelDbm, "dBm\n"));
    // Attenuation 10 dB above the reference level; computed wide so no reference level overflows it.
    sendCommand(line("INP:ATT ", static_cast<long long>(referenceLevelDbm) + 10, "dB\n"));
    sendCommand(line("FREQ:CENT ", centreMHz, "MHZ\n"));
    sendCommand(line("FREQ:SPAN ", spanMHz, "MHZ\n"));
    // These values are fixed: 1 MHz resolution bandwidth, 100 kHz video bandwidth and a 2 dB
    // marker peak excursion, whatever the caller passed before.
    runSteps({{"BAND 1MHZ\n"}, {"BAND:VID 100KHZ\n"}, {"CALC1:MARK:PEXC 2dB\n"}});
    return resultOfLastBusCall();
}

// Each VB twin forwards its arguments unchanged and returns the plain function's result.
int VBSetSpecRST() { return SetSpecRST(); }
int VBSetSpecDispON() { return SetSpecDispON(); }
int VBSetSpecCenFrq(int centreMHz) { return SetSpecCenFrq(centreMHz); }
int VBSetSpecRLATT(int referenceLevelDbm, int attenuationDb) { return SetSpecRLATT(referenceLevelDbm, attenuationDb); }
int VBSetSpecBW(int resolutionBandwidthMHz, int videoBandwidthKHz)
{
    return SetSpecBW(resolutionBandwidthMHz, videoBandwidthKHz);
}
int VBSetSpecPars(int centreMHz, int spanMHz, int referenceLevelDbm)
{
    return SetSpecPars(centreMHz, spanMHz, referenceLevelDbm);
}
