#pragma once

// libMelvox.so: RF measurements for 802.11b transmitter tests with a spectrum
// analyzer (GPIB address 20) and a power meter (GPIB address 13), both on board 0.
// Every command goes to the instrument opened last. Functions reporting success
// return 1, or 0 when the last bus call they made failed; measurements return
// their failure value (0, or 100 for the carrier accuracy) when the instrument
// gives no usable answer.
//
// The plain functions have C++ linkage; their VB twins have C linkage and forward
// the same arguments. The library runs on the caller's thread, one caller at a time.

#include "platform/export.h"

TESSEL_EXPORT int ChkSpecAna();
TESSEL_EXPORT int ChkPowMeter();
TESSEL_EXPORT int SpecOffLine();
TESSEL_EXPORT int PwrOffLine();
TESSEL_EXPORT void GPIBCleanup(int unitDescriptor);
TESSEL_EXPORT void Delay1(int n);
TESSEL_EXPORT int MelvoxDLLVersion();

TESSEL_EXPORT int SetSpecRST();
TESSEL_EXPORT int SetSpecDispON();
TESSEL_EXPORT int SetSpecCenFrq(int centreMHz);
TESSEL_EXPORT int SetSpecRLATT(int referenceLevelDbm, int attenuationDb);
TESSEL_EXPORT int SetSpecBW(int resolutionBandwidthMHz, int videoBandwidthKHz);
TESSEL_EXPORT int SetSpecPars(int centreMHz, int spanMHz, int referenceLevelDbm);

TESSEL_EXPORT int ReadSpecCarrierFrq();
TESSEL_EXPORT int ReadSpecCarrierFrqAcc(int nominalMHz);
TESSEL_EXPORT int ReadSpecSideLobePwr(int* first, int* second);
TESSEL_EXPORT int ReadSpecSideLobePwr1(int* first, int* second);
TESSEL_EXPORT int StartSpurSweetTest();
TESSEL_EXPORT int ReadPowerMeter();

namespace melvox {
// The library's round(double): the nearest whole number, halves away from zero.
// It is exported as round(double) with C++ linkage (symbol _Z5roundd), a name
// the C library's extern "C" round (symbol round) never shares, so neither
// replaces the other in a program that uses both. C++ callers name it
// melvox::round, which keeps it apart from ::round and std::round in source too.
TESSEL_EXPORT double round(double x) __asm__("_Z5roundd");
} // namespace melvox

extern "C" {
TESSEL_EXPORT int VBChkSpecAna();
TESSEL_EXPORT int VBChkPowMeter();
TESSEL_EXPORT int VBSpecOffLine();
TESSEL_EXPORT int VBPwrOffLine();
TESSEL_EXPORT int VBMelvoxDLLVersion();
TESSEL_EXPORT int VBSetSpecRST();
TESSEL_EXPORT int VBSetSpecDispON();
TESSEL_EXPORT int VBSetSpecCenFrq(int centreMHz);
TESSEL_EXPORT int VBSetSpecRLATT(int referenceLevelDbm, int attenuationDb);
TESSEL_EXPORT int VBSetSpecBW(int resolutionBandwidthMHz, int videoBandwidthKHz);
TESSEL_EXPORT int VBSetSpecPars(int centreMHz, int spanMHz, int referenceLevelDbm);
TESSEL_EXPORT int VBReadSpecCarrierFrq();
TESSEL_EXPORT int VBReadSpecCarrierFrqAcc(int nominalMHz);
TESSEL_EXPORT int VBReadSpecSideLobePwr(int* first, int* second);
TESSEL_EXPORT int VBReadSpecSideLobePwr1(int* first, int* second);
TESSEL_EXPORT int VBStartSpurSweetTest();
TESSEL_EXPORT int VBReadPowerMeter();
}
