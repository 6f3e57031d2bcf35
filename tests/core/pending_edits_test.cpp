// Edits waiting for Apply, as the user leaves them with Cancel, the close box,
// a switch of operating mode, a pulled adapter or the wireless service taking
// it, and OK, and a profile picked in the Configuration list only to look at
// it: what reaches the adapter, the registry and the screen.

#include "core/link_info_page.h"
#include "core/pending_edits.h"
#include "core/registry_paths.h"
#include "pages/access_point_page.h"
#include "pages/advanced_page.h"
#include "pages/configuration_page.h"
#include "pages/mac_filter_page.h"
#include "security/security_page.h"
#include "tests/core/adapter_world.h"
#include "tests/core/form_fixture.h"
#include "tests/support/keyboard.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

enum KeyLengthEntry { WepOff = 0, Wep64 = 1 };

struct StoredProfile {
    const char* name;
    const char* ssid;
    int16_t txRate;
    int16_t psMode;
};

// "Home", the active profile, and "Default", which the user only looks at.
const StoredProfile kHome = {"Home", "HomeNet", 15, 0};
const StoredProfile kDefault = {"Default", "DefNet", 1, 1};

class PendingEdits : public FormFixture {
protected:
    // The program started with both profiles stored and "Home" active, its
    // window opened from the icon and the given tab clicked.
    void startAndOpenOn(int tab, adapter_world::Adapter adapter = {})
    {
        loadWorld(adapter_world::json({adapter}));
        writeConfig(adapter_world::kConfig);
        // Gives the access-point page a known starting SSID. The access-point tests expect to see
        // it again after Cancel or an abandoned edit.
        registry_.regWriteString(regpath::driverValue(false, "0007", "AP_SSID"), "Harbour");
        store(kHome, 1);
        store(kDefault, 2);
        // Two profile links are recorded, and DefaultProfileLink points at link 1, which store()
        // fills with Home. The strings are written with their leading spaces, exactly as shown.
        registry_.regWriteString(regpath::ownValue("ProfileLinkNumber"), " 2");
        registry_.regWriteString(regpath::ownValue("DefaultProfileLink"), " 1");
        start();
        // Taken after start(), so expectNothingStoredOrSent compares against whatever start-up
        // itself wrote to the driver SSID, not against a fixed text.
        driverSsidAtStart_ = driverSsid();
        // Cleared before the window opens, so setCalls() and sent() see only what happens from
        // here on.
        sim_.clearCallLog();
        tray_.deliver(TrayIcon::kLeftButtonDoubleClick);
        window_.SSTab1->setCurrentIndex(tab);
    }

    // Writes the profile's name under link `number` and its values under its own key. Only SSID,
    // TxRate and PSMode differ between profiles. The shared KeyLength 0 is what the Security page
    // shows as WepOff, and FragmentThreshold 2305 is what Advanced's SetFragment shows.
    void store(const StoredProfile& p, int number)
    {
        registry_.regWriteString(regpath::ownValue(regpath::profileLinkName(number)), p.name);
        const auto value = [&](const char* name) { return regpath::profileValue(p.name, name); };
        registry_.regWriteString(value("SSID"), p.ssid);
        registry_.regWriteDword(value("TxRate"), p.txRate);
        registry_.regWriteDword(value("PSMode"), p.psMode);
        registry_.regWriteDword(value("Channel"), 6);
        registry_.regWriteDword(value("NetworkType"), 1);
        registry_.regWriteDword(value("KeyLength"), 0);
        registry_.regWriteDword(value("KeyInUse"), 1);
        registry_.regWriteDword(value("FragmentThreshold"), 2305);
        registry_.regWriteDword(value("RTSCTSThreshold"), 2305);
        registry_.regWriteDword(value("Authentication Mode"), 1);
        registry_.regWriteDword(value("Pramble"), 3);
    }

    ConfigurationPage& conf() { return *window_.configurationPage; }
    SecurityPage& sec() { return *window_.securityPage; }
    AdvancedPage& adv() { return *window_.advancedPage; }

    // Dword values come back as decimal text, which is why the expectations compare them with
    // std::to_string or with strings such as "2305".
    std::string homeValue(const char* name) { return registry_.regRead(regpath::profileValue("Home", name)); }
    std::string driverSsid() { return registry_.regRead(regpath::driverValue(false, "0007", "SSID")); }

    // The calls that set something on the adapter since the window opened.
    std::vector<std::string> setCalls()
    {
        // Keeps only calls whose text starts with "VBSet", so queries and the close call made by a
        // pull never count as something sent.
        std::vector<std::string> calls;
        for (const std::string& call : sim_.callLog()) {
            if (call.starts_with("VBSet"))
                calls.push_back(call);
        }
        return calls;
    }

    // sent() needs the whole call text, arguments included. sentAny() matches the function name
    // with any arguments.
    bool sent(const std::string& call) { return adapter_world::contains(sim_.callLog(), call); }
    bool sentAny(const char* function) { return adapter_world::countOf(sim_.callLog(), function) > 0; }

    // Edits as the user makes them, each on its own tab.
    void editSsid(const QString& ssid)
    {
        // The tab is shown first so the edit is made on a visible page, as a user would make it.
        // selectAll makes the typing replace the old SSID rather than append to it.
        window_.SSTab1->setCurrentIndex(ConfigurationTab);
        conf().SetSSID->selectAll();
        keyboard::type(*conf().SetSSID, ssid);
    }
    void editFragmentThreshold()
    {
        window_.SSTab1->setCurrentIndex(AdvancedTab);
        // Home moves the control to its lowest value, away from the stored 2305. This is what
        // leaves the Advanced page with an edit pending.
        keyboard::press(*adv().SetFragment, Qt::Key_Home);
    }
    void turnWepOn()
    {
        window_.SSTab1->setCurrentIndex(SecurityTab);
        // The stored KeyLength is 0 (WepOff), so picking Wep64 is a change the Security page marks
        // as pending.
        sec().KeyLength->setCurrentIndex(Wep64);
    }

    // Passes only if no VBSet call was made since the last log clear, every Home value is still as
    // store() wrote it, and the driver SSID is what start-up left.
    void expectNothingStoredOrSent()
    {
        EXPECT_EQ(setCalls(), std::vector<std::string>{});
        EXPECT_EQ(homeValue("SSID"), kHome.ssid);
        EXPECT_EQ(homeValue("TxRate"), std::to_string(kHome.txRate));
        EXPECT_EQ(homeValue("PSMode"), std::to_string(kHome.psMode));
        EXPECT_EQ(homeValue("FragmentThreshold"), "2305");
        EXPECT_EQ(homeValue("KeyLength"), "0");
        EXPECT_EQ(driverSsid(), driverSsidAtStart_);
    }

    std::string driverSsidAtStart_;
};

TEST_F(PendingEdits, CancelDiscardsTheEditsOfEveryPageAndALaterOkSendsNothing)
{
    startAndOpenOn(LinkInfoTab);
    editSsid("Cafe");
    editFragmentThreshold();
    turnWepOn();
    // These assertions prove each edit really made its page pending. Without them, the later
    // checks that the buttons are disabled would prove nothing.
    ASSERT_TRUE(conf().cmdConfApply->isEnabled());
    ASSERT_TRUE(adv().cmdAdvApply->isEnabled());
    ASSERT_TRUE(sec().cmdSecApply->isEnabled());

    // Command4 acts as Cancel here: it hides the window and restores every page from what is
    // stored.
    window_.Command4->click();

    EXPECT_FALSE(window_.isVisible());
    EXPECT_EQ(conf().SetSSID->text(), kHome.ssid);
    EXPECT_EQ(adv().SetFragment->value(), 2305);
    EXPECT_EQ(sec().KeyLength->currentIndex(), WepOff);
    for (QPushButton* button : {conf().cmdConfApply, conf().cmdConfUndo, adv().cmdAdvApply, adv().cmdAdvUndo,
                                sec().cmdSecApply, sec().cmdSecUndo})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    expectNothingStoredOrSent();

    // Reopening and pressing OK (Submit) with nothing pending must neither send nor store
    // anything, so the discarded edits are not carried over.
    tray_.deliver(TrayIcon::kLeftButtonDoubleClick);
    window_.Submit->click();

    EXPECT_FALSE(window_.isVisible());
    expectNothingStoredOrSent();
}

TEST_F(PendingEdits, CancelDiscardsTheEditsOfTheAccessPointPages)
{
    adapter_world::Adapter accessPoint;
    // With access-point firmware the program starts in access-point mode, which gives the
    // access-point and MAC filter pages their edits.
    accessPoint.accessPointFirmware = true;
    startAndOpenOn(AccessPointTab, accessPoint);
    AccessPointPage& ap = *window_.accessPointPage;
    MacFilterPage& mac = *window_.macFilterPage;
    // The SSID comes from the driver's AP_SSID value written by startAndOpenOn.
    ASSERT_EQ(ap.AP_SetSSID->text(), "Harbour");
    ap.AP_SetSSID->selectAll();
    keyboard::type(*ap.AP_SetSSID, "Pier");
    window_.SSTab1->setCurrentIndex(MacFilterTab);
    // The first MAC filter field starts empty, and Cancel must empty it again.
    keyboard::type(*mac.MACfilter00[0], "00:0B:3B:55:10:01");
    ASSERT_TRUE(ap.cmdAPConfApply->isEnabled());
    ASSERT_TRUE(mac.cmdMacApply->isEnabled());

    window_.Command4->click();

    EXPECT_FALSE(window_.isVisible());
    EXPECT_EQ(ap.AP_SetSSID->text(), "Harbour");
    EXPECT_EQ(mac.MACfilter00[0]->text(), "");
    for (QPushButton* button : {ap.cmdAPConfApply, ap.cmdAPConfUndo, mac.cmdMacApply, mac.cmdMacUndo})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_EQ(setCalls(), std::vector<std::string>{});
}

// Each case pairs a way of leaving the WEP key invalid with the start of the refusal message,
// compared with startsWith.
struct RefusalCase {
    const char* name;
    bool fromPassphrase; // else a key typed by hand
    const char* message; // its beginning
};

class OkRefused : public PendingEdits, public testing::WithParamInterface<RefusalCase> {};

// Configuration applies, Security refuses; the window stays open on the
// Security page as the user left it, and Advanced waits. Cancel then drops the rest.
TEST_P(OkRefused, StopsAtTheRefusalOnItsPage)
{
    const RefusalCase& c = GetParam();
    startAndOpenOn(LinkInfoTab);
    editSsid("Cafe");
    turnWepOn();
    // Choosing the passphrase option without typing a passphrase, or typing a two-digit key "12"
    // where ten digits are asked for, makes Security refuse OK.
    if (c.fromPassphrase) {
        sec().PassPhraseOpt->setChecked(true);
    } else {
        sec().ManualEntryOpt->setChecked(true);
        sec().NetworkKey1->selectAll();
        keyboard::type(*sec().NetworkKey1, "12");
    }
    // The Advanced edit is made last, yet it still waits behind the Security refusal. So the order
    // of pages, not the order of edits, decides what OK reaches.
    editFragmentThreshold();

    window_.Submit->click();

    // Exactly one dialog is shown: the refusal. Configuration applies without one.
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_TRUE(dialogs_.shown[0].text.startsWith(QString::fromLatin1(c.message)))
        << dialogs_.shown[0].text.toStdString();
    EXPECT_TRUE(window_.isVisible());
    EXPECT_EQ(window_.SSTab1->currentIndex(), SecurityTab);
    EXPECT_EQ(sec().KeyLength->currentIndex(), Wep64);
    EXPECT_EQ(sec().PassPhraseOpt->isChecked(), c.fromPassphrase);
    if (!c.fromPassphrase) {
        EXPECT_EQ(sec().NetworkKey1->text(), "12");
    }
    EXPECT_TRUE(sec().cmdSecApply->isEnabled());
    EXPECT_TRUE(adv().cmdAdvApply->isEnabled());
    // Configuration's SSID was already sent and stored before Security refused. The later Cancel
    // checks only what Cancel itself sends, not whether this is taken back.
    EXPECT_TRUE(sent("VBSetWLSSID(\"Cafe\")"));
    EXPECT_EQ(homeValue("SSID"), "Cafe");
    EXPECT_FALSE(sentAny("VBSetWLWEPStatus"));
    EXPECT_FALSE(sentAny("VBSetWLFragmentationThreshold"));
    EXPECT_EQ(homeValue("KeyLength"), "0");
    EXPECT_EQ(homeValue("FragmentThreshold"), "2305");

    // The log is cleared so the check after Cancel sees only Cancel's own calls.
    sim_.clearCallLog();
    window_.Command4->click();

    EXPECT_FALSE(window_.isVisible());
    EXPECT_EQ(sec().KeyLength->currentIndex(), WepOff);
    EXPECT_EQ(adv().SetFragment->value(), 2305);
    EXPECT_FALSE(sec().cmdSecApply->isEnabled());
    EXPECT_FALSE(adv().cmdAdvApply->isEnabled());
    EXPECT_EQ(setCalls(), std::vector<std::string>{});
}

// Test names come from each case's name field, for example OkRefused/Cases.KeyTooShort.
INSTANTIATE_TEST_SUITE_P(Cases, OkRefused,
                         testing::Values(RefusalCase{"KeyTooShort", false,
                                                     "Standard keys should be 10 hexadecimal digits."},
                                         RefusalCase{"NoPassphrase", true,
                                                     "The PassPhrase is not given, please specify the desired "
                                                     "PassPhrase."}),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// What the user does before pressing OK, each as a user does it, and what
// befalls the adapter meanwhile: pulled out and plugged back (the removal and
// arrival checks' ticks), or taken and let go by the system's wireless service.
enum class Step {
    EditSsid,
    EditFragmentThreshold,
    TurnWepOn,
    EditApSsid,
    EditMacFilter,
    // Uses the window's close box, not the Cancel button.
    CloseBoxAndReopen,
    SwitchMode,
    Pull,
    PlugBack,
    // Plugs the adapter back while the wireless service claims it, so the program enters the
    // limited mode shown by gbWZCMode -1.
    PlugBackHeldByTheService,
    ServiceTakesOver,
    ServiceLetsGo,
    OpenFromIcon,
};

// A value as the registry holds it after OK.
struct StoredValue {
    std::string path;
    std::string text;
};

struct LeftBehindCase {
    const char* name;
    bool accessPointFirmware; // the program starts in access-point mode
    std::vector<Step> steps;
    // The SSID and WEP calls OK makes; none: OK sends nothing and leaves the
    // hive file as it was.
    std::vector<std::string> ssidCallsOfOk;
    std::vector<StoredValue> storedAfterOk;
};

// Makes gtest print a failing parameter by its name instead of its raw bytes.
void PrintTo(const LeftBehindCase& c, std::ostream* os)
{
    *os << c.name;
}

// These are the same paths that homeValue, driverSsid and startAndOpenOn build, computed once for
// the case table.
const std::string kHomeSsid = regpath::profileValue("Home", "SSID");
const std::string kDriverSsid = regpath::driverValue(false, "0007", "SSID");
const std::string kDriverApSsid = regpath::driverValue(false, "0007", "AP_SSID");

class EditsLeftBehind : public PendingEdits, public testing::WithParamInterface<LeftBehindCase> {
protected:
    // Clears forced results before and after each case, so no forced service-status answer is in
    // place before a case's steps or left behind after them.
    EditsLeftBehind() { sim_.clearForcedResults(); }
    ~EditsLeftBehind() override { sim_.clearForcedResults(); }

    void take(Step step)
    {
        AccessPointPage& ap = *window_.accessPointPage;
        switch (step) {
        case Step::EditSsid:
            editSsid("Cafe");
            break;
        case Step::EditFragmentThreshold:
            editFragmentThreshold();
            break;
        case Step::TurnWepOn:
            turnWepOn();
            break;
        case Step::EditApSsid:
            window_.SSTab1->setCurrentIndex(AccessPointTab);
            ap.AP_SetSSID->selectAll();
            keyboard::type(*ap.AP_SetSSID, "Pier");
            break;
        case Step::EditMacFilter:
            window_.SSTab1->setCurrentIndex(MacFilterTab);
            keyboard::type(*window_.macFilterPage->MACfilter00[0], "00:0B:3B:55:10:01");
            break;
        case Step::CloseBoxAndReopen:
            // close() returns false: the close box is refused and the window only hides. The
            // pending edits must still be gone before it is reopened.
            EXPECT_FALSE(window_.close());
            EXPECT_FALSE(window_.isVisible());
            expectNothingPending();
            tray_.deliver(TrayIcon::kLeftButtonDoubleClick);
            break;
        case Step::SwitchMode: {
            window_.SSTab1->setCurrentIndex(LinkInfoTab);
            LinkInfoPage& info = *window_.linkInfoPage;
            (info.APOption->isChecked() ? info.StationOption : info.APOption)->click();
            expectNothingPending();
            break;
        }
        case Step::Pull:
            // The adapter is removed before the off-timer tick. The log is cleared first so the
            // tick's calls can be compared exactly.
            sim_.unplug("TesselUSB0");
            sim_.clearCallLog();
            form_.DetectCardOffTimer_Timer();
            // The edits are dropped, not sent.
            EXPECT_EQ(sim_.callLog(), (std::vector<std::string>{"VBQueryWLChannel()", "VBQvCloseAdapter()"}));
            EXPECT_FALSE(window_.isVisible());
            expectNothingPending();
            break;
        case Step::PlugBack:
        case Step::PlugBackHeldByTheService: {
            const bool held = step == Step::PlugBackHeldByTheService;
            // The service-status query is forced to answer 1 when held and 0 otherwise. gbWZCMode
            // then reads -1 or 0 respectively, as the next check expects.
            sim_.forceResult("VBQueryWLCheckWZCStatus", held ? 1 : 0, -1);
            sim_.plug("TesselUSB0");
            form_.DetectCardOnTimer_Timer();
            EXPECT_EQ(program_.state.gbWZCMode, held ? -1 : 0);
            expectNothingPending();
            break;
        }
        case Step::ServiceTakesOver:
        case Step::ServiceLetsGo: {
            const bool held = step == Step::ServiceTakesOver;
            sim_.forceResult("VBQueryWLCheckWZCStatus", held ? 1 : 0, -1);
            // The off-timer tick also checks the service status while the adapter stays plugged
            // in, so the service can take it or let it go without a pull.
            form_.DetectCardOffTimer_Timer();
            EXPECT_EQ(program_.state.gbWZCMode, held ? -1 : 0);
            expectNothingPending();
            break;
        }
        case Step::OpenFromIcon:
            tray_.deliver(TrayIcon::kLeftButtonDoubleClick);
            break;
        }
    }

    void expectNothingPending()
    {
        // Every page that has Apply and Undo must have both disabled. So must SubmitSecurity,
        // which the loop does not cover.
        for (const EditablePage& page : editablePages(window_)) {
            EXPECT_FALSE(page.apply->isEnabled()) << page.apply->objectName().toStdString();
            EXPECT_FALSE(page.undo->isEnabled()) << page.undo->objectName().toStdString();
        }
        EXPECT_FALSE(window_.SubmitSecurity->isEnabled());
    }

    // Narrows setCalls() to the SSID, AP SSID and WEP calls, the ones the case table lists.
    std::vector<std::string> ssidAndWepCalls()
    {
        std::vector<std::string> calls;
        for (const std::string& call : setCalls()) {
            if (call.starts_with("VBSetWLSSID") || call.starts_with("VBSetWLAPSSID") || call.starts_with("VBSetWLWEP"))
                calls.push_back(call);
        }
        return calls;
    }

    // Reads the whole hive file as bytes. Comparing the bytes before and after OK shows nothing
    // was written to it.
    std::string hiveFile()
    {
        std::ifstream file(hivePath_, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
};

TEST_P(EditsLeftBehind, OkAppliesOnlyWhatTheUserEditedOnAShownPage)
{
    const LeftBehindCase& c = GetParam();
    adapter_world::Adapter adapter;
    adapter.accessPointFirmware = c.accessPointFirmware;
    // The access point uses WEP: its settings, loaded by a switch, change the Security page.
    registry_.regWriteDword(regpath::securityValue("AP_KeyLength"), 1);
    registry_.regWriteDword(regpath::securityValue("AP_KeyInUse"), 2);
    // All four access-point keys get the same ten-digit text, the length the KeyTooShort refusal
    // asks for.
    for (const char* key : {"AP_NetworkKey1", "AP_NetworkKey2", "AP_NetworkKey3", "AP_NetworkKey4"})
        registry_.regWriteSecret(regpath::securityValue(key), "0123456789");
    startAndOpenOn(LinkInfoTab, adapter);
    for (const Step step : c.steps)
        take(step);
    // Clears the log after the steps so only OK's calls are compared. The hive is snapshotted at
    // the same moment.
    sim_.clearCallLog();
    const std::string hiveBeforeOk = hiveFile();

    window_.Submit->click();

    EXPECT_FALSE(window_.isVisible());
    // No case here expects a refusal, so OK must close the window without showing a dialog.
    EXPECT_TRUE(dialogs_.shown.empty());
    EXPECT_EQ(ssidAndWepCalls(), c.ssidCallsOfOk);
    // An empty expected list means no set call of any kind and a byte-identical hive file.
    if (c.ssidCallsOfOk.empty()) {
        EXPECT_EQ(setCalls(), std::vector<std::string>{});
        EXPECT_EQ(hiveFile(), hiveBeforeOk);
    }
    for (const StoredValue& value : c.storedAfterOk)
        EXPECT_EQ(registry_.regRead(value.path), value.text) << value.path;
}

// Every abandoning step (close box, mode switch, pull, plug back, service take-over) drops edits
// made before it. Edits made after it, as in OkInAccessPointAfterAStationEdit and
// OkInAccessPointAfterThePullAndTheLimitedMode, are applied normally.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditsLeftBehind,
    testing::Values(
        LeftBehindCase{"StationCloseBox",
                       false,
                       {Step::EditSsid, Step::CloseBoxAndReopen},
                       {},
                       {{kHomeSsid, "HomeNet"}}},
        LeftBehindCase{"AccessPointCloseBox",
                       true,
                       {Step::EditApSsid, Step::EditMacFilter, Step::CloseBoxAndReopen},
                       {},
                       {{kDriverApSsid, "Harbour"}}},
        LeftBehindCase{"SwitchToAccessPoint", false, {Step::EditSsid, Step::SwitchMode}, {}, {{kHomeSsid, "HomeNet"}}},
        LeftBehindCase{"SwitchToStation",
                       true,
                       {Step::EditApSsid, Step::EditMacFilter, Step::SwitchMode},
                       {},
                       {{kDriverApSsid, "Harbour"}}},
        LeftBehindCase{"OkInStation",
                       false,
                       {Step::EditSsid},
                       {"VBSetWLSSID(\"Cafe\")"},
                       {{kHomeSsid, "Cafe"}, {kDriverSsid, "Cafe"}, {kDriverApSsid, "Harbour"}}},
        LeftBehindCase{"OkInAccessPoint",
                       true,
                       {Step::EditApSsid},
                       {"VBSetWLAPSSID(\"Pier\")"},
                       {{kDriverApSsid, "Pier"}, {kHomeSsid, "HomeNet"}}},
        LeftBehindCase{"OkInAccessPointAfterAStationEdit",
                       false,
                       {Step::EditSsid, Step::SwitchMode, Step::EditApSsid},
                       {"VBSetWLAPSSID(\"Pier\")"},
                       {{kDriverApSsid, "Pier"}, {kHomeSsid, "HomeNet"}}},
        LeftBehindCase{"AccessPointPulledAndBackThroughTheLimitedMode",
                       true,
                       {Step::EditApSsid, Step::EditMacFilter, Step::Pull, Step::PlugBackHeldByTheService,
                        Step::ServiceLetsGo, Step::OpenFromIcon},
                       {},
                       {{kDriverApSsid, "Harbour"}}},
        LeftBehindCase{"StationPulledAndBackThroughTheLimitedMode",
                       false,
                       {Step::EditSsid, Step::EditFragmentThreshold, Step::TurnWepOn, Step::Pull,
                        Step::PlugBackHeldByTheService, Step::ServiceLetsGo, Step::OpenFromIcon},
                       {},
                       {{kHomeSsid, "HomeNet"}}},
        LeftBehindCase{"AccessPointPulledAndBack",
                       true,
                       {Step::EditApSsid, Step::EditMacFilter, Step::Pull, Step::PlugBack, Step::OpenFromIcon},
                       {},
                       {{kDriverApSsid, "Harbour"}}},
        LeftBehindCase{"StationPulledAndBack",
                       false,
                       {Step::EditSsid, Step::EditFragmentThreshold, Step::TurnWepOn, Step::Pull, Step::PlugBack,
                        Step::OpenFromIcon},
                       {},
                       {{kHomeSsid, "HomeNet"}}},
        LeftBehindCase{"AccessPointTakenAndLetGoByTheService",
                       true,
                       {Step::EditApSsid, Step::EditMacFilter, Step::ServiceTakesOver, Step::ServiceLetsGo},
                       {},
                       {{kDriverApSsid, "Harbour"}}},
        LeftBehindCase{"StationTakenAndLetGoByTheService",
                       false,
                       {Step::EditSsid, Step::EditFragmentThreshold, Step::TurnWepOn, Step::ServiceTakesOver,
                        Step::ServiceLetsGo},
                       {},
                       {{kHomeSsid, "HomeNet"}}},
        LeftBehindCase{"StationTakenByTheServicePulledAndBackWithoutIt",
                       false,
                       {Step::EditSsid, Step::ServiceTakesOver, Step::Pull, Step::PlugBack, Step::OpenFromIcon},
                       {},
                       {{kHomeSsid, "HomeNet"}}},
        LeftBehindCase{"OkInAccessPointAfterThePullAndTheLimitedMode",
                       true,
                       {Step::Pull, Step::PlugBackHeldByTheService, Step::ServiceLetsGo, Step::OpenFromIcon,
                        Step::EditApSsid},
                       {"VBSetWLAPSSID(\"Pier\")"},
                       {{kDriverApSsid, "Pier"}}}),
    [](const testing::TestParamInfo<LeftBehindCase>& info) { return std::string(info.param.name); });

// What the user does between picking a profile in the list and pressing OK.
enum class AfterPick { Ok, TabChangeThenOk, EditThenOk };

struct PickCase {
    const char* name;
    AfterPick after;
};

class ProfilePick : public PendingEdits, public testing::WithParamInterface<PickCase> {};

TEST_P(ProfilePick, ShowsTheProfileAndOnlyAnEditIsApplied)
{
    const PickCase& c = GetParam();
    startAndOpenOn(ConfigurationTab);

    // Index 1 shows Default, as the SSID check below confirms, while Home stays the active
    // profile.
    conf().Profilename->setCurrentIndex(1);

    EXPECT_EQ(conf().SetSSID->text(), kDefault.ssid);
    // Default's stored TxRate 1 shows as index 0, and its PSMode 1 shows as index 1.
    EXPECT_EQ(conf().TxRate->currentIndex(), 0);
    EXPECT_EQ(conf().CombConfPSMode->currentIndex(), 1);
    // A pick only displays the profile, so Apply and Undo stay disabled.
    EXPECT_FALSE(conf().cmdConfApply->isEnabled());
    EXPECT_FALSE(conf().cmdConfUndo->isEnabled());

    switch (c.after) {
    case AfterPick::Ok:
        break;
    case AfterPick::TabChangeThenOk:
        window_.SSTab1->setCurrentIndex(AdvancedTab);
        // Moving to another tab must not turn the displayed profile into a pending edit.
        EXPECT_FALSE(conf().cmdConfApply->isEnabled());
        break;
    case AfterPick::EditThenOk:
        conf().SetSSID->selectAll();
        keyboard::type(*conf().SetSSID, "Mine");
        break;
    }
    window_.Submit->click();

    EXPECT_FALSE(window_.isVisible());
    EXPECT_TRUE(dialogs_.shown.empty());
    // Without an edit, OK leaves Home exactly as stored, even though the page was showing
    // Default's values.
    if (c.after != AfterPick::EditThenOk) {
        expectNothingStoredOrSent();
        return;
    }
    // The page as the user left it goes to the adapter and into the active profile.
    EXPECT_TRUE(sent("VBSetWLSSID(\"Mine\")"));
    // Fields the user did not touch go out as Default showed them: TxRate index 0 is sent as 1 and
    // stored as "1", and PSMode index 1 is sent as -1 and stored as "1".
    EXPECT_TRUE(sent("VBSetWLTxRateControl(1)"));
    EXPECT_TRUE(sent("VBSetWLPSMode(-1)"));
    EXPECT_EQ(homeValue("SSID"), "Mine");
    EXPECT_EQ(homeValue("TxRate"), "1");
    EXPECT_EQ(homeValue("PSMode"), "1");
    // The displayed Default profile itself keeps its own SSID.
    EXPECT_EQ(registry_.regRead(regpath::profileValue("Default", "SSID")), kDefault.ssid);
    // After OK, the list shows the active profile again.
    EXPECT_EQ(conf().Profilename->currentText(), "Home");
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfilePick,
                         testing::Values(PickCase{"ThenOk", AfterPick::Ok},
                                         PickCase{"ThenTabChangeThenOk", AfterPick::TabChangeThenOk},
                                         PickCase{"ThenEditThenOk", AfterPick::EditThenOk}),
                         [](const testing::TestParamInfo<PickCase>& info) { return std::string(info.param.name); });

} // namespace
