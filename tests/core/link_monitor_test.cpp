/*
 * Checks the link monitor in two layers: first the pure arithmetic that turns adapter readings
 * into captions, bar percentages, rate texts and SSID texts, driven by tables of readings; then
 * the form's two timer handlers and unit switch, run against a simulated adapter loaded from a
 * JSON world and a written config. Every form test calls startJoined first, which starts the
 * program, opens the adapter, restarts it and checks it reports port status 3. The helper then
 * clears the simulator's call log, so called() sees only calls made by the handler under test. The
 * last two tests count paint events to check that unchanged answers set nothing again and moving
 * figures repaint only themselves.
 */
#include "core/link_arithmetic.h"
#include "core/link_info_page.h"
#include "tests/core/form_fixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Readable texts in failure messages.
static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// ---------------------------------------------------------------------------
// The arithmetic of the link timer, from readings to what the labels show.

struct Reading {
    // qualityTotal and sampleCount go through qualitySample to give one quality sample, while
    // signal goes into addSample as it is.
    int32_t qualityTotal; // A
    int32_t signal;       // B
    int32_t sampleCount;  // C
};

// One table row: readings fed in order into an empty history, the two calibration pairs, the unit
// switch, and the four values linkDisplay must return; std::nullopt means no caption text or no
// percentage is produced.
struct DisplayCase {
    const char* name;
    std::vector<Reading> readings;
    CalibrationPair quality;
    CalibrationPair signal;
    bool dbm;
    std::optional<QString> linkCaption;
    std::optional<QString> signalCaption;
    std::optional<int32_t> linkPercent;
    std::optional<int32_t> signalPercent;
};

// Both captions keep their trailing blanks, and every expected caption starts with one of them, so
// the blanks are part of each comparison.
const QString kLinkQuality = QStringLiteral("Link Quality:     ");
const QString kSignalStrength = QStringLiteral("Signal Strength:  ");
// With this pair a signal sample is its own percentage and a quality sample q gives 100 - q
// percent, since a higher quality sample counts as worse.
constexpr CalibrationPair kHundred{100, 0};

// Link% from S% = Q% = percent, on pairs of 0 to 100.
DisplayCase equalShares(const char* name, int32_t percent, const char* word)
{
    // For example, percent 30 and word "Poor" give "Poor (30%)" after both leading captions.
    const QString shown = QString::fromLatin1(word) + QStringLiteral(" (%1%)").arg(percent);
    // The quality total 100 - percent with a count of 1 is a quality sample of 100 - percent,
    // which kHundred turns back into percent, so both shares and the link all equal percent.
    return {name, {{100 - percent, percent, 1}}, kHundred, kHundred, false,
            kLinkQuality + shown, kSignalStrength + shown, percent, percent};
}

// The link percentage is (2 x S% + Q%) / 3. In the first row, A=200 over C=10 is quality 20, which
// on the pair 60..5 is (60 - 20) / 55 = 73%; the signal is 45%, and (90 + 73) / 3 gives 54. In the
// fifth-sample row the ring holds four samples, so 90 replaces 10 and the signal average is (90 +
// 20 + 30 + 40) / 4 = 45. A pair whose two ends are equal gives no percentage, and a signal
// without one also leaves the link without one.
const DisplayCase kDisplayCases[] = {
    {"first sample is the average", {{200, 45, 10}}, {60, 5}, kHundred, false,
     kLinkQuality + "Good (54%)", kSignalStrength + "Good (45%)", 54, 45},
    {"fifth sample replaces the oldest", {{1, 10, 1}, {1, 20, 1}, {1, 30, 1}, {1, 40, 1}, {1, 90, 1}}, kHundred,
     kHundred, false, kLinkQuality + "Good (63%)", kSignalStrength + "Good (45%)", 63, 45},
    {"averages round half to even", {{1, 20, 1}, {1, 21, 1}}, kHundred, kHundred, false,
     kLinkQuality + "Good (46%)", kSignalStrength + "Poor (20%)", 46, 20},
    // Quality 2 on a scale of 4 to 0 is 50%, 3 would be 25%.
    {"A=5 C=2 gives quality 2", {{5, 50, 2}}, {4, 0}, kHundred, false, kLinkQuality + "Good (50%)",
     kSignalStrength + "Good (50%)", 50, 50},
    {"A=7 C=2 gives quality 4", {{7, 50, 2}}, {4, 0}, kHundred, false, kLinkQuality + "Good (33%)",
     kSignalStrength + "Good (50%)", 33, 50},
    {"S%=0 Q%=100 gives 33", {{5, 10, 1}}, {60, 5}, {80, 10}, false, kLinkQuality + "Good (33%)",
     kSignalStrength + "Poor (0%)", 33, 0},
    {"S%=50 Q%=51 gives 50", {{49, 50, 1}}, kHundred, kHundred, false, kLinkQuality + "Good (50%)",
     kSignalStrength + "Good (50%)", 50, 50},
    {"percentages round half to even", {{1, 1, 1}}, kHundred, {8, 0}, false, kLinkQuality + "Good (41%)",
     kSignalStrength + "Poor (12%)", 41, 12},
    equalShares("30 is Poor", 30, "Poor"),
    equalShares("31 is Good", 31, "Good"),
    equalShares("65 is Good", 65, "Good"),
    equalShares("66 is Excellent", 66, "Excellent"),
    {"signal clamped to the maximum", {{5, 90, 1}}, {60, 5}, {80, 20}, false, kLinkQuality + "Excellent (100%)",
     kSignalStrength + "Excellent (100%)", 100, 100},
    {"dBm of the clamped signal", {{5, 90, 1}}, {60, 5}, {80, 20}, true, kLinkQuality + "Excellent",
     kSignalStrength + "-25dBm", 100, 100},
    {"dBm of a weak signal", {{50, 30, 1}}, kHundred, kHundred, true, kLinkQuality + "Good",
     kSignalStrength + "-75dBm", 37, 30},
    {"quality pair without a range", {{5, 50, 1}}, {0, 0}, kHundred, false, kLinkQuality,
     kSignalStrength + "Good (50%)", std::nullopt, 50},
    {"signal pair without a range", {{5, 50, 1}}, {60, 5}, {0, 0}, false, kLinkQuality, kSignalStrength,
     std::nullopt, std::nullopt},
    {"signal pair without a range in dBm", {{5, 50, 1}}, {60, 5}, {7, 7}, true, kLinkQuality, kSignalStrength,
     std::nullopt, std::nullopt},
    {"inverted pairs stay within 0 to 100", {{30, 50, 1}}, {5, 60}, {10, 80}, false,
     kLinkQuality + "Good (33%)", kSignalStrength + "Poor (0%)", 33, 0},
};

// Lets googletest print a case by its name in failure messages instead of dumping the struct's
// bytes.
void PrintTo(const DisplayCase& c, std::ostream* out)
{
    *out << c.name;
}

class LinkArithmeticDisplay : public testing::TestWithParam<DisplayCase> {};

TEST_P(LinkArithmeticDisplay, ReadingsGiveTheLabelsAndPercentages)
{
    const DisplayCase& c = GetParam();
    // Each case starts from an empty history: write position 1 and no samples counted.
    OneBasedArray<int32_t, 6> quality;
    OneBasedArray<int32_t, 6> signal;
    int32_t next = 1;
    int32_t count = 0;
    LinkAverages averages{};
    // next and count are checked after the loop, so addSample must advance them through the struct
    // it is given; only the averages returned for the last reading reach linkDisplay.
    for (const Reading& r : c.readings)
        averages = addSample({quality, signal, next, count}, qualitySample(r.qualityTotal, r.sampleCount), r.signal);

    const LinkDisplay display = linkDisplay(averages, c.quality, c.signal, c.dbm);
    EXPECT_EQ(display.linkQualityCaption, c.linkCaption);
    EXPECT_EQ(display.signalCaption, c.signalCaption);
    EXPECT_EQ(display.linkPercent, c.linkPercent);
    EXPECT_EQ(display.signalPercent, c.signalPercent);
    // The history holds at most four samples, so five readings still count 4.
    EXPECT_EQ(count, std::min<int32_t>(static_cast<int32_t>(c.readings.size()), 4));
    // The write position wraps after four: five readings leave it at 5 % 4 + 1 = 2, one reading at
    // 2, two readings at 3.
    EXPECT_EQ(next, static_cast<int32_t>(c.readings.size()) % 4 + 1);
}

// googletest accepts only letters, digits and underscores in parameter names, so each other
// character of the case name becomes '_': "30 is Poor" becomes "30_is_Poor".
INSTANTIATE_TEST_SUITE_P(LinkArithmetic, LinkArithmeticDisplay, testing::ValuesIn(kDisplayCases),
                         [](const testing::TestParamInfo<DisplayCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// Values below zero still get a word, and 100 is the top of the range; 101 gives no word, so the
// caller leaves the label as it was.
TEST(LinkArithmetic, WordsAboveOneHundredLeaveTheLabel)
{
    EXPECT_EQ(linkWord(-3), QStringLiteral("Poor"));
    EXPECT_EQ(linkWord(100), QStringLiteral("Excellent"));
    EXPECT_EQ(linkWord(101), std::nullopt);
}

// Only statuses 3 and 4 count as joined and read the current SSID. Status 8 shows the connected
// icon but is not joined and reads the access point SSID, and statuses 7, 0 and -1 leave the icon
// alone.
TEST(LinkArithmetic, PortStatusDecidesIconAndSampling)
{
    struct Case {
        int32_t portStatus;
        IconChange icon;
        bool joined;
        SsidQuery ssid;
    };
    const Case cases[] = {
        {3, IconChange::Connected, true, SsidQuery::Current},
        {4, IconChange::Connected, true, SsidQuery::Current},
        {8, IconChange::Connected, false, SsidQuery::AccessPoint},
        {1, IconChange::Disconnected, false, SsidQuery::Configured},
        {2, IconChange::Disconnected, false, SsidQuery::Configured},
        {5, IconChange::Disconnected, false, SsidQuery::Configured},
        {6, IconChange::Disconnected, false, SsidQuery::Configured},
        {9, IconChange::Disconnected, false, SsidQuery::Configured},
        {7, IconChange::Keep, false, SsidQuery::Configured},
        {0, IconChange::Keep, false, SsidQuery::Configured},
        {-1, IconChange::Keep, false, SsidQuery::Configured},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.portStatus);
        EXPECT_EQ(iconChangeFor(c.portStatus), c.icon);
        EXPECT_EQ(isJoined(c.portStatus), c.joined);
        EXPECT_EQ(ssidQueryFor(c.portStatus), c.ssid);
    }
}

TEST(LinkArithmetic, IdleDisplayShowsLeadingWordsWithExactBlanks)
{
    const LinkDisplay idle = idleLinkDisplay();
    EXPECT_EQ(idle.linkQualityCaption, QStringLiteral("Link Quality:     "));
    EXPECT_EQ(idle.signalCaption, QStringLiteral("Signal Strength:  "));
    EXPECT_EQ(idle.linkPercent, std::nullopt);
    EXPECT_EQ(idle.signalPercent, std::nullopt);
}

// The basic-rate mask shows the rate of its highest bit among the lowest four: 3 gives "2", 7
// gives "5.5", 8 and 15 give "11", while 0 and 16 have none of those bits and give no text. A
// transmit rate of 5 shows as "5.5", and 0 or -1 give no text.
TEST(LinkArithmetic, RateTexts)
{
    const std::pair<int32_t, std::optional<QString>> basicRates[] = {
        {0, std::nullopt}, {1, "1"}, {2, "2"}, {3, "2"}, {4, "5.5"}, {7, "5.5"}, {15, "11"}, {8, "11"}, {16, std::nullopt},
    };
    for (const auto& [mask, text] : basicRates)
        EXPECT_EQ(basicRateText(mask), text) << mask;

    const std::pair<int32_t, std::optional<QString>> txRates[] = {
        {-1, std::nullopt}, {0, std::nullopt}, {1, "1"}, {2, "2"}, {5, "5.5"}, {11, "11"},
    };
    for (const auto& [rate, text] : txRates)
        EXPECT_EQ(txRateText(rate), text) << rate;
}

// A result of 0 is success and any other value, -1 or 1 here, gives an empty text. A successful
// current or access point SSID is shown after one blank, and an all-NUL buffer gives "Any" or
// "Wireless".
TEST(LinkArithmetic, SsidTexts)
{
    struct Case {
        const char* name;
        SsidQuery query;
        int32_t result;
        std::string buffer; // padded with NULs to 33 bytes
        QString shown;
    };
    const Case cases[] = {
        {"current", SsidQuery::Current, 0, "Office", " Office"},
        {"current all NULs", SsidQuery::Current, 0, "", "Any"},
        {"current failed", SsidQuery::Current, -1, "Office", ""},
        {"access point", SsidQuery::AccessPoint, 0, "Lobby", " Lobby"},
        {"access point all NULs", SsidQuery::AccessPoint, 0, "", "Wireless"},
        {"access point failed", SsidQuery::AccessPoint, 1, "", ""},
        {"configured all NULs", SsidQuery::Configured, 0, "", ""},
        {"configured text and NULs", SsidQuery::Configured, 0, "Office", "Any"},
        {"configured with a leading blank", SsidQuery::Configured, 0, " Office", "  Office"},
        {"configured failed", SsidQuery::Configured, -1, "Office", ""},
        {"no NUL at all", SsidQuery::Current, 0, std::string(33, 'x'), " " + QString(33, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Zero-filling first leaves every byte after the copied text as NUL; the 33-byte case
        // fills the whole buffer with no NUL, and ssidText must still stop at 33 bytes.
        char buffer[33] = {};
        std::memcpy(buffer, c.buffer.data(), c.buffer.size());
        EXPECT_EQ(ssidText(c.query, c.result, buffer), c.shown);
    }
}

// ---------------------------------------------------------------------------
// The two timers and the unit switch against the simulated adapter.

// One adapter and one network; the adapter joins "Office" on channel 6. At the
// simulated times used here the network's signal is -55 dBm (sample 50) at
// 2000 ms and -54 dBm (sample 51) at 3000 ms; the quality sample is 12.
constexpr const char* kWorld = R"({
  "system": {"versionCode": 5},
  "adapters": [{"name": "TesselUSB0", "instance": "0007", "matchingDeviceId": "USB\\VID_0B3B&PID_1630",
                "mac": "00:0B:3B:4D:21:7A"}],
  "networks": [{"bssid": "00:0B:3B:10:00:01", "ssid": "Office", "channel": 6, "signal": -55}]
})";

// The hex values are 80 and 10 for the signal pair and 60 and 5 for the quality pair, the pairs
// behind the 87% and 57% worked out below.
constexpr const char* kCalibratedConfig = "[ADAPTER_INFORMATION]\nSignal_Strength_Max=0x50\nSignal_Strength_Min=0x0A\n"
                                          "Communication_Quality_Max=0x3C\nCommunication_Quality_Min=0x05\n"
                                          "MatchingDeviceId=USB\\VID_0B3B&PID_1630\n";

class LinkMonitorTest : public FormFixture {
protected:
    // Starts the program with the adapter opened and joined at simulated time 2000 ms.
    void startJoined(const char* config = kCalibratedConfig)
    {
        // The config must be written before the world is loaded and Form_Initialize runs, so that
        // start-up reads the calibration pairs from it.
        writeConfig(config);
        loadWorld(kWorld);
        sim_.setTimeMs(2000);
        ASSERT_EQ(Form_Initialize(program_, window_), StartOutcome::Continue);
        WLAdapterInfo& adapter = state().gCurAdapter;
        std::strcpy(adapter.name, "TesselUSB0");
        resetAdapterInfoTail(adapter);
        // Opening returns 1 on success and the restart returns 0; port status 3 is one of the
        // joined statuses, so the first Timer2 tick samples the link.
        ASSERT_EQ(QV_CALL(adapters_, VBQvOpenAdapter, &adapter), 1);
        ASSERT_EQ(QV_CALL(adapters_, VBSetWLRestartNIC, &adapter), 0);
        ASSERT_EQ(QV_CALL(adapters_, VBQueryWLPortStatus, &adapter), 3);
        // Clearing the log after start-up means called() reports only the calls made by the
        // handler a test runs next.
        sim_.clearCallLog();
    }

    ProgramState& state() { return program_.state; }
    LinkInfoPage& page() { return *window_.linkInfoPage; }

    // Matches each log entry that starts with the function name followed by "(", so one function's
    // name cannot match a longer name that begins with it.
    bool called(const std::string& function)
    {
        for (const std::string& entry : sim_.callLog()) {
            if (entry.rfind(function + "(", 0) == 0)
                return true;
        }
        return false;
    }
};

TEST_F(LinkMonitorTest, LinkTimerShowsWordsPercentagesAndFrameCountsThatMoveWithTime)
{
    startJoined();

    // The first tick at 2000 ms takes signal sample 50, so the history holds one sample and its
    // average is that sample.
    form_.Timer2_Timer();
    // Quality 12 of 60..5 is 87%, signal 50 of 10..80 is 57%, link (2 x 57 + 87) / 3.
    EXPECT_EQ(page().LinkQuality->text(), "Link Quality:     Excellent (67%)");
    EXPECT_EQ(page().LinkStrengthLabel->text(), "Signal Strength:  Good (57%)");
    EXPECT_EQ(page().LinkStatusPB->value(), 67);
    EXPECT_EQ(page().LinkStrengthPB->value(), 57);
    EXPECT_EQ(state().gLinkPercent, 67);
    EXPECT_EQ(state().gSignalPercent, 57);
    EXPECT_EQ(page().TxFrameStatus->text(), "0");
    EXPECT_EQ(page().RxFrameStatus->text(), "0");
    // The first tick adds the green tray icon and then modifies it.
    EXPECT_EQ(tray_.operations, (std::vector<std::string>{"add green", "modify green"}));
    EXPECT_EQ(tray_.tip, "Tessel USB Utility");

    // At 3000 ms the signal sample is 51; the average of 50 and 51 stays 50, so the caption is
    // unchanged while the frame counts move.
    sim_.advanceMs(1000);
    form_.Timer2_Timer();
    // Signal samples 50 and 51 average to 50 (half to even).
    EXPECT_EQ(state().gHistoryCount, 2);
    EXPECT_EQ(form_.history.gSignalHistory(2), 51);
    EXPECT_EQ(page().LinkStrengthLabel->text(), "Signal Strength:  Good (57%)");
    EXPECT_EQ(page().TxFrameStatus->text(), "12");
    EXPECT_EQ(page().RxFrameStatus->text(), "31");
}

TEST_F(LinkMonitorTest, UnitSwitchShowsTheSignalInDbmAndTwoClicksReturn)
{
    startJoined();
    QPushButton& unit = *page().DisplayUnit;
    // The button names the unit that a click switches to, so it reads "dBm" while percentages are
    // shown.
    EXPECT_EQ(unit.text(), "dBm");

    form_.DisplayUnit_Click();
    EXPECT_EQ(unit.text(), "Percent");
    EXPECT_EQ(state().gStateFlags(kFlagSignalInDbm), 1);
    form_.Timer2_Timer();
    // In dBm mode the link caption shows its word without a percentage, and the signal shows the
    // network's -55 dBm from the world.
    EXPECT_EQ(page().LinkQuality->text(), "Link Quality:     Excellent");
    EXPECT_EQ(page().LinkStrengthLabel->text(), "Signal Strength:  -55dBm");

    // A second click clears the flag and restores the percent captions on the next tick.
    form_.DisplayUnit_Click();
    EXPECT_EQ(unit.text(), "dBm");
    EXPECT_EQ(state().gStateFlags(kFlagSignalInDbm), 0);
    form_.Timer2_Timer();
    EXPECT_EQ(page().LinkStrengthLabel->text(), "Signal Strength:  Good (57%)");
}

TEST_F(LinkMonitorTest, PortStatusesWithoutAJoinedLinkEmptyTheBarsAndSetTheIcon)
{
    struct Case {
        int32_t portStatus;
        std::vector<std::string> trayOperations;
    };
    const Case cases[] = {
        {8, {"add green", "modify green"}},
        {1, {"add red", "modify red"}},
        {7, {}},
        {0, {}},
    };
    // Each case first ticks with the real joined status so the bars are above zero, and records
    // the link percentage. It then forces one status and ticks a second later to see what that
    // status empties.
    startJoined();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.portStatus);
        form_.Timer2_Timer();
        const int32_t lastLinkPercent = state().gLinkPercent;
        ASSERT_GT(page().LinkStatusPB->value(), 0);
        tray_.operations.clear();
        sim_.clearCallLog();

        sim_.forceResult("VBQueryWLPortStatus", c.portStatus);
        sim_.advanceMs(1000);
        form_.Timer2_Timer();

        // Status 8 sets the green icon and 1 the red one; 7 and 0 leave the tray alone.
        EXPECT_EQ(tray_.operations, c.trayOperations);
        EXPECT_EQ(page().LinkQuality->text(), "Link Quality:     ");
        EXPECT_EQ(page().LinkStrengthLabel->text(), "Signal Strength:  ");
        EXPECT_EQ(page().LinkStatusPB->value(), 0);
        EXPECT_EQ(page().LinkStrengthPB->value(), 0);
        // Without a joined status the link sample is never read, and the percentage stored from
        // the last sample stays.
        EXPECT_FALSE(called("VBQueryWLCQSLCurrBSS"));
        EXPECT_EQ(state().gLinkPercent, lastLinkPercent) << "the last sample's percentage is kept";
        // The frame counts are still read and updated while the bars are emptied.
        EXPECT_NE(page().TxFrameStatus->text(), "0");
    }
}

TEST_F(LinkMonitorTest, FailedReadingChangesNeitherHistoryNorDisplay)
{
    startJoined();
    form_.Timer2_Timer();
    const QString linkCaption = page().LinkQuality->text();

    // -1 is a failed reading and 0 a success whose values stay at 0; both leave the history at one
    // sample with write position 2, and the captions and bars as the first tick left them.
    for (int32_t failure : {-1, 0}) {
        SCOPED_TRACE(failure);
        sim_.forceResult("VBQueryWLCQSLCurrBSS", failure);
        sim_.advanceMs(1000);
        form_.Timer2_Timer();
        // 0 is success with the values left at 0, which are not above 0.
        EXPECT_EQ(state().gHistoryCount, 1);
        EXPECT_EQ(state().gHistoryPos, 2);
        EXPECT_EQ(page().LinkQuality->text(), linkCaption);
        EXPECT_EQ(page().LinkStatusPB->value(), 67);
    }
    // The frame counts kept moving through both ticks that had failed readings.
    EXPECT_EQ(page().TxFrameStatus->text(), "24");
}

TEST_F(LinkMonitorTest, MissingCalibrationShowsLeadingWordsAndStillCountsFrames)
{
    // A config without the four calibration keys leaves both pairs without a range. The sample
    // still enters the history, but both captions keep only their leading words and both bars stay
    // at 0.
    startJoined("[ADAPTER_INFORMATION]\nMatchingDeviceId=USB\\VID_0B3B&PID_1630\n");
    sim_.advanceMs(1000);

    form_.Timer2_Timer();

    EXPECT_EQ(state().gHistoryCount, 1);
    EXPECT_EQ(page().LinkQuality->text(), "Link Quality:     ");
    EXPECT_EQ(page().LinkStrengthLabel->text(), "Signal Strength:  ");
    EXPECT_EQ(page().LinkStatusPB->value(), 0);
    EXPECT_EQ(page().LinkStrengthPB->value(), 0);
    EXPECT_EQ(page().TxFrameStatus->text(), "12");
    EXPECT_EQ(tray_.operations, (std::vector<std::string>{"add green", "modify green"}));
}

TEST_F(LinkMonitorTest, StatusTimerFillsTheStationBoxes)
{
    startJoined();
    // The timer is started so the test can check that the handler changes its interval to 1500 ms
    // and leaves it running.
    window_.Timer1->start();

    form_.Timer1_Timer();

    EXPECT_EQ(page().ChannelStatus->text(), "6");
    // The channel read from the adapter is also kept in the current configuration, and the busy
    // flag is cleared once the handler finishes.
    EXPECT_EQ(state().gCurConfig.Channel, 6);
    EXPECT_EQ(page().MACStatus->text(), "00:0B:3B:4D:21:7A");
    EXPECT_EQ(page().TxRateStatus->text(), "11");
    EXPECT_EQ(page().SSIDStatus->text(), " Office");
    EXPECT_EQ(state().gStateFlags(kFlagBusy), 0);
    EXPECT_EQ(window_.Timer1->interval(), 1500);
    EXPECT_TRUE(window_.Timer1->isActive());
    EXPECT_TRUE(called("VBQueryWLCurrentSSID"));
}

TEST_F(LinkMonitorTest, StatusTimerInAccessPointModeShowsBasicRateAndAccessPointSsid)
{
    startJoined();
    WLAdapterInfo& adapter = state().gCurAdapter;
    // Reloading the firmware in access point mode with basic-rate mask 3 makes the handler show
    // "2" through basicRateText, instead of asking for the transmit rate.
    ASSERT_EQ(QV_CALL(adapters_, VBSetWLFirmwareReload, &adapter, 1), 0);
    ASSERT_EQ(QV_CALL(adapters_, VBSetWLBasicRate, &adapter, 3), 0);
    // The operating-mode flag set to 1 is what makes the handler query the access point SSID; the
    // simulated one is empty, which shows as "Wireless".
    state().gStateFlags(kFlagOperatingMode) = 1;
    sim_.clearCallLog();

    form_.Timer1_Timer();

    EXPECT_EQ(page().TxRateStatus->text(), "2");
    EXPECT_EQ(page().SSIDStatus->text(), "Wireless");
    EXPECT_TRUE(called("VBQueryWLAPSSID"));
    EXPECT_FALSE(called("VBQueryWLCurrentTxRate"));
}

TEST_F(LinkMonitorTest, StatusTimerKeepsBoxesOnFailedQueriesButEmptiesTheSsid)
{
    startJoined();
    // One successful tick fills the boxes, so the failures that follow can be checked against
    // those texts.
    form_.Timer1_Timer();

    // A transmit rate of 0 counts as failed like the -1 results. Each box keeps its earlier text,
    // and the stored channel keeps the 9 set here, except the SSID box, which is emptied.
    sim_.forceResult("VBQueryWLChannel", -1);
    sim_.forceResult("VBGetNICAdapterMAC", -1);
    sim_.forceResult("VBQueryWLCurrentTxRate", 0);
    sim_.forceResult("VBQueryWLCurrentSSID", -1);
    state().gCurConfig.Channel = 9;
    form_.Timer1_Timer();

    EXPECT_EQ(page().ChannelStatus->text(), "6");
    EXPECT_EQ(state().gCurConfig.Channel, 9);
    EXPECT_EQ(page().MACStatus->text(), "00:0B:3B:4D:21:7A");
    EXPECT_EQ(page().TxRateStatus->text(), "11");
    EXPECT_EQ(page().SSIDStatus->text(), "");
}

TEST_F(LinkMonitorTest, StatusTimerShowsAnyForAConfiguredSsidWhileNotJoined)
{
    startJoined();
    WLAdapterInfo& adapter = state().gCurAdapter;
    // After a restart with an SSID that no network in the world carries, the configured SSID is
    // read, and a text in it shows as "Any", as in the ssidText table.
    ASSERT_EQ(QV_CALL(adapters_, VBSetWLSSID, &adapter, "Elsewhere"), 0);
    ASSERT_EQ(QV_CALL(adapters_, VBSetWLRestartNIC, &adapter), 0);

    form_.Timer1_Timer();

    EXPECT_EQ(page().SSIDStatus->text(), "Any");
}

// Counts the paint events of a window's widgets.
class PaintCounter : public QObject {
public:
    // Filters go on the window and on the widgets that exist when the counter is built; widgets
    // created later are not counted.
    explicit PaintCounter(QWidget& window)
    {
        window.installEventFilter(this);
        for (QWidget* child : window.findChildren<QWidget*>())
            child->installEventFilter(this);
    }

    std::map<std::string, int> painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Counts by object name, or by class name when a widget has none, so all unnamed widgets
        // of one class share a count.
        if (event->type() == QEvent::Paint)
            ++painted[watched->objectName().isEmpty() ? watched->metaObject()->className()
                                                      : watched->objectName().toStdString()];
        // Returning false lets every paint event go on to its widget, so counting does not change
        // what is drawn.
        return false;
    }
};

class LinkMonitorPaintTest : public LinkMonitorTest {
protected:
    // Link Info shown and filled once.
    void SetUp() override
    {
        // Shows the Link Info tab and ticks once, so every box already holds its first answer
        // before a counter is attached.
        startJoined();
        window_.SSTab1->setCurrentIndex(0);
        window_.show();
        tickBoth();
    }

    void tickBoth()
    {
        form_.Timer1_Timer();
        form_.Timer2_Timer();
        // Posted update requests are delivered and then processed, so any repaint a tick asked for
        // happens before the counter is read.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
};

// The timers ask the adapter every time; what it answers the same as before is
// not set again: nothing is repainted and a selection in a box stays.
TEST_F(LinkMonitorPaintTest, TicksWhoseAnswersDidNotMoveRepaintNothing)
{
    // Without advancing time the second tick reads the same sample, so the averages and captions
    // match the first tick's.
    tickBoth(); // the averages settle on the same sample
    // Setting a line edit's text clears its selection, so a selection that survives the tick shows
    // the MAC box was not set again.
    page().MACStatus->selectAll();
    QCoreApplication::processEvents();
    sim_.clearCallLog();

    PaintCounter counter(window_);
    tickBoth();

    // The map is empty only if no watched widget got a paint event during the tick.
    EXPECT_TRUE(counter.painted.empty()) << ::testing::PrintToString(counter.painted);
    EXPECT_EQ(page().MACStatus->selectedText(), "00:0B:3B:4D:21:7A");
    EXPECT_TRUE(called("VBQueryWLChannel")) << "the adapter is still asked";
    EXPECT_TRUE(called("VBGetTxRxFrameCount"));
}

// Moving figures repaint where they are shown, in one pass a tick; the rest of
// the page, the tabs and the buttons stay as they were.
TEST_F(LinkMonitorPaintTest, MovingFiguresRepaintOnlyThemselves)
{
    // Over eight simulated seconds the signal moves, so at least the signal caption and the frame
    // count must repaint.
    const QString firstCaption = page().LinkStrengthLabel->text();
    PaintCounter counter(window_);
    for (int second = 0; second < 8; ++second) {
        sim_.advanceMs(1000);
        tickBoth();
    }

    EXPECT_NE(page().LinkStrengthLabel->text(), firstCaption) << "the signal moved";
    EXPECT_GT(counter.painted["LinkStrengthLabel"], 0);
    EXPECT_GT(counter.painted["TxFrameStatus"], 0);
    // Eight ticks may repaint the window at most once each.
    EXPECT_LE(counter.painted["MainWindow"], 8) << "one pass a tick";
    // painted[] inserts 0 for a name it has not seen, so a widget that never painted reads 0.
    // qt_tabwidget_tabbar is the object name Qt gives a tab widget's bar.
    for (const char* still : {"qt_tabwidget_tabbar", "StationOption", "AdapterList", "ChannelStatus", "MACStatus",
                              "DisplayUnit", "CmdInfoScan", "Submit"})
        EXPECT_EQ(counter.painted[still], 0) << still;
}

} // namespace
