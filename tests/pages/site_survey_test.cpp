/*
 * Tests for the site survey page. The first four tests call the row helpers directly: channel from
 * frequency, signal percentage and colour, SSID bytes, and which scan slots are listed. The rest
 * drive the real window through a fixture that opens the survey tab. Helpers there press Rescan,
 * click rows with synthetic mouse events, or reload the simulated world. The tests then check the
 * simulator's call log, driver and registry values, dialogs and security page state. search()
 * clears the call log after scanning, so later checks see only the calls the tested action makes.
 */
#include "tests/pages/pages_fixture.h"

#include "core/mode_layout.h"
#include "pages/advanced_page.h"
#include "pages/site_survey_page.h"
#include "pages/site_survey_rows.h"
#include "security/security_page.h"
#include "tests/support/keyboard.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>

namespace {

// Zero-initialised entry with only the centre frequency set, in kHz. Its SSID, RSSI and all other
// fields start at zero, which the tests rely on.
NDIS_WLAN_BSSID entryOn(uint32_t khz)
{
    NDIS_WLAN_BSSID entry{};
    entry.Configuration.DSConfig = khz;
    return entry;
}

// The expectations fit (khz - 2407000) / 5000 truncated toward zero: 2439999 still gives 6, and 0
// gives -2407000 / 5000 = -481. 2484000 is the exception and expects 14 rather than 15.
TEST(SiteSurveyRows, ChannelsComeFromTheCentreFrequency)
{
    const std::pair<uint32_t, int32_t> cases[] = {
        {2412000, 1}, {2437000, 6}, {2439999, 6}, {2472000, 13}, {2484000, 14}, {2407000, 0}, {0, -481}, {2490000, 16},
    };
    for (const auto& [khz, channel] : cases) {
        SCOPED_TRACE(khz);
        EXPECT_EQ(surveyChannel(khz), channel);
        // Only channels 1 to 14 count as survey channels, so the computed 0, -481 and 16 are
        // rejected.
        EXPECT_EQ(isSurveyChannel(channel), channel >= 1 && channel <= 14);
    }
}

// Percent is (rssi - min) * 100 / (max - min), after clamping rssi into the calibration range. For
// example, -65 in [-90, -40] gives 25 * 100 / 50 = 50, and 1 in [0, 8] gives 12.5, which rounds to
// 12. The cases show 66 and 100 as green, 38 to 64 as blue, and 30 or less as red. With no
// calibration range the text is 0% and the RSSI is set to 0.
TEST(SiteSurveyRows, SignalShowsAsAPercentageOfTheCalibrationInItsColour)
{
    const QColor red(255, 0, 0), blue(0, 0, 255), green(10, 200, 50);
    struct Case {
        int32_t rssi;
        CalibrationPair calibration; // max, min
        const char* shown;
        QColor colour;
        int32_t kept;
    };
    const Case cases[] = {
        {-65, {-40, -90}, " 50%", blue, -65},  {-30, {-40, -90}, " 100%", green, -40},
        {-95, {-40, -90}, " 0%", red, -90},    {-75, {-40, -90}, " 30%", red, -75},
        {-57, {-40, -90}, " 66%", green, -57}, {-58, {-40, -90}, " 64%", blue, -58},
        {1, {8, 0}, " 12%", red, 1},           {3, {8, 0}, " 38%", blue, 3}, // halves go to the even neighbour
        {57, {0, 0}, " 0%", red, 0},           // no calibration: a fixed percentage
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rssi);
        NDIS_WLAN_BSSID entry = entryOn(2437000);
        entry.Rssi = c.rssi;
        // surveyRow writes the clamped RSSI back into the entry, which is why entry.Rssi is
        // checked after the call: -30 becomes -40 and -95 becomes -90.
        const SurveyRow row = surveyRow(entry, c.calibration);
        EXPECT_EQ(row.cells[2], c.shown);
        EXPECT_EQ(row.colour, c.colour);
        EXPECT_EQ(entry.Rssi, c.kept);
    }
}

// SsidLength caps how many bytes form the name, and so does an embedded NUL ("Lab" of 9). A length
// of 0xFFFFFFFF still yields only the 32 bytes given. A byte above 0x7F is kept as-is and shown
// through Latin-1.
TEST(SiteSurveyRows, TheNameIsTheBytesTheEntryCounts)
{
    using namespace std::string_literals;
    struct Case {
        std::string bytes;
        uint32_t length;
        std::string name;
    };
    const Case cases[] = {
        {"Party", 5, "Party"},
        {"Harbour", 4, "Harb"},
        {"0123456789abcdefghijklmnopqrstuv", 0xFFFFFFFF, "0123456789abcdefghijklmnopqrstuv"},
        {"Caf\xE9", 4, "Caf\xE9"},
        {"Lab\0Bench"s, 9, "Lab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NDIS_WLAN_BSSID entry = entryOn(2412000);
        // Copies only the string's own bytes. The rest of the SSID stays zero from entryOn, so no
        // terminator comes from the literal.
        std::memcpy(entry.Ssid.Ssid, c.bytes.data(), c.bytes.size());
        entry.Ssid.SsidLength = c.length;
        EXPECT_EQ(surveySsid(entry), c.name);
        // The calibration here only has to be valid; only the name cell is compared.
        EXPECT_EQ(surveyRow(entry, {80, 10}).cells[0], QString::fromLatin1(c.name));
    }
}

// Slot 2 has frequency 0, which maps to channel -481, so it is never listed even when the reported
// count covers it. Reported 3 therefore shows slots 1 and 3 only.
TEST(SiteSurveyRows, OnlyEntriesOfTheTableThatNameAChannelAreShown)
{
    // One-based: slots run from 1 to kSiteSurveyCapacity and are addressed with operator().
    OneBasedArray<NDIS_WLAN_BSSID, kSiteSurveyCapacity> scan;
    for (int i = 1; i <= kSiteSurveyCapacity; ++i)
        scan(i) = entryOn(2412000);
    scan(2) = entryOn(0);
    const std::vector<int> all16 = [] {
        std::vector<int> entries;
        for (int i = 1; i <= kSiteSurveyCapacity; ++i)
            if (i != 2)
                entries.push_back(i);
        return entries;
    }();
    // Counts of zero or below list nothing. Counts above the capacity are clamped, so 17 and
    // INT_MAX give the same slots and scanEntryCount never exceeds the capacity.
    const std::pair<int32_t, std::vector<int>> cases[] = {
        {0, {}}, {1, {1}}, {3, {1, 3}}, {17, all16}, {INT_MAX, all16}, {-1, {}},
    };
    for (const auto& [reported, shown] : cases) {
        SCOPED_TRACE(reported);
        EXPECT_EQ(shownEntries(scan, reported), shown);
        EXPECT_LE(scanEntryCount(reported), kSiteSurveyCapacity);
    }
}

// Fixture that starts the program and opens tab 3, the site survey tab. Later tests expect the
// window to stay on it after an open join, or to move to tab 4 for WEP keys.
class SiteSurveyTest : public PagesFixture {
protected:
    void SetUp() override
    {
        startWith();
        window_.SSTab1->setCurrentIndex(3);
    }

    SiteSurveyPage& page() { return *window_.siteSurveyPage; }
    QTreeWidget& list() { return *page().SiteSurveyListView; }
    SecurityPage& security() { return *window_.securityPage; }

    // Clears the log after the scan, so setCalls() and scanned() afterwards reflect only what the
    // test's own action sent.
    void search()
    {
        page().Rescan->click();
        sim_.clearCallLog();
    }

    // On a missing name it records a failure but returns row 0, so the test goes on instead of
    // dereferencing a null item.
    int rowOf(const char* ssid)
    {
        for (int row = 0; row < list().topLevelItemCount(); ++row) {
            if (list().topLevelItem(row)->text(0) == ssid)
                return row;
        }
        ADD_FAILURE() << ssid << " is not listed";
        return 0;
    }

    // The button state shows the left button held for press and double-click, and released for a
    // release.
    void mouse(QWidget& widget, QPoint at, QEvent::Type type)
    {
        QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }

    // A click, or a double-click, on the row as the user makes it.
    void clickRow(const char* ssid, bool twice = false)
    {
        QWidget& viewport = *list().viewport();
        const QPoint at = list().visualItemRect(list().topLevelItem(rowOf(ssid))).center();
        mouse(viewport, at, QEvent::MouseButtonPress);
        mouse(viewport, at, QEvent::MouseButtonRelease);
        if (twice) {
            mouse(viewport, at, QEvent::MouseButtonDblClick);
            mouse(viewport, at, QEvent::MouseButtonRelease);
        }
    }

    // A release with no press, at the centre of tab 3, as the tab bar would pass on after a click.
    void releaseOnTabs()
    {
        QTabBar& tabs = *window_.SSTab1->tabBar();
        mouse(tabs, tabs.tabRect(3).center(), QEvent::MouseButtonRelease);
    }

    // A new world unplugs and plugs the adapter: it is opened again.
    void reloadWorld(const std::string& json)
    {
        loadWorld(json);
        // Marks the adapter closed so VBQvOpenAdapter opens it again against the new world; the
        // assertion expects it to return 1.
        program_.state.gCurAdapter.handle = -1;
        ASSERT_EQ(QV_CALL(adapters_, VBQvOpenAdapter, &program_.state.gCurAdapter), 1);
    }

    // True only if a site survey was started since the log was last cleared.
    bool scanned()
    {
        const std::vector<std::string> calls = sim_.callLog();
        return std::find(calls.begin(), calls.end(), "VBWLSiteSurveyStart()") != calls.end();
    }
};

TEST_F(SiteSurveyTest, SearchListsTheNetworksInRange)
{
    // The simulated clock shows how long the search waited; about 5000 ms is expected, within 50
    // ms.
    const auto start = clock_.elapsedMs();

    page().Rescan->click();

    EXPECT_TRUE(scanned());
    EXPECT_NEAR(static_cast<double>(clock_.elapsedMs() - start), 5000.0, 50.0);
    EXPECT_EQ(dialogs_.pointer, forms::Pointer::Normal);
    EXPECT_TRUE(list().isEnabled());
    ASSERT_EQ(list().topLevelItemCount(), 3);
    const QStringList expected[] = {
        {"Morvane-Office", "00:0B:3B:10:00:01", "", " 6", "Disable", "Infrastructure"},
        {"Harbour", "00:0B:3B:10:00:02", "", " 1", "Enable", "Infrastructure"},
        {"Workshop", "02:1C:44:7E:90:05", "", " 3", "Disable", "Ad-Hoc"},
    };
    for (int row = 0; row < 3; ++row) {
        for (int column : {0, 1, 3, 4, 5})
            EXPECT_EQ(list().topLevelItem(row)->text(column), expected[row][column]) << row << ", " << column;
        // Signal text depends on calibration, so only its percent sign is checked here.
        EXPECT_TRUE(list().topLevelItem(row)->text(2).endsWith('%'));
    }
    // Harbour, the row with encryption enabled, is drawn in blue; the ad-hoc Workshop row is red
    // in its mode column.
    EXPECT_EQ(list().topLevelItem(1)->foreground(0).color(), QColor(0, 0, 255));
    EXPECT_EQ(list().topLevelItem(2)->foreground(5).color(), QColor(255, 0, 0));
    // After a search the last listed row is current.
    EXPECT_EQ(list().currentItem(), list().topLevelItem(2));
}

// The columns fit the list, so no scroll bar is needed to read the last one:
// at the window's own size before any search and after one, with long names,
// and once the window is made wider or back at its size. Every column but SSID
// shows its whole header and texts; names too long for the list are cut, down
// to the SSID column's own width, and only a list too narrow even for that
// scrolls sideways.
TEST_F(SiteSurveyTest, TheColumnsFitTheList)
{
    std::string longNames = pagesWorld();
    // Both replacements are 32 characters long. "Harbour" is searched with its quotes, so only a
    // JSON value that is exactly Harbour is replaced.
    longNames.replace(longNames.find("Workshop"), 8, "Workshop of Harbour Authority 01");
    longNames.replace(longNames.find("\"Harbour\""), 9, "\"Guest Network of the Harbour Inn\"");
    showStationLayout(window_);
    window_.show();
    QCoreApplication::processEvents();
    // The window starts at its narrowest.
    const QSize windowSize = window_.size();
    const auto search = [&](const std::string& world) {
        reloadWorld(world);
        page().Rescan->click();
    };
    // Smallest width the SSID column is expected to keep, even when names are cut.
    const int ssidOwnWidth = 100;
    const struct {
        const char* what;
        std::function<void()> act;
        bool namesWhole;
        bool scrolls;
    } cases[] = {
        {"before any search", nullptr, true, false},
        {"the networks in range", [&] { search(pagesWorld()); }, true, false},
        {"two names of 32 characters", [&] { search(longNames); }, false, false},
        {"the long names, the window made wider", [&] { window_.resize(windowSize + QSize(300, 0)); }, true, false},
        {"the long names, the window back at its size", [&] { window_.resize(windowSize); }, false, false},
        {"the long names, a list too narrow for the columns", [&] { list().setMaximumWidth(300); }, false, true},
    };
    // The cases run in order on one window. Each act builds on the state the previous one left, so
    // the resize cases still show the long names.
    for (const auto& [what, act, namesWhole, scrolls] : cases) {
        SCOPED_TRACE(what);
        if (act)
            act();
        QCoreApplication::processEvents();

        QHeaderView& header = *list().header();
        // A cell's text and the margins the list draws around it.
        const int margins = 2 * (list().style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list()) + 1);
        int total = 0;
        for (int column = 0; column < header.count(); ++column) {
            // A column needs the larger of its header hint and its widest cell text plus margins.
            int needed = header.sectionSizeHint(column);
            for (int row = 0; row < list().topLevelItemCount(); ++row)
                needed = std::max(needed, list().fontMetrics().horizontalAdvance(list().topLevelItem(row)->text(column))
                                              + margins);
            // When names are cut, the SSID column must be narrower than its longest name but still
            // at least its own width.
            if (column != 0 || namesWhole) {
                EXPECT_GE(header.sectionSize(column), needed) << "column " << column;
            } else {
                EXPECT_LT(header.sectionSize(column), needed) << "the names are cut";
                EXPECT_GE(header.sectionSize(column), ssidOwnWidth);
            }
            total += header.sectionSize(column);
        }
        // Only the first case, before any search, checks the fixed minimum width of each column.
        if (act == nullptr) {
            // The empty list has room for every column's own width.
            const int ownWidths[] = {ssidOwnWidth, 100, 53, 53, 53, 96};
            for (int column = 0; column < header.count(); ++column)
                EXPECT_GE(header.sectionSize(column), ownWidths[column]) << "column " << column;
        }
        // Only when the list is too narrow does the SSID column shrink to exactly its own width,
        // with the columns together wider than the viewport.
        if (scrolls) {
            EXPECT_EQ(header.sectionSize(0), ssidOwnWidth);
            EXPECT_GT(total, list().viewport()->width());
        } else {
            EXPECT_LE(total, list().viewport()->width());
            EXPECT_EQ(list().horizontalScrollBar()->maximum(), 0);
        }
        // The scroll bar follows its range at the list's next layout pass.
        QCoreApplication::processEvents();
        EXPECT_EQ(list().horizontalScrollBar()->isVisible(), scrolls);
    }
}

TEST_F(SiteSurveyTest, AMouseUpOnTheTabsScansOnlyWhileTheListIsDisabled)
{
    // The list starts disabled, so the first release starts a scan, and the list is enabled after
    // it.
    releaseOnTabs();
    EXPECT_TRUE(scanned());
    EXPECT_TRUE(list().isEnabled());

    sim_.clearCallLog();
    releaseOnTabs();
    EXPECT_FALSE(scanned());

    // Disabling the list again makes a release anywhere on the page rescan.
    list().setEnabled(false);
    mouse(page(), QPoint(5, 5), QEvent::MouseButtonRelease);
    EXPECT_TRUE(scanned()) << "a release on the page itself";

    sim_.clearCallLog();
    list().setEnabled(false);
    // With operating mode set to 1, a release fetches the station list instead of survey data.
    program_.state.gStateFlags(kFlagOperatingMode) = 1;
    releaseOnTabs();
    const std::vector<std::string> calls = sim_.callLog();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "VBWLRetrieveStationList(112)"), calls.end())
        << "the access point lists its stations";
    EXPECT_TRUE(std::none_of(calls.begin(), calls.end(), [](const std::string& call) {
        return call.rfind("VBWLRetrieveSiteSurveyData", 0) == 0;
    })) << "the access point's list is not a scan";
}

// Each pass first lists and selects Harbour, then makes the next scan fail or come back empty.
TEST_F(SiteSurveyTest, AScanThatCannotBeShownLeavesNothingToJoin)
{
    const std::pair<const char*, std::function<void()>> scans[] = {
        {"retrieval fails", [&] { sim_.forceResult("VBWLRetrieveSiteSurveyData", -1); }},
        {"nothing in range", [&] { reloadWorld(pagesWorld().substr(0, pagesWorld().find("\"networks\"")) + "\"networks\": []}"); }},
    };
    for (const auto& [what, prepare] : scans) {
        SCOPED_TRACE(what);
        search();
        clickRow("Harbour");
        ASSERT_TRUE(page().ConnectButton->isEnabled());
        prepare();

        page().Rescan->click();

        // The old three rows stay but the list is disabled and unselected. Even with Connect
        // forced on, a click sends no setting.
        EXPECT_EQ(list().topLevelItemCount(), 3);
        EXPECT_FALSE(list().isEnabled());
        EXPECT_TRUE(list().selectedItems().isEmpty());
        EXPECT_FALSE(page().ConnectButton->isEnabled());
        sim_.clearCallLog();
        page().ConnectButton->setEnabled(true);
        page().ConnectButton->click();
        EXPECT_TRUE(setCalls().empty());
    }
}

// Joining an open network sends the settings in this order, ending with a NIC restart. It also
// writes the same values as driver keys.
TEST_F(SiteSurveyTest, ConnectJoinsAnOpenNetworkAndWritesTheDriverKey)
{
    search();
    clickRow("Morvane-Office");
    ASSERT_TRUE(page().ConnectButton->isEnabled());
    conf().cmdConfApply->setEnabled(true);
    const AdapterConfig before = program_.state.gCurConfig;

    page().ConnectButton->click();

    EXPECT_EQ(setCalls(), (std::vector<std::string>{"VBSetWLSSID(\"Morvane-Office\")", "VBSetWLChannel(6)",
                                                    "VBSetWLTxRateControl(15)", "VBSetWLNetworkType(1)",
                                                    "VBSetWLWEPStatus(0)", "VBSetWLPreambleMode(3)",
                                                    "VBSetWLRestartNIC()"}));
    const std::pair<const char*, const char*> driver[] = {
        {"SSID", "Morvane-Office"}, {"RFChannel", "6"}, {"TxDataRate", "15"}, {"NetworkType", "1"},
        {"PowerSaveMode", "0"}};
    for (const auto& [name, text] : driver)
        EXPECT_EQ(driverValue(name), text) << name;
    EXPECT_EQ(portStatus(), 3);
    EXPECT_TRUE(dialogs_.shown.empty());
    // The security page is reset for an open network: first key length, no pass phrase, manual key
    // entry.
    EXPECT_EQ(security().KeyLength->currentIndex(), 0);
    EXPECT_FALSE(security().PassPhrase->isEnabled());
    EXPECT_TRUE(security().ManualEntryOpt->isChecked());
    EXPECT_EQ(window_.SSTab1->currentIndex(), 3);
    EXPECT_FALSE(page().ConnectButton->isEnabled());
    EXPECT_FALSE(conf().cmdConfApply->isEnabled());
    // The join does not change the current configuration's SSID, and the busy flag is cleared
    // afterwards.
    EXPECT_EQ(program_.state.gCurConfig.SSID.raw(), before.SSID.raw());
    EXPECT_EQ(program_.state.gStateFlags(kFlagBusy), 0);
}

// Nothing in the window starts Timer3; started here, it joins the first of the
// strongest open networks of the last scan, writes no driver value, and stops.
TEST_F(SiteSurveyTest, AutomaticConnectJoinsTheFirstStrongestOpenNetworkOnce)
{
    std::string world = pagesWorld();
    const std::size_t networks = world.find(R"("networks": [)");
    const std::size_t stations = world.find(R"("stations")");
    // Harbour is strongest but uses WEP, and Annex is weaker. Workshop and Morvane-Office tie at
    // -50, and Workshop is earlier in the list, so it is the one expected. It is ad-hoc, hence
    // network type 0.
    world.replace(networks, stations - networks, R"("networks": [
        {"bssid": "00:0B:3B:10:00:02", "ssid": "Harbour", "channel": 1, "signal": -40, "wep": true, "mode": "infrastructure"},
        {"bssid": "00:0B:3B:10:00:03", "ssid": "Annex", "channel": 11, "signal": -70, "wep": false, "mode": "infrastructure"},
        {"bssid": "02:1C:44:7E:90:05", "ssid": "Workshop", "channel": 3, "signal": -50, "wep": false, "mode": "adhoc"},
        {"bssid": "00:0B:3B:10:00:01", "ssid": "Morvane-Office", "channel": 6, "signal": -50, "wep": false, "mode": "infrastructure"}],
      )");
    reloadWorld(world);
    search();
    ASSERT_EQ(list().topLevelItemCount(), 4);

    // The loop gives the timer up to 20 passes of 10 ms to fire and stop itself. The last
    // processEvents lets queued work after its stop finish.
    window_.Timer3->start(0);
    for (int i = 0; i < 20 && window_.Timer3->isActive(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();

    EXPECT_FALSE(window_.Timer3->isActive());
    EXPECT_EQ(setCalls(), (std::vector<std::string>{"VBSetWLSSID(\"Workshop\")", "VBSetWLChannel(3)",
                                                    "VBSetWLTxRateControl(15)", "VBSetWLNetworkType(0)",
                                                    "VBSetWLWEPStatus(0)", "VBSetWLPreambleMode(3)",
                                                    "VBSetWLRestartNIC()"}));
    ASSERT_NE(list().currentItem(), nullptr);
    EXPECT_EQ(list().currentItem()->text(0), "Workshop");
    // An automatic join leaves the SSID driver key empty, unlike Connect.
    EXPECT_EQ(driverValue("SSID"), "");
    EXPECT_EQ(program_.state.gStateFlags(kFlagBusy), 0);
}

TEST_F(SiteSurveyTest, ADoubleClickOnAWepNetworkAsksThenOpensTheSecurityPageForItsKeys)
{
    search();

    clickRow("Harbour", true);

    // A WEP network asks first. With no queued answer the dialog is accepted, and the settings are
    // sent without the restart.
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0].text, "The Network Device included data encryption information.Are you sure connect "
                                      "to the device ?");
    EXPECT_EQ(dialogs_.shown[0].buttons, forms::MsgButtons::OkCancel);
    EXPECT_EQ(dialogs_.shown[0].icon, forms::MsgIcon::Question);
    EXPECT_EQ(dialogs_.shown[0].title, "Tessel USB Utility");
    EXPECT_EQ(setCalls(), (std::vector<std::string>{"VBSetWLSSID(\"Harbour\")", "VBSetWLChannel(1)",
                                                    "VBSetWLTxRateControl(15)", "VBSetWLNetworkType(1)",
                                                    "VBSetWLWEPStatus(1)", "VBSetWLPreambleMode(3)"}));
    // The window moves to the security tab with the key controls enabled and gbSiteSurveyConnect
    // set. The port stays at status 1 until keys are applied.
    EXPECT_EQ(window_.SSTab1->currentIndex(), 4);
    EXPECT_EQ(security().KeyLength->currentIndex(), 1);
    EXPECT_EQ(program_.state.gbSiteSurveyConnect, 1);
    for (QWidget* control : {static_cast<QWidget*>(security().NetworkKey1), static_cast<QWidget*>(security().NetworkKey4),
                             static_cast<QWidget*>(security().DefaultKey2), static_cast<QWidget*>(window_.advancedPage->AuthMode)})
        EXPECT_TRUE(control->isEnabled());
    EXPECT_FALSE(security().PassPhrase->isEnabled());
    EXPECT_TRUE(security().ManualEntryOpt->isChecked());
    EXPECT_TRUE(window_.SubmitSecurity->isEnabled());
    EXPECT_EQ(portStatus(), 1) << "joined once the keys are applied";
}

TEST_F(SiteSurveyTest, TheKeysAppliedAfterJoiningAWepNetworkStayOutOfTheProfile)
{
    // A saved profile named Default exists before the join, so the test can check that applying
    // keys leaves it unchanged.
    conf().Profilename->setEditText(QStringLiteral("Default"));
    form_.configuration.cmdConfCreate_Click();
    search();
    clickRow("Harbour", true);
    ASSERT_EQ(window_.SSTab1->currentIndex(), 4);

    for (QLineEdit* box : {security().NetworkKey1, security().NetworkKey2, security().NetworkKey3,
                           security().NetworkKey4}) {
        box->selectAll();
        keyboard::type(*box, QStringLiteral("abcde"));
    }
    security().cmdSecApply->click();

    // Applying keys completes the join. The profile keeps key length 0 and an empty first key.
    EXPECT_EQ(portStatus(), 3);
    EXPECT_EQ(registry_.regRead(regpath::profileValue("Default", "KeyLength")), "0");
    EXPECT_EQ(registry_.regReadSecret(regpath::profileValue("Default", "NetworkKey1")), "");
}

TEST_F(SiteSurveyTest, CancelInTheQuestionSendsNothing)
{
    search();
    clickRow("Harbour");
    // Queued answer for the encryption question, so Connect stops before sending anything.
    dialogs_.answers.push_back(forms::MsgAnswer::Cancel);

    page().ConnectButton->click();

    EXPECT_TRUE(setCalls().empty());
    EXPECT_FALSE(page().ConnectButton->isEnabled());
    EXPECT_EQ(driverValue("SSID"), "");
    EXPECT_EQ(window_.SSTab1->currentIndex(), 3);
}

TEST_F(SiteSurveyTest, TheWepBitAnswerIsCheckedBeforeItPicksTheKeyLength)
{
    // Only an answer of 1 selects key length position 2; 0, -1 or any other value selects 1.
    const std::pair<int32_t, int> answers[] = {{1, 2}, {0, 1}, {-1, 1}, {7, 1}};
    for (const auto& [answer, position] : answers) {
        SCOPED_TRACE(answer);
        // Each pass goes back to the survey tab, since a WEP connect can leave the window on the
        // security tab.
        window_.SSTab1->setCurrentIndex(3);
        search();
        clickRow("Harbour");
        sim_.forceResult("VBQueryWLWEPbit", answer);
        page().ConnectButton->click();
        EXPECT_EQ(security().KeyLength->currentIndex(), position);
    }
}

TEST_F(SiteSurveyTest, ADoubleClickJoinsNothingInAccessPointOrLimitedMode)
{
    search();
    const std::pair<const char*, std::function<void()>> modes[] = {
        {"access point", [&] { program_.state.gStateFlags(kFlagOperatingMode) = 1; }},
        {"limited", [&] { program_.state.gbWZCMode = -1; }},
    };
    for (const auto& [what, enter] : modes) {
        SCOPED_TRACE(what);
        // Modes accumulate: the limited pass still has operating mode 1 from the access point
        // pass.
        enter();
        // Connect is disabled first, so the check shows the double-click did not enable it.
        page().ConnectButton->setEnabled(false);
        clickRow("Morvane-Office", true);
        EXPECT_TRUE(setCalls().empty());
        EXPECT_FALSE(page().ConnectButton->isEnabled());
    }
}

} // namespace
