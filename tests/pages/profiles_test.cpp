/*
 * Tests of the configuration page's profile handlers (Create, selecting a stored profile,
 * Activate), each driven on a started program with the adapter open and selected. Create and
 * select write or read the registry under the program's own key; Activate sends a stored profile
 * to the simulated adapter, whose call log the tests compare in order. The stored values are set
 * directly in the registry where a test needs values the page could not produce. Further fixtures
 * load an adapter library without one entry point, or start with access-point firmware. A last
 * table test checks how a WEP key text becomes key bytes.
 */
#include "tests/pages/pages_fixture.h"

#include "pages/advanced_page.h"
#include "pages/wep_keys.h"
#include "platform/registry/secret_protection.h"
#include "security/security_page.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include <filesystem>

namespace {

// The 22 values Create leaves under a profile's key, in the order valueNames reports them, so a
// test that compares against this list checks both the set of values and the order they were
// written in.
const std::vector<std::string> kProfileValueOrder = {
    "SSID",           "Channel",        "NetworkType",       "PSMode",          "TxRate",
    "DataEncryption", "KeyLength",      "KeyType",           "KeyMaxLength",    "KeyInUse",
    "Ieee8021x",      "SecurityProfileName", "NetworkKey1",  "NetworkKey2",     "NetworkKey3",
    "NetworkKey4",    "KeyGenerate",    "PassPhrase",        "FragmentThreshold", "RTSCTSThreshold",
    "Authentication Mode", "Pramble"};

// Twenty-six hex digits, the long key form: wepKeyBytes turns it into the thirteen bytes 1 to 13
// with is128 set.
const std::string kHexKey26 = "0102030405060708090A0B0C0D";

class ProfilesTest : public PagesFixture {
protected:
    using PagesFixture::PagesFixture;
    // Default world: station firmware, not Windows 9x, and "Harbour" joins with any key.
    void SetUp() override { startWith(); }

    // Create as the user runs it: the name typed into the box, then the button.
    void create(const std::string& name)
    {
        // Typing the name runs the box's text handler first, so the buttons are switched before
        // Create runs.
        conf().Profilename->setEditText(QString::fromLatin1(name));
        // The handler is called directly, so Create runs even while cmdConfCreate is disabled.
        form_.configuration.cmdConfCreate_Click();
    }

    std::string ownValue(const std::string& name) { return registry_.regRead(regpath::ownValue(name)); }
    std::string profileValue(const std::string& profile, const char* name)
    {
        return registry_.regRead(regpath::profileValue(profile, name));
    }
    // Writes past Create and the page, so a test can store numbers the lists cannot show, such as
    // Channel 14 or KeyLength 7.
    void storeNumber(const std::string& profile, const char* name, int16_t number)
    {
        registry_.regWriteDword(regpath::profileValue(profile, name), number);
    }
    void storeText(const std::string& profile, const char* name, const std::string& text)
    {
        registry_.regWriteString(regpath::profileValue(profile, name), text);
    }
    void storeSecret(const std::string& profile, const char* name, const std::string& text)
    {
        registry_.regWriteSecret(regpath::profileValue(profile, name), text);
    }
    // Read from the hive itself, in stored order, not through the program's registry layer.
    std::vector<std::string> profileValueNames(const std::string& profile)
    {
        return hive_.valueNames(regpath::absolute(regpath::profileKeyRelative(profile)));
    }

    // Selecting the entry as the user does runs the box's click handler.
    void select(int position) { conf().Profilename->setCurrentIndex(position); }

    // The call log is cleared after select, because selecting runs the box's handler; setCalls()
    // then holds only Activate's calls.
    void activate(int position)
    {
        select(position);
        sim_.clearCallLog();
        form_.configuration.CmdConfActivate_Click();
    }
};

TEST_F(ProfilesTest, CreateAtFirstStartStoresDefaultAsTheActiveProfile)
{
    ASSERT_EQ(ownValue("DefaultProfileLink"), "");
    program_.state.gCurConfig.SSID = "Morvane-Office";

    create("Default");

    EXPECT_EQ(profileValueNames("Default"), kProfileValueOrder);
    EXPECT_EQ(profileValue("Default", "SSID"), "Morvane-Office");
    EXPECT_EQ(profileValue("Default", "TxRate"), "15");
    EXPECT_EQ(profileValue("Default", "FragmentThreshold"), "2305");
    EXPECT_EQ(profileValue("Default", "Pramble"), "3");
    // Create stores the counters in their blank-led form " 1"; Activate later writes
    // DefaultProfileLink without the blank.
    EXPECT_EQ(ownValue("ProfileLinkNumber"), " 1");
    EXPECT_EQ(ownValue("DefaultProfileLink"), " 1");
    EXPECT_EQ(ownValue("ProfileLink 1"), "Default");
    EXPECT_EQ(program_.state.gProfileLinkNumber, 1);
    EXPECT_EQ(program_.state.gDefaultProfileLink, 1);

    // After Create the new entry is selected and of the three buttons only Remove is left enabled.
    QComboBox& box = *conf().Profilename;
    ASSERT_EQ(box.count(), 1);
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_TRUE(conf().cmdConfRemove->isEnabled());
    EXPECT_FALSE(conf().cmdConfCreate->isEnabled());
    EXPECT_FALSE(conf().CmdConfActivate->isEnabled());
}

TEST_F(ProfilesTest, CreateOfAThirdProfileUsesTheBlankNumberForms)
{
    create("Default");
    create("Home");
    create("Lab Bench");

    EXPECT_EQ(ownValue("ProfileLinkNumber"), " 3");
    EXPECT_EQ(ownValue("DefaultProfileLink"), " 3");
    EXPECT_EQ(ownValue("ProfileLink 3"), "Lab Bench");
    // The link name is built from the blank-led number, " 3" giving "ProfileLink 3"; the form
    // without the blank is never written.
    EXPECT_EQ(ownValue("ProfileLink3"), "");
    EXPECT_EQ(profileValueNames("Lab Bench").size(), kProfileValueOrder.size());
    EXPECT_EQ(conf().Profilename->count(), 3);
    EXPECT_EQ(conf().Profilename->currentIndex(), 2);
}

TEST_F(ProfilesTest, CreateNeverOverwritesAStoredProfileAndRefusesNamesItCannotStore)
{
    create("Default");
    create("Home");
    // Changed after both Creates, so an overwrite would show as Default's SSID "Harbour" or Home's
    // FragmentThreshold 1024.
    program_.state.gCurConfig.SSID = "Harbour";
    program_.state.gCurConfig.FragmentThreshold = 1024;

    struct Case {
        QString typed;
        const char* message;
    };
    const Case cases[] = {
        {QStringLiteral("Default"), "A profile named \"Default\" is already stored."},
        {QStringLiteral("HOME"), "A profile named \"Home\" is already stored."},
        {QStringLiteral("Caf\u00e9 \u6771\u4eac"), "holds characters that cannot be stored"},
    };
    // Stored names are matched without regard to case ("HOME" finds "Home"), and the message names
    // the stored spelling.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        dialogs_.shown.clear();
        conf().Profilename->setEditText(c.typed);
        form_.configuration.cmdConfCreate_Click();

        ASSERT_EQ(dialogs_.shown.size(), 1u);
        EXPECT_TRUE(dialogs_.shown[0].text.contains(QString::fromLatin1(c.message))) << dialogs_.shown[0].text.toStdString();
        EXPECT_EQ(dialogs_.shown[0].title, "Tessel USB Utility");
    }

    // Every refused Create leaves the stored profiles, the counters and the list as the first two
    // Creates left them.
    EXPECT_EQ(profileValue("Default", "SSID"), "");
    EXPECT_EQ(profileValue("Home", "FragmentThreshold"), "2305");
    EXPECT_EQ(ownValue("ProfileLinkNumber"), " 2");
    EXPECT_EQ(ownValue("DefaultProfileLink"), " 2");
    EXPECT_EQ(ownValue("ProfileLink 3"), "");
    EXPECT_EQ(conf().Profilename->count(), 2);
    EXPECT_EQ(hive_.subkeys(regpath::absolute(std::string(regpath::kOwnKeyRelative) + "\\Profile")).size(), 2u);
}

// Both the empty name and a name of blanks are refused before anything is written, not even a key
// under the program's own key.
TEST_F(ProfilesTest, CreateStoresNothingForANameOfNoCharactersOrOnlyBlanks)
{
    for (const char* name : {"", "   "}) {
        SCOPED_TRACE(std::string("name '") + name + "'");
        create(name);
        EXPECT_EQ(ownValue("ProfileLinkNumber"), "");
        EXPECT_EQ(ownValue("ProfileLink 1"), "");
        EXPECT_TRUE(hive_.subkeys(regpath::absolute(regpath::kOwnKeyRelative)).empty());
        EXPECT_EQ(conf().Profilename->count(), 0);
        EXPECT_EQ(program_.state.gProfileLinkNumber, 0);
    }
}

// 70000 is beyond 32767, the most an int16_t holds, the type the stored numbers take here.
TEST_F(ProfilesTest, CreateStoresNothingWhenANumberDoesNotFitItsStoredForm)
{
    program_.state.gCurConfig.KeyMaxLength = 70000;

    create("Home");

    // KeyMaxLength is ninth in kProfileValueOrder, yet none of the eight values before it is
    // written either, so the check comes before the first write.
    EXPECT_TRUE(profileValueNames("Home").empty());
    EXPECT_EQ(ownValue("ProfileLinkNumber"), "");
    EXPECT_EQ(conf().Profilename->count(), 0);
}

TEST_F(ProfilesTest, KeysAndPassphraseAreStoredProtectedAndReadBack)
{
    AdapterConfig& config = program_.state.gCurConfig;
    config.NetworkKey1 = "abcde";
    config.NetworkKey4 = kHexKey26;
    config.PassPhrase = "open sesame";
    create("Default");

    // Each secret is stored in protected form, starting with the marker, and regReadSecret opens
    // it again.
    for (const char* name : {"NetworkKey1", "NetworkKey4", "PassPhrase"}) {
        const std::string stored = profileValue("Default", name);
        EXPECT_EQ(stored.rfind(registry::SecretProtection::kMarker, 0), 0u) << name << ": " << stored;
    }
    EXPECT_EQ(registry_.regReadSecret(regpath::profileValue("Default", "NetworkKey1")), "abcde");

    // Emptied in memory so the values seen after Activate can only have come from the stored
    // profile.
    config.NetworkKey1 = "";
    config.PassPhrase = "";
    activate(0);

    EXPECT_EQ(config.NetworkKey1.trimmed(), "abcde");
    EXPECT_EQ(config.NetworkKey4.trimmed(), kHexKey26);
    EXPECT_EQ(config.PassPhrase.trimmed(), "open sesame");
    EXPECT_EQ(program_.state.gstrWepKeys(1), "abcde");
}

// Button switching matches the stored name exactly: a case difference ("default"), a prefix
// ("Defaul") or a trailing blank each count as a new name.
TEST_F(ProfilesTest, TypingANameSwitchesTheButtonsBetweenCreateAndActingOnAStoredProfile)
{
    struct Case {
        bool defaultStored;
        const char* typed;
        bool create, activate, remove;
    };
    const Case cases[] = {
        {false, "default", true, false, false},
        {false, "Default", false, true, true}, // as the buttons were set before typing
        {true, "Default", false, true, true},
        {true, "Defaul", true, false, false},
        {true, "Default ", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.defaultStored ? " with Default stored" : " with nothing stored"));
        if (c.defaultStored && program_.state.gProfileLinkNumber == 0)
            create("Default");
        // Going through "x" first makes typing c.typed a real change of text, so the text handler
        // runs; the buttons set after it are the state the typed name must change.
        conf().Profilename->setEditText(QStringLiteral("x"));
        conf().cmdConfCreate->setEnabled(false);
        conf().CmdConfActivate->setEnabled(true);
        conf().cmdConfRemove->setEnabled(true);

        conf().Profilename->setEditText(QString::fromLatin1(c.typed));

        EXPECT_EQ(conf().cmdConfCreate->isEnabled(), c.create);
        EXPECT_EQ(conf().CmdConfActivate->isEnabled(), c.activate);
        EXPECT_EQ(conf().cmdConfRemove->isEnabled(), c.remove);
    }
}

// NetworkType 0 enables the Channel list; with NetworkType 1 it is disabled.
TEST_F(ProfilesTest, SelectingAProfileLoadsItsConfigurationOntoThePage)
{
    create("Default");
    create("Lab");
    storeText("Lab", "SSID", "Workshop");
    storeNumber("Lab", "NetworkType", 0);
    storeNumber("Lab", "TxRate", 4);
    storeNumber("Lab", "Channel", 11);
    storeNumber("Lab", "PSMode", 1);
    // Clearing the selection first makes select(1) a change of index, so the box's handler runs.
    select(-1);

    select(1);

    const AdapterConfig& config = program_.state.gCurConfig;
    EXPECT_EQ(config.SSID.trimmed(), "Workshop");
    EXPECT_EQ(config.Channel, 11);
    EXPECT_EQ(conf().SetSSID->text(), "Workshop");
    EXPECT_EQ(conf().NetworkType->currentIndex(), 0);
    // TxRate 4 is shown at index 2, and Channel 11 at index 10, since the fixture lists channel k
    // at index k - 1.
    EXPECT_EQ(conf().TxRate->currentIndex(), 2);
    EXPECT_EQ(conf().Channel->currentIndex(), 10);
    EXPECT_TRUE(conf().Channel->isEnabled());
    EXPECT_EQ(conf().CombConfPSMode->currentIndex(), 1);
    EXPECT_TRUE(conf().cmdConfRemove->isEnabled());
    EXPECT_TRUE(conf().CmdConfActivate->isEnabled());
    EXPECT_FALSE(conf().cmdConfCreate->isEnabled());

    // Values the lists do not hold leave them as they were; an empty SSID shows "Any".
    storeText("Default", "SSID", "");
    storeNumber("Default", "TxRate", 3);
    storeNumber("Default", "Channel", 14);
    storeNumber("Default", "PSMode", 5);
    select(0);

    EXPECT_EQ(conf().SetSSID->text(), "Any");
    EXPECT_EQ(conf().NetworkType->currentIndex(), 1);
    EXPECT_FALSE(conf().Channel->isEnabled());
    EXPECT_EQ(conf().TxRate->currentIndex(), 2);
    EXPECT_EQ(conf().Channel->currentIndex(), 10);
    EXPECT_EQ(conf().CombConfPSMode->currentIndex(), 1);
    // The unshown rate is still taken into the configuration; only the list keeps its old index.
    EXPECT_EQ(program_.state.gCurConfig.TxRate, 3);
    EXPECT_FALSE(conf().cmdConfRemove->isEnabled());
}

// Activate sends the settings, restarts, sets WEP, restarts, sends the thresholds, preamble and
// SSID, and restarts a third time.
TEST_F(ProfilesTest, ActivateSendsTheProfileInOrderAndTheAdapterJoins)
{
    program_.state.gCurConfig.SSID = "Morvane-Office";
    create("Default");
    // Enabled here so the test sees Activate disable them again.
    conf().cmdConfApply->setEnabled(true);
    window_.advancedPage->cmdAdvApply->setEnabled(true);

    activate(0);

    EXPECT_EQ(setCalls(), (std::vector<std::string>{
                              "VBSetWLNetworkType(1)", "VBSetWLTxRateControl(15)", "VBSetWLChannel(6)",
                              "VBSetWLPSMode(0)", "VBSetWLRestartNIC()", "VBSetWLWEPStatus(0)",
                              "VBSetWLRestartNIC()", "VBSetWLFragmentationThreshold(2305)",
                              "VBSetWLRTSCTSThreshold(2305)", "VBSetWLPreambleMode(3)",
                              "VBSetWLSSID(\"Morvane-Office\")", "VBSetWLRestartNIC()"}));
    EXPECT_EQ(portStatus(), 3);
    // The simulated clock reads four whole seconds after this Activate, against eleven when the
    // network type changes.
    EXPECT_EQ(clock_.elapsedMs() / 1000, 3u + 1u);
    // Activate rewrites the link without the leading blank Create gave it.
    EXPECT_EQ(ownValue("DefaultProfileLink"), "1");
    EXPECT_EQ(program_.state.gStateFlags(kFlagBusy), 0);
    EXPECT_EQ(dialogs_.pointer, forms::Pointer::Normal);
    EXPECT_EQ(conf().SetSSID->text(), "Morvane-Office");
    EXPECT_FALSE(conf().cmdConfApply->isEnabled());
    EXPECT_FALSE(window_.advancedPage->cmdAdvApply->isEnabled());
    EXPECT_FALSE(conf().CmdConfActivate->isEnabled());
    EXPECT_EQ(window_.windowTitle(), "Tessel USB Utility (Station Mode)");
    EXPECT_FALSE(window_.SSTab1->isTabVisible(2));
    EXPECT_TRUE(window_.SSTab1->isTabVisible(1));
}

// KeyLength 2 with KeyType 0 means 26-digit hex keys; KeyInUse 2 is sent as key ID 1 and kept as
// transmit-key flag 2.
TEST_F(ProfilesTest, ActivateWithWepWritesTheKeysThatHaveAKeyLength)
{
    create("Default");
    storeText("Default", "SSID", "Harbour");
    storeNumber("Default", "KeyLength", 2);
    storeNumber("Default", "KeyType", 0);
    storeNumber("Default", "KeyInUse", 2);
    storeNumber("Default", "Authentication Mode", 1);
    storeSecret("Default", "NetworkKey1", kHexKey26);
    storeSecret("Default", "NetworkKey2", kHexKey26);
    storeSecret("Default", "NetworkKey3", "abcdefg");
    storeSecret("Default", "NetworkKey4", kHexKey26);

    activate(0);

    // Key 3, seven characters, has no key length and is not written; the key in use (index 1) goes
    // with -1 and is followed by VBSetWLDefaultKeyID.
    EXPECT_EQ(setCalls(), (std::vector<std::string>{
                              "VBSetWLNetworkType(1)", "VBSetWLTxRateControl(15)", "VBSetWLChannel(6)",
                              "VBSetWLPSMode(0)", "VBSetWLRestartNIC()", "VBSetWLWEPStatus(1)", "VBSetWLWEPbit(1)",
                              "VBSetWLWriteKey(0, 1, 0, <key>)", "VBSetWLWriteKey(1, 1, -1, <key>)",
                              "VBSetWLDefaultKeyID(1)", "VBSetWLWriteKey(3, 1, 0, <key>)", "VBSetWLRestartNIC()",
                              "VBSetWLFragmentationThreshold(2305)", "VBSetWLRTSCTSThreshold(2305)",
                              "VBSetWLAuthenticationMode(1)", "VBSetWLPreambleMode(3)", "VBSetWLSSID(\"Harbour\")",
                              "VBSetWLRestartNIC()"}));
    EXPECT_EQ(portStatus(), 3);
    SecurityPage& security = *window_.securityPage;
    EXPECT_EQ(security.KeyLength->currentIndex(), 2);
    EXPECT_TRUE(security.HEXOption->isChecked());
    EXPECT_FALSE(security.ASCIIOption->isChecked());
    // The unwritten key is still kept in the program's key list.
    EXPECT_EQ(program_.state.gstrWepKeys(3), "abcdefg");
    EXPECT_EQ(window_.advancedPage->AuthMode->currentIndex(), 0);
    EXPECT_EQ(program_.state.gStateFlags(kFlagTransmitKey), 2);
}

// A stored NetworkType different from the one in use makes Activate wait ten seconds instead of
// three.
TEST_F(ProfilesTest, ActivateWaitsLongerWhenTheNetworkTypeChanges)
{
    create("Default");
    storeNumber("Default", "NetworkType", 0);

    activate(0);

    EXPECT_EQ(clock_.elapsedMs() / 1000, 10u + 1u);
    EXPECT_EQ(conf().NetworkType->currentIndex(), 0);
    EXPECT_TRUE(conf().Channel->isEnabled());
}

// The text in the box, not the selected entry, picks the profile Activate acts on.
TEST_F(ProfilesTest, ActivateActsOnTheProfileTheBoxNames)
{
    create("Default");
    create("Lab");
    storeText("Lab", "SSID", "Workshop");
    select(0);

    // Typing a stored name over the selection makes that profile the one activated.
    conf().Profilename->setEditText(QStringLiteral("Lab"));
    sim_.clearCallLog();
    form_.configuration.CmdConfActivate_Click();

    // The SSID is the last setting sent, just before the final restart.
    EXPECT_EQ(setCalls().back(), "VBSetWLRestartNIC()");
    EXPECT_EQ(setCalls()[setCalls().size() - 2], "VBSetWLSSID(\"Workshop\")");
    EXPECT_EQ(ownValue("DefaultProfileLink"), "2");

    // A name that no entry holds activates nothing.
    conf().Profilename->setEditText(QStringLiteral("Nowhere"));
    sim_.clearCallLog();
    form_.configuration.CmdConfActivate_Click();

    EXPECT_TRUE(setCalls().empty());
    EXPECT_EQ(program_.state.gStateFlags(kFlagBusy), 0);
    EXPECT_EQ(ownValue("DefaultProfileLink"), "2");
}

// KeyLength 7 has no entry in the Security page's list, so Activate stops there.
TEST_F(ProfilesTest, ActivateEndsAtAStoredNumberItsListCannotShow)
{
    create("Default");
    storeNumber("Default", "KeyLength", 7);
    const int16_t transmitKey = program_.state.gStateFlags(kFlagTransmitKey);

    activate(0);

    const std::vector<std::string> calls = setCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "VBSetWLRestartNIC()");
    // Five calls: the four settings and the first restart; nothing from WEP onward is sent, and
    // Activate leaves busy, pointer and the default link as they were.
    EXPECT_EQ(calls.size(), 5u);
    EXPECT_EQ(program_.state.gStateFlags(kFlagBusy), 0);
    EXPECT_EQ(program_.state.gStateFlags(kFlagTransmitKey), transmitKey);
    EXPECT_EQ(dialogs_.pointer, forms::Pointer::Normal);
    EXPECT_EQ(ownValue("DefaultProfileLink"), " 1");
    EXPECT_TRUE(dialogs_.shown.empty());
}

// A copy of the adapter library that lacks VBSetWLRTSCTSThreshold.
class ProfilesWithoutRtsCtsTest : public ProfilesTest {
protected:
    // Loads an adapter library that sits next to the simulated one and lacks that entry point.
    ProfilesWithoutRtsCtsTest()
        : ProfilesTest((std::filesystem::path(SimulatedAdapters::libraryPath()).parent_path()
                        / "libQv12appWithoutRtsCts.so")
                           .string())
    {
    }
};

// Activate traps the missing function: it ends there without a message and
// the program goes on. Elsewhere the same function is still the program's
// run-time failure.
TEST_F(ProfilesWithoutRtsCtsTest, ActivateEndsAtAMissingAdapterFunction)
{
    program_.state.gCurConfig.SSID = "Morvane-Office";
    create("Default");
    const int16_t transmitKey = program_.state.gStateFlags(kFlagTransmitKey);

    activate(0);

    const std::vector<std::string> calls = setCalls();
    ASSERT_FALSE(calls.empty());
    // Activate stops at the call just before the missing VBSetWLRTSCTSThreshold.
    EXPECT_EQ(calls.back(), "VBSetWLFragmentationThreshold(2305)");
    EXPECT_EQ(program_.state.gStateFlags(kFlagBusy), 0);
    EXPECT_EQ(program_.state.gStateFlags(kFlagTransmitKey), transmitKey);
    EXPECT_EQ(dialogs_.pointer, forms::Pointer::Normal);
    EXPECT_EQ(ownValue("DefaultProfileLink"), " 1"); // as Create wrote it
    EXPECT_TRUE(dialogs_.shown.empty());
    EXPECT_EQ(programEnded_, 0);

    // Outside Activate the same missing entry point reaches onLibraryFailure_ once and the handler
    // throws.
    std::vector<std::string> failures;
    onLibraryFailure_ = [&](const std::string& message) { failures.push_back(message); };
    window_.advancedPage->cmdAdvApply->setEnabled(true);
    EXPECT_THROW(form_.advanced.cmdAdvApply_Click(), AdapterLibraryFailure);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(failures[0].starts_with("Run-time error '453':\n\nCan't find DLL entry point VBSetWLRTSCTSThreshold"))
        << failures[0];
}

class ProfilesUnderAccessPointFirmwareTest : public ProfilesTest {
protected:
    // The adapter reports access-point firmware from the start.
    void SetUp() override { startWith({.accessPointFirmware = true}); }
};

TEST_F(ProfilesUnderAccessPointFirmwareTest, ActivateSwitchesToAccessPointMode)
{
    create("Default");

    activate(0);

    EXPECT_TRUE(window_.linkInfoPage->APOption->isChecked());
    EXPECT_EQ(program_.state.gStateFlags(kFlagOperatingMode), 1);
    const std::vector<std::string> calls = setCalls();
    // In access-point mode the SSID is sent as the access point's, and no station SSID call is
    // made.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "VBSetWLAPSSID(\"Wireless\")"), calls.end());
    EXPECT_EQ(std::find_if(calls.begin(), calls.end(),
                           [](const std::string& call) { return call.rfind("VBSetWLSSID", 0) == 0; }),
              calls.end());
    // The port status reads 8 here, against 3 after a station join.
    EXPECT_EQ(portStatus(), 8);
    EXPECT_EQ(program_.state.gStateFlags(kFlagBusy), 0);
}

// Five or thirteen characters are taken as text, ten or twenty-six as hex digits; any other length
// gives no key.
TEST(WepKeys, KeyBytesComeFromTheTextsLength)
{
    struct Case {
        std::string text;
        std::vector<uint8_t> bytes; // empty: no key
        int32_t is128;
    };
    const Case cases[] = {
        {"abcde", {'a', 'b', 'c', 'd', 'e'}, 0},
        {"0a1B2c3D4e", {0x0A, 0x1B, 0x2C, 0x3D, 0x4E}, 0},
        {"ABCDEFGHIJKLM", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M'}, 1},
        {kHexKey26, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 1},
        {"0g1h2i3j4k", {0, 0, 0, 0, 0}, 0}, // ten characters are hex digits, whatever they are
        {"abcdefg", {}, 0},
        {"", {}, 0},
        {"0102030405060708090A0B0C0D0E", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // For "abcde" this gives five bytes 'a' to 'e', is128 0 and zeros after them.
        const auto key = wepKeyBytes(c.text);
        ASSERT_EQ(key.has_value(), !c.bytes.empty());
        if (!key)
            continue;
        EXPECT_EQ(key->is128, c.is128);
        EXPECT_TRUE(std::equal(c.bytes.begin(), c.bytes.end(), key->bytes.begin()));
        // Bytes past the key's own length stay zero, e.g. bytes 5 onward for a five-byte key.
        EXPECT_TRUE(std::all_of(key->bytes.begin() + static_cast<std::ptrdiff_t>(c.bytes.size()), key->bytes.end(),
                                [](uint8_t b) { return b == 0; }));
    }
}

} // namespace
