/*
 * Drives Form_Initialize through ProgramFixture against a simulated adapter world and a
 * QVConfig.ini written for each test. It then checks the resulting ProgramState, the recorded
 * dialogs and beeps, stderr, the adapter library's call log and the window's captions.
 * worldWithDeviceIds builds the world so that a test controls only the identifiers the file's
 * MatchingDeviceId lines are matched against. loadWorld and writeConfig must come before
 * Form_Initialize, because startup reads both. The caption tests call applyStartupCaptions on the
 * window directly, and the last test binds AdapterLibrary to missing or broken files to check its
 * error texts.
 */
#include "tests/core/adapter_world.h"
#include "tests/core/program_fixture.h"

#include "core/registry_paths.h"
#include "core/startup_captions.h"
#include "platform/forms/string_table.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <optional>

namespace {

namespace fs = std::filesystem;

// A world of adapters whose driver keys carry the given identifiers, in list order.
std::string worldWithDeviceIds(const std::vector<std::string>& ids)
{
    std::string adapters;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        char instance[24];
        // Instances are four digits from 0001, so list position i becomes adapter number i + 1,
        // e.g. "adapter5" with instance 0005.
        std::snprintf(instance, sizeof instance, "%04zu", i + 1);
        if (!adapters.empty())
            adapters += ",";
        // Identifiers are escaped because their backslashes would break the JSON. i % 10 keeps the
        // MAC's last part to one hex digit.
        adapters += R"({"name": "adapter)" + std::to_string(i + 1) + R"(", "instance": ")" + instance
                    + R"(", "matchingDeviceId": ")" + adapter_world::escaped(ids[i]) + R"(", "mac": "00:A0:C5:00:00:0)"
                    + std::to_string(i % 10) + R"("})";
    }
    return R"({"system": {"versionCode": 7}, "adapters": [)" + adapters + "]}";
}

class StartupTest : public ProgramFixture {};

TEST_F(StartupTest, AcceptsTheListedAdaptersInListOrder)
{
    // Six adapters are seen, and only positions 2 and 5 carry identifiers the file lists.
    loadWorld(worldWithDeviceIds({"OTHER\\1", "USB\\VID_1", "OTHER\\2", "OTHER\\3", "PCMCIA\\CARD", "OTHER\\4"}));
    writeConfig("[ADAPTER_INFORMATION]\nMatchingDeviceId=PCMCIA\\CARD\nMatchingDeviceId=USB\\VID_1\n");

    ASSERT_EQ(Form_Initialize(program_, window_), StartOutcome::Continue);

    const ProgramState& state = program_.state;
    // Slots 1 and 2 hold the accepted adapters' positions in world order (2, then 5), not in the
    // file's order. Slots 11 and 12 repeat them, slot 3 past the accepted ones is 0, and the
    // counters give 6 seen and 2 accepted.
    EXPECT_EQ(state.gAdapterMap(1), 2);
    EXPECT_EQ(state.gAdapterMap(2), 5);
    EXPECT_EQ(state.gAdapterMap(11), 2);
    EXPECT_EQ(state.gAdapterMap(12), 5);
    EXPECT_EQ(state.gAdapterMap(3), 0);
    EXPECT_EQ(state.gAdapterMap(kAdapterMapListed), 6);
    EXPECT_EQ(state.gAdapterMap(kAdapterMapAccepted), 2);
    // gAdapterList is indexed by world position, so entry 5 is the PCMCIA adapter, named adapter5.
    EXPECT_STREQ(state.gAdapterList(5).Name, "adapter5");
    EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(StartupTest, IdentifiersMatchOnlyAsWrittenInUpperCase)
{
    // The registry side is upper-cased, the file side is taken as written.
    loadWorld(worldWithDeviceIds({"usb\\vid_1", "USB\\VID_2", "USB\\VID_3"}));
    // "usb\\vid_1" from the registry is upper-cased and matches. The file's lower-case
    // "usb\\vid_2" and "USB\\VID_3 " with its trailing space are compared as written and miss,
    // leaving only adapter 1.
    writeConfig("[ADAPTER_INFORMATION]\nMatchingDeviceId=USB\\VID_1\nMatchingDeviceId=usb\\vid_2\n"
                "MatchingDeviceId=USB\\VID_3 \n");

    ASSERT_EQ(Form_Initialize(program_, window_), StartOutcome::Continue);

    EXPECT_EQ(program_.state.gAdapterMap(kAdapterMapAccepted), 1);
    EXPECT_EQ(program_.state.gAdapterMap(1), 1);
}

TEST_F(StartupTest, MoreAdaptersThanTheListHoldsStayWithinTheList)
{
    // Twelve matching adapters, but both counters stop at 10, and slot 20 mirrors slot 10 just as
    // slot 11 mirrored slot 1 above.
    std::vector<std::string> ids(12, "USB\\SAME");
    loadWorld(worldWithDeviceIds(ids));
    writeConfig("[ADAPTER_INFORMATION]\nMatchingDeviceId=USB\\SAME\n");

    ASSERT_EQ(Form_Initialize(program_, window_), StartOutcome::Continue);

    EXPECT_EQ(program_.state.gAdapterMap(kAdapterMapListed), 10);
    EXPECT_EQ(program_.state.gAdapterMap(kAdapterMapAccepted), 10);
    EXPECT_EQ(program_.state.gAdapterMap(10), 10);
    EXPECT_EQ(program_.state.gAdapterMap(20), 10);
}

TEST_F(StartupTest, StartValuesBeforeAnyProfile)
{
    loadWorld(worldWithDeviceIds({}));
    // The hexadecimal 0x64 is parsed as 100 into gSignalMax.
    writeConfig("[ADAPTER_INFORMATION]\nSignal_Strength_Max=0x64\n");

    ASSERT_EQ(Form_Initialize(program_, window_), StartOutcome::Continue);

    const ProgramState& state = program_.state;
    EXPECT_EQ(state.gCurConfig, state.gDefaultConfig);
    EXPECT_EQ(state.gCurConfig.Channel, 6);
    EXPECT_EQ(state.gCurConfig.TxRate, 15);
    EXPECT_EQ(state.gCurConfig.FragmentThreshold, 2305);
    EXPECT_EQ(state.gCurConfig.SSID.trimmed(), "");
    // SSID trims to empty, while AP_SSID stays as 32 raw NUL bytes.
    EXPECT_EQ(state.gCurConfig.AP_SSID.raw(), std::string(32, '\0'));
    EXPECT_EQ(state.gStateFlags(kFlagTransmitKey), 1);
    EXPECT_EQ(state.gStateFlags(kFlagOperatingMode), 0);
    EXPECT_EQ(state.gSignalMax, 100);
    EXPECT_EQ(state.gCurSecProfile.LoginName, "someone");
    EXPECT_EQ(state.gAdapterMap(kAdapterMapAccepted), 0);
}

// The copy that finds another one running leaves the registry file alone, even
// a damaged one that the first copy would move aside and report.
TEST_F(StartupTest, SecondCopyIsRefusedBeforeTheRegistryOrTheAdapterLibraryIsTouched)
{
    loadWorld(worldWithDeviceIds({"USB\\VID_1"}));
    writeConfig("[ADAPTER_INFORMATION]\nMatchingDeviceId=USB\\VID_1\n");
    const std::string damaged = "this is no registry file\n";
    // The fixture's hive file is overwritten with text that is not a registry, so any touch by
    // startup would show as a changed file or a moved-aside copy.
    std::ofstream(hivePath_, std::ios::binary | std::ios::trunc) << damaged;
    // A hive moved aside is recognised by ".damaged-" in its file name within the test folder.
    auto damagedCopies = [this] {
        return std::count_if(fs::directory_iterator(folder_), fs::directory_iterator(), [](const fs::directory_entry& e) {
            return e.path().filename().string().find(".damaged-") != std::string::npos;
        });
    };
    // This takes the same lock name the program uses. Holding it in an optional lets the test
    // release it midway with reset().
    std::optional<forms::SingleInstance> firstCopy(std::in_place, lockName());
    ASSERT_TRUE(firstCopy->acquired());

    EXPECT_EQ(Form_Initialize(program_, window_), StartOutcome::AnotherInstance);

    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0].text, "Tessel USB Utility is already running!!");
    EXPECT_EQ(dialogs_.shown[0].title, "Tessel USB Utility");
    EXPECT_EQ(dialogs_.shown[0].icon, forms::MsgIcon::Question);
    EXPECT_EQ(dialogs_.beeps, 1);
    // loadWorld cleared the call log, so an empty log means the adapter library was never called.
    EXPECT_TRUE(sim_.callLog().empty());
    std::ifstream hive(hivePath_, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(hive), {}), damaged);
    EXPECT_EQ(damagedCopies(), 0);

    // Alone, the copy moves the damaged file aside and says so first.
    firstCopy.reset();
    dialogs_.shown.clear();
    EXPECT_EQ(Form_Initialize(program_, window_), StartOutcome::Continue);
    ASSERT_FALSE(dialogs_.shown.empty());
    // The report about the damaged hive is the first dialog shown.
    EXPECT_TRUE(dialogs_.shown[0].text.contains("is damaged")) << dialogs_.shown[0].text.toStdString();
    EXPECT_EQ(damagedCopies(), 1);
}

TEST_F(StartupTest, MissingConfigurationFileEndsTheStart)
{
    loadWorld(worldWithDeviceIds({"USB\\VID_1"}));

    // No writeConfig here, so QVConfig.ini does not exist. The dialog texts below are compared
    // exactly as the program spells them.
    EXPECT_EQ(Form_Initialize(program_, window_), StartOutcome::NoConfigFile);

    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0].text, "QVconfig.ini Can't be find");
    EXPECT_EQ(dialogs_.shown[0].title, "Tessel Wireless LAN Utility");
    EXPECT_EQ(dialogs_.beeps, 2);
    EXPECT_TRUE(sim_.callLog().empty());
}

TEST_F(StartupTest, DamagedConfigurationFileIsReportedAndWhatCouldBeReadStays)
{
    loadWorld(worldWithDeviceIds({"USB\\VID_1"}));
    // The value overflows 32 bits. The error is reported, yet the MatchingDeviceId line after it
    // is still read, giving one accepted adapter.
    writeConfig("[ADAPTER_INFORMATION]\nSignal_Strength_Max=0xFFFFFFFFFFFF\nMatchingDeviceId=USB\\VID_1\n");

    ASSERT_EQ(Form_Initialize(program_, window_), StartOutcome::Continue);

    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_TRUE(dialogs_.shown[0].text.contains("QVConfig.ini is damaged"));
    EXPECT_TRUE(dialogs_.shown[0].text.contains("does not fit in 32 bits"));
    EXPECT_EQ(program_.state.gAdapterMap(kAdapterMapAccepted), 1);
}

// A file that names no adapter says so on stderr, with its path; a huge one is
// read only as far as its first MiB, which still gives its adapters.
TEST_F(StartupTest, ConfigurationFileThatGivesNoAdapterOrIsHugeIsReported)
{
    loadWorld(worldWithDeviceIds({"USB\\VID_1"}));
    const std::string path = (folder_ / "QVConfig.ini").string();
    const std::string noAdapterLine = "tessel: " + path + " lists no adapter";
    // Shifting an off_t keeps 3 << 30 from overflowing int.
    constexpr off_t kThreeGiB = off_t(3) << 30;
    const struct {
        const char* what;
        std::string text;
        off_t sparseSize;
        int accepted;
        bool boxShown;
    } cases[] = {
        {"NUL bytes", std::string(65536, '\0'), 0, 0, false},
        {"no section", "MatchingDeviceId=USB\\VID_1\n", 0, 0, false},
        {"section without identifiers", "[ADAPTER_INFORMATION]\nSignal_Strength_Max=0x64\n", 0, 0, false},
        {"3 GiB, mostly a hole", "[ADAPTER_INFORMATION]\nMatchingDeviceId=USB\\VID_1\n", kThreeGiB, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeConfig(c.text);
        if (c.sparseSize > 0) {
            // truncate extends the file with a hole, making it 3 GiB long without writing data.
            // The identifiers sit inside the first MiB that is read.
            ASSERT_EQ(truncate(path.c_str(), c.sparseSize), 0);
        }
        dialogs_.shown.clear();
        // Drops the single-instance hold from the previous pass, so each pass starts as the only
        // copy.
        program_.instance.reset();

        testing::internal::CaptureStderr();
        ASSERT_EQ(Form_Initialize(program_, window_), StartOutcome::Continue);
        const std::string err = testing::internal::GetCapturedStderr();

        EXPECT_EQ(program_.state.gAdapterMap(kAdapterMapAccepted), c.accepted);
        // The no-adapter line appears on stderr exactly when no adapter was accepted.
        EXPECT_EQ(err.find(noAdapterLine) != std::string::npos, c.accepted == 0) << err;
        ASSERT_EQ(dialogs_.shown.size(), c.boxShown ? 1u : 0u);
        if (c.boxShown) {
            EXPECT_TRUE(dialogs_.shown[0].text.contains("larger than 1048576 bytes"))
                << dialogs_.shown[0].text.toStdString();
        }
    }
    // Removes the 3 GiB file before the fixture's folder cleanup.
    fs::remove(path);
}

TEST_F(StartupTest, CaptionsComeFromTheStringTable)
{
    loadWorld(worldWithDeviceIds({}));
    writeConfig("[ADAPTER_INFORMATION]\n");

    ASSERT_EQ(Form_Initialize(program_, window_), StartOutcome::Continue);

    // Finds a control by object name and reads its caption according to its type. An unknown name
    // yields "<missing name>", so the failure message says which control was absent.
    auto text = [&](const char* name) {
        QObject* control = window_.findChild<QObject*>(QString::fromLatin1(name));
        if (auto* label = qobject_cast<QLabel*>(control))
            return label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            return button->text();
        if (auto* frame = qobject_cast<QGroupBox*>(control))
            return frame->title();
        if (auto* action = qobject_cast<QAction*>(control))
            return action->text();
        return QStringLiteral("<missing %1>").arg(QString::fromLatin1(name));
    };
    EXPECT_EQ(text("lblInfoState"), "Device");
    EXPECT_EQ(text("AP_lblConfSSID"), "Current Service Set Identifier");
    EXPECT_EQ(text("lblFragmentTitle"), "Fragmentation Threshold ");
    EXPECT_EQ(text("AP_lblCTSRTSTitle"), "RTS/CTS Threshold ");
    // Captions come verbatim from the string table, misspellings included.
    EXPECT_EQ(text("PassPhraseOpt"), "Creatre With PassPhrase");
    EXPECT_EQ(text("cmdMacApply"), "Apply Changes");
    EXPECT_EQ(text("fmAPConn"), "Configuration");
    EXPECT_EQ(text("ViewAvailableNetworkA"), "View Available Network");
    EXPECT_EQ(text("Exitprg"), "Exit");

    auto* tabs = window_.findChild<QTabWidget*>("SSTab1");
    ASSERT_NE(tabs, nullptr);
    // Two tabs carry the same caption, Configuration.
    const QStringList expectedTabs = {"Link Info", "Configuration", "Configuration", "Site Survey",
                                      "Security",  "Advanced",      "MAC Filter",    "About"};
    for (int tab = 0; tab < 8; ++tab)
        EXPECT_EQ(tabs->tabText(tab), expectedTabs[tab]);

    auto* rates = window_.findChild<QComboBox*>("TxRate");
    ASSERT_NE(rates, nullptr);
    QStringList rateItems;
    for (int i = 0; i < rates->count(); ++i)
        rateItems << rates->itemText(i);
    EXPECT_EQ(rateItems, QStringList({"1M bit/sec", "2M bit/sec", "5.5M bit/sec", "11M bit/sec", "Auto"}));
    // The rate list is filled, but no entry is selected.
    EXPECT_EQ(rates->currentIndex(), -1);
}

TEST_F(StartupTest, EveryCaptionedControlExists)
{
    // The result lists captioned control names not found in the window, so an empty list means
    // every one exists.
    EXPECT_EQ(applyStartupCaptions(window_, 0), QStringList());
}

// The lists are filled before the window loads: no entry is chosen on the way,
// so none of their change handlers runs.
TEST_F(StartupTest, FillingTheListsChoosesNoEntry)
{
    std::vector<std::string> changes;
    for (const char* name : {"NetworkType", "TxRate", "CombConfPSMode", "KeyLength", "AuthMode", "Preamble"}) {
        auto* list = window_.findChild<QComboBox*>(QString::fromLatin1(name));
        ASSERT_NE(list, nullptr) << name;
        // Each change is recorded as the list's name and its new index, so any selection during
        // filling shows up in the failure message.
        QObject::connect(list, &QComboBox::currentIndexChanged, list,
                         [&changes, name](int index) { changes.push_back(name + (" " + std::to_string(index))); });
    }

    applyStartupCaptions(window_, 0);

    EXPECT_EQ(changes, std::vector<std::string>());
}

TEST_F(StartupTest, AccessPointModeCaptions)
{
    // Mode 1 switches the Site Survey tab and the network-list action to their access point
    // captions.
    applyStartupCaptions(window_, 1);
    EXPECT_EQ(window_.findChild<QTabWidget*>("SSTab1")->tabText(3), "Link Status");
    EXPECT_EQ(window_.findChild<QAction*>("ViewAvailableNetworkA")->text(), "View Connect Station List");
}

TEST(AdapterLibraryBinding, MissingOrUnloadableLibraryOrFunctionIsARunTimeFailure)
{
    struct Case {
        std::string library;
        std::string expectedStart;
        std::string loaderReason;
    };
    // The test libraries and the stray non-library file are looked for next to the simulated
    // library.
    const std::string folder = std::filesystem::path(SimulatedAdapters::libraryPath()).parent_path().string();
    // The cases are a missing file, a library without the VBQVGetOSVersion entry point, and an
    // existing file that is not a library.
    const Case cases[] = {
        {folder + "/libNoSuchLibrary.so", "Run-time error '53':\n\nFile not found: " + folder + "/libNoSuchLibrary.so",
         ""},
        {folder + "/libWarnoc.so",
         "Run-time error '453':\n\nCan't find DLL entry point VBQVGetOSVersion in " + folder + "/libWarnoc.so", ""},
        // A file that is there but no library: the loader's reason, not "not found".
        {folder + "/QVConfig.ini", "Run-time error '48':\n\nError in loading DLL " + folder + "/QVConfig.ini\n\n",
         "invalid ELF header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        std::string shown;
        // The failure callback only records the message, so the test can read what would have been
        // shown.
        AdapterLibrary library(c.library, [&](const std::string& message) { shown = message; });
        // The first call binds the library. On failure the callback is given the message, and then
        // AdapterLibraryFailure is thrown.
        EXPECT_THROW(QV_CALL(library, VBQVGetOSVersion), AdapterLibraryFailure);
        EXPECT_TRUE(shown.starts_with(c.expectedStart)) << shown;
        // For a load error the loader's own reason is appended after the fixed text, so only the
        // prefix and the reason are checked.
        if (c.loaderReason.empty()) {
            EXPECT_EQ(shown, c.expectedStart);
        } else {
            EXPECT_NE(shown.find(c.loaderReason), std::string::npos) << shown;
        }
    }
}

} // namespace
