#pragma once

// How one network of a scan is shown in the Site Survey list: its channel from
// the centre frequency, its signal as a percentage of the calibration from
// QVConfig.ini, and the row's texts and colour.

#include "core/link_arithmetic.h"
#include "core/one_based_array.h"
#include "platform/qv12app/wl_layouts.h"

#include <QColor>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

// The channel of a centre frequency in kHz: 2412 MHz is channel 1, each 5 MHz
// one more, 2484 MHz channel 14. A frequency outside the band gives a number
// outside 1 to 14.
int32_t surveyChannel(uint32_t dsConfigKhz);
bool isSurveyChannel(int32_t channel);

// The network's name: its first SsidLength bytes, at most the 32 the entry
// holds, up to a NUL among them.
std::string surveySsid(const NDIS_WLAN_BSSID& entry);

// Up to 30 red, 31 to 65 blue, above that green.
QColor signalColour(int32_t percent);

struct SurveyRow {
    QStringList cells; // SSID, BSSID, Signal, Channel, WEP, BSS Type
    QColor colour;
};

// The entry's row. Its Rssi is first limited to the calibration, and kept so;
// a calibration without a range shows 0%.
SurveyRow surveyRow(NDIS_WLAN_BSSID& entry, CalibrationPair signal);

// The number of entries a scan filled, from the count the library reported
// (which may exceed the table or be garbage after a failure).
int32_t scanEntryCount(int32_t reported);

// The entries (1-based) that the list shows: those of the first count that
// name a channel, in scan order.
std::vector<int> shownEntries(const OneBasedArray<NDIS_WLAN_BSSID, kSiteSurveyCapacity>& scan, int32_t count);
