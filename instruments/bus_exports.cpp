// Opening instruments, taking them off line, and the small utility exports.

#include "instruments/melvox.h"

#include "instruments/instrument_bus.h"

#include <atomic>

using namespace melvox;

int ChkSpecAna()
{
    return openInstrument(kSpectrumAnalyzerAddress);
}

int ChkPowMeter()
{
    return openInstrument(kPowerMeterAddress);
}

int SpecOffLine()
{
    return takeCurrentOffLine();
}

int PwrOffLine()
{
    return takeCurrentOffLine();
}

void GPIBCleanup(int unitDescriptor)
{
    releaseDescriptor(unitDescriptor);
}

void Delay1(int n)
{
    const long long iterations = 500000LL * n;
    for (long long i = 0; i < iterations; ++i)
        std::atomic_signal_fence(std::memory_order_seq_cst); // keeps the empty loop from being optimised away
}

int MelvoxDLLVersion()
{
    return 100;
}

int VBChkSpecAna() { return ChkSpecAna(); }
int VBChkPowMeter() { return ChkPowMeter(); }
int VBSpecOffLine() { return SpecOffLine(); }
int VBPwrOffLine() { return PwrOffLine(); }
int VBMelvoxDLLVersion() { return MelvoxDLLVersion(); }
