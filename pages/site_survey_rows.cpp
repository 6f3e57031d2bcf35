/*
 * Turns a scan table entry into its row in the list and picks which entries the list shows. The
 * channel from the centre frequency decides whether an entry is shown at all; surveyRow then
 * writes the clamped signal back into the entry before it computes the percentage.
 */
#include "pages/site_survey_rows.h"

#include "core/hex_text.h"
#include "core/registry_paths.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kLowestChannelMhz = 2412;
constexpr int32_t kChannelSpacingMhz = 5;
constexpr int32_t kTopChannel = 14;

} // namespace

int32_t surveyChannel(uint32_t dsConfigKhz)
{
    // Example: 2437000 kHz is 2437 MHz, (2437 - 2412) / 5 = 5 steps, channel 6; 2484 MHz gives
    // 14.4, truncated to 14, which is returned as 14 itself.
    const double steps = (dsConfigKhz / 1000.0 - kLowestChannelMhz) / kChannelSpacingMhz;
    const auto n = static_cast<int32_t>(std::trunc(steps));
    return n == kTopChannel ? kTopChannel : n + 1;
}

bool isSurveyChannel(int32_t channel)
{
    return channel >= 1 && channel <= kTopChannel;
}

std::string surveySsid(const NDIS_WLAN_BSSID& entry)
{
    // The length is capped at the array so a larger SsidLength never reads past it.
    const std::size_t length = std::min<std::size_t>(entry.Ssid.SsidLength, sizeof entry.Ssid.Ssid);
    const auto* bytes = reinterpret_cast<const char*>(entry.Ssid.Ssid);
    return std::string(bytes, std::find(bytes, bytes + length, '\0'));
}

QColor signalColour(int32_t percent)
{
    if (percent <= 30)
        return QColor(255, 0, 0);
    if (percent <= 65)
        return QColor(0, 0, 255);
    return QColor(10, 200, 50);
}

SurveyRow surveyRow(NDIS_WLAN_BSSID& entry, CalibrationPair signal)
{
    // Stored back, so later code comparing Rssi sees the clamped value.
    entry.Rssi = clampToPair(entry.Rssi, signal);
    const int32_t percent = signalPercent(entry.Rssi, signal).value_or(0);
    const int32_t channel = surveyChannel(entry.Configuration.DSConfig);
    return {{QString::fromLatin1(surveySsid(entry)), QString::fromLatin1(macText(entry.MacAddress)),
             QString::fromLatin1(regpath::signedNumberText(percent) + "%"),
             QString::fromLatin1(regpath::signedNumberText(channel)),
             entry.Privacy == 0 ? QStringLiteral("Disable") : QStringLiteral("Enable"),
             entry.InfrastructureMode != 0 ? QStringLiteral("Infrastructure") : QStringLiteral("Ad-Hoc")},
            signalColour(percent)};
}

int32_t scanEntryCount(int32_t reported)
{
    // A negative count gives 0; one beyond the table gives its capacity.
    return std::clamp<int32_t>(reported, 0, kSiteSurveyCapacity);
}

std::vector<int> shownEntries(const OneBasedArray<NDIS_WLAN_BSSID, kSiteSurveyCapacity>& scan, int32_t count)
{
    std::vector<int> entries;
    // The count is limited again here, so a raw reported count cannot index past the table.
    for (int i = 1; i <= scanEntryCount(count); ++i) {
        if (isSurveyChannel(surveyChannel(scan(i).Configuration.DSConfig)))
            entries.push_back(i);
    }
    return entries;
}
