/*
 * Tests switching the opened adapter between station and access-point firmware, through the
 * link-info page's option buttons and the form's handlers. Each test starts from the window
 * OpenedFormFixture opens, then drives one handler. It then checks the simulated library's call
 * log, the operating-mode flag, the recorded dialogs and pointer, and the window against one of
 * two ModeLayout tables. forceResult makes chosen library calls fail or give a set answer, and
 * clearCallLog before each action limits the counts to that action. The limited mode, painting
 * during the reload wait and the reconnect button are covered as well.
 */
#include "core/link_info_page.h"
#include "pages/site_survey_page.h"
#include "tests/core/opened_form_fixture.h"

#include <gmock/gmock.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <array>

namespace {

using testing::ElementsAre;

// The whole text is compared, so any change of wording in the failure dialog fails
// expectOneReloadFailureReport.
const QString kReloadFailure = QStringLiteral("Tessel USB Utility Wireless Network Adapter Fail!!!");

// Everything expectLayout checks for one mode; name only labels the failure trace.
struct ModeLayout {
    const char* name;
    // One entry per tab of SSTab1, indexed by tab position 0 to 7; expectLayout reads all eight.
    std::array<bool, 8> tabVisible;
    const char* siteSurveyCaption;
    const char* windowTitle;
    const char* menuEntry;
    bool reconnectShown;
    bool unitSwitchEnabled;
};

// Station: tabs 2 and 6 hidden and the rest shown, tab 3 captioned "Site Survey", reconnect button
// shown, unit switch enabled.
const ModeLayout kStationLayout = {"station",
                                   {true, true, false, true, true, true, false, true},
                                   "Site Survey",
                                   "Tessel USB Utility (Station Mode)",
                                   "View Available Network",
                                   true,
                                   true};
// Access point: tabs 1 and 5 hidden with 2 and 6 shown instead, tab 3 recaptioned "Link Status",
// reconnect hidden, unit switch disabled.
const ModeLayout kAccessPointLayout = {"access point",
                                       {true, false, true, true, true, false, true, true},
                                       "Link Status",
                                       "Tessel USB Utility (Access Point Mode)",
                                       "View Connect Station List",
                                       false,
                                       false};

class ModeSwitch : public OpenedFormFixture {
protected:
    LinkInfoPage& info() { return *window_.linkInfoPage; }

    void expectLayout(const ModeLayout& layout)
    {
        // Names the expected mode in every failure below, since both layouts are checked with the
        // same lines.
        SCOPED_TRACE(layout.name);
        for (int tab = 0; tab < 8; ++tab)
            EXPECT_EQ(window_.SSTab1->isTabVisible(tab), layout.tabVisible[tab]) << "tab " << tab;
        EXPECT_EQ(window_.SSTab1->tabText(3), QString::fromLatin1(layout.siteSurveyCaption));
        EXPECT_EQ(window_.windowTitle(), QString::fromLatin1(layout.windowTitle));
        EXPECT_EQ(window_.ViewAvailableNetworkA->text(), QString::fromLatin1(layout.menuEntry));
        EXPECT_EQ(info().CmdInfoScan->isHidden(), !layout.reconnectShown);
        EXPECT_EQ(info().DisplayUnit->isEnabled(), layout.unitSwitchEnabled);
    }

    // Counts exact log entries, so the argument text is part of the match:
    // "VBSetWLFirmwareReload(1)" does not count a reload with 0.
    long countCalls(const std::string& call)
    {
        const std::vector<std::string> log = sim_.callLog();
        return std::count(log.begin(), log.end(), call);
    }

    void expectOneReloadFailureReport()
    {
        EXPECT_EQ(dialogs_.beeps, 1);
        // ASSERT rather than EXPECT, so index 0 below is never read from an empty list.
        ASSERT_EQ(dialogs_.shown.size(), 1u);
        EXPECT_EQ(dialogs_.shown[0].text, kReloadFailure);
        EXPECT_EQ(dialogs_.shown[0].title, QStringLiteral("Tessel USB Utility"));
        EXPECT_EQ(dialogs_.shown[0].icon, forms::MsgIcon::Question);
        EXPECT_EQ(dialogs_.shown[0].buttons, forms::MsgButtons::Ok);
    }
};

// Checking APOption runs the switch through the button's signal rather than a direct handler call.
TEST_F(ModeSwitch, OptionsSwitchBetweenStationAndAccessPointFirmware)
{
    startOpened();

    info().APOption->setChecked(true);

    EXPECT_EQ(state().gStateFlags(kFlagOperatingMode), 1);
    EXPECT_EQ(countCalls("VBSetWLFirmwareReload(1)"), 1);
    // At least 3000 ms must pass on the fixture's clock during the switch to access point.
    EXPECT_GE(clock_.elapsedMs(), 3000u);
    EXPECT_FALSE(window_.siteSurveyPage->SiteSurveyListView->isEnabled());
    expectLayout(kAccessPointLayout);
    EXPECT_TRUE(dialogs_.shown.empty());

    // Without this the second count would also see the first switch's calls.
    sim_.clearCallLog();
    info().StationOption->setChecked(true);

    EXPECT_EQ(state().gStateFlags(kFlagOperatingMode), 0);
    EXPECT_EQ(countCalls("VBSetWLFirmwareReload(0)"), 1);
    expectLayout(kStationLayout);
    EXPECT_TRUE(dialogs_.shown.empty());
}

// The adapter already runs access-point firmware: the switch asks the firmware mode once and skips
// the reload, while the switch back still reloads station firmware.
TEST_F(ModeSwitch, AccessPointFirmwareAlreadyLoadedIsNotReloadedButStationFirmwareAlwaysIs)
{
    startOpened(worldWithAdapter(R"("firmware": {"loaded": "accessPoint"},)"));

    form_.switchOperatingMode();

    EXPECT_EQ(countCalls("VBQueryWLFirmwareModeSTAAP()"), 1);
    EXPECT_EQ(countCalls("VBSetWLFirmwareReload(1)"), 0);
    expectLayout(kAccessPointLayout);

    sim_.clearCallLog();
    form_.switchOperatingMode();

    EXPECT_EQ(countCalls("VBSetWLFirmwareReload(0)"), 1);
    expectLayout(kStationLayout);
}

// After a failed reload the window shows the mode of the firmware the adapter
// reports, and applies that mode's settings.
TEST_F(ModeSwitch, FailedReloadIsReportedOnceAndTheWindowShowsTheAdaptersMode)
{
    // Steps run in order on one window, each starting from the mode the previous step left, so
    // reordering the array changes what each step tests.
    struct Step {
        const char* name;
        bool reloadFails;
        int32_t firmwareReported; // forced answer of the firmware query; -1: the adapter's own
        QRadioButton* LinkInfoPage::*clicked;
        QRadioButton* LinkInfoPage::*checkedAfter;
        int16_t modeAfter;
        const ModeLayout& layoutAfter;
        const char* settingAppliedAfterReload; // a call of the mode's settings
    };
    // Trace: step 1 fails and stays in station (mode 0); step 2 succeeds (mode 1); step 3 fails
    // and stays in access point; step 4 fails, but the query is forced to answer 0, so the window
    // goes to station.
    const Step steps[] = {
        {"station to access point fails", true, -1, &LinkInfoPage::APOption, &LinkInfoPage::StationOption, 0,
         kStationLayout, "VBQueryWLFirmwareModeSTAAP"}, // station activation asks for the firmware first
        {"station to access point", false, -1, &LinkInfoPage::APOption, &LinkInfoPage::APOption, 1,
         kAccessPointLayout, "VBSetWLAPSSID"},
        {"access point to station fails", true, -1, &LinkInfoPage::StationOption, &LinkInfoPage::APOption, 1,
         kAccessPointLayout, "VBSetWLAPSSID"},
        // The firmware went wrong half-way: the adapter now runs station firmware.
        {"access point to station fails, station firmware reported", true, 0, &LinkInfoPage::StationOption,
         &LinkInfoPage::StationOption, 0, kStationLayout, "VBQueryWLFirmwareModeSTAAP"},
    };
    startOpened();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Dialogs, beeps and the call log are reset so each step's checks see only that step's
        // effects.
        dialogs_.shown.clear();
        dialogs_.beeps = 0;
        sim_.clearCallLog();
        if (step.reloadFails)
            sim_.forceResult("VBSetWLFirmwareReload", -1);
        if (step.firmwareReported >= 0) // the query after the reload, and the one of the station activation
            sim_.forceResult("VBQueryWLFirmwareModeSTAAP", step.firmwareReported, 2);

        (info().*step.clicked)->setChecked(true);

        if (step.reloadFails) {
            expectOneReloadFailureReport();
        } else {
            EXPECT_TRUE(dialogs_.shown.empty());
        }
        EXPECT_EQ(state().gStateFlags(kFlagOperatingMode), step.modeAfter);
        expectLayout(step.layoutAfter);
        EXPECT_TRUE((info().*step.checkedAfter)->isChecked());
        // Names without arguments, so find matches the reload whatever its argument was.
        const std::vector<std::string> calls = calledFunctions();
        auto next = std::find(calls.begin(), calls.end(), "VBSetWLFirmwareReload");
        ASSERT_NE(next, calls.end());
        ++next;
        // After a failed reload, the very next library call must be the firmware query; only then
        // is the mode's setting call searched for.
        if (step.reloadFails) {
            ASSERT_NE(next, calls.end());
            EXPECT_EQ(*next, "VBQueryWLFirmwareModeSTAAP"); // the adapter is asked first
            ++next;
        }
        EXPECT_NE(std::find(next, calls.end(), step.settingAppliedAfterReload), calls.end());
        // The pointer must be back to normal after each step, failed or not.
        EXPECT_EQ(dialogs_.pointer, forms::Pointer::Normal);
    }
}

// Records what the window showed each time it was painted.
class PaintRecorder : public QObject {
public:
    // Filters the window's events from construction on, so only paints after this point are
    // recorded.
    explicit PaintRecorder(QWidget& window) : window_(window) { window.installEventFilter(this); }

    // One snapshot per paint of the window: its title, whether tab 2 is visible, and whether the
    // override cursor is the wait cursor.
    struct Painted {
        QString title;
        bool accessPointPageShown;
        bool busyPointer;
    };
    std::vector<Painted> paints;

protected:
    // Always returns false, so each paint still reaches the window; events of other objects are
    // ignored.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && event->type() == QEvent::Paint) {
            // overrideCursor is null when no override is set, hence the null check before shape().
            const QCursor* pointer = QApplication::overrideCursor();
            paints.push_back({window_.windowTitle(), window_.findChild<QTabWidget*>("SSTab1")->isTabVisible(2),
                              pointer != nullptr && pointer->shape() == Qt::WaitCursor});
        }
        return false;
    }

private:
    QWidget& window_;
};

// The reload's wait handles no events, but the window is painted in its new
// mode before it, under the busy pointer; no timer handler runs meanwhile.
TEST_F(ModeSwitch, WindowShowsTheNewModeWhileItWaitsForTheReload)
{
    // The window is shown and pending events are processed before the recorder exists, so the
    // first recorded paint belongs to the switch.
    startOpened();
    window_.show();
    QCoreApplication::processEvents();
    PaintRecorder recorder(window_);
    bool timerRan = false;
    // A zero-delay single-shot timer is already due; if the reload's wait handled events, it would
    // fire and set timerRan.
    QTimer due;
    due.setSingleShot(true);
    QObject::connect(&due, &QTimer::timeout, [&timerRan] { timerRan = true; });
    due.start(0);

    info().APOption->setChecked(true);

    ASSERT_FALSE(recorder.paints.empty());
    const PaintRecorder::Painted& first = recorder.paints.front();
    EXPECT_EQ(first.title, "Tessel USB Utility (Access Point Mode)");
    EXPECT_TRUE(first.accessPointPageShown);
    EXPECT_TRUE(first.busyPointer);
    EXPECT_FALSE(timerRan);
    // The busy pointer is removed once the switch returns.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    window_.hide();
}

// Limited mode: a wireless service holds the adapter and gbWZCMode is -1.
TEST_F(ModeSwitch, LimitedModeStationOptionOnlyReloadsStationFirmware)
{
    startOpened(worldWithAdapter(R"("managedByWirelessService": true,)"));
    state().gbWZCMode = -1;
    const QString title = window_.windowTitle();
    // Tab visibility before the click, so the loop below can show that the layout stays untouched.
    std::array<bool, 8> tabsBefore{};
    for (int tab = 0; tab < 8; ++tab)
        tabsBefore[static_cast<std::size_t>(tab)] = window_.SSTab1->isTabVisible(tab);
    const uint64_t before = clock_.elapsedMs();

    form_.StationOption_Click();

    // Only the OS version query, the WZC status query and a station reload reach the library, in
    // that order.
    EXPECT_THAT(sim_.callLog(),
                ElementsAre("VBQVGetOSVersion()", "VBQueryWLCheckWZCStatus()", "VBSetWLFirmwareReload(0)"));
    // The wait runs on the time of day, in single precision.
    EXPECT_NEAR(static_cast<double>(clock_.elapsedMs() - before), 1000.0, 20.0);
    EXPECT_EQ(state().gStateFlags(kFlagOperatingMode), 0);
    EXPECT_EQ(window_.windowTitle(), title);
    for (int tab = 0; tab < 8; ++tab)
        EXPECT_EQ(window_.SSTab1->isTabVisible(tab), tabsBefore[static_cast<std::size_t>(tab)]) << "tab " << tab;
    EXPECT_TRUE(dialogs_.shown.empty());
}

// Same limited setup with the reload forced to fail: one report, and the mode flag stays 0.
TEST_F(ModeSwitch, LimitedModeReloadFailureIsReported)
{
    startOpened(worldWithAdapter(R"("managedByWirelessService": true,)"));
    state().gbWZCMode = -1;
    sim_.forceResult("VBSetWLFirmwareReload", -1);

    form_.StationOption_Click();

    expectOneReloadFailureReport();
    EXPECT_EQ(state().gStateFlags(kFlagOperatingMode), 0);
}

// Each instantiated case meets only one of the limited mode's two conditions: the service holding
// the adapter, or gbWZCMode -1.
struct StationOptionCase {
    const char* name;
    bool serviceHoldsAdapter;
    int16_t wzcMode;
};

class ModeSwitchStationOption : public ModeSwitch, public testing::WithParamInterface<StationOptionCase> {};

TEST_P(ModeSwitchStationOption, OutsideTheLimitedModeSwitchesToStation)
{
    startOpened(worldWithAdapter(GetParam().serviceHoldsAdapter ? R"("managedByWirelessService": true,)" : ""));
    state().gbWZCMode = GetParam().wzcMode;
    // Starts in access-point mode by setting the flag directly, with no firmware switch.
    state().gStateFlags(kFlagOperatingMode) = 1;

    form_.StationOption_Click();

    EXPECT_EQ(state().gStateFlags(kFlagOperatingMode), 0);
    EXPECT_EQ(countCalls("VBSetWLFirmwareReload(0)"), 1);
    expectLayout(kStationLayout);
}

// The name generator returns param.name, so each name must be a valid test identifier.
INSTANTIATE_TEST_SUITE_P(ModeSwitch, ModeSwitchStationOption,
                         testing::Values(StationOptionCase{"ServiceHoldsAdapterNotLimited", true, 0},
                                         StationOptionCase{"LimitedFlagWithoutService", false, -1}),
                         [](const testing::TestParamInfo<StationOptionCase>& info) { return info.param.name; });

// The configured SSID is set to "Office" through the library before the log is cleared, so the
// handler's query finds it.
TEST_F(ModeSwitch, ReconnectLeavesAndRejoinsTheConfiguredNetwork)
{
    startOpened();
    ASSERT_EQ(QV_CALL(adapters_, VBSetWLSSID, &state().gCurAdapter, "Office"), 0);
    sim_.clearCallLog();
    for (QLineEdit* box : {info().ChannelStatus, info().TxRateStatus, info().SSIDStatus, info().MACStatus,
                           info().TxFrameStatus, info().RxFrameStatus})
        box->setText(QStringLiteral("old"));
    // Stopped beforehand, so the isActive check after the click shows that the handler restarts
    // the timer.
    window_.Timer1->stop();
    const uint64_t before = clock_.elapsedMs();

    form_.CmdInfoScan_Click();

    // Leave by setting the placeholder SSID, rejoin with the queried one, then restart the NIC.
    EXPECT_THAT(sim_.callLog(), ElementsAre("VBQueryWLSSID()", "VBSetWLSSID(\"TestTestTest\")",
                                            "VBSetWLSSID(\"Office\")", "VBSetWLRestartNIC()"));
    // About 2000 ms pass on the fixture's clock; the tolerance is twice that of the 1000 ms
    // limited-mode wait.
    EXPECT_NEAR(static_cast<double>(clock_.elapsedMs() - before), 2000.0, 40.0);
    // Every status box is cleared except the MAC box.
    EXPECT_EQ(info().MACStatus->text(), QStringLiteral("old"));
    for (QLineEdit* box :
         {info().ChannelStatus, info().TxRateStatus, info().SSIDStatus, info().TxFrameStatus, info().RxFrameStatus})
        EXPECT_TRUE(box->text().isEmpty()) << box->objectName().toStdString();
    EXPECT_TRUE(window_.Timer1->isActive());
    EXPECT_EQ(dialogs_.pointer, forms::Pointer::Normal);
}

// With the SSID query failing, the rejoin sets an empty SSID.
TEST_F(ModeSwitch, ReconnectAfterAFailedSsidQuerySetsAnEmptySsid)
{
    startOpened();
    sim_.forceResult("VBQueryWLSSID", -1);

    form_.CmdInfoScan_Click();

    EXPECT_THAT(sim_.callLog(), ElementsAre("VBQueryWLSSID()", "VBSetWLSSID(\"TestTestTest\")", "VBSetWLSSID(\"\")",
                                            "VBSetWLRestartNIC()"));
}

} // namespace
