/*
 * Tests what the form does each time a tab of SSTab1 is selected: it reloads the default profile
 * link, then fills the page shown, from the registry or from gCurConfig. PageController opens the
 * form in SetUp, and show() selects a tab the way a user does, or refills the current tab as Undo
 * does. Tests write values under the "Office" profile in the fixture's registry, show a tab, and
 * check both the state's AdapterConfig and the controls. PageControllerSecurity adds WEP storage
 * for the security page, and PageControllerAbout builds worlds with chosen driver and firmware
 * versions.
 */
#include "core/about_page.h"
#include "core/link_info_page.h"
#include "core/mode_layout.h"
#include "core/registry_paths.h"
#include "pages/access_point_page.h"
#include "pages/advanced_page.h"
#include "pages/configuration_page.h"
#include "pages/mac_filter_page.h"
#include "pages/site_survey_page.h"
#include "security/security_page.h"
#include "tests/core/opened_form_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace {


// The second profile addProfiles adds; profileValue addresses its registry values.
constexpr const char* kProfile = "Office";

// Pads to 27 characters, the width the stored WEP keys are compared at; "0123456789" gets 17
// spaces. The key must be no longer than 27.
std::string padded27(const std::string& key)
{
    return key + std::string(27 - key.size(), ' ');
}

class PageController : public OpenedFormFixture {
protected:
    // Every test starts from the opened form.
    void SetUp() override { startOpened(); }

    ConfigurationPage& conf() { return *window_.configurationPage; }
    AccessPointPage& ap() { return *window_.accessPointPage; }
    SecurityPage& sec() { return *window_.securityPage; }
    AdvancedPage& adv() { return *window_.advancedPage; }

    // Two stored profiles, "Default" and "Office", the second one active.
    void addProfiles()
    {
        conf().Profilename->addItems({QStringLiteral("Default"), QString::fromLatin1(kProfile)});
        // A 1-based link: "2" points at "Office", list index 1.
        registry_.regWriteString(regpath::ownValue("DefaultProfileLink"), "2");
    }

    // Numbers go in as DWORD values; text values such as the profile link go through
    // regWriteString instead.
    void writeNumber(const std::string& valuePath, int16_t number) { registry_.regWriteDword(valuePath, number); }
    std::string profileValue(const char* name) { return regpath::profileValue(kProfile, name); }

    // The channel lists of an adapter whose channels start at 10.
    void useChannelsFrom10()
    {
        // Table entries 1 and 2 hold channels 10 and 11 and match the two list entries, so channel
        // 11 selects index 1 in both lists.
        state().gChannelTable.fill(0);
        state().gChannelTable(1) = 10;
        state().gChannelTable(2) = 11;
        for (QComboBox* list : {conf().Channel, ap().AP_CHANNEL}) {
            list->clear();
            list->addItems({QStringLiteral("10"), QStringLiteral("11")});
        }
    }

    // Selects the tab as the user does; the tab already selected is refilled as Undo does it.
    void show(Tab tab)
    {
        // setCurrentIndex with the index already current emits no change, so the handler is called
        // directly for that case.
        if (window_.SSTab1->currentIndex() == tab)
            form_.SSTab1_Click(0);
        else
            window_.SSTab1->setCurrentIndex(tab);
    }

    // Buttons start enabled, so a test can show that the page load disables them.
    void enable(std::initializer_list<QPushButton*> buttons)
    {
        for (QPushButton* button : buttons)
            button->setEnabled(true);
    }

    void expectDisabled(std::initializer_list<QWidget*> controls)
    {
        for (QWidget* control : controls)
            EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    }

    // Flag 1 plus the access-point arrangement, without running the firmware switch.
    void useAccessPointMode()
    {
        state().gStateFlags(kFlagOperatingMode) = 1;
        showAccessPointLayout(window_);
    }
};

// Link "2" moves the selection to index 1; " 3" with a leading space still reads as 3, but past
// the two entries the selection stays at 0.
TEST_F(PageController, EveryCallSelectsTheDefaultProfileFromTheRegistry)
{
    addProfiles();
    conf().Profilename->setCurrentIndex(0);

    show(AboutTab);

    EXPECT_EQ(state().gDefaultProfileLink, 2);
    EXPECT_EQ(conf().Profilename->currentIndex(), 1);

    // A link beyond the list leaves the selection as it is.
    conf().Profilename->setCurrentIndex(0);
    registry_.regWriteString(regpath::ownValue("DefaultProfileLink"), " 3");
    show(SiteSurveyTab);
    EXPECT_EQ(state().gDefaultProfileLink, 3);
    EXPECT_EQ(conf().Profilename->currentIndex(), 0);
}

// "  Default  " also disables Remove, so surrounding spaces are ignored, while "default" and the
// empty text enable it, so case counts.
TEST_F(PageController, RemoveIsDisabledOnlyForTheProfileNamedDefault)
{
    struct Case {
        const char* text;
        bool removeEnabled;
    };
    for (const Case& c : {Case{"Default", false}, Case{"  Default  ", false}, Case{"default", true},
                          Case{"Office", true}, Case{"", true}}) {
        SCOPED_TRACE(c.text);
        conf().Profilename->setEditText(QString::fromLatin1(c.text));
        // Each case starts from the opposite state, so the check proves that the handler set it.
        conf().cmdConfRemove->setEnabled(!c.removeEnabled);
        show(LinkInfoTab);
        EXPECT_EQ(conf().cmdConfRemove->isEnabled(), c.removeEnabled);
    }
}

// The flag is set again before each tab; only the access-point and security tabs keep it at 1.
TEST_F(PageController, SiteSurveyConnectIsKeptOnlyByTheConfigurationAndSecurityPagesOfTheAccessPoint)
{
    for (int tab = LinkInfoTab; tab <= AboutTab; ++tab) {
        SCOPED_TRACE(tab);
        state().gbSiteSurveyConnect = 1;
        show(static_cast<Tab>(tab));
        EXPECT_EQ(state().gbSiteSurveyConnect, tab == AccessPointTab || tab == SecurityTab ? 1 : 0);
    }
}

TEST_F(PageController, LinkInfoShowsTheAdapterMac)
{
    show(LinkInfoTab);
    EXPECT_EQ(window_.linkInfoPage->MACStatus->text(), QStringLiteral("00:0B:3B:4D:21:7A"));

    // With the MAC query failing, the box shows all zeros.
    sim_.forceResult("VBGetNICAdapterMAC", -1);
    show(LinkInfoTab);
    EXPECT_EQ(window_.linkInfoPage->MACStatus->text(), QStringLiteral("00:00:00:00:00:00"));
}

TEST_F(PageController, ConfigurationLoadsTheNamedProfile)
{
    addProfiles();
    useChannelsFrom10();
    registry_.regWriteString(profileValue("SSID"), " Harbour ");
    writeNumber(profileValue("NetworkType"), 1);
    writeNumber(profileValue("TxRate"), 4);
    writeNumber(profileValue("Channel"), 11);
    writeNumber(profileValue("PSMode"), 1);
    enable({conf().cmdConfUndo, conf().cmdConfApply});

    show(ConfigurationTab);

    const AdapterConfig& config = state().gCurConfig;
    // The stored " Harbour " (9 characters) is padded with 23 spaces to 32 in the config and shown
    // trimmed.
    EXPECT_EQ(config.SSID.raw(), " Harbour " + std::string(23, ' '));
    EXPECT_EQ(conf().SetSSID->text(), QStringLiteral("Harbour"));
    EXPECT_EQ(config.NetworkType, 1);
    EXPECT_EQ(conf().NetworkType->currentIndex(), 1);
    EXPECT_EQ(config.TxRate, 4);
    EXPECT_EQ(conf().TxRate->currentIndex(), 2);
    EXPECT_EQ(config.Channel, 11);
    EXPECT_EQ(conf().Channel->currentIndex(), 1);
    // After the profile loads, the channel list is disabled, while Undo and Apply are disabled at
    // the end.
    EXPECT_FALSE(conf().Channel->isEnabled());
    EXPECT_EQ(config.PSMode, 1);
    EXPECT_EQ(conf().CombConfPSMode->currentIndex(), 1);
    expectDisabled({conf().cmdConfUndo, conf().cmdConfApply});
}

// No values are stored for "Office", so each control falls back or keeps its state as checked
// below.
TEST_F(PageController, ConfigurationWithMissingValues)
{
    addProfiles();
    useChannelsFrom10();
    conf().TxRate->setCurrentIndex(3);
    conf().Channel->setCurrentIndex(1);
    conf().Channel->setEnabled(false);

    show(ConfigurationTab);

    EXPECT_EQ(conf().SetSSID->text(), QStringLiteral("Any"));
    EXPECT_EQ(conf().NetworkType->currentIndex(), 0);
    EXPECT_EQ(conf().TxRate->currentIndex(), 3);
    // Channel 0 is in the table beyond the list's entries: nothing selected anew.
    EXPECT_EQ(conf().Channel->currentIndex(), 1);
    EXPECT_TRUE(conf().Channel->isEnabled());
    EXPECT_EQ(conf().CombConfPSMode->currentIndex(), 0);
}

// A name of only spaces counts as no profile: no page is refilled and gCurConfig is unchanged.
TEST_F(PageController, StationPagesWithoutANamedProfileOnlyDisableUndoAndApply)
{
    conf().Profilename->setEditText(QStringLiteral("   "));
    conf().SetSSID->setText(QStringLiteral("kept"));
    adv().SetFragment->setValue(1000);
    sec().PassPhrase->setText(QStringLiteral("kept"));
    sec().Check802->setEnabled(true);
    const AdapterConfig before = state().gCurConfig;
    enable({conf().cmdConfUndo, conf().cmdConfApply, sec().cmdSecUndo, sec().cmdSecApply, adv().cmdAdvUndo,
            adv().cmdAdvApply});

    for (Tab tab : {ConfigurationTab, SecurityTab, AdvancedTab})
        show(tab);

    EXPECT_EQ(conf().SetSSID->text(), QStringLiteral("kept"));
    EXPECT_EQ(adv().SetFragment->value(), 1000);
    EXPECT_EQ(sec().PassPhrase->text(), QStringLiteral("kept"));
    EXPECT_TRUE(sec().Check802->isEnabled());
    EXPECT_TRUE(state().gCurConfig == before);
    expectDisabled({conf().cmdConfUndo, conf().cmdConfApply, sec().cmdSecUndo, sec().cmdSecApply, adv().cmdAdvUndo,
                    adv().cmdAdvApply});
}

// The access-point page fills from gCurConfig directly, not from the registry.
TEST_F(PageController, AccessPointPageShowsTheAccessPointHalfOfTheSettings)
{
    useAccessPointMode();
    useChannelsFrom10();
    ap().AP_AuthMode->addItems({QStringLiteral("Open system"), QStringLiteral("Shared key"), QStringLiteral("Auto")});
    AdapterConfig& config = state().gCurConfig;
    config.AP_SSID = " Lab ";
    config.AP_Channel = 11;
    // Bits 1 and 3 set; the expectations fit bit 0 = 1M, 1 = 2M, 2 = 5.5M, 3 = 11M, so 2M and 11M
    // are checked.
    config.AP_BasicRate = 0b1010;
    config.AP_HideSSID = 1;
    config.AP_RTSCTSThreshold = 2305;
    config.AP_FragmentThreshold = 512;
    config.AP_AuthMode = 2;
    config.AP_KeyLength = 0;
    config.AP_TxPowerLevel = 3;
    ap().AP_TxRate1M->setChecked(true);
    enable({ap().cmdAPConfUndo, ap().cmdAPConfApply});

    show(AccessPointTab);

    EXPECT_EQ(ap().AP_SetSSID->text(), QStringLiteral("Lab"));
    EXPECT_EQ(ap().AP_CHANNEL->currentIndex(), 1);
    EXPECT_FALSE(ap().AP_TxRate1M->isChecked());
    EXPECT_TRUE(ap().AP_TxRate2M->isChecked());
    EXPECT_FALSE(ap().AP_TxRate55M->isChecked());
    EXPECT_TRUE(ap().AP_TxRate11M->isChecked());
    EXPECT_TRUE(ap().HideSSID->isChecked());
    EXPECT_EQ(ap().AP_SetRTS_CTS->value(), 2305);
    EXPECT_EQ(ap().AP_lblCTSRTSTitle->text(), QStringLiteral("RTS/CTS Threshold (Disabled)"));
    EXPECT_EQ(ap().AP_lblRTS_CTS->text(), QStringLiteral("2305"));
    EXPECT_EQ(ap().AP_SetFragment->value(), 512);
    EXPECT_EQ(ap().AP_lblFragmentTitle->text(), QStringLiteral("Fragmentation Threshold "));
    EXPECT_EQ(ap().AP_lblFragment->text(), QStringLiteral("512"));
    // AuthMode is 1-based: 2 selects index 1; with KeyLength 0 the list is disabled.
    EXPECT_EQ(ap().AP_AuthMode->currentIndex(), 1);
    EXPECT_FALSE(ap().AP_AuthMode->isEnabled());
    EXPECT_EQ(ap().AP_TxPowerLevel->currentIndex(), 3);
    expectDisabled({ap().cmdAPConfUndo, ap().cmdAPConfApply});

    // Values outside what the controls hold.
    config.AP_HideSSID = 7;
    config.AP_TxPowerLevel = 9;
    config.AP_AuthMode = 0;
    config.AP_KeyLength = 1;
    config.AP_FragmentThreshold = 100;
    show(AccessPointTab);
    EXPECT_TRUE(ap().HideSSID->isChecked());
    EXPECT_EQ(ap().AP_TxPowerLevel->currentIndex(), -1);
    EXPECT_EQ(ap().AP_AuthMode->currentIndex(), -1);
    EXPECT_TRUE(ap().AP_AuthMode->isEnabled());
    EXPECT_EQ(ap().AP_SetFragment->value(), 256);
}

// Station mode shows Rescan and Connect with Reload hidden; access-point mode reverses this and
// explains the station list.
TEST_F(PageController, SiteSurveyPageFollowsTheMode)
{
    SiteSurveyPage& page = *window_.siteSurveyPage;
    show(SiteSurveyTab);
    EXPECT_FALSE(page.Rescan->isHidden());
    EXPECT_FALSE(page.ConnectButton->isHidden());
    EXPECT_TRUE(page.Reload->isHidden());
    EXPECT_TRUE(page.lblSiteText->text().startsWith(QStringLiteral("The list contains available Access Points")));

    useAccessPointMode();
    show(SiteSurveyTab);
    EXPECT_TRUE(page.Rescan->isHidden());
    EXPECT_TRUE(page.ConnectButton->isHidden());
    EXPECT_FALSE(page.Reload->isHidden());
    EXPECT_EQ(page.lblSiteText->text(),
              QStringLiteral("This screen displays the MAC address of the wireless stations that are connected to "
                             "the Tessel. To update the list, click 'Refresh' button."));
}

// The stored WEP settings of the station's profile or of the access point.
struct StoredWep {
    int16_t keyLength;
    std::string passPhrase;
    int16_t keyType;
    int16_t keyMaxLength;
    std::array<std::string, 4> keys;
    int16_t keyGenerate;
    int16_t keyInUse;
};

class PageControllerSecurity : public PageController {
protected:
    // Writes every field: under AP_ names in the security values for the access point, or under
    // the "Office" profile otherwise; the passphrase and keys go through regWriteSecret.
    void store(const StoredWep& wep, bool accessPoint)
    {
        auto path = [&](const std::string& name) {
            return accessPoint ? regpath::securityValue("AP_" + name) : regpath::profileValue(kProfile, name);
        };
        writeNumber(path("KeyLength"), wep.keyLength);
        registry_.regWriteSecret(path("PassPhrase"), wep.passPhrase);
        writeNumber(path("KeyType"), wep.keyType);
        writeNumber(path("KeyMaxLength"), wep.keyMaxLength);
        for (int n = 1; n <= 4; ++n)
            registry_.regWriteSecret(path("NetworkKey" + std::to_string(n)), wep.keys[static_cast<std::size_t>(n - 1)]);
        writeNumber(path("KeyGenerate"), wep.keyGenerate);
        writeNumber(path("KeyInUse"), wep.keyInUse);
    }

    std::array<QLineEdit*, 4> keyBoxes()
    {
        return {sec().NetworkKey1, sec().NetworkKey2, sec().NetworkKey3, sec().NetworkKey4};
    }

    void expectKeyBoxes(const QString& text, bool enabled)
    {
        for (QLineEdit* box : keyBoxes()) {
            EXPECT_EQ(box->text(), text) << box->objectName().toStdString();
            EXPECT_EQ(box->isEnabled(), enabled) << box->objectName().toStdString();
        }
    }

    // The 802.1x group is disabled after each WEP load checked here.
    void expect8021xDisabled()
    {
        expectDisabled({sec().Check802, sec().Label3, sec().ComboProfileName, sec().CmdProfile, sec().Label5,
                        sec().optEAPMD5, sec().optEAPTLS, sec().optEAPTTLS, sec().Label4, sec().textEAPLoginName,
                        sec().checkEAPPermitPW, sec().optEAPWinPW, sec().optEAPPromptPW, sec().optEAPInputPW,
                        sec().textEAPInputPW});
    }
};

// 64-bit-style settings: KeyLength 1, a passphrase with trailing spaces, hex keys (KeyType 0) of
// 10 characters, manual entry, transmit key 3.
const StoredWep kHexKeys = {1, "abc   ", 0, 10, {"0123456789", "abcdef0123", "1111111111", "2222222222"}, 0, 3};

TEST_F(PageControllerSecurity, StationKeysLoadBehindMasks)
{
    addProfiles();
    store(kHexKeys, false);
    enable({sec().cmdSecUndo, sec().cmdSecApply});

    show(SecurityTab);

    const AdapterConfig& config = state().gCurConfig;
    EXPECT_EQ(config.KeyLength, 1);
    EXPECT_EQ(sec().KeyLength->currentIndex(), 1);
    // Trailing spaces stay in the config; the mask below shows one star per character of the
    // trimmed "abc".
    EXPECT_EQ(config.PassPhrase.trimmed(), "abc");
    EXPECT_EQ(sec().PassPhrase->text(), QStringLiteral("***"));
    EXPECT_TRUE(sec().HEXOption->isChecked());
    EXPECT_EQ(config.KeyMaxLength, 10);
    EXPECT_EQ(config.NetworkKey2.trimmed(), "abcdef0123");
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(state().gstrWepKeys(n), padded27(kHexKeys.keys[static_cast<std::size_t>(n - 1)]));
    // Each key box shows one star per key character, 10 here, and takes at most KeyMaxLength
    // characters.
    expectKeyBoxes(QStringLiteral("**********"), true);
    EXPECT_EQ(sec().NetworkKey1->maxLength(), 10);
    EXPECT_TRUE(sec().ManualEntryOpt->isChecked());
    EXPECT_TRUE(sec().ASCIIOption->isEnabled());
    EXPECT_TRUE(adv().AuthMode->isEnabled());
    EXPECT_EQ(config.KeyInUse, 3);
    EXPECT_TRUE(sec().DefaultKey3->isChecked());
    EXPECT_EQ(state().gbWepKeysDirty, 0);
    expect8021xDisabled();
    expectDisabled({sec().cmdSecUndo, sec().cmdSecApply});
}

TEST_F(PageControllerSecurity, VariantsOfStoredSettings)
{
    struct Case {
        const char* name;
        StoredWep wep;
        int expectedDirty;
        bool passphraseSource;
        QRadioButton* SecurityPage::*defaultKey;
        const char* mask;
    };
    // Cases: an empty second key marks the keys dirty; KeyType 1 checks ASCII; KeyGenerate 1
    // selects the passphrase and disables the key boxes and HEX; KeyInUse 7 checks DefaultKey1 but
    // stays 7 in the config.
    const Case cases[] = {
        {"one empty key", {1, "", 0, 10, {"0123456789", "", "1111111111", "2222222222"}, 0, 1}, 1, false,
         &SecurityPage::DefaultKey1, "**********"},
        {"128-bit ASCII keys",
         {2, "", 1, 13, {"abcdefghijklm", "nopqrstuvwxyz", "ABCDEFGHIJKLM", "NOPQRSTUVWXYZ"}, 0, 4}, 0, false,
         &SecurityPage::DefaultKey4, "*************"},
        {"keys from a passphrase", {2, "secret", 0, 26, {std::string(26, 'a'), std::string(26, 'a'),
                                                         std::string(26, 'a'), std::string(26, 'a')}, 1, 2},
         0, true, &SecurityPage::DefaultKey2, "**************************"},
        {"transmit key out of range", {1, "", 0, 10, {"0123456789", "0123456789", "0123456789", "0123456789"}, 0, 7},
         0, false, &SecurityPage::DefaultKey1, "**********"},
    };
    addProfiles();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every value is rewritten per case, so no case inherits the previous one's keys.
        store(c.wep, false);
        show(SecurityTab);
        EXPECT_EQ(state().gbWepKeysDirty, c.expectedDirty);
        EXPECT_EQ(sec().PassPhraseOpt->isChecked(), c.passphraseSource);
        EXPECT_EQ(sec().ManualEntryOpt->isChecked(), !c.passphraseSource);
        expectKeyBoxes(QString::fromLatin1(c.mask), !c.passphraseSource);
        EXPECT_EQ(sec().HEXOption->isEnabled(), !c.passphraseSource);
        EXPECT_TRUE((sec().*c.defaultKey)->isChecked());
        EXPECT_EQ(state().gCurConfig.KeyInUse, c.wep.keyInUse);
    }
}

TEST_F(PageControllerSecurity, WepOffDisablesTheKeyControls)
{
    addProfiles();
    // KeyLength 0 turns WEP off.
    store({0, "secret", 0, 10, {"0123456789", "", "", ""}, 0, 1}, false);
    // Prefilled masks show that the boxes keep their text when WEP is off.
    for (QLineEdit* box : keyBoxes())
        box->setText(QStringLiteral("**************"));

    show(SecurityTab);

    EXPECT_EQ(sec().KeyLength->currentIndex(), 0);
    EXPECT_EQ(sec().PassPhrase->text(), QStringLiteral("*****"));
    expectDisabled({sec().PassPhraseOpt, sec().ManualEntryOpt, sec().PassPhrase, sec().HEXOption, sec().ASCIIOption,
                    sec().DefaultKey1, sec().DefaultKey2, sec().DefaultKey3, sec().DefaultKey4, adv().AuthMode});
    expectKeyBoxes(QStringLiteral("**************"), false);
    // The keys are neither reloaded nor masked.
    EXPECT_EQ(state().gCurConfig.NetworkKey1.raw(), std::string(27, ' '));
    EXPECT_EQ(state().gbWepKeysDirty, 1);
    expect8021xDisabled();
}

// In access-point mode the AP_ values are loaded, and the station half keeps its snapshot values.
TEST_F(PageControllerSecurity, AccessPointModeLoadsTheAccessPointHalf)
{
    addProfiles();
    useAccessPointMode();
    store({2, "open sesame", 1, 13, {"abcdefghijklm", "nopqrstuvwxyz", "ABCDEFGHIJKLM", "NOPQRSTUVWXYZ"}, 0, 2}, true);
    const AdapterConfig before = state().gCurConfig;

    show(SecurityTab);

    const AdapterConfig& config = state().gCurConfig;
    EXPECT_EQ(config.AP_KeyLength, 2);
    EXPECT_EQ(config.AP_PassPhrase.trimmed(), "open sesame");
    EXPECT_EQ(config.AP_KeyType, 1);
    EXPECT_EQ(config.AP_KeyMaxLength, 13);
    EXPECT_EQ(config.AP_NetworkKey4.trimmed(), "NOPQRSTUVWXYZ");
    EXPECT_EQ(config.AP_KeyGenerate, 0);
    EXPECT_EQ(config.AP_KeyInUse, 2);
    // The keys table is filled from the AP_ keys here, padded to 27.
    EXPECT_EQ(state().gstrWepKeys(1), padded27("abcdefghijklm"));
    EXPECT_TRUE(sec().ASCIIOption->isChecked());
    EXPECT_EQ(sec().PassPhrase->text(), QStringLiteral("***********"));
    expectKeyBoxes(QStringLiteral("*************"), true);
    EXPECT_TRUE(sec().DefaultKey2->isChecked());
    // The station half is not read in access-point mode.
    EXPECT_EQ(config.KeyLength, before.KeyLength);
    EXPECT_EQ(config.NetworkKey1, before.NetworkKey1);
    EXPECT_EQ(config.PassPhrase, before.PassPhrase);
}

TEST_F(PageController, AdvancedLoadsTheNamedProfile)
{
    struct Case {
        const char* name;
        std::optional<int16_t> fragment, rtsCts, authMode, preamble;
        int16_t keyLength;
        int expectedFragment, expectedRtsCts;
        const char* fragmentTitle;
        const char* rtsCtsTitle;
        int expectedAuthPosition, expectedPreamblePosition;
    };
    // Out of range, 100 rises to 256 and 3000 falls to 2305, while the config keeps the raw
    // numbers; missing values read as 0, and 0 puts no "(Disabled)" in the RTS title.
    const Case cases[] = {
        {"stored values", 512, 2305, 2, 3, 1, 512, 2305, "Fragmentation Threshold ", "RTS/CTS Threshold (Disabled)", 1,
         2},
        {"outside the slider ranges", 100, 3000, 1, 1, 0, 256, 2305, "Fragmentation Threshold ",
         "RTS/CTS Threshold (Disabled)", 0, 0},
        {"missing values", std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0, 256, 0,
         "Fragmentation Threshold ", "RTS/CTS Threshold ", -1, -1},
    };
    addProfiles();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::pair<const char*, std::optional<int16_t>> values[] = {{"FragmentThreshold", c.fragment},
                                                                         {"RTSCTSThreshold", c.rtsCts},
                                                                         {"Authentication Mode", c.authMode},
                                                                         {"Pramble", c.preamble}};
        // Each value is written or deleted, so a missing value is not left over from the previous
        // case.
        for (const auto& [name, number] : values) {
            if (number)
                writeNumber(profileValue(name), *number);
            else
                registry_.regDelete(profileValue(name));
        }
        state().gCurConfig.KeyLength = c.keyLength;
        enable({adv().cmdAdvUndo, adv().cmdAdvApply});

        show(AdvancedTab);

        EXPECT_EQ(state().gCurConfig.FragmentThreshold, c.fragment.value_or(0));
        EXPECT_EQ(adv().SetFragment->value(), c.expectedFragment);
        EXPECT_EQ(adv().lblFragment->text(), QString::number(c.expectedFragment));
        EXPECT_EQ(adv().lblFragmentTitle->text(), QString::fromLatin1(c.fragmentTitle));
        EXPECT_EQ(state().gCurConfig.RTSCTSThreshold, c.rtsCts.value_or(0));
        EXPECT_EQ(adv().SetRTS_CTS->value(), c.expectedRtsCts);
        EXPECT_EQ(adv().lblRTS_CTS->text(), QString::number(c.expectedRtsCts));
        EXPECT_EQ(adv().lblCTSRTSTitle->text(), QString::fromLatin1(c.rtsCtsTitle));
        EXPECT_EQ(adv().AuthMode->currentIndex(), c.expectedAuthPosition);
        EXPECT_EQ(adv().Preamble->currentIndex(), c.expectedPreamblePosition);
        // The auth list is enabled only while KeyLength is at least 1.
        EXPECT_EQ(adv().AuthMode->isEnabled(), c.keyLength >= 1);
        expectDisabled({adv().cmdAdvUndo, adv().cmdAdvApply});
    }
}

// Stored numbers reach the ends of the int32 range; the lists they select by
// their 1-based number then select no entry.
TEST_F(PageController, LowestStoredNumbersSelectNoEntry)
{
    // Written as text; the load still reads it as the number INT32_MIN.
    addProfiles();
    for (const char* name : {"Authentication Mode", "Pramble"})
        registry_.regWriteString(profileValue(name), "-2147483648");
    adv().AuthMode->setCurrentIndex(0);
    adv().Preamble->setCurrentIndex(0);

    show(AdvancedTab);

    EXPECT_EQ(state().gCurConfig.AuthMode, INT32_MIN);
    EXPECT_EQ(adv().AuthMode->currentIndex(), -1);
    EXPECT_EQ(adv().Preamble->currentIndex(), -1);

    useAccessPointMode();
    ap().AP_AuthMode->addItems({QStringLiteral("Open system"), QStringLiteral("Shared key"), QStringLiteral("Auto")});
    ap().AP_AuthMode->setCurrentIndex(0);
    // Set directly, since the access-point page reads gCurConfig rather than the registry.
    state().gCurConfig.AP_AuthMode = INT32_MIN;

    show(AccessPointTab);

    EXPECT_EQ(ap().AP_AuthMode->currentIndex(), -1);
}

// Undo on the MAC filter tab disables only that page's buttons, keeps the typed entry and leaves
// the advanced page's buttons enabled.
TEST_F(PageController, UndoRefillsOnlyThePageShown)
{
    MacFilterPage& mac = *window_.macFilterPage;
    show(MacFilterTab);
    mac.MACfilter00[0]->setText(QStringLiteral("00:11:22:33:44:55"));
    enable({mac.cmdMacUndo, mac.cmdMacApply, adv().cmdAdvUndo, adv().cmdAdvApply});

    form_.SSTab1_Click(0);

    expectDisabled({mac.cmdMacUndo, mac.cmdMacApply});
    EXPECT_EQ(mac.MACfilter00[0]->text(), QStringLiteral("00:11:22:33:44:55"));
    EXPECT_TRUE(adv().cmdAdvUndo->isEnabled());
    EXPECT_TRUE(adv().cmdAdvApply->isEnabled());
}

// Each case gives the dotted versions the world reports and the text each label must show.
struct VersionCase {
    const char* name;
    const char* driverVersion;
    const char* firmwareVersion;
    const char* failingQuery; // forced to answer -1, or nullptr
    const char* driverShown;
    const char* firmwareShown;
};

class PageControllerAbout : public PageController, public testing::WithParamInterface<VersionCase> {
protected:
    void SetUp() override
    {
        const VersionCase& c = GetParam();
        // The world reports the driver version and the loaded station firmware's version.
        startOpened(worldWithAdapter(std::string(R"("driverVersion": ")") + c.driverVersion
                                     + R"(", "firmware": {"loaded": "station", "stationVersion": ")"
                                     + c.firmwareVersion + R"("},)"));
    }
};

TEST_P(PageControllerAbout, ShowsTheVersionBytesInHexadecimal)
{
    const VersionCase& c = GetParam();
    if (c.failingQuery)
        sim_.forceResult(c.failingQuery, -1);

    show(AboutTab);

    EXPECT_EQ(window_.aboutPage->DriverVersionSN->text(), QString::fromLatin1(c.driverShown));
    EXPECT_EQ(window_.aboutPage->FirmwareVersion->text(), QString::fromLatin1(c.firmwareShown));
}

INSTANTIATE_TEST_SUITE_P(
    PageController, PageControllerAbout,
    testing::Values(VersionCase{"Bytes", "1.2.10.0", "0.10.1.255", nullptr, "1.2.A.0", "0.A.1.FF"},
                    VersionCase{"Zero", "0.0.0.0", "0.0.0.0", nullptr, "0.0.0.0", "0.0.0.0"},
                    VersionCase{"HighBytesUnsigned", "255.128.0.16", "1.7.4.0", nullptr, "FF.80.0.10", "1.7.4.0"},
                    VersionCase{"DriverQueryFails", "1.2.10.0", "1.7.4.0", "VBQueryWLDriverVersion", "1.0.0.1",
                                "1.7.4.0"},
                    VersionCase{"FirmwareQueryFails", "1.2.10.0", "1.7.4.0", "VBQueryWLFirmwareVersion", "1.2.A.0",
                                "1.0.0.1"}),
    [](const testing::TestParamInfo<VersionCase>& info) { return info.param.name; });

} // namespace
