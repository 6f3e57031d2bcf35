// Adapter selection, the channel lists from the EEPROM image, and the removal
// and arrival checks with the limited mode.

#include "core/channel_capability.h"
#include "core/link_info_page.h"
#include "core/main_window.h"
#include "core/mode_layout.h"
#include "pages/access_point_page.h"
#include "pages/advanced_page.h"
#include "pages/configuration_page.h"
#include "pages/site_survey_page.h"
#include "security/security_page.h"
#include "tests/core/adapter_world.h"
#include "tests/core/form_fixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

using adapter_world::Adapter;
using adapter_world::contains;
using adapter_world::countOf;

class AdapterFormTest : public FormFixture {
protected:
    // Forced results are cleared before and after each test, so none set elsewhere is in place
    // here and none set here outlives the test.
    AdapterFormTest() { sim_.clearForcedResults(); }
    ~AdapterFormTest() override { sim_.clearForcedResults(); }

    // The world and the configuration must be in place before start() runs start-up, which reads
    // both.
    void startWith(const std::vector<Adapter>& adapters, const std::string& config = adapter_world::kConfig)
    {
        loadWorld(adapter_world::json(adapters));
        writeConfig(config);
        start();
    }

    // Picks the adapter at row again, as a user picking it from the list.
    void select(int row)
    {
        // Qt signals a row change only when the current row differs, so passing through -1 makes
        // picking the same row act as a new pick.
        window_.linkInfoPage->AdapterList->setCurrentRow(-1);
        window_.linkInfoPage->AdapterList->setCurrentRow(row);
    }

    // Keeps the default deviceId, so kConfig accepts it too; only the name and instance tell it
    // apart.
    static Adapter second()
    {
        Adapter adapter;
        adapter.name = "TesselUSB1";
        adapter.instance = "0008";
        return adapter;
    }

    std::vector<int> visibleTabs() const { return adapter_world::visibleTabs(window_); }

    static std::vector<std::string> items(const QComboBox& list)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < list.count(); ++i)
            texts.push_back(list.itemText(i).toStdString());
        return texts;
    }

    // A copy is probed, so a stale WLAdapterInfo can be tested; -1 from the channel query means
    // the adapter no longer answers.
    bool answers(WLAdapterInfo adapter) { return QV_CALL(adapters_, VBQueryWLChannel, &adapter) != -1; }

    // The Site Survey tab shows the mode's own text and buttons; its list is
    // the mode's own or greyed until a click fetches it; the button shown asks
    // the adapter for what that mode lists: the networks heard or the stations
    // connected, never the other.
    void expectSiteSurveyPageOf(bool accessPoint)
    {
        SCOPED_TRACE(accessPoint ? "access-point page" : "station page");
        ASSERT_EQ(window_.SSTab1->currentIndex(), SiteSurveyTab);
        const SiteSurveyPage& page = *window_.siteSurveyPage;
        const QTreeWidget& list = *page.SiteSurveyListView;
        // The header's first column tells whether the list is laid out for stations connected or
        // for networks heard.
        const bool listsStations = list.headerItem()->text(0) == "Station MAC Address";
        // A list of the other mode's kind passes only while it is greyed, before a click fetches
        // the mode's own list.
        EXPECT_TRUE(listsStations == accessPoint || !list.isEnabled());
        EXPECT_TRUE(page.lblSiteText->text().startsWith(accessPoint ? "This screen displays the MAC address"
                                                                    : "The list contains available Access Points"))
            << page.lblSiteText->text().toStdString();
        EXPECT_EQ(page.Reload->isHidden(), !accessPoint);
        EXPECT_EQ(page.Rescan->isHidden(), accessPoint);
        EXPECT_EQ(page.ConnectButton->isHidden(), accessPoint);

        // Refresh when it is shown, Search otherwise.
        QPushButton& shown = page.Reload->isHidden() ? *page.Rescan : *page.Reload;
        ASSERT_TRUE(shown.isEnabled());
        // The log is cleared so only the calls made by the click are counted.
        sim_.clearCallLog();
        shown.click();
        const auto log = sim_.callLog();
        EXPECT_EQ(countOf(log, "VBWLRetrieveStationList"), accessPoint ? 1 : 0);
        EXPECT_EQ(countOf(log, "VBWLRetrieveSiteSurveyData"), accessPoint ? 0 : 1);
    }
};

// ---- Channel capability: the record walk and the mask ----

struct MaskCase {
    const char* name;
    ChannelMask mask;
    std::vector<int32_t> channels;
};

class ChannelCapability : public testing::TestWithParam<MaskCase> {};

TEST_P(ChannelCapability, MaskBytesGiveTheChannels)
{
    // A set bit k of channels1To8 gives channel k+1 and bit k of channels9To14 gives channel k+9;
    // in Scattered, 0x05 gives 1 and 3 while 0x60 gives 14 and a fifteenth channel, which is
    // dropped.
    EXPECT_EQ(supportedChannels(GetParam().mask), GetParam().channels);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, ChannelCapability,
    testing::Values(MaskCase{"OneToEleven", {0xFF, 0x07}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
                    MaskCase{"OneToFourteen", {0xFF, 0x3F}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
                    MaskCase{"HighBitsNameNoChannel", {0xFF, 0xFF}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
                    MaskCase{"None", {0x00, 0x00}, {}},
                    MaskCase{"Scattered", {0x05, 0x60}, {1, 3, 14}}),
    [](const testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.name); });

struct WalkCase {
    const char* name;
    // The image and walk sizes match the EEPROM reads the selection tests expect: 512 bytes from
    // 257, or 2048 bytes from 1793 for the USB kind.
    std::size_t imageSize;
    int32_t walkStart;
    uint8_t fill;
    // A record is a length byte, then that many bytes starting with a code; the mask record has
    // length 3 and code 6, followed by its two mask bytes.
    std::vector<std::pair<int, std::vector<uint8_t>>> placed; // 1-based position, bytes
    ChannelMask expected;
};

class ChannelCapabilityWalk : public testing::TestWithParam<WalkCase> {};

TEST_P(ChannelCapabilityWalk, FindsTheMaskRecord)
{
    const WalkCase& c = GetParam();
    std::vector<uint8_t> image(c.imageSize, c.fill);
    for (const auto& [position, bytes] : c.placed)
        std::copy(bytes.begin(), bytes.end(), image.begin() + (position - 1));

    const ChannelMask found = findChannelMask(image, c.walkStart);

    EXPECT_EQ(found.channels1To8, c.expected.channels1To8);
    EXPECT_EQ(found.channels9To14, c.expected.channels9To14);
}

// From these cases, a record of length n moves the walk on by n+1 (six bytes at 257 lead to 263).
// A 0xFF or 0x00 filler moves it one byte. A record must end within the image, and when no mask
// record is found the result is {0, 0}.
INSTANTIATE_TEST_SUITE_P(
    Records, ChannelCapabilityWalk,
    testing::Values(
        WalkCase{"AtTheWalkStart", 512, 257, 0xFF, {{257, {3, 6, 0xAA, 0x15}}}, {0xAA, 0x15}},
        WalkCase{"AfterFillers", 512, 257, 0xFF, {{300, {3, 6, 0x12, 0x01}}}, {0x12, 0x01}},
        WalkCase{"AfterAnotherRecord", 512, 257, 0xFF, {{257, {5, 1, 1, 0, 0, 0}}, {263, {3, 6, 0x34, 0x02}}},
                 {0x34, 0x02}},
        WalkCase{"CodeSixOfAnotherLengthIsSteppedOver", 512, 257, 0xFF,
                 {{257, {4, 6, 0x99, 0x99, 0x99}}, {262, {3, 6, 0x0F, 0x00}}}, {0x0F, 0x00}},
        WalkCase{"BeforeTheWalkStartIsNeverSeen", 512, 257, 0xFF, {{200, {3, 6, 0xFF, 0x3F}}}, {0, 0}},
        WalkCase{"EndingOnTheLastByte", 512, 257, 0xFF, {{509, {3, 6, 0x07, 0x01}}}, {0x07, 0x01}},
        WalkCase{"OneDataBytePastTheEnd", 512, 257, 0xFF, {{510, {3, 6, 0x07}}}, {0, 0}},
        WalkCase{"BothDataBytesPastTheEnd", 512, 257, 0xFF, {{511, {3, 6}}}, {0, 0}},
        WalkCase{"LongRecordJumpsOverIt", 512, 257, 0xFF, {{257, {0xFE, 1}}, {300, {3, 6, 0xFF, 0x3F}}}, {0, 0}},
        WalkCase{"ZeroLengthsStepOneByte", 512, 257, 0x00, {{400, {3, 6, 0x01, 0x00}}}, {0x01, 0x00}},
        WalkCase{"UsbImage", 2048, 1793, 0xFF, {{1793, {0xFF, 3, 6, 0xFF, 0x07}}}, {0xFF, 0x07}}),
    [](const testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

// ---- Adapter selection ----

using AdapterSelection = AdapterFormTest;

TEST_F(AdapterSelection, FillsLinkInfoFromTheAdapter)
{
    startWith({Adapter{}});
    // The preamble box is cleared first, so the automatic entry checked below can only come from
    // the selection.
    window_.advancedPage->Preamble->setCurrentIndex(-1);
    select(0);

    const LinkInfoPage& info = *window_.linkInfoPage;
    EXPECT_EQ(info.ChannelStatus->text(), "6");
    EXPECT_EQ(info.TxRateStatus->text(), "11");
    // The MAC suffix 16 is the first one json hands out.
    EXPECT_EQ(info.MACStatus->text(), "00:0B:3B:4D:21:16");
    EXPECT_FALSE(info.TxFrameStatus->text().isEmpty());
    EXPECT_TRUE(info.DisplayUnit->isEnabled());
    EXPECT_EQ(window_.advancedPage->Preamble->currentIndex(), 2); // automatic
    EXPECT_EQ(program_.state.gDefaultConfig.AuthMode, 1);
}

struct TextCase {
    const char* name;
    int32_t forced;
    const char* shown;
};

class AdapterSelectionRate : public AdapterSelection, public testing::WithParamInterface<TextCase> {};

TEST_P(AdapterSelectionRate, ShowsTheHighestRate)
{
    startWith({Adapter{}});
    window_.linkInfoPage->TxRateStatus->setText("before");
    sim_.forceResult("VBQueryWLTxRateControl", GetParam().forced);
    select(0);
    EXPECT_EQ(window_.linkInfoPage->TxRateStatus->text(), GetParam().shown);
}

// The highest set bit of the forced answer decides the text: 8 gives 11, 4 gives 5.5, 2 gives 2
// and 1 gives 1, so 15 shows 11 and 6 shows 5.5. Zero, 16 (beyond those bits) and a failed -1
// leave the box as it was.
INSTANTIATE_TEST_SUITE_P(Masks, AdapterSelectionRate,
                         testing::Values(TextCase{"Auto", 15, "11"}, TextCase{"Eleven", 8, "11"},
                                         TextCase{"OneAndTwo", 3, "2"}, TextCase{"Two", 2, "2"},
                                         TextCase{"TwoAndFive", 6, "5.5"}, TextCase{"Five", 4, "5.5"},
                                         TextCase{"One", 1, "1"}, TextCase{"None", 0, "before"},
                                         TextCase{"OutOfRange", 16, "before"}, TextCase{"Failed", -1, "before"}),
                         [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST_F(AdapterSelection, SsidBufferOfNulsShowsAnyAndAFailedQueryLeavesTheBox)
{
    startWith({Adapter{}});
    // NULs are no blanks: a buffer filled up with them keeps its 33 characters.
    for (const char* ssid : {"", "Office"}) {
        // The SSID is set through the library on the adapter in use, so the next selection reads
        // it back.
        QV_CALL(adapters_, VBSetWLSSID, &program_.state.gCurAdapter, ssid);
        // Clearing the box means the text checked below can only come from the selection.
        window_.linkInfoPage->SSIDStatus->clear();
        select(0);
        EXPECT_EQ(window_.linkInfoPage->SSIDStatus->text(), "Any") << ssid;
    }

    window_.linkInfoPage->SSIDStatus->setText("before");
    sim_.forceResult("VBQueryWLSSID", -1);
    select(0);
    EXPECT_EQ(window_.linkInfoPage->SSIDStatus->text(), "before");
}

TEST_F(AdapterSelection, FailedOpenLeavesTheAdapterInUse)
{
    startWith({Adapter{}, second()});
    ASSERT_EQ(window_.linkInfoPage->AdapterList->count(), 2);
    const WLAdapterInfo inUse = program_.state.gCurAdapter;
    // Timer1 is stopped first, so the check below proves the failed pick does not restart it.
    window_.Timer1->stop();
    sim_.clearCallLog();
    // Zero for the next two opens: the first try and the retry after a close both fail, as the
    // expected log shows.
    sim_.forceResult("VBQvOpenAdapter", 0, 2);

    window_.linkInfoPage->AdapterList->setCurrentRow(1);

    EXPECT_EQ(sim_.callLog(), (std::vector<std::string>{"VBQvOpenAdapter(\"TesselUSB1\")", "VBQvCloseAdapter()",
                                                        "VBQvOpenAdapter(\"TesselUSB1\")"}));
    // The adapter in use must be unchanged byte for byte, handle included.
    EXPECT_EQ(std::memcmp(&program_.state.gCurAdapter, &inUse, sizeof inUse), 0);
    EXPECT_TRUE(answers(program_.state.gCurAdapter));
    EXPECT_FALSE(window_.Timer1->isActive());
}

// The user clicks entries of the shown adapter list with the mouse.
class AdapterSelectionByMouse : public AdapterSelection {
protected:
    void send(QEvent::Type type, int row)
    {
        QListWidget& list = *window_.linkInfoPage->AdapterList;
        // The press goes to the centre of the row's rectangle, sent to the viewport, which
        // receives a list's mouse input.
        const QPointF at = list.visualItemRect(list.item(row)).center();
        QMouseEvent event(type, at, list.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(list.viewport(), &event);
    }

    void click(int row)
    {
        send(QEvent::MouseButtonPress, row);
        send(QEvent::MouseButtonRelease, row);
    }

    // Same count as countOf with the open call's name and its opening parenthesis.
    int opens()
    {
        const std::vector<std::string> log = sim_.callLog();
        return static_cast<int>(std::count_if(log.begin(), log.end(), [](const std::string& call) {
            return call.starts_with("VBQvOpenAdapter(");
        }));
    }
};

TEST_F(AdapterSelectionByMouse, TheSelectedEntryPickedAgainAfterAFailedOpenOpensTheAdapter)
{
    // Forced before start-up, so the start-up opens fail and the first row is left selected with
    // no adapter open.
    sim_.forceResult("VBQvOpenAdapter", 0, 2);
    startWith({Adapter{}});
    // The row is already current, so only the mouse path, not a row change, can make the click
    // open the adapter.
    ASSERT_EQ(window_.linkInfoPage->AdapterList->currentRow(), 0);
    ASSERT_FALSE(window_.Timer2->isActive());
    // The window must be shown for the rows to have real geometry under the mouse.
    window_.show();
    sim_.clearCallLog();

    click(0);

    EXPECT_EQ(opens(), 1);
    EXPECT_TRUE(answers(program_.state.gCurAdapter));
    EXPECT_TRUE(window_.Timer2->isActive());
    EXPECT_TRUE(window_.DetectCardOffTimer->isActive());
}

// The preamble read from the adapter is shown, not offered for Apply.
TEST_F(AdapterSelectionByMouse, TheAdaptersPreambleIsNoEditAndOkSendsNothing)
{
    startWith({Adapter{}});
    window_.show();
    sim_.forceResult("VBQueryWLPreambleMode", 1); // long, where the page shows automatic
    sim_.clearCallLog();

    click(0);

    // Index 0 is the long preamble the forced answer gave.
    EXPECT_EQ(window_.advancedPage->Preamble->currentIndex(), 0);
    EXPECT_FALSE(window_.advancedPage->cmdAdvApply->isEnabled());
    EXPECT_FALSE(window_.advancedPage->cmdAdvUndo->isEnabled());
    // Submit acts as OK; with nothing offered for Apply, no set call may follow.
    window_.Submit->click();
    for (const std::string& call : sim_.callLog())
        EXPECT_FALSE(call.starts_with("VBSet")) << call;
}

TEST_F(AdapterSelectionByMouse, EachPickOpensOnce)
{
    startWith({Adapter{}, second()});
    window_.show();
    struct Case {
        const char* name;
        std::function<void()> pick;
        const char* opened;
    };
    // The cases run in order on one window, so the second clicks the row the first left selected,
    // and the third covers the whole press, release, double-click, release sequence Qt delivers
    // for a double-click.
    const Case cases[] = {
        {"another entry", [this] { click(1); }, "TesselUSB1"},
        {"the selected entry", [this] { click(1); }, "TesselUSB1"},
        {"a double-click on another entry",
         [this] {
             click(0);
             send(QEvent::MouseButtonDblClick, 0);
             send(QEvent::MouseButtonRelease, 0);
         },
         "TesselUSB0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim_.clearCallLog();
        c.pick();
        EXPECT_EQ(opens(), 1);
        EXPECT_STREQ(program_.state.gCurAdapter.name, c.opened);
        EXPECT_TRUE(answers(program_.state.gCurAdapter));
    }
}

TEST_F(AdapterSelection, PickingTheSecondAdapterOpensItAndClosesTheFirst)
{
    startWith({Adapter{}, second()});
    const WLAdapterInfo first = program_.state.gCurAdapter;
    sim_.clearCallLog();

    window_.linkInfoPage->AdapterList->setCurrentRow(1);

    const auto log = sim_.callLog();
    ASSERT_GE(log.size(), 2u);
    // The new adapter is opened before the old one is closed.
    EXPECT_EQ(log[0], "VBQvOpenAdapter(\"TesselUSB1\")");
    EXPECT_EQ(log[1], "VBQvCloseAdapter()");
    EXPECT_STREQ(program_.state.gCurAdapter.name, "TesselUSB1");
    EXPECT_TRUE(answers(program_.state.gCurAdapter));
    // The first adapter's copy no longer answers, which shows it was closed.
    EXPECT_FALSE(answers(first));
}

struct EepromCase {
    const char* name;
    const char* kind;
    const char* deviceId;
    int channelMask;
    // The expected read call takes a different second argument per EEPROM kind and reads 2048
    // bytes for the USB kind, 512 otherwise.
    const char* readCall;
    int32_t pcmcia;
    std::vector<std::string> channels;
};

class AdapterSelectionChannels : public AdapterSelection, public testing::WithParamInterface<EepromCase> {};

TEST_P(AdapterSelectionChannels, BothChannelListsFollowTheEeprom)
{
    const EepromCase& c = GetParam();
    Adapter adapter;
    adapter.eepromKind = c.kind;
    adapter.deviceId = c.deviceId;
    adapter.channelMask = c.channelMask;
    // The configuration accepts exactly this case's deviceId, so every kind gets as far as the
    // EEPROM read.
    startWith({adapter}, std::string("[ADAPTER_INFORMATION]\nMatchingDeviceId=") + c.deviceId + "\n");

    EXPECT_TRUE(contains(sim_.callLog(), c.readCall));
    EXPECT_EQ(form_.eeprom.gbPcmcia, c.pcmcia);
    EXPECT_EQ(items(*window_.configurationPage->Channel), c.channels);
    EXPECT_EQ(items(*window_.accessPointPage->AP_CHANNEL), c.channels);
    for (std::size_t k = 0; k < c.channels.size(); ++k)
        EXPECT_EQ("Ch" + std::to_string(program_.state.gChannelTable(static_cast<int>(k + 1))), c.channels[k]);
}

// 0x3FFF sets the low fourteen bits, giving Ch1 to Ch14; 0x0401 sets bits 0 and 10, giving Ch1 and
// Ch11.
INSTANTIATE_TEST_SUITE_P(
    Images, AdapterSelectionChannels,
    testing::Values(EepromCase{"Usb", "usb", "USB\\VID_0B3B&PID_1630", 0x3FFF, "VBWLReadEEPROM(4609, 3, 2048)", 0,
                               {"Ch1", "Ch2", "Ch3", "Ch4", "Ch5", "Ch6", "Ch7", "Ch8", "Ch9", "Ch10", "Ch11", "Ch12",
                                "Ch13", "Ch14"}},
                    EepromCase{"PcCard", "pccard", "PCMCIA\\TESSEL-CARD", 0x0401, "VBWLReadEEPROM(4609, 1, 512)", 1,
                               {"Ch1", "Ch11"}},
                    EepromCase{"OtherWithoutChannels", "other", "PCI\\VEN_1234", 0, "VBWLReadEEPROM(4609, 2, 512)", 0,
                               {}}),
    [](const testing::TestParamInfo<EepromCase>& info) { return std::string(info.param.name); });

// ---- Removal and arrival ----

using HotPlug = AdapterFormTest;

TEST_F(HotPlug, RemovalThenArrival)
{
    startWith({Adapter{}});
    window_.show();
    // Timer1 is started so its stop on removal can be seen.
    window_.Timer1->start();
    sim_.unplug("TesselUSB0");
    sim_.clearCallLog();
    tray_.operations.clear();

    ASSERT_TRUE(window_.DetectCardOffTimer->isActive());
    // The timer's handler is called directly instead of waiting for the tick.
    form_.DetectCardOffTimer_Timer();

    // The tick ends with the removal: no service check on the closed adapter.
    EXPECT_EQ(sim_.callLog(), (std::vector<std::string>{"VBQueryWLChannel()", "VBQvCloseAdapter()"}));
    EXPECT_EQ(tray_.operations, std::vector<std::string>{"delete"});
    EXPECT_FALSE(window_.isVisible());
    EXPECT_FALSE(window_.Timer1->isActive());
    EXPECT_FALSE(window_.Timer2->isActive());
    EXPECT_FALSE(window_.DetectCardOffTimer->isActive());
    EXPECT_TRUE(window_.DetectCardOnTimer->isActive());

    sim_.clearCallLog();
    // Still unplugged: the arrival check opens nothing and keeps polling.
    form_.DetectCardOnTimer_Timer();
    EXPECT_EQ(countOf(sim_.callLog(), "VBQvOpenAdapter"), 0);
    EXPECT_TRUE(window_.DetectCardOnTimer->isActive());

    sim_.plug("TesselUSB0");
    sim_.clearCallLog();
    tray_.operations.clear();
    form_.DetectCardOnTimer_Timer();

    const auto log = sim_.callLog();
    // The check closes the adapter it opened to test; only the selection's stays open.
    const auto firstOpen = std::find(log.begin(), log.end(), "VBQvOpenAdapter(\"TesselUSB0\")");
    ASSERT_NE(firstOpen, log.end());
    ASSERT_NE(firstOpen + 1, log.end());
    EXPECT_EQ(*(firstOpen + 1), "VBQvCloseAdapter()");
    // Net one open left after the tick: the selection's adapter.
    EXPECT_EQ(countOf(log, "VBQvOpenAdapter") - countOf(log, "VBQvCloseAdapter"), 1);
    EXPECT_TRUE(contains(log, "VBSetWLDisableWirelessZeroConfiguration(1)"));

    EXPECT_EQ(tray_.operations, std::vector<std::string>{"add red"});
    EXPECT_TRUE(window_.DetectCardOffTimer->isActive());
    EXPECT_FALSE(window_.DetectCardOnTimer->isActive());
    EXPECT_TRUE(window_.Timer2->isActive());
    EXPECT_FALSE(window_.Timer1->isActive());
    EXPECT_FALSE(window_.isVisible());
    EXPECT_EQ(window_.linkInfoPage->AdapterList->count(), 1);
    EXPECT_EQ(window_.linkInfoPage->AdapterList->currentRow(), 0);
    EXPECT_TRUE(answers(program_.state.gCurAdapter));
    // After arrival no page offers Apply, so nothing read back from the adapter counts as an edit.
    EXPECT_FALSE(window_.configurationPage->cmdConfApply->isEnabled());
    EXPECT_FALSE(window_.securityPage->cmdSecApply->isEnabled());
    EXPECT_FALSE(window_.advancedPage->cmdAdvApply->isEnabled());
}

TEST_F(HotPlug, RemovalCheckKeepsTheAnsweringAdapterAsItIs)
{
    startWith({Adapter{}});
    const WLAdapterInfo inUse = program_.state.gCurAdapter;
    sim_.clearCallLog();

    form_.DetectCardOffTimer_Timer();

    // An adapter that answers is followed by the OS version and the wireless service check, and
    // nothing is reopened.
    EXPECT_EQ(sim_.callLog(), (std::vector<std::string>{"VBQueryWLChannel()", "VBQVGetOSVersion()",
                                                        "VBQueryWLCheckWZCStatus()"}));
    EXPECT_EQ(program_.state.gCurAdapter.handle, inUse.handle);
    EXPECT_TRUE(window_.DetectCardOffTimer->isActive());
}

TEST_F(HotPlug, ArrivalOfAnAdapterTheAcceptanceRefusesClosesWhatItOpened)
{
    // The check compares upper-cased, the acceptance exactly: opened, then refused.
    startWith({Adapter{}}, "[ADAPTER_INFORMATION]\nMatchingDeviceId=usb\\vid_0b3b&pid_1630\n");
    // Start-up refused the adapter, so the window is already waiting for an arrival.
    ASSERT_TRUE(window_.DetectCardOnTimer->isActive());
    sim_.clearCallLog();

    form_.DetectCardOnTimer_Timer();

    const auto log = sim_.callLog();
    EXPECT_EQ(countOf(log, "VBQvOpenAdapter"), 1);
    EXPECT_EQ(countOf(log, "VBQvCloseAdapter"), 1);
    // The check builds the adapter list before refusing; the removal timer stays off and the tray
    // stays untouched.
    EXPECT_TRUE(contains(log, "VBCreateNICAdapterList(10)"));
    EXPECT_TRUE(tray_.operations.empty());
    EXPECT_TRUE(window_.DetectCardOnTimer->isActive());
    EXPECT_FALSE(window_.DetectCardOffTimer->isActive());
}

struct LimitedCase {
    const char* name;
    // In the first case the list was fetched here in access-point mode, so the station page must
    // not keep showing it.
    int tabShown; // the tab the window shows in access-point mode when the service takes the adapter
    bool accessPointWhenLeft;
};

class HotPlugLimited : public HotPlug, public testing::WithParamInterface<LimitedCase> {};

TEST_P(HotPlugLimited, EnteredAndLeftWithTheLayoutAndPageOfTheFirmware)
{
    const LimitedCase& c = GetParam();
    Adapter accessPoint;
    accessPoint.accessPointFirmware = true;
    startWith({accessPoint});
    // Every check of the service's hold answers the same until it changes.
    const auto serviceHolds = [this](bool held) {
        sim_.forceResult("VBQueryWLCheckWZCStatus", held ? 1 : 0, -1);
        sim_.clearCallLog();
    };
    const LinkInfoPage& info = *window_.linkInfoPage;
    // Access-point firmware makes start-up choose operating mode 1 with the access-point option
    // checked.
    ASSERT_EQ(program_.state.gStateFlags(kFlagOperatingMode), 1);
    ASSERT_TRUE(info.APOption->isChecked());
    window_.SSTab1->setCurrentIndex(SiteSurveyTab);
    // Filling the station list while in access-point mode lets the later check catch that list
    // left on the station page.
    window_.siteSurveyPage->Reload->click();
    window_.SSTab1->setCurrentIndex(c.tabShown);

    serviceHolds(true);
    form_.DetectCardOffTimer_Timer();

    // -1 in gbWZCMode marks the limited mode, with operating mode 0 and only tabs 0, 3 and 7
    // shown.
    EXPECT_EQ(program_.state.gbWZCMode, -1);
    EXPECT_EQ(program_.state.gStateFlags(kFlagOperatingMode), 0);
    EXPECT_TRUE(contains(sim_.callLog(), "VBSetWLDisableWirelessZeroConfiguration(0)"));
    EXPECT_EQ(visibleTabs(), (std::vector<int>{0, 3, 7}));
    EXPECT_EQ(window_.SSTab1->tabText(3), "Site Survey");
    EXPECT_EQ(window_.windowTitle(), "Tessel USB Utility (Station Mode)");
    EXPECT_EQ(window_.ViewAvailableNetworkA->text(), "View Available Network");
    EXPECT_TRUE(info.StationOption->isChecked());
    EXPECT_FALSE(info.StationOption->isEnabled());
    EXPECT_FALSE(info.APOption->isEnabled());
    EXPECT_FALSE(info.CmdInfoScan->isEnabled());
    expectSiteSurveyPageOf(false);

    serviceHolds(false);
    // The firmware answer decides which mode the window returns to when the service lets the
    // adapter go.
    sim_.forceResult("VBQueryWLFirmwareModeSTAAP", c.accessPointWhenLeft ? 1 : 0);
    form_.DetectCardOffTimer_Timer();

    EXPECT_EQ(program_.state.gbWZCMode, 0);
    EXPECT_TRUE(contains(sim_.callLog(), "VBSetWLDisableWirelessZeroConfiguration(1)"));
    EXPECT_TRUE(info.StationOption->isEnabled());
    EXPECT_TRUE(info.APOption->isEnabled());
    EXPECT_TRUE(info.CmdInfoScan->isEnabled());
    if (c.accessPointWhenLeft) {
        EXPECT_EQ(program_.state.gStateFlags(kFlagOperatingMode), 1);
        // In access-point layout tab 3 is relabelled Link Status and the scan button is hidden,
        // not just disabled.
        EXPECT_EQ(visibleTabs(), (std::vector<int>{0, 2, 3, 4, 6, 7}));
        EXPECT_EQ(window_.SSTab1->tabText(3), "Link Status");
        EXPECT_EQ(window_.windowTitle(), "Tessel USB Utility (Access Point Mode)");
        EXPECT_EQ(window_.ViewAvailableNetworkA->text(), "View Connect Station List");
        EXPECT_TRUE(info.APOption->isChecked());
        EXPECT_TRUE(info.CmdInfoScan->isHidden());
    } else {
        EXPECT_EQ(program_.state.gStateFlags(kFlagOperatingMode), 0);
        EXPECT_EQ(visibleTabs(), (std::vector<int>{0, 1, 3, 4, 5, 7}));
        EXPECT_EQ(window_.SSTab1->tabText(3), "Site Survey");
        EXPECT_EQ(window_.windowTitle(), "Tessel USB Utility (Station Mode)");
        EXPECT_TRUE(info.StationOption->isChecked());
        EXPECT_FALSE(info.CmdInfoScan->isHidden());
    }
    expectSiteSurveyPageOf(c.accessPointWhenLeft);
}

INSTANTIATE_TEST_SUITE_P(
    Firmware, HotPlugLimited,
    testing::Values(LimitedCase{"LinkStatusBackInAccessPointFirmware", SiteSurveyTab, true},
                    // The tab shown is hidden: Site Survey takes its place.
                    LimitedCase{"AccessPointConfigurationBackInStationFirmware", AccessPointTab, false}),
    [](const testing::TestParamInfo<LimitedCase>& info) { return std::string(info.param.name); });

// Pulled out on the Site Survey tab, plugged back in with the other firmware.
class HotPlugArrival : public HotPlug, public testing::WithParamInterface<bool> {};

TEST_P(HotPlugArrival, ShowsThePageOfTheFirmwareBroughtBack)
{
    const bool accessPointBack = GetParam();
    Adapter adapter;
    // The adapter starts with the firmware opposite to the one it comes back with.
    adapter.accessPointFirmware = !accessPointBack;
    startWith({adapter});
    ASSERT_EQ(program_.state.gStateFlags(kFlagOperatingMode), accessPointBack ? 0 : 1);
    window_.SSTab1->setCurrentIndex(SiteSurveyTab);
    expectSiteSurveyPageOf(!accessPointBack);

    sim_.unplug("TesselUSB0");
    form_.DetectCardOffTimer_Timer();
    sim_.plug("TesselUSB0");
    // -1 makes every firmware query answer the same for the rest of the test, not just the next
    // one.
    sim_.forceResult("VBQueryWLFirmwareModeSTAAP", accessPointBack ? 1 : 0, -1);
    form_.DetectCardOnTimer_Timer();

    EXPECT_EQ(program_.state.gStateFlags(kFlagOperatingMode), accessPointBack ? 1 : 0);
    expectSiteSurveyPageOf(accessPointBack);
}

INSTANTIATE_TEST_SUITE_P(Firmware, HotPlugArrival, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "AccessPointFirmware" : "StationFirmware");
});

TEST_F(HotPlug, ArrivalWhileTheServiceHoldsTheAdapterEntersTheLimitedMode)
{
    startWith({Adapter{}});
    // Operating mode 1 and the access-point layout are set by hand over the station firmware, so
    // the limited mode entered below must switch them to station.
    program_.state.gStateFlags(kFlagOperatingMode) = 1;
    showAccessPointLayout(window_);
    sim_.unplug("TesselUSB0");
    form_.DetectCardOffTimer_Timer();
    sim_.plug("TesselUSB0");
    sim_.forceResult("VBQueryWLCheckWZCStatus", 1);
    sim_.clearCallLog();

    form_.DetectCardOnTimer_Timer();

    const auto log = sim_.callLog();
    EXPECT_EQ(program_.state.gbWZCMode, -1);
    EXPECT_EQ(program_.state.gStateFlags(kFlagOperatingMode), 0);
    EXPECT_TRUE(contains(log, "VBSetWLDisableWirelessZeroConfiguration(0)"));
    // While the service holds the adapter, the arrival never disables it.
    EXPECT_FALSE(contains(log, "VBSetWLDisableWirelessZeroConfiguration(1)"));
    EXPECT_EQ(visibleTabs(), (std::vector<int>{0, 3, 7}));
    EXPECT_EQ(window_.windowTitle(), "Tessel USB Utility (Station Mode)");
    EXPECT_EQ(window_.ViewAvailableNetworkA->text(), "View Available Network");
    EXPECT_FALSE(window_.linkInfoPage->APOption->isEnabled());
    EXPECT_TRUE(window_.DetectCardOffTimer->isActive());
    EXPECT_FALSE(window_.DetectCardOnTimer->isActive());
}

// Removed while the service held it, back without the service: the window
// leaves the limited mode, with the mode options and Re-Connect usable again.
TEST_F(HotPlug, ArrivalWithoutTheServiceAfterTheLimitedModeLeavesIt)
{
    Adapter managed;
    // The service holds this adapter from start-up, so the window starts in the limited mode.
    managed.managedByWirelessService = true;
    startWith({managed});
    const LinkInfoPage& info = *window_.linkInfoPage;
    ASSERT_EQ(program_.state.gbWZCMode, -1);
    sim_.unplug("TesselUSB0");
    form_.DetectCardOffTimer_Timer();
    sim_.plug("TesselUSB0");
    // A hundred calls of the service check answer 0, more than the tick makes.
    sim_.forceResult("VBQueryWLCheckWZCStatus", 0, 100);
    sim_.clearCallLog();

    form_.DetectCardOnTimer_Timer();

    EXPECT_EQ(program_.state.gbWZCMode, 0);
    EXPECT_TRUE(contains(sim_.callLog(), "VBSetWLDisableWirelessZeroConfiguration(1)"));
    EXPECT_EQ(visibleTabs(), (std::vector<int>{0, 1, 3, 4, 5, 7}));
    EXPECT_EQ(window_.windowTitle(), "Tessel USB Utility (Station Mode)");
    EXPECT_TRUE(info.StationOption->isChecked());
    EXPECT_TRUE(info.StationOption->isEnabled());
    EXPECT_TRUE(info.APOption->isEnabled());
    EXPECT_TRUE(info.CmdInfoScan->isEnabled());
    EXPECT_TRUE(window_.DetectCardOffTimer->isActive());
}

} // namespace
