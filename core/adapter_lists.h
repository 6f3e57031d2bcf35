#pragma once

// The adapter library calls that pass whole lists: adapters, scan results, the
// access point's station list and MAC filter list. Each copies the library's
// block into the program's 1-based table.

#include "core/adapter_library.h"
#include "core/program_state.h"

#include <array>
#include <string>
#include <string_view>

// The library's result: the number of adapters it listed.
int32_t createAdapterList(AdapterLibrary& library, OneBasedArray<AdapterEntry, kAdapterListSize>& list);
// The library's result: the number of network adapters of the machine.
int32_t createAllAdapterList(AdapterLibrary& library,
                             OneBasedArray<AdapterEntry, kAllAdapterListSize>& list);
// Always 0; count receives the number of networks the library left in the list.
int32_t retrieveSiteSurvey(AdapterLibrary& library, WLAdapterInfo& adapter,
                           OneBasedArray<NDIS_WLAN_BSSID, kSiteSurveyCapacity>& list, int32_t& count);
// Always 0.
int32_t retrieveStationList(AdapterLibrary& library, WLAdapterInfo& adapter,
                            OneBasedArray<MacListEntry, 16>& list);
// The filter entry of an address text: in use, with its six bytes, when the text
// holds exactly 12 hexadecimal digits (separators of any kind between them);
// otherwise all zero. macValid is set as normalizeMac sets it.
MacListEntry macFilterEntry(std::string_view text, uint8_t& macValid);
// Sends the sixteen filter addresses (texts in any separator style; an invalid
// text gives an unused entry) and restarts the adapter. Always 0.
int32_t setApFilterList(AdapterLibrary& library, ProgramState& state, const std::array<std::string, 16>& texts);
