#pragma once

// The exports of libQv12app.so, the adapter library. Every adapter call takes the
// adapter descriptor first; the two list calls and the two system queries take none.
//
// Results:
// - VBQvOpenAdapter: 1 = opened (the descriptor's handle is filled), 0 = failure.
// - Set calls: 0 = accepted, -1 = rejected (value out of range, no adapter).
// - Queries that fill a buffer: 0 = filled, -1 = failure (buffer untouched).
// - Other queries return the value itself, -1 when the adapter does not answer.
// - Texts read into a caller's buffer: SSID queries take a 33-byte buffer and get
//   NUL-terminated text. Texts to set arrive NUL-terminated. Texts are single-byte
//   (Latin-1).
// The library calls nothing back; it uses the caller's descriptor and buffers only
// during the call. Calls may come from any thread. The C entry points compile as
// C (C11) and C++.

#include <stdint.h>

#include "platform/export.h"
#include "platform/qv12app/wl_layouts.h"

#ifdef __cplusplus
extern "C" {
#endif

// Adapter lists and the system
// Fills at most *count entries with the adapters the library drives; returns the
// number listed and stores it in *count.
TESSEL_EXPORT int32_t VBCreateNICAdapterList(AdapterEntry* list, int32_t* count);
// Fills at most count entries: the adapters the library drives, then the machine's
// other network interfaces; returns the number listed.
TESSEL_EXPORT int32_t VBCreateAllNICAdapterList(AdapterEntry* list, int32_t count);
// 7 = the system whose wireless service can manage the adapter.
TESSEL_EXPORT int32_t VBQVGetOSVersion();
// 1 = Windows 95 family, 0 otherwise.
TESSEL_EXPORT int32_t VBQueryWLIsWindows95();

// Opening
TESSEL_EXPORT int32_t VBQvOpenAdapter(WLAdapterInfo* info);
TESSEL_EXPORT int32_t VBQvCloseAdapter(WLAdapterInfo* info);

// Station radio settings
TESSEL_EXPORT int32_t VBQueryWLChannel(WLAdapterInfo* info);
TESSEL_EXPORT int32_t VBSetWLChannel(WLAdapterInfo* info, int32_t channel);
// Rate masks: bit 0 1 Mbit/s, bit 1 2, bit 2 5.5, bit 3 11 (15 automatic).
TESSEL_EXPORT int32_t VBQueryWLTxRateControl(WLAdapterInfo* info);
TESSEL_EXPORT int32_t VBSetWLTxRateControl(WLAdapterInfo* info, int32_t rateMask);
TESSEL_EXPORT int32_t VBQueryWLSSID(WLAdapterInfo* info, char* ssid33);
TESSEL_EXPORT int32_t VBSetWLSSID(WLAdapterInfo* info, const char* ssid);
// 0 ad hoc, 1 infrastructure.
TESSEL_EXPORT int32_t VBQueryWLNetworkType(WLAdapterInfo* info);
TESSEL_EXPORT int32_t VBSetWLNetworkType(WLAdapterInfo* info, int32_t networkType);
// Set: 0 off, any other value on. Query: 0 off, 1 on.
TESSEL_EXPORT int32_t VBQueryWLPSMode(WLAdapterInfo* info);
TESSEL_EXPORT int32_t VBSetWLPSMode(WLAdapterInfo* info, int32_t mode);
TESSEL_EXPORT int32_t VBSetWLFragmentationThreshold(WLAdapterInfo* info, int32_t threshold);
TESSEL_EXPORT int32_t VBSetWLRTSCTSThreshold(WLAdapterInfo* info, int32_t threshold);
// 1 long, 2 short, 3 automatic.
TESSEL_EXPORT int32_t VBQueryWLPreambleMode(WLAdapterInfo* info);
TESSEL_EXPORT int32_t VBSetWLPreambleMode(WLAdapterInfo* info, int32_t mode);
// 1 open, 2 shared key, 3 automatic.
TESSEL_EXPORT int32_t VBQueryWLAuthenticationMode(WLAdapterInfo* info);
TESSEL_EXPORT int32_t VBSetWLAuthenticationMode(WLAdapterInfo* info, int32_t mode);
// Applies the settings: the station (re)associates, the access point starts.
TESSEL_EXPORT int32_t VBSetWLRestartNIC(WLAdapterInfo* info);

// WEP
TESSEL_EXPORT int32_t VBQueryWLWEPStatus(WLAdapterInfo* info);
TESSEL_EXPORT int32_t VBSetWLWEPStatus(WLAdapterInfo* info, int32_t enabled);
// 0 64-bit keys, 1 128-bit keys.
TESSEL_EXPORT int32_t VBQueryWLWEPbit(WLAdapterInfo* info);
TESSEL_EXPORT int32_t VBSetWLWEPbit(WLAdapterInfo* info, int32_t is128);
// keyIndex 0 to 3; key holds 5 bytes (is128 = 0) or 13 bytes (is128 = 1);
// isTransmitKey -1 also makes it the default key.
TESSEL_EXPORT int32_t VBSetWLWriteKey(WLAdapterInfo* info, int32_t keyIndex, int32_t is128,
                                      int32_t isTransmitKey, const uint8_t* key);
TESSEL_EXPORT int32_t VBQueryWLDefaultKeyID(WLAdapterInfo* info);
TESSEL_EXPORT int32_t VBSetWLDefaultKeyID(WLAdapterInfo* info, int32_t keyIndex);

// Link state
// 3 joined (infrastructure), 4 joined (ad hoc), 8 access point running, 1 not connected.
TESSEL_EXPORT int32_t VBQueryWLPortStatus(WLAdapterInfo* info);
TESSEL_EXPORT int32_t VBQueryWLCurrentSSID(WLAdapterInfo* info, char* ssid33);
// Mbit/s, 5 standing for 5.5; 0 while not joined.
TESSEL_EXPORT int32_t VBQueryWLCurrentTxRate(WLAdapterInfo* info);
// While joined: *qualityTotal / *sampleCount is the quality sample (lower is better),
// *signal the signal sample (dBm + 105); all three above 0. -1 while not joined.
TESSEL_EXPORT int32_t VBQueryWLCQSLCurrBSS(WLAdapterInfo* info, int32_t* qualityTotal,
                                           int32_t* signal, int32_t* sampleCount);
// counts[0] transmitted frames, counts[1] received frames.
TESSEL_EXPORT int32_t VBGetTxRxFrameCount(WLAdapterInfo* info, uint32_t* counts);
// The adapter's address; an interface-bound adapter's is its interface's.
TESSEL_EXPORT int32_t VBGetNICAdapterMAC(WLAdapterInfo* info, uint8_t* mac6);

// Adapter identity
// Four bytes, most significant first (1.2.10.0 = 0x01020A00).
TESSEL_EXPORT int32_t VBQueryWLDriverVersion(WLAdapterInfo* info);
TESSEL_EXPORT int32_t VBQueryWLFirmwareVersion(WLAdapterInfo* info, uint8_t* version4);
// address is 0x1201; readType 1 PC Card, 2 other, 3 USB; fills length bytes.
TESSEL_EXPORT int32_t VBWLReadEEPROM(WLAdapterInfo* info, int32_t address, int32_t readType,
                                     uint8_t* buffer, int32_t length);

// The system's wireless service
// 1 = the service manages the adapter.
TESSEL_EXPORT int32_t VBQueryWLCheckWZCStatus(WLAdapterInfo* info);
// 1 takes the adapter from the service, 0 hands it back.
TESSEL_EXPORT int32_t VBSetWLDisableWirelessZeroConfiguration(WLAdapterInfo* info, int32_t disable);

// Firmware
// 1 = access-point firmware loaded.
TESSEL_EXPORT int32_t VBQueryWLFirmwareModeSTAAP(WLAdapterInfo* info);
// mode 0 station, 1 access point; -1 = the reload failed.
TESSEL_EXPORT int32_t VBSetWLFirmwareReload(WLAdapterInfo* info, int32_t mode);

// Site survey
TESSEL_EXPORT int32_t VBWLSiteSurveyStart(WLAdapterInfo* info);
// Fills at most capacity entries (16 at most) from the last scan and sets
// NumberOfItems to the number filled; before any scan the list is empty.
TESSEL_EXPORT int32_t VBWLRetrieveSiteSurveyData(WLAdapterInfo* info, NDIS_802_11_BSSID_LIST* list,
                                                 int32_t capacity);

// Access point
TESSEL_EXPORT int32_t VBSetWLAPSSID(WLAdapterInfo* info, const char* ssid);
TESSEL_EXPORT int32_t VBQueryWLAPSSID(WLAdapterInfo* info, char* ssid33);
TESSEL_EXPORT int32_t VBQueryWLBasicRate(WLAdapterInfo* info);
TESSEL_EXPORT int32_t VBSetWLBasicRate(WLAdapterInfo* info, int32_t rateMask);
TESSEL_EXPORT int32_t VBSetWLAPHideSSIDState(WLAdapterInfo* info, int32_t hidden);
// 0 (full power) to 3.
TESSEL_EXPORT int32_t VBSetWLAPTxPowerLevel(WLAdapterInfo* info, int32_t level);
TESSEL_EXPORT int32_t VBSetWLAPFragmentationThreshold(WLAdapterInfo* info, int32_t threshold);
// 0 off, 1 accept only the listed stations, 2 reject the listed stations.
TESSEL_EXPORT int32_t VBQueryWLAPFilterMode(WLAdapterInfo* info);
TESSEL_EXPORT int32_t VBSetWLAPFilterMode(WLAdapterInfo* info, int32_t mode);
// Blocks of 16 MacListEntry (byteCount 112; a smaller count is filled or read
// only as far as whole entries fit).
TESSEL_EXPORT int32_t VBQueryWLAPFilterList(WLAdapterInfo* info, MacListEntry* entries, int32_t byteCount);
TESSEL_EXPORT int32_t VBSetWLAPFilterList(WLAdapterInfo* info, const MacListEntry* entries,
                                          int32_t byteCount);
TESSEL_EXPORT int32_t VBWLRetrieveStationList(WLAdapterInfo* info, MacListEntry* entries, int32_t byteCount);

#ifdef __cplusplus
} // extern "C"

// Typed entry points linked by the packet test library (C++ linkage).
// The preamble here is a flag: SetWL_PreambleMode 1 = short, 0 = long;
// QueryWL_PreambleMode answers 1 short, 2 long, 3 automatic.
TESSEL_EXPORT int32_t QueryWL_TxRateControl(WLAdapterInfo* info);
TESSEL_EXPORT int32_t QueryWL_PreambleMode(WLAdapterInfo* info);
TESSEL_EXPORT int32_t SetWL_TxRateControl(WLAdapterInfo* info, int32_t rateMask);
TESSEL_EXPORT int32_t SetWL_PreambleMode(WLAdapterInfo* info, int32_t shortPreamble);
TESSEL_EXPORT int32_t SetWL_RestartNIC(WLAdapterInfo* info);
#endif
