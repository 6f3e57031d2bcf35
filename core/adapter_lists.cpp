/*
 * Wraps the library calls that pass whole lists. Each fills a zeroed local block, hands it to the
 * library and copies the whole block into the program's 1-based table, so entries the library
 * leaves untouched come out zero. The MAC filter path first turns each address text into a
 * six-byte entry through normalizeMac and hexPairToByte, then sends all sixteen and restarts the
 * adapter.
 */
#include "core/adapter_lists.h"

#include "core/hex_text.h"

#include <algorithm>

int32_t createAdapterList(AdapterLibrary& library, OneBasedArray<AdapterEntry, kAdapterListSize>& list)
{
    std::array<AdapterEntry, kAdapterListSize> block{};
    // count goes in by address holding the block's capacity. Only the returned value is used as
    // the number listed.
    int32_t count = kAdapterListSize;
    const int32_t listed = QV_CALL(library, VBCreateNICAdapterList, block.data(), &count);
    std::copy(block.begin(), block.end(), list.data());
    return listed;
}

int32_t createAllAdapterList(AdapterLibrary& library,
                             OneBasedArray<AdapterEntry, kAllAdapterListSize>& list)
{
    std::array<AdapterEntry, kAllAdapterListSize> block{};
    const int32_t listed = QV_CALL(library, VBCreateAllNICAdapterList, block.data(), kAllAdapterListSize);
    std::copy(block.begin(), block.end(), list.data());
    return listed;
}

int32_t retrieveSiteSurvey(AdapterLibrary& library, WLAdapterInfo& adapter,
                           OneBasedArray<NDIS_WLAN_BSSID, kSiteSurveyCapacity>& list, int32_t& count)
{
    NDIS_802_11_BSSID_LIST block{};
    // NumberOfItems carries the capacity into the call and is read back afterwards as the number
    // of networks found.
    block.NumberOfItems = kSiteSurveyCapacity;
    QV_CALL(library, VBWLRetrieveSiteSurveyData, &adapter, &block, kSiteSurveyCapacity);
    count = static_cast<int32_t>(block.NumberOfItems);
    std::copy(std::begin(block.Bssid), std::end(block.Bssid), list.data());
    return 0;
}

int32_t retrieveStationList(AdapterLibrary& library, WLAdapterInfo& adapter,
                            OneBasedArray<MacListEntry, 16>& list)
{
    std::array<MacListEntry, 16> block{};
    // The size is given in bytes, sixteen times sizeof(MacListEntry), not as an entry count.
    QV_CALL(library, VBWLRetrieveStationList, &adapter, block.data(), static_cast<int32_t>(sizeof block));
    std::copy(block.begin(), block.end(), list.data());
    return 0;
}

MacListEntry macFilterEntry(std::string_view text, uint8_t& macValid)
{
    MacListEntry entry{};
    const std::string digits = normalizeMac(text, macValid);
    if (macValid == 1) {
        // Digit positions are 1-based pairs 1, 3, … 11. For example, j = 3 reads digits 5 and 6
        // into mac[2].
        for (int j = 1; j <= 6; ++j)
            entry.mac[j - 1] = hexPairToByte(digits, static_cast<int16_t>(2 * j - 1));
    }
    entry.inUse = macValid;
    return entry;
}

int32_t setApFilterList(AdapterLibrary& library, ProgramState& state, const std::array<std::string, 16>& texts)
{
    resetAdapterInfoTail(state.gCurAdapter);
    std::array<MacListEntry, 16> block{};
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = macFilterEntry(texts[i], state.gbMacValid);
    QV_CALL(library, VBSetWLAPFilterList, &state.gCurAdapter, block.data(), static_cast<int32_t>(sizeof block));
    QV_CALL(library, VBSetWLRestartNIC, &state.gCurAdapter);
    return 0;
}
