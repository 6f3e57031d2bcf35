#pragma once

// The single-byte records that cross into the adapter library. Their sizes and
// offsets are fixed by the library's calling convention, so every field is
// placed explicitly and checked below. Compiles as C (C11) and C++.

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <assert.h>
#endif

#pragma pack(push, 1)

// The adapter descriptor passed first to every adapter call.
typedef struct WLAdapterInfo {
    int32_t handle;           // -1 until VBQvOpenAdapter fills it
    char name[260];
    char description[260];
    char instance[5];         // driver class instance: four digits and NUL
    char pad;
    int16_t reserved16;       // the last three words are reset to -1, -1, 0
    int32_t reserved32a;      // before each group of calls; nothing reads them
    int32_t reserved32b;
} WLAdapterInfo;

// One adapter of a list returned by the library.
typedef struct AdapterEntry {
    char Name[260];
    char Description[260];
    char Instance[5];
} AdapterEntry;

// One station of the access point's station list or MAC filter list.
typedef struct MacListEntry {
    uint8_t inUse;
    uint8_t mac[6];
} MacListEntry;

typedef struct NDIS_802_11_SSID {
    uint32_t SsidLength;
    uint8_t Ssid[32];
} NDIS_802_11_SSID;

typedef struct NDIS_802_11_CONFIGURATION_FH {
    uint32_t Length;
    uint32_t HopPattern;
    uint32_t HopSet;
    uint32_t DwellTime;
} NDIS_802_11_CONFIGURATION_FH;

typedef struct NDIS_802_11_CONFIGURATION {
    uint32_t Length;
    uint32_t BeaconPeriod;
    uint32_t ATIMWindow;
    uint32_t DSConfig;        // channel frequency in kHz
    NDIS_802_11_CONFIGURATION_FH FHConfig;
} NDIS_802_11_CONFIGURATION;

// One network of a scan result.
typedef struct NDIS_WLAN_BSSID {
    uint32_t Length;
    uint8_t MacAddress[6];
    uint8_t Reserved[2];
    NDIS_802_11_SSID Ssid;
    uint32_t Privacy;
    int32_t Rssi;             // signal, in the units of QVConfig.ini's calibration
    int32_t NetworkTypeInUse;
    NDIS_802_11_CONFIGURATION Configuration;
    int32_t InfrastructureMode; // 0 ad hoc, 1 infrastructure
    uint8_t SupportedRates[8];
} NDIS_WLAN_BSSID;

enum { kSiteSurveyCapacity = 16 };

// A scan result as the library fills it: a count and room for 16 networks.
typedef struct NDIS_802_11_BSSID_LIST {
    uint32_t NumberOfItems;
    NDIS_WLAN_BSSID Bssid[kSiteSurveyCapacity];
} NDIS_802_11_BSSID_LIST;

#pragma pack(pop)

static_assert(sizeof(WLAdapterInfo) == 540, "layout");
static_assert(offsetof(WLAdapterInfo, name) == 4, "layout");
static_assert(offsetof(WLAdapterInfo, description) == 264, "layout");
static_assert(offsetof(WLAdapterInfo, instance) == 524, "layout");
static_assert(offsetof(WLAdapterInfo, reserved16) == 530, "layout");
static_assert(offsetof(WLAdapterInfo, reserved32a) == 532, "layout");
static_assert(offsetof(WLAdapterInfo, reserved32b) == 536, "layout");

static_assert(sizeof(AdapterEntry) == 525, "layout");
static_assert(offsetof(AdapterEntry, Description) == 260, "layout");
static_assert(offsetof(AdapterEntry, Instance) == 520, "layout");

static_assert(sizeof(MacListEntry) == 7, "layout");
static_assert(sizeof(MacListEntry[16]) == 112, "layout");

static_assert(sizeof(NDIS_WLAN_BSSID) == 104, "layout");
static_assert(offsetof(NDIS_WLAN_BSSID, MacAddress) == 4, "layout");
static_assert(offsetof(NDIS_WLAN_BSSID, Ssid) == 12, "layout");
static_assert(offsetof(NDIS_WLAN_BSSID, Privacy) == 48, "layout");
static_assert(offsetof(NDIS_WLAN_BSSID, Rssi) == 52, "layout");
static_assert(offsetof(NDIS_WLAN_BSSID, Configuration) == 60, "layout");
static_assert(offsetof(NDIS_802_11_CONFIGURATION, DSConfig) == 12, "layout");
static_assert(offsetof(NDIS_WLAN_BSSID, InfrastructureMode) == 92, "layout");
static_assert(offsetof(NDIS_WLAN_BSSID, SupportedRates) == 96, "layout");
static_assert(sizeof(NDIS_802_11_BSSID_LIST) == 1668, "layout");

#ifdef __cplusplus
// Resets the three trailing words of the descriptor, as every group of calls does first.
inline void resetAdapterInfoTail(WLAdapterInfo& info)
{
    info.reserved16 = -1;
    info.reserved32a = -1;
    info.reserved32b = 0;
}
#endif
