// Window load, the buttons below the tabs, the close box, the icon menu and the
// ways the program ends.

#include "core/link_info_page.h"
#include "core/registry_paths.h"
#include "core/registry_probes.h"
#include "core/program_ending.h"
#include "pages/advanced_page.h"
#include "pages/configuration_page.h"
#include "platform/forms/text_helpers.h"
#include "security/security_page.h"
#include "tests/core/adapter_world.h"
#include "tests/core/form_fixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

#include <csignal>
#include <fstream>

namespace {

using adapter_world::Adapter;
using adapter_world::contains;

// The expected title in station mode; the limited-mode test expects the same title.
const QString kStationCaption = QStringLiteral("Tessel USB Utility (Station Mode)");

class WindowLoad : public FormFixture {
protected:
    // Forced results are cleared on construction and on destruction, so none set in one test
    // reaches another through sim_.
    WindowLoad() { sim_.clearForcedResults(); }
    ~WindowLoad() override { sim_.clearForcedResults(); }

    // Must run before start(): loads the adapter world with the given version code (7 unless told
    // otherwise) and writes the configuration that start-up reads.
    void prepare(const std::vector<Adapter>& adapters, int versionCode = 7,
                 const std::string& config = adapter_world::kConfig)
    {
        loadWorld(adapter_world::json(adapters, versionCode));
        writeConfig(config);
    }

    static std::string driverValuePath(const std::string& name) { return regpath::driverValue(false, "0007", name); }

    // Checks for a value under the driver key, or under its subkey when one is given; an empty
    // subkey checks the driver key itself. A regCheckValue result of 0 counts as present.
    bool driverValueExists(const std::string& subkey, const std::string& name)
    {
        std::string key = regpath::driverKeyRelative(false, "0007");
        if (!subkey.empty())
            key += "\\" + subkey;
        return regCheckValue(registry_.keys(), registry::kLocalMachine, key, name) == 0;
    }

    std::vector<int> visibleTabs() const { return adapter_world::visibleTabs(window_); }

    // Returns the index of the first matching entry, or log.size() when the entry is absent.
    static long position(const std::vector<std::string>& log, const std::string& entry)
    {
        return std::find(log.begin(), log.end(), entry) - log.begin();
    }
};

TEST_F(WindowLoad, StartWithAnAcceptedAdapterTakesItFromTheServiceAndAddsTheIcon)
{
    prepare({Adapter{}});
    start();

    const auto log = sim_.callLog();
    // Asserted first, so the order checks below compare positions of entries that are really in
    // the log.
    ASSERT_TRUE(contains(log, "VBQvOpenAdapter(\"TesselUSB0\")"));
    EXPECT_TRUE(contains(log, "VBWLReadEEPROM(4609, 3, 2048)"));
    // The start-up order is: the adapter is opened, then its service status is queried, then the
    // service is told 1. The call with 0, seen when the program hands the adapter back, must not
    // occur.
    EXPECT_LT(position(log, "VBQvOpenAdapter(\"TesselUSB0\")"), position(log, "VBQueryWLCheckWZCStatus()"));
    EXPECT_LT(position(log, "VBQueryWLCheckWZCStatus()"),
              position(log, "VBSetWLDisableWirelessZeroConfiguration(1)"));
    EXPECT_FALSE(contains(log, "VBSetWLDisableWirelessZeroConfiguration(0)"));

    // With an adapter opened, Timer2 and DetectCardOffTimer run and the other timers wait.
    EXPECT_TRUE(window_.Timer2->isActive());
    EXPECT_TRUE(window_.DetectCardOffTimer->isActive());
    EXPECT_FALSE(window_.Timer1->isActive());
    EXPECT_FALSE(window_.DetectCardOnTimer->isActive());
    EXPECT_FALSE(window_.Timer3->isActive());

    EXPECT_EQ(tray_.operations, std::vector<std::string>{"add red"});
    EXPECT_FALSE(window_.isVisible());
    EXPECT_EQ(window_.windowTitle(), kStationCaption);
    ASSERT_EQ(window_.linkInfoPage->AdapterList->count(), 1);
    EXPECT_EQ(window_.linkInfoPage->AdapterList->currentRow(), 0);
    EXPECT_EQ(program_.state.gStateFlags(kFlagAdapterOpened), 1);
    EXPECT_EQ(program_.state.gbWZCMode, 0);
    // Every apply button and SubmitSecurity start disabled, because nothing has been edited yet.
    EXPECT_FALSE(window_.configurationPage->cmdConfApply->isEnabled());
    EXPECT_FALSE(window_.securityPage->cmdSecApply->isEnabled());
    EXPECT_FALSE(window_.advancedPage->cmdAdvApply->isEnabled());
    EXPECT_FALSE(window_.SubmitSecurity->isEnabled());
}

TEST_F(WindowLoad, StartWithoutAnAcceptedAdapterOnlyWaitsForOne)
{
    // The configuration names an identifier the adapter does not have, so no adapter is accepted
    // or opened.
    prepare({Adapter{}}, 7, "[ADAPTER_INFORMATION]\nMatchingDeviceId=USB\\VID_FFFF&PID_0001\n");
    start();

    const auto log = sim_.callLog();
    EXPECT_EQ(adapter_world::countOf(log, "VBQvOpenAdapter"), 0);
    // Only DetectCardOnTimer runs, and no icon is requested.
    EXPECT_TRUE(window_.DetectCardOnTimer->isActive());
    EXPECT_FALSE(window_.DetectCardOffTimer->isActive());
    EXPECT_FALSE(window_.Timer1->isActive());
    EXPECT_FALSE(window_.Timer2->isActive());
    EXPECT_TRUE(tray_.operations.empty());
    EXPECT_FALSE(window_.isVisible());
    EXPECT_EQ(window_.windowTitle(), kStationCaption);
    EXPECT_EQ(window_.linkInfoPage->AdapterList->count(), 0);
    // Without an accepted adapter the driver key values are not created, unlike the start in
    // DriverKeyValuesAreCreatedOnlyWhereMissing.
    EXPECT_FALSE(driverValueExists("Keys", "Key1"));
    EXPECT_FALSE(driverValueExists("", "Preamble"));
}

// The adapter cannot be opened: its failed status query must not be taken for
// the system's service holding it, so the window keeps its station pages.
TEST_F(WindowLoad, FirstAdapterThatCannotBeOpenedLeavesTheRecordWithoutAHandle)
{
    prepare({Adapter{}});
    // The open call's result is forced for this test. The log then shows two open attempts, and
    // the record keeps the name with handle -1.
    sim_.forceResult("VBQvOpenAdapter", 0, 2);
    start();

    const auto log = sim_.callLog();
    EXPECT_EQ(adapter_world::countOf(log, "VBQvOpenAdapter"), 2);
    EXPECT_EQ(program_.state.gCurAdapter.handle, -1);
    EXPECT_EQ(std::string(program_.state.gCurAdapter.name), "TesselUSB0");
    // gbWZCMode stays 0, not the -1 of the limited mode, and the station tab set 0, 1, 3, 4, 5, 7
    // is shown instead of the limited 0, 3, 7.
    EXPECT_EQ(program_.state.gbWZCMode, 0);
    EXPECT_TRUE(contains(log, "VBSetWLDisableWirelessZeroConfiguration(1)"));
    EXPECT_FALSE(contains(log, "VBSetWLDisableWirelessZeroConfiguration(0)"));
    EXPECT_EQ(visibleTabs(), (std::vector<int>{0, 1, 3, 4, 5, 7}));
    EXPECT_TRUE(window_.linkInfoPage->StationOption->isEnabled());
    EXPECT_TRUE(window_.linkInfoPage->CmdInfoScan->isEnabled());
    // Unlike a successful open, neither Timer2 nor DetectCardOffTimer runs.
    EXPECT_FALSE(window_.Timer2->isActive());
    EXPECT_FALSE(window_.DetectCardOffTimer->isActive());
    EXPECT_EQ(tray_.operations, std::vector<std::string>{"add red"});
}

TEST_F(WindowLoad, DriverKeyValuesAreCreatedOnlyWhereMissing)
{
    prepare({Adapter{}});
    // Key1, Key2 and Key4 exist before start and keep their values; only Key3 and Preamble are
    // written.
    registry_.regWriteString(driverValuePath("Keys\\Key1"), "11111");
    registry_.regWriteString(driverValuePath("Keys\\Key2"), "22222");
    registry_.regWriteString(driverValuePath("Keys\\Key4"), "44444");
    start();

    EXPECT_EQ(registry_.regRead(driverValuePath("Keys\\Key1")), "11111");
    EXPECT_EQ(registry_.regRead(driverValuePath("Keys\\Key2")), "22222");
    EXPECT_TRUE(driverValueExists("Keys", "Key3"));
    // Key3 is created empty, so the existence check above is what shows it was written; Preamble
    // gets "3".
    EXPECT_EQ(registry_.regRead(driverValuePath("Keys\\Key3")), "");
    EXPECT_EQ(registry_.regRead(driverValuePath("Keys\\Key4")), "44444");
    EXPECT_EQ(registry_.regRead(driverValuePath("Preamble")), "3");
}

// A registry file that cannot be written: the user hears of it once (a box
// naming the file and the reason, and a line on stderr) however many writes
// fail, and the writes go on being tried; when they fail again after one was
// saved, the user hears of it again, once.
TEST_F(WindowLoad, ARegistryFileThatCannotBeWrittenIsReportedOncePerRunOfFailures)
{
    prepare({Adapter{}});
    // The driver installation has written the adapter's identifier.
    registry_.regWriteString(driverValuePath("MatchingDeviceId"), kAcceptedId);
    // The lock file sits beside the hive file. A directory in its place makes opening it fail with
    // "Is a directory".
    const std::string lock = hivePath_ + ".lock";
    std::filesystem::remove(lock);
    std::filesystem::create_directory(lock); // fails the writes even for root
    // Keeps only boxes whose text names the hive file, so other boxes shown during the test do not
    // count.
    auto registryBoxes = [this] {
        std::vector<std::string> texts;
        for (const auto& box : dialogs_.shown) {
            if (box.text.contains(QString::fromStdString(hivePath_)))
                texts.push_back(box.text.toStdString());
        }
        return texts;
    };

    // Stderr is captured across start and one apply, which both write, so the single line checked
    // below covers two failing rounds.
    testing::internal::CaptureStderr();
    start(); // creates the driver key's missing values
    EXPECT_EQ(registryBoxes().size(), 1u);
    // The apply button is enabled by hand so that the click runs and writes again while the lock
    // is still a directory.
    window_.configurationPage->cmdConfApply->setEnabled(true);
    window_.configurationPage->cmdConfApply->click();
    const std::string err = testing::internal::GetCapturedStderr();

    const std::vector<std::string> boxes = registryBoxes();
    ASSERT_EQ(boxes.size(), 1u) << err;
    EXPECT_NE(boxes[0].find("cannot be written: its lock file \"" + lock + "\" cannot be opened (Is a directory)"),
              std::string::npos)
        << boxes[0];
    EXPECT_EQ(dialogs_.shown.front().title, "Tessel USB Utility");
    // The same report goes to stderr with the program's prefix and a closing newline.
    EXPECT_NE(err.find("tessel: " + boxes[0] + "\n"), std::string::npos) << err;
    // Read straight from the hive file, bypassing registry_: the Preamble that start-up tried to
    // create never reached the file.
    EXPECT_FALSE(registry::Hive(hivePath_).getValue(regpath::absolute(regpath::driverKeyRelative(false, "0007")),
                                                    "Preamble"));

    // With the lock gone, the next apply saves: the program's own key appears in the file and no
    // new box is shown.
    std::filesystem::remove(lock);
    window_.configurationPage->cmdConfApply->setEnabled(true);
    window_.configurationPage->cmdConfApply->click();
    EXPECT_EQ(registryBoxes().size(), 1u);
    EXPECT_TRUE(registry::Hive(hivePath_).keyExists(regpath::absolute(regpath::kOwnKeyRelative)))
        << "writes are tried again";

    // The disk fills again, say: a new failure, told once however many follow.
    std::filesystem::remove(lock);
    std::filesystem::create_directory(lock);
    testing::internal::CaptureStderr();
    for (const char* ssid : {"Harbour", "Lighthouse"}) {
        window_.configurationPage->SetSSID->setText(QString::fromLatin1(ssid));
        window_.configurationPage->cmdConfApply->click();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "tessel: " + boxes[0] + "\n");
    EXPECT_EQ(registryBoxes(), (std::vector<std::string>{boxes[0], boxes[0]}));
    // Removed so the blocked lock does not outlast the test.
    std::filesystem::remove(lock);
}

TEST_F(WindowLoad, StoredPreambleIsKept)
{
    prepare({Adapter{}});
    // A stored Preamble of "1" survives start-up, while all four keys are still created.
    registry_.regWriteString(driverValuePath("Preamble"), "1");
    start();

    EXPECT_EQ(registry_.regRead(driverValuePath("Preamble")), "1");
    for (const char* key : {"Key1", "Key2", "Key3", "Key4"})
        EXPECT_TRUE(driverValueExists("Keys", key)) << key;
}

// One start-up case for the profile list: the names stored as ProfileLink 1, 2 and so on, the
// stored count and active index, and the list, selection and text expected in the profile combo
// box.
struct ProfileListCase {
    const char* name;
    std::vector<std::string> stored; // "ProfileLink 1" ...
    const char* count;               // ProfileLinkNumber; nullptr: missing
    const char* active;              // DefaultProfileLink; nullptr: missing
    std::vector<std::string> listed;
    int selected; // kAnySelection: left to Create
    const char* text;
};

// Set to -2 so it cannot clash with -1, the index an empty selection gives in ActiveBeyondTheList.
constexpr int kAnySelection = -2;

class WindowLoadProfiles : public WindowLoad, public testing::WithParamInterface<ProfileListCase> {};

TEST_P(WindowLoadProfiles, ListAndActiveProfile)
{
    const ProfileListCase& c = GetParam();
    prepare({Adapter{}});
    // Profile names are numbered from 1, so vector index i is stored as ProfileLink i + 1.
    for (std::size_t i = 0; i < c.stored.size(); ++i)
        registry_.regWriteString(regpath::ownValue(regpath::profileLinkName(static_cast<int32_t>(i + 1))), c.stored[i]);
    // A null count or null active index leaves that value unwritten.
    if (c.count)
        registry_.regWriteString(regpath::ownValue("ProfileLinkNumber"), c.count);
    if (c.active)
        registry_.regWriteString(regpath::ownValue("DefaultProfileLink"), c.active);
    start();

    const QComboBox& profiles = *window_.configurationPage->Profilename;
    std::vector<std::string> listed;
    for (int i = 0; i < profiles.count(); ++i)
        listed.push_back(profiles.itemText(i).toStdString());
    // The listed items are checked only when names were stored; with none, filling the list is
    // left to Create.
    if (!c.stored.empty()) {
        EXPECT_EQ(listed, c.listed);
    }
    if (c.selected != kAnySelection) {
        EXPECT_EQ(profiles.currentIndex(), c.selected);
    }
    EXPECT_EQ(profiles.currentText().toStdString(), c.text);
    // The state's count follows the combo box, not the stored count: " 2000000000" with two names
    // stored ends as 2.
    EXPECT_EQ(program_.state.gProfileLinkNumber, static_cast<int32_t>(profiles.count()));
}

// The active index is 1-based, so "2" selects row 1, "Office". An active "5" beyond three names
// leaves index -1 and an empty text.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowLoadProfiles,
    testing::Values(
        ProfileListCase{"ThreeStoredSecondActive", {"Home", "Office", "Lab"}, " 3", "2", {"Home", "Office", "Lab"}, 1,
                        "Office"},
        ProfileListCase{"ActiveBeyondTheList", {"Home", "Office", "Lab"}, " 3", "5", {"Home", "Office", "Lab"}, -1, ""},
        ProfileListCase{"CountLargerThanTheNamesStored", {"Home", "Office"}, " 2000000000", "1", {"Home", "Office"}, 0,
                        "Home"},
        // Nothing stored: "Default" is typed and created (the list itself is Create's).
        ProfileListCase{"NoneStored", {}, nullptr, nullptr, {}, kAnySelection, "Default"}),
    [](const testing::TestParamInfo<ProfileListCase>& info) { return std::string(info.param.name); });

// A "Default" stored without being the active profile: start-up makes it the
// active one as it is, whatever its letter case, and sends it to the adapter.
class WindowLoadUnlinkedDefault : public WindowLoad, public testing::WithParamInterface<const char*> {};

TEST_P(WindowLoadUnlinkedDefault, ActivatesTheStoredProfileWithoutAMessage)
{
    const std::string stored = GetParam();
    prepare({Adapter{}});
    // Home is profile 1 and the stored spelling of "Default" is profile 2. No DefaultProfileLink
    // is written, so start-up has to link the default itself.
    registry_.regWriteString(regpath::ownValue(regpath::profileLinkName(1)), "Home");
    registry_.regWriteString(regpath::ownValue(regpath::profileLinkName(2)), stored);
    registry_.regWriteString(regpath::ownValue("ProfileLinkNumber"), " 2");
    // The profile's own values are stored under its name in the given letter case, and start-up
    // must find them there to send SSID and TxRate.
    registry_.regWriteString(regpath::profileValue(stored, "SSID"), "DefNet");
    registry_.regWriteDword(regpath::profileValue(stored, "TxRate"), 2);
    start();

    // Activating the stored default shows no box.
    EXPECT_TRUE(dialogs_.shown.empty());
    const QComboBox& profiles = *window_.configurationPage->Profilename;
    EXPECT_EQ(profiles.count(), 2);
    EXPECT_EQ(profiles.currentIndex(), 1);
    EXPECT_EQ(profiles.currentText().toStdString(), stored);
    EXPECT_EQ(program_.state.gDefaultProfileLink, 2);
    // The stored active index is compared by its leading number only, and it must be 2.
    EXPECT_EQ(forms::leadingNumber(registry_.regRead(regpath::ownValue("DefaultProfileLink"))), 2);
    // The count is left as written and no third name appears, so no extra default profile is
    // created.
    EXPECT_EQ(registry_.regRead(regpath::ownValue("ProfileLinkNumber")), " 2");
    EXPECT_EQ(registry_.regRead(regpath::ownValue(regpath::profileLinkName(3))), "");
    const auto log = sim_.callLog();
    EXPECT_TRUE(contains(log, "VBSetWLSSID(\"DefNet\")"));
    EXPECT_TRUE(contains(log, "VBSetWLTxRateControl(2)"));
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowLoadUnlinkedDefault, testing::Values("Default", "DEFAULT"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

struct LimitedStartCase {
    const char* name;
    bool accessPointFirmware;
    bool reloadFails;
};

class WindowLoadLimited : public WindowLoad, public testing::WithParamInterface<LimitedStartCase> {};

// In the limited mode the service keeps the adapter: gbWZCMode becomes -1, the operating-mode flag
// is 0, and the service is told 0 but never 1.
TEST_P(WindowLoadLimited, ServiceKeepsTheAdapter)
{
    const LimitedStartCase& c = GetParam();
    Adapter adapter;
    adapter.managedByWirelessService = true;
    adapter.accessPointFirmware = c.accessPointFirmware;
    prepare({adapter});
    // Forcing -1 from the reload makes it fail, which the test expects to produce one question box
    // and one beep.
    if (c.reloadFails)
        sim_.forceResult("VBSetWLFirmwareReload", -1);
    start();

    const auto log = sim_.callLog();
    EXPECT_EQ(program_.state.gbWZCMode, -1);
    EXPECT_EQ(program_.state.gStateFlags(kFlagOperatingMode), 0);
    EXPECT_TRUE(contains(log, "VBSetWLDisableWirelessZeroConfiguration(0)"));
    EXPECT_FALSE(contains(log, "VBSetWLDisableWirelessZeroConfiguration(1)"));
    // The firmware is reloaded only on access-point firmware, and then the fixture clock advances
    // by at least 1000 and under 1100 ms; without a reload no time passes.
    EXPECT_EQ(contains(log, "VBSetWLFirmwareReload(0)"), c.accessPointFirmware);
    if (c.accessPointFirmware) {
        EXPECT_GE(clock_.elapsedMs(), 1000u);
        EXPECT_LT(clock_.elapsedMs(), 1100u);
    } else {
        EXPECT_EQ(clock_.elapsedMs(), 0u);
    }

    // Only tabs 0, 3 and 7 are shown, tab 3 is captioned "Site Survey", and the mode options and
    // scan button are disabled.
    EXPECT_EQ(visibleTabs(), (std::vector<int>{0, 3, 7}));
    EXPECT_EQ(window_.SSTab1->tabText(3), "Site Survey");
    EXPECT_FALSE(window_.linkInfoPage->StationOption->isEnabled());
    EXPECT_FALSE(window_.linkInfoPage->APOption->isEnabled());
    EXPECT_FALSE(window_.linkInfoPage->CmdInfoScan->isEnabled());
    EXPECT_EQ(window_.windowTitle(), kStationCaption);
    EXPECT_EQ(tray_.operations, std::vector<std::string>{"add red"});

    if (c.reloadFails) {
        ASSERT_EQ(dialogs_.shown.size(), 1u);
        EXPECT_EQ(dialogs_.shown[0].text, "Tessel USB Utility Wireless Network Adapter Fail!!!");
        EXPECT_EQ(dialogs_.shown[0].title, "Tessel USB Utility");
        EXPECT_EQ(dialogs_.shown[0].icon, forms::MsgIcon::Question);
        EXPECT_EQ(dialogs_.beeps, 1);
    } else {
        EXPECT_TRUE(dialogs_.shown.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowLoadLimited,
                         testing::Values(LimitedStartCase{"StationFirmware", false, false},
                                         LimitedStartCase{"AccessPointFirmwareReloaded", true, false},
                                         LimitedStartCase{"ReloadFails", true, true}),
                         [](const testing::TestParamInfo<LimitedStartCase>& info) {
                             return std::string(info.param.name);
                         });

struct OkCase {
    const char* name;
    bool limited;
    bool conf, sec, adv; // enabled before OK
    std::vector<std::string> clicked;
};

class WindowLoadOk : public WindowLoad, public testing::WithParamInterface<OkCase> {};

// OK clicks, in page order, the apply buttons that are enabled, then hides the window. In the
// limited mode it clicks none, even when all are enabled.
TEST_P(WindowLoadOk, RunsTheEnabledApplyButtonsOutsideTheLimitedMode)
{
    const OkCase& c = GetParam();
    Adapter adapter;
    adapter.managedByWirelessService = c.limited;
    prepare({adapter});
    start();

    const std::pair<const char*, QPushButton*> applies[] = {{"conf", window_.configurationPage->cmdConfApply},
                                                            {"sec", window_.securityPage->cmdSecApply},
                                                            {"adv", window_.advancedPage->cmdAdvApply}};
    const bool enabled[] = {c.conf, c.sec, c.adv};
    std::vector<std::string> clicked;
    // Clicking a disabled QPushButton does nothing, so each case's enabled flags decide which
    // recorders fire. name is captured by value because the loop's local ends with each pass.
    for (std::size_t i = 0; i < std::size(applies); ++i) {
        applies[i].second->setEnabled(enabled[i]);
        const std::string name = applies[i].first;
        QObject::connect(applies[i].second, &QPushButton::clicked, [&clicked, name] { clicked.push_back(name); });
    }
    // Shown first so that the hiding on OK can be seen.
    window_.show();

    window_.Submit->click();

    EXPECT_EQ(clicked, c.clicked);
    EXPECT_FALSE(window_.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowLoadOk,
                         testing::Values(OkCase{"OnlyAdvancedEdited", false, false, false, true, {"adv"}},
                                         OkCase{"AllEditedInPageOrder", false, true, true, true, {"conf", "sec", "adv"}},
                                         OkCase{"NothingEdited", false, false, false, false, {}},
                                         OkCase{"LimitedModeAppliesNothing", true, true, true, true, {}}),
                         [](const testing::TestParamInfo<OkCase>& info) { return std::string(info.param.name); });

// Cancel hides the window and leaves Timer1 running.
TEST_F(WindowLoad, CancelAndTheCloseBoxHideWithoutEndingTheProgram)
{
    prepare({Adapter{}});
    start();

    window_.show();
    window_.Timer1->start();
    window_.Command4->click();
    EXPECT_FALSE(window_.isVisible());
    EXPECT_TRUE(window_.Timer1->isActive()); // Cancel leaves the status timer running

    window_.show();
    // Timer2 is stopped first so that the close box restarting it can be seen.
    window_.Timer2->stop();
    // close() returns false, so the close is refused and the window is only hidden. Timer1 stops
    // and Timer2 starts again, while the program and the icon remain.
    EXPECT_FALSE(window_.close());
    EXPECT_FALSE(window_.isVisible());
    EXPECT_FALSE(window_.Timer1->isActive());
    EXPECT_TRUE(window_.Timer2->isActive());
    EXPECT_EQ(programEnded_, 0);
    EXPECT_TRUE(tray_.exists());
}

TEST_F(WindowLoad, CloseBoxWithoutAnOpenedAdapterStartsNoTimer)
{
    // A configuration with no identifier to accept, so no adapter is opened.
    prepare({Adapter{}}, 7, "[ADAPTER_INFORMATION]\n");
    start();

    window_.show();
    int16_t cancel = 0;
    // Called directly with reason 0: cancel is set non-zero and the window hidden, but Timer2
    // stays stopped because no adapter is opened.
    form_.Form_QueryUnload(cancel, 0);
    EXPECT_NE(cancel, 0);
    EXPECT_FALSE(window_.isVisible());
    EXPECT_FALSE(window_.Timer2->isActive());
}

struct EndCase {
    const char* name;
    int versionCode;
    bool fromMenu; // else the window is closed for another reason than the user
    std::vector<std::string> calls;
};

class WindowLoadEnd : public WindowLoad, public testing::WithParamInterface<EndCase> {};

TEST_P(WindowLoadEnd, HandsTheAdapterBackClosesItAndRemovesTheIcon)
{
    const EndCase& c = GetParam();
    prepare({Adapter{}}, c.versionCode);
    start();
    // The log, the icon requests and the clock baseline are reset after start, so only the ending
    // is compared.
    sim_.clearCallLog();
    tray_.operations.clear();
    const uint64_t before = clock_.elapsedMs();

    if (c.fromMenu) {
        window_.Exitprg->trigger();
    } else {
        int16_t cancel = 0;
        // Reason 1, a close that did not come from the user, must leave cancel at 0 so that the
        // program ends.
        form_.Form_QueryUnload(cancel, 1);
        EXPECT_EQ(cancel, 0);
    }

    EXPECT_EQ(sim_.callLog(), c.calls);
    EXPECT_EQ(tray_.operations, std::vector<std::string>{"delete"});
    EXPECT_FALSE(tray_.exists());
    // The ending includes a wait of at least 1000 ms and under 1100 ms on the fixture clock.
    EXPECT_GE(clock_.elapsedMs() - before, 1000u);
    EXPECT_LT(clock_.elapsedMs() - before, 1100u);
    EXPECT_EQ(programEnded_, 1);
}

// With version code 7 the adapter is handed back to the service before it is closed; with 5 it is
// only closed. Both sequences ask for the OS version first.
const std::vector<std::string> kHandBackAndClose = {
    "VBQVGetOSVersion()", "VBSetWLDisableWirelessZeroConfiguration(0)", "VBQvCloseAdapter()"};
const std::vector<std::string> kCloseOnly = {"VBQVGetOSVersion()", "VBQvCloseAdapter()"};

INSTANTIATE_TEST_SUITE_P(Cases, WindowLoadEnd,
                         testing::Values(EndCase{"ExitWithTheWirelessService", 7, true, kHandBackAndClose},
                                         EndCase{"ExitOnAnotherSystem", 5, true, kCloseOnly},
                                         EndCase{"WindowClosedBySystem", 7, false, kHandBackAndClose}),
                         [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// Closes a box still open after a few seconds, so that a fault fails the test
// instead of hanging it. A timer of its own: boxes hold back every QTimer.
class BoxWatchdog : public QObject {
public:
    // startTimer repeats, so the box check runs every five seconds for as long as the watchdog
    // exists.
    BoxWatchdog() { startTimer(5000); }

protected:
    // Hides whatever modal widget is active at that moment, and does nothing when there is none.
    void timerEvent(QTimerEvent*) override
    {
        if (QWidget* box = QApplication::activeModalWidget())
            box->hide();
    }
};

struct SignalCase {
    const char* name;
    int signal;
    bool inEventLoop; // else during window load, before the window's event loop runs
    bool boxOpen;     // a message box is open when the signal comes
    bool processEnds; // else the window's event loop is left
};

class WindowLoadSignal : public WindowLoad, public testing::WithParamInterface<SignalCase> {};

// The process end is recorded; it leaves the window's event loop where one
// runs, as the real end leaves everything.
TEST_P(WindowLoadSignal, ClosesTheBoxesRunsExitOnceAndEnds)
{
    // These exit codes tell the outcomes apart: 3 when the ending callback left the loop, 4 when
    // the guard fired, and 0 when the loop was left without the callback.
    constexpr int kProcessEnded = 3;
    constexpr int kTimedOut = 4;
    const SignalCase& c = GetParam();
    prepare({Adapter{}});
    start();
    sim_.clearCallLog();

    int processEnds = 0;
    bool boxOpenAtEnd = false;
    // The callback takes the place of the process end: it counts calls, records whether a modal
    // box was still open when it ran, and leaves the running loop only when one runs.
    ProgramEnding ending(form_, [&] {
        ++processEnds;
        boxOpenAtEnd = QApplication::activeModalWidget() != nullptr;
        if (c.inEventLoop) // out of exec(), exit() would end the event loops still to come
            QCoreApplication::exit(kProcessEnded);
    });
    // Without installed handlers, raising SIGTERM or SIGINT would take the default action and end
    // the whole test process.
    ASSERT_TRUE(ending.signalsInstalled());
    // Real Qt boxes, not the fixture's recorded dialogs_, so an open box runs its own event loop.
    forms::QtDialogs boxes;
    BoxWatchdog watchdog;
    // The signal is raised before the box opens, so the ending must still close a box that was
    // opened after the signal.
    auto signalNow = [&] {
        ASSERT_EQ(raise(c.signal), 0);
        if (c.boxOpen)
            boxes.messageBox(QStringLiteral("A question"), forms::MsgButtons::Ok, forms::MsgIcon::Question,
                             std::nullopt);
    };

    if (c.inEventLoop) {
        // Queued so that the signal comes once ending.exec() is running its loop. The guard leaves
        // that loop with kTimedOut after ten seconds, so a hang shows up as a failed check.
        QTimer::singleShot(0, signalNow);
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(kTimedOut); });
        guard.start(10000);
        // Expected 3 when the process ends, else 0: in the cases without a box, the signal leaves
        // the window's loop without ending the process.
        EXPECT_EQ(ending.exec(), c.processEnds ? kProcessEnded : 0);
    } else {
        // The box's own event loop is the only one running.
        signalNow();
    }

    EXPECT_EQ(processEnds, c.processEnds ? 1 : 0);
    // No box may still be open when the ending callback runs, and none may be left open
    // afterwards.
    EXPECT_FALSE(boxOpenAtEnd);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // On every path the adapter is handed back and closed exactly once, and the icon is removed.
    EXPECT_EQ(sim_.callLog(), kHandBackAndClose);
    EXPECT_FALSE(tray_.exists());

    // Exit has run: a further signal changes nothing.
    ASSERT_EQ(raise(c.signal), 0);
    // Five short event passes of up to 10 ms each give any queued reaction to the second signal
    // time to run before the counts are checked again.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(processEnds, c.processEnds ? 1 : 0);
    EXPECT_EQ(sim_.callLog(), kHandBackAndClose);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowLoadSignal,
    testing::Values(SignalCase{"SIGTERMInABoxDuringWindowLoad", SIGTERM, false, true, true},
                    SignalCase{"SIGINTInABoxDuringWindowLoad", SIGINT, false, true, true},
                    SignalCase{"SIGTERMInABoxOfAHandler", SIGTERM, true, true, true},
                    SignalCase{"SIGTERMWhileTheWindowWaits", SIGTERM, true, false, false},
                    SignalCase{"SIGINTWhileTheWindowWaits", SIGINT, true, false, false}),
    [](const testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

TEST_F(WindowLoad, MenuEntriesShowTheWindowOnTheirTabWithoutTheStatusTimer)
{
    prepare({Adapter{}});
    start();

    // About shows tab 7, and View Available Network shows tab 3.
    const std::pair<QAction*, int> entries[] = {{window_.AboutA, 7}, {window_.ViewAvailableNetworkA, 3}};
    for (const auto& [entry, tab] : entries) {
        SCOPED_TRACE(entry->text().toStdString());
        // Each entry starts from a hidden window on tab 0, so both the tab switch and the showing
        // can be seen.
        window_.hide();
        window_.SSTab1->setCurrentIndex(0);
        entry->trigger();
        EXPECT_EQ(window_.SSTab1->currentIndex(), tab);
        EXPECT_TRUE(window_.isVisible());
        EXPECT_FALSE(window_.Timer1->isActive());
    }
}

// Takes the file URLs the desktop would open.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    std::vector<QUrl> urls;

public slots:
    // Must be a slot: setUrlHandler is given the method by name, and Qt calls it through the
    // meta-object data that Q_OBJECT and the moc include at the end provide.
    void open(const QUrl& url) { urls.push_back(url); }
};

TEST_F(WindowLoad, HelpOpensTheHelpFileBesideTheProgram)
{
    prepare({Adapter{}});
    start();
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");

    window_.HelpButton->click();
    EXPECT_TRUE(recorder.urls.empty());
    // With no help file, only a box is shown, its text ending with the full path on a line of its
    // own, and nothing is opened.
    ASSERT_EQ(dialogs_.shown.size(), 1u); // no help file yet
    const QString path = QString::fromStdString((folder_ / "TesselHelp.html").string());
    EXPECT_TRUE(dialogs_.shown[0].text.endsWith("\n" + path)) << "the path whole, on a line of its own";

    std::ofstream(folder_ / "TesselHelp.html") << "<html></html>";
    window_.HelpButton->click();
    // Unregistered before the asserts, so an early return from a failed ASSERT does not leave the
    // handler pointing at the destroyed recorder.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    ASSERT_EQ(recorder.urls.size(), 1u);
    // Once the file exists, the click opens its file URL and shows no further box.
    EXPECT_EQ(recorder.urls[0], QUrl::fromLocalFile(QString::fromStdString((folder_ / "TesselHelp.html").string())));
    EXPECT_EQ(dialogs_.shown.size(), 1u);
}

} // namespace

#include "window_load_test.moc"
