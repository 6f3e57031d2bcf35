#pragma once

// The arithmetic and texts of the Link Info page's two timers: the ring of the
// last four quality and signal samples, their averages, the percentages scaled by
// the calibration of QVConfig.ini, the words and captions of the two labels, and
// the texts of the channel, rate, SSID and MAC boxes. No adapter calls, no widgets.

#include "core/one_based_array.h"

#include <QString>

#include <cstdint>
#include <optional>

// Port status values of the adapter library.
inline constexpr int32_t kPortJoinedInfrastructure = 3;
inline constexpr int32_t kPortJoinedAdHoc = 4;
inline constexpr int32_t kPortAccessPointRunning = 8;

inline bool isJoined(int32_t portStatus)
{
    return portStatus == kPortJoinedInfrastructure || portStatus == kPortJoinedAdHoc;
}

// What a port status asks of the notification icon.
enum class IconChange { Connected, Disconnected, Keep };
IconChange iconChangeFor(int32_t portStatus);

// The samples kept between ticks: positions 1 to 4 of the two histories, the
// position the next sample goes to, and how many positions hold samples.
struct SampleRing {
    OneBasedArray<int32_t, 6>& quality;
    OneBasedArray<int32_t, 6>& signal;
    int32_t& nextPosition;
    int32_t& count;
};

struct LinkAverages {
    int32_t quality;
    int32_t signal;
};

// The quality sample of one reading: qualityTotal / sampleCount, rounded.
int32_t qualitySample(int32_t qualityTotal, int32_t sampleCount);

// Stores the sample at the ring's next position (the oldest of four once the
// ring is full) and returns the rounded averages of the samples held.
LinkAverages addSample(SampleRing ring, int32_t quality, int32_t signal);

// One calibration pair of QVConfig.ini.
struct CalibrationPair {
    int32_t max;
    int32_t min;
    // Both 0 when the file lacks the pair: there is no scale to divide by.
    bool hasRange() const { return max != min; }
};

// Limited to max first, then raised to min.
int32_t clampToPair(int32_t value, CalibrationPair pair);

// The clamped average as a percentage of the pair's range. Quality counts down
// (a lower value is the better link), signal counts up. Nothing without a range.
std::optional<int32_t> qualityPercent(int32_t averageQuality, CalibrationPair pair);
std::optional<int32_t> signalPercent(int32_t averageSignal, CalibrationPair pair);
int32_t linkPercent(int32_t signalPercent, int32_t qualityPercent);

// "Poor" up to 30, "Good" 31 to 65, "Excellent" 66 to 100; nothing above 100.
std::optional<QString> linkWord(int32_t percent);

// What the two labels and bars of the Link Info page show after one tick. A
// caption left empty keeps the label's text as it was; a bar shows its
// percentage, 0 when there is none. The percentages are kept in gLinkPercent and
// gSignalPercent when there are some.
struct LinkDisplay {
    std::optional<QString> linkQualityCaption;
    std::optional<QString> signalCaption;
    std::optional<int32_t> linkPercent;
    std::optional<int32_t> signalPercent;
};

// The labels' leading words alone and empty bars: no link to sample. A
// calibration pair without a range shows its label and bar the same way, and
// the link quality needs both pairs.
LinkDisplay idleLinkDisplay();

// The display of one sample's averages, in percentages or with the signal in dBm.
LinkDisplay linkDisplay(LinkAverages averages, CalibrationPair qualityPair, CalibrationPair signalPair,
                        bool signalInDbm);

// The Link Info boxes of the status timer.
// The highest of the four basic rates set in the mask; nothing when none is.
std::optional<QString> basicRateText(int32_t rateMask);
// The current transmit rate in Mbit/s (5 standing for 5.5); nothing for 0 or less.
std::optional<QString> txRateText(int32_t rate);

// Which SSID query the status timer asks for a port status.
enum class SsidQuery { Current, AccessPoint, Configured };
SsidQuery ssidQueryFor(int32_t portStatus);

// The SSID box after the query: result is the query's result, buffer its 33 bytes.
QString ssidText(SsidQuery query, int32_t result, const char (&buffer)[33]);
