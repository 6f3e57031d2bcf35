#pragma once

// The adapter settings record: a station half that mirrors one configuration
// profile, and an access-point half. Numbers are signed 32-bit.

#include "core/fixed_text.h"

#include <cstdint>

struct AdapterConfig {
    int32_t Channel = 0;
    int32_t TxRate = 0;            // 1, 2, 4, 8 = 1, 2, 5.5, 11 Mbit/s; 15 automatic
    int32_t NetworkType = 0;       // 0 ad hoc, 1 infrastructure
    int32_t PSMode = 0;
    int32_t FragmentThreshold = 0; // 2305 means off
    int32_t RTSCTSThreshold = 0;   // 2305 means off
    int32_t Preamble = 0;          // 1 long, 2 short, 3 automatic
    int32_t DataEncryption = 0;
    int32_t AuthMode = 0;          // 1 open system, 2 shared key, 3 automatic
    int32_t KeyLength = 0;         // 0 off, 1 64-bit, 2 128-bit
    int32_t KeyType = 0;           // 1 characters, 0 hexadecimal digits
    int32_t KeyMaxLength = 0;
    int32_t KeyInUse = 0;
    FixedText<32> SSID;
    FixedText<27> NetworkKey1;
    FixedText<27> NetworkKey2;
    FixedText<27> NetworkKey3;
    FixedText<27> NetworkKey4;
    int32_t Ieee8021x = 0;
    FixedText<260> SecurityProfileName;
    int32_t KeyGenerate = 0;
    FixedText<32> PassPhrase;

    int32_t AP_Channel = 0;
    int32_t AP_BasicRate = 0;
    FixedText<32> AP_SSID;
    int32_t AP_HideSSID = 0;
    int32_t AP_TxPowerLevel = 0;
    int32_t AP_AuthMode = 0;
    int32_t AP_KeyInUse = 0;
    int32_t AP_KeyType = 0;
    int32_t AP_Ieee8021x = 0;
    FixedText<260> AP_SecurityProfileName;
    int32_t AP_DataEncryption = 0;
    int32_t AP_KeyLength = 0;
    int32_t AP_KeyMaxLength = 0;
    int32_t AP_KeyGenerate = 0;
    FixedText<32> AP_PassPhrase;
    FixedText<27> AP_NetworkKey1;
    FixedText<27> AP_NetworkKey2;
    FixedText<27> AP_NetworkKey3;
    FixedText<27> AP_NetworkKey4;
    int32_t AP_FragmentThreshold = 0;
    int32_t AP_RTSCTSThreshold = 0;
    int32_t AP_MACFilterMode = 0;

    bool operator==(const AdapterConfig&) const = default;
};

// Sets the station half to the defaults that "Restore Defaults" puts back.
void setStationDefaults(AdapterConfig& config);
