/*
 * Functions behind the Link Info timers: addSample stores into the caller's ring and averages it,
 * clampToPair and the two percent functions scale the averages by the calibration pairs,
 * linkPercent combines them, and linkDisplay chains these into captions and bar values. The SSID,
 * rate and icon helpers each map one adapter answer to a text or a choice. Rounding goes through
 * roundHalfEven.
 */
#include "core/link_arithmetic.h"

#include "platform/forms/string_table.h"
#include "platform/forms/text_helpers.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

constexpr int kRingSize = 4;
// The adapter reports the signal as dBm + 105.
constexpr int64_t kSignalToDbm = 105;

QString leadingLinkQuality() { return forms::loadString(1009); }
QString leadingSignalStrength() { return forms::loadString(1013); }

// "Good (50%)".
QString wordWithPercent(const QString& word, int32_t percent)
{
    return word + QStringLiteral(" (") + QString::number(percent) + QStringLiteral("%)");
}

// Nothing above 100: the label keeps its text.
std::optional<QString> linkQualityCaption(int32_t percent, bool signalInDbm)
{
    const std::optional<QString> word = linkWord(percent);
    if (!word)
        return std::nullopt;
    // In dBm mode the link caption carries the word alone, without a percentage.
    return leadingLinkQuality() + (signalInDbm ? *word : wordWithPercent(*word, percent));
}

std::optional<QString> signalCaption(int32_t percent, int32_t clampedSignal, bool signalInDbm)
{
    const std::optional<QString> word = linkWord(percent);
    if (!word)
        return std::nullopt;
    // The clamped raw signal, not the percentage, is converted: 45 shows as -60 followed by string
    // 1014.
    if (signalInDbm)
        return leadingSignalStrength() + QString::number(int64_t{clampedSignal} - kSignalToDbm)
               + forms::loadString(1014);
    return leadingSignalStrength() + wordWithPercent(*word, percent);
}

std::string_view beforeFirstNul(const char (&buffer)[33])
{
    const std::string_view all(buffer, sizeof buffer);
    // find gives npos when there is no NUL, and substr then keeps all 33 bytes.
    return all.substr(0, all.find('\0'));
}

bool allNul(const char (&buffer)[33])
{
    return std::all_of(std::begin(buffer), std::end(buffer), [](char c) { return c == '\0'; });
}

QString blankThenText(const char (&buffer)[33])
{
    const std::string_view text = beforeFirstNul(buffer);
    return QStringLiteral(" ") + QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

IconChange iconChangeFor(int32_t portStatus)
{
    switch (portStatus) {
    case kPortJoinedInfrastructure:
    case kPortJoinedAdHoc:
    case kPortAccessPointRunning:
        return IconChange::Connected;
    // These statuses clear the connected icon; any status not listed leaves it as it is.
    case 1:
    case 2:
    case 5:
    case 6:
    case 9:
        return IconChange::Disconnected;
    default:
        return IconChange::Keep;
    }
}

int32_t qualitySample(int32_t qualityTotal, int32_t sampleCount)
{
    return forms::roundHalfEven(static_cast<double>(qualityTotal) / static_cast<double>(sampleCount));
}

LinkAverages addSample(SampleRing ring, int32_t quality, int32_t signal)
{
    // The ring's members are references, so these writes and the position update below change the
    // caller's stored history even though the ring is passed by value.
    ring.quality(ring.nextPosition) = quality;
    ring.signal(ring.nextPosition) = signal;
    if (ring.count < kRingSize)
        ++ring.count;

    int64_t sumQuality = 0;
    int64_t sumSignal = 0;
    // Only filled positions count: the first sample averages to itself, and samples 10, 20 and 35
    // average to 65 / 3, rounded to 22.
    for (int position = 1; position <= ring.count; ++position) {
        sumQuality += ring.quality(position);
        sumSignal += ring.signal(position);
    }
    // Positions run 1 to 4 and wrap: after writing position 4 the next sample goes to 1.
    ring.nextPosition = ring.nextPosition < kRingSize ? ring.nextPosition + 1 : 1;

    const auto count = static_cast<double>(ring.count);
    return {forms::roundHalfEven(static_cast<double>(sumQuality) / count),
            forms::roundHalfEven(static_cast<double>(sumSignal) / count)};
}

int32_t clampToPair(int32_t value, CalibrationPair pair)
{
    // min is applied last, so if a pair had max below min every value would become min.
    if (value > pair.max)
        value = pair.max;
    if (value < pair.min)
        value = pair.min;
    return value;
}

std::optional<int32_t> qualityPercent(int32_t averageQuality, CalibrationPair pair)
{
    if (!pair.hasRange())
        return std::nullopt;
    const double range = static_cast<double>(pair.max) - static_cast<double>(pair.min);
    // Quality counts down: max 80, min 20 and average 35 give (80 - 35) / 60 * 100 = 75.
    return forms::roundHalfEven((static_cast<double>(pair.max) - averageQuality) / range * 100.0);
}

std::optional<int32_t> signalPercent(int32_t averageSignal, CalibrationPair pair)
{
    if (!pair.hasRange())
        return std::nullopt;
    const double range = static_cast<double>(pair.max) - static_cast<double>(pair.min);
    // Signal counts up: max 90, min 10 and average 50 give 40 / 80 * 100 = 50.
    return forms::roundHalfEven((static_cast<double>(averageSignal) - pair.min) / range * 100.0);
}

int32_t linkPercent(int32_t signalPercent, int32_t qualityPercent)
{
    // The signal weighs twice: signal 50 and quality 75 give 175 / 3 = 58.33, rounded to 58.
    return forms::roundHalfEven((2.0 * signalPercent + qualityPercent) / 3.0);
}

std::optional<QString> linkWord(int32_t percent)
{
    if (percent <= 30)
        return forms::loadString(1010);
    if (percent <= 65)
        return forms::loadString(1011);
    if (percent <= 100)
        return forms::loadString(1012);
    return std::nullopt;
}

LinkDisplay idleLinkDisplay()
{
    return {leadingLinkQuality(), leadingSignalStrength(), std::nullopt, std::nullopt};
}

LinkDisplay linkDisplay(LinkAverages averages, CalibrationPair qualityPair, CalibrationPair signalPair,
                        bool signalInDbm)
{
    // Clamping first keeps both percentages within 0 to 100 for a pair whose max exceeds min.
    const int32_t quality = clampToPair(averages.quality, qualityPair);
    const int32_t signal = clampToPair(averages.signal, signalPair);
    const std::optional<int32_t> qualityShare = qualityPercent(quality, qualityPair);

    // Starting from the idle display means a pair without a range leaves the leading word and no
    // percentage.
    LinkDisplay display = idleLinkDisplay();
    display.signalPercent = signalPercent(signal, signalPair);
    if (display.signalPercent && qualityShare)
        display.linkPercent = linkPercent(*display.signalPercent, *qualityShare);
    if (display.linkPercent)
        display.linkQualityCaption = linkQualityCaption(*display.linkPercent, signalInDbm);
    if (display.signalPercent)
        display.signalCaption = signalCaption(*display.signalPercent, signal, signalInDbm);
    return display;
}

std::optional<QString> basicRateText(int32_t rateMask)
{
    static const char* const kRates[] = {"1", "2", "5.5", "11"};
    // Scans from bit 3 down so the highest rate wins: mask 0b0101 gives "5.5".
    for (int bit = 3; bit >= 0; --bit) {
        if (rateMask >> bit & 1)
            return QString::fromLatin1(kRates[bit]);
    }
    return std::nullopt;
}

std::optional<QString> txRateText(int32_t rate)
{
    if (rate <= 0)
        return std::nullopt;
    return rate == 5 ? QStringLiteral("5.5") : QString::number(rate);
}

SsidQuery ssidQueryFor(int32_t portStatus)
{
    if (isJoined(portStatus))
        return SsidQuery::Current;
    return portStatus == kPortAccessPointRunning ? SsidQuery::AccessPoint : SsidQuery::Configured;
}

QString ssidText(SsidQuery query, int32_t result, const char (&buffer)[33])
{
    if (result != 0)
        return {};
    switch (query) {
    case SsidQuery::Current:
        // An all-NUL buffer shows a fixed word instead of an empty box; otherwise one blank
        // precedes the text up to the first NUL.
        return allNul(buffer) ? QStringLiteral("Any") : blankThenText(buffer);
    case SsidQuery::AccessPoint:
        return allNul(buffer) ? QStringLiteral("Wireless") : blankThenText(buffer);
    case SsidQuery::Configured:
        break;
    }
    if (allNul(buffer))
        return {};
    // NULs are not blanks: a configured SSID padded with NULs keeps all 33 characters.
    if (forms::trimBlanks(std::string_view(buffer, sizeof buffer)).size() == sizeof buffer)
        return QStringLiteral("Any");
    // Reached when trimming blanks shortened the 33 bytes: one blank, then the text up to the
    // first NUL.
    return blankThenText(buffer);
}
