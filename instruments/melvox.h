#ifndef TESSEL_MELVOX_H
#define TESSEL_MELVOX_H

/* libMelvox.so: RF measurements for 802.11b transmitter tests with a spectrum
 * analyzer (GPIB address 20) and a power meter (GPIB address 13), both on
 * board 0, reached through libgpib-32.so (gpib.h says how addresses map to
 * LAN instruments). Every command goes to the instrument opened last
 * (ChkSpecAna or ChkPowMeter). Functions reporting success return 1, or 0 when
 * the last bus call they made failed; measurements return their failure value
 * (0, or 100 for the carrier accuracy) when the instrument gives no usable
 * answer. Levels come back multiplied by 100.
 *
 * The plain functions are exported under their C++ names (the declarations
 * below bind C callers to them); their VB twins have C linkage and forward the
 * same arguments. The library runs on the caller's thread, one caller at a
 * time (it keeps one current instrument and one reply buffer), calls back
 * nothing, and writes to the two int outputs of the side-lobe reads only
 * during the call. ReadPowerMeter prints "Data read: " and the reply (bytes
 * outside printable ASCII as \xNN) on standard output.
 *
 * C11 and C++. */

#ifndef TESSEL_EXPORT
#define TESSEL_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#define MELVOX_PLAIN(decorated)
#else
#define MELVOX_PLAIN(decorated) __asm__(decorated)
#endif

TESSEL_EXPORT int ChkSpecAna(void) MELVOX_PLAIN("_Z10ChkSpecAnav");
TESSEL_EXPORT int ChkPowMeter(void) MELVOX_PLAIN("_Z11ChkPowMeterv");
TESSEL_EXPORT int SpecOffLine(void) MELVOX_PLAIN("_Z11SpecOffLinev");
TESSEL_EXPORT int PwrOffLine(void) MELVOX_PLAIN("_Z10PwrOffLinev");
TESSEL_EXPORT void GPIBCleanup(int unitDescriptor) MELVOX_PLAIN("_Z11GPIBCleanupi");
TESSEL_EXPORT void Delay1(int n) MELVOX_PLAIN("_Z6Delay1i");
TESSEL_EXPORT int MelvoxDLLVersion(void) MELVOX_PLAIN("_Z16MelvoxDLLVersionv");

TESSEL_EXPORT int SetSpecRST(void) MELVOX_PLAIN("_Z10SetSpecRSTv");
TESSEL_EXPORT int SetSpecDispON(void) MELVOX_PLAIN("_Z13SetSpecDispONv");
TESSEL_EXPORT int SetSpecCenFrq(int centreMHz) MELVOX_PLAIN("_Z13SetSpecCenFrqi");
TESSEL_EXPORT int SetSpecRLATT(int referenceLevelDbm, int attenuationDb) MELVOX_PLAIN("_Z12SetSpecRLATTii");
TESSEL_EXPORT int SetSpecBW(int resolutionBandwidthMHz, int videoBandwidthKHz) MELVOX_PLAIN("_Z9SetSpecBWii");
TESSEL_EXPORT int SetSpecPars(int centreMHz, int spanMHz, int referenceLevelDbm) MELVOX_PLAIN("_Z11SetSpecParsiii");

TESSEL_EXPORT int ReadSpecCarrierFrq(void) MELVOX_PLAIN("_Z18ReadSpecCarrierFrqv");
TESSEL_EXPORT int ReadSpecCarrierFrqAcc(int nominalMHz) MELVOX_PLAIN("_Z21ReadSpecCarrierFrqAcci");
TESSEL_EXPORT int ReadSpecSideLobePwr(int* first, int* second) MELVOX_PLAIN("_Z19ReadSpecSideLobePwrPiS_");
TESSEL_EXPORT int ReadSpecSideLobePwr1(int* first, int* second) MELVOX_PLAIN("_Z20ReadSpecSideLobePwr1PiS_");
TESSEL_EXPORT int StartSpurSweetTest(void) MELVOX_PLAIN("_Z18StartSpurSweetTestv");
TESSEL_EXPORT int ReadPowerMeter(void) MELVOX_PLAIN("_Z14ReadPowerMeterv");

#undef MELVOX_PLAIN

/* The library's round(double): the nearest whole number, halves away from
 * zero. It is exported as round(double) with C++ linkage (symbol _Z5roundd), a
 * name the C library's round (symbol round) never shares, so neither replaces
 * the other in a program that uses both. C++ callers name it melvox::round, C
 * callers melvox_round. */
#ifdef __cplusplus
namespace melvox {
TESSEL_EXPORT double round(double x) __asm__("_Z5roundd");
} /* namespace melvox */
#else
TESSEL_EXPORT double melvox_round(double x) __asm__("_Z5roundd");
#endif

#ifdef __cplusplus
extern "C" {
#endif
TESSEL_EXPORT int VBChkSpecAna(void);
TESSEL_EXPORT int VBChkPowMeter(void);
TESSEL_EXPORT int VBSpecOffLine(void);
TESSEL_EXPORT int VBPwrOffLine(void);
TESSEL_EXPORT int VBMelvoxDLLVersion(void);
TESSEL_EXPORT int VBSetSpecRST(void);
TESSEL_EXPORT int VBSetSpecDispON(void);
TESSEL_EXPORT int VBSetSpecCenFrq(int centreMHz);
TESSEL_EXPORT int VBSetSpecRLATT(int referenceLevelDbm, int attenuationDb);
TESSEL_EXPORT int VBSetSpecBW(int resolutionBandwidthMHz, int videoBandwidthKHz);
TESSEL_EXPORT int VBSetSpecPars(int centreMHz, int spanMHz, int referenceLevelDbm);
TESSEL_EXPORT int VBReadSpecCarrierFrq(void);
TESSEL_EXPORT int VBReadSpecCarrierFrqAcc(int nominalMHz);
TESSEL_EXPORT int VBReadSpecSideLobePwr(int* first, int* second);
TESSEL_EXPORT int VBReadSpecSideLobePwr1(int* first, int* second);
TESSEL_EXPORT int VBStartSpurSweetTest(void);
TESSEL_EXPORT int VBReadPowerMeter(void);
#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* TESSEL_MELVOX_H */
