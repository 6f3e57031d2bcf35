#pragma once

// The program-wide values that the window, its pages and the program's modules
// share, under their own names. A new object holds what an unset value holds
// when the program loads (0, empty texts, NUL-filled fixed texts);
// setStartValues gives the values that start-up sets.

#include "core/adapter_config.h"
#include "core/one_based_array.h"
#include "platform/qv12app/wl_layouts.h"
#include "security/sec_profile.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kAdapterListSize = 10;
inline constexpr int kAllAdapterListSize = 50;
inline constexpr int kDeviceIdListSize = 10;

// Entries of gAdapterMap beyond the list positions.
inline constexpr int kAdapterMapListed = 21;
inline constexpr int kAdapterMapAccepted = 22;

// Entries of gStateFlags.
inline constexpr int kFlagAdapterOpened = 1;
inline constexpr int kFlagTransmitKey = 4;
inline constexpr int kFlagBusy = 5;
inline constexpr int kFlagOperatingMode = 7; // 0 station, 1 access point
inline constexpr int kFlagSignalInDbm = 9;

struct ProgramState {
    AdapterConfig gDefaultConfig;
    AdapterConfig gCurConfig;
    OneBasedArray<int16_t, 20> gStateFlags;
    OneBasedArray<int16_t, 22> gAdapterMap;

    WLAdapterInfo gCurAdapter{};
    OneBasedArray<AdapterEntry, kAdapterListSize> gAdapterList;
    OneBasedArray<AdapterEntry, kAllAdapterListSize> gAllAdapterList;
    int16_t gAllAdapterCount = 0;
    OneBasedArray<int16_t, 16> gAdapterMap16;

    OneBasedArray<std::string, kDeviceIdListSize> gDeviceIdList;
    int32_t gDeviceIdNext = 0;
    int32_t gSignalMax = 0;
    int32_t gSignalMin = 0;
    int32_t gQualityMax = 0;
    int32_t gQualityMin = 0;

    OneBasedArray<int32_t, 14> gChannelTable;
    int16_t gbWZCMode = 0; // -1 while the system's wireless service manages the adapter
    int16_t gbSiteSurveyConnect = 0;
    int32_t gProfileLinkNumber = 0;
    int32_t gDefaultProfileLink = 0;
    int32_t gbWepKeysDirty = 0;
    int32_t gbKeyTyped1 = 0;
    int32_t gbKeyTyped2 = 0;
    int32_t gbKeyTyped3 = 0;
    int32_t gbKeyTyped4 = 0;
    int32_t gHistoryPos = 0;
    int32_t gHistoryCount = 0;
    int32_t gSignalPercent = 0;
    int32_t gLinkPercent = 0;

    OneBasedArray<NDIS_WLAN_BSSID, kSiteSurveyCapacity> gSiteSurvey;
    int32_t gSiteSurveyCount = 0;
    OneBasedArray<MacListEntry, 16> gStationList;
    uint8_t gbMacValid = 0;

    SecProfile gCurSecProfile;
    std::string gSecProfileFile;
    int16_t gbWait8021xOver = 0;
    // Element 0 is a scratch record that is never written or listed.
    std::vector<SecProfile> gSecProfiles{1};
    std::vector<SecProfile> gSecProfilesEdit{1};
    int32_t gSecProfileIndex = 0;
    std::string gPromptLogin;
    std::string gPromptPassword;
    int32_t gAcGlobalContext = 0;
    int32_t gAcAdapterContext = 0;
    std::string gAcAdapterName;

    // Values kept by the main window itself.
    int16_t gn8021xAuth = 0;
    std::string gstrCurProfileName;
    std::string gstrProfilePassword;
    OneBasedArray<std::string, 4> gstrWepKeys;
    // Set by the Security page's Restore Defaults: the user asked for the
    // current mode's keys to be emptied, so its Apply empties, along with the
    // others, stored keys that cannot be opened and the driver's copies of
    // them. Dropped whenever the keys in force are loaded again, and by Apply.
    bool wepKeysClearAsked = false;
    int16_t gnKeyLengthOnFocus = 0;
    int16_t gnSilent8021x = 0;
};

// The start values that start-up gives before it reads the configuration file.
void setStartValues(ProgramState& state);
