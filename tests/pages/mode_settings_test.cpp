/*
 * Tests applyModeSettings, which reads the stored settings for the current operating mode and
 * programs the adapter with them. The access-point tests write driver, security and MAC filter
 * values into the registry, then apply. They compare the ordered set calls, the pages' widgets and
 * gCurConfig against what was stored, with missing or out-of-range values replaced by defaults.
 * StationModeSettingsTest starts without access-point firmware and covers station mode and the
 * switch back to station.
 */
#include "tests/pages/pages_fixture.h"

#include "pages/mac_filter_page.h"
#include "security/security_page.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

namespace {

class ModeSettingsTest : public PagesFixture {
protected:
    // Operating-mode flag 1 selects access point here. Each test stores its values before calling
    // applyModeSettings itself.
    void SetUp() override
    {
        startWith({.accessPointFirmware = true});
        program_.state.gStateFlags(kFlagOperatingMode) = 1;
    }

    // Driver values are stored as text, so a test can store non-numbers such as "channel 3".
    // Security values go in as numbers, and keys and the passphrase through regWriteSecret.
    void storeDriver(const char* name, const std::string& text)
    {
        registry_.regWriteString(regpath::driverValue(false, kInstance, name), text);
    }
    void storeSecurity(const char* name, int16_t number)
    {
        registry_.regWriteDword(regpath::securityValue(name), number);
    }
    void storeSecuritySecret(const char* name, const std::string& text)
    {
        registry_.regWriteSecret(regpath::securityValue(name), text);
    }
    // A filter entry is a valid flag plus an address text, under entry numbers that start at 1.
    void storeFilterEntry(int entry, int16_t valid, const std::string& address)
    {
        registry_.regWriteDword(regpath::macValue("MACValid" + std::to_string(entry)), valid);
        registry_.regWriteString(regpath::macValue("MACAddress" + std::to_string(entry)), address);
    }

    std::array<MacListEntry, 16> adapterFilterList()
    {
        std::array<MacListEntry, 16> list{};
        QV_CALL(adapters_, VBQueryWLAPFilterList, &program_.state.gCurAdapter, list.data(),
                static_cast<int32_t>(sizeof list));
        return list;
    }

    AccessPointPage& ap() { return *window_.accessPointPage; }
    LinkInfoPage& info() { return *window_.linkInfoPage; }
};

TEST_F(ModeSettingsTest, AccessPointLoadsTheStoredSettingsAndProgramsTheAdapter)
{
    // The SSID is stored with surrounding blanks. The adapter, the pages and gCurConfig all get it
    // trimmed.
    storeDriver("AP_SSID", " Harbour AP ");
    storeDriver("AP_RFChannel", "11");
    storeDriver("AP_BasicRate", "3");
    storeDriver("AP_ENHSECURITY", "1");
    storeDriver("AP_RTSCTSThreshold", "500");
    storeDriver("AP_FragmentThreshold", "1000");
    storeDriver("AP_AuthentMode", "2");
    storeDriver("AP_TxPowerLevel", "2");
    storeSecurity("AP_KeyLength", 1);
    storeSecurity("AP_KeyType", 1);
    storeSecurity("AP_KeyInUse", 2);
    storeSecurity("AP_MACFilterMode", 1);
    storeSecuritySecret("AP_NetworkKey1", "abcde");
    storeSecuritySecret("AP_NetworkKey2", "0102030405");
    storeSecuritySecret("AP_NetworkKey3", "bad");
    storeSecuritySecret("AP_PassPhrase", "harbour lights");
    storeFilterEntry(1, 1, "00 0B 3B 55 10 01");
    storeFilterEntry(2, 0, "00 0B 3B 55 10 02");
    storeFilterEntry(3, 1, "zz");

    form_.accessPoint.applyModeSettings();

    // The general settings are sent first, then WEP status, key writes and default key, then the
    // filter mode and list, and a restart last. Three keys are stored but only two key writes
    // follow, though "bad" still reaches gstrWepKeys(3). Key in use 2 is sent as default key ID 1.
    EXPECT_EQ(setCalls(), (std::vector<std::string>{
                              "VBSetWLAPSSID(\"Harbour AP\")", "VBSetWLChannel(11)", "VBSetWLBasicRate(3)",
                              "VBSetWLAPHideSSIDState(1)", "VBSetWLRTSCTSThreshold(500)",
                              "VBSetWLAPFragmentationThreshold(1000)", "VBSetWLAuthenticationMode(2)",
                              "VBSetWLAPTxPowerLevel(2)", "VBSetWLWEPStatus(1)", "VBSetWLWEPbit(0)",
                              "VBSetWLWriteKey(0, 0, 0, <key>)", "VBSetWLWriteKey(1, 0, -1, <key>)",
                              "VBSetWLDefaultKeyID(1)", "VBSetWLAPFilterMode(1)", "VBSetWLAPFilterList(112)",
                              "VBSetWLRestartNIC()"}));
    EXPECT_EQ(clock_.elapsedMs() / 1000, 1u);
    EXPECT_EQ(portStatus(), 8);

    EXPECT_EQ(ap().AP_SetSSID->text(), "Harbour AP");
    EXPECT_EQ(info().SSIDStatus->text(), "Harbour AP");
    // Stored channel 11 selects combo index 10.
    EXPECT_EQ(ap().AP_CHANNEL->currentIndex(), 10);
    EXPECT_EQ(info().ChannelStatus->text(), "11");
    EXPECT_TRUE(ap().AP_TxRate1M->isChecked());
    EXPECT_TRUE(ap().AP_TxRate2M->isChecked());
    EXPECT_FALSE(ap().AP_TxRate55M->isChecked());
    EXPECT_FALSE(ap().AP_TxRate11M->isChecked());
    EXPECT_EQ(info().TxRateStatus->text(), "2");
    EXPECT_TRUE(ap().HideSSID->isChecked());
    EXPECT_EQ(ap().AP_SetRTS_CTS->value(), 500);
    EXPECT_EQ(ap().AP_lblRTS_CTS->text(), "500");
    EXPECT_EQ(ap().AP_SetFragment->value(), 1000);
    EXPECT_EQ(ap().AP_lblFragment->text(), "1000");
    EXPECT_EQ(ap().AP_AuthMode->count(), 3);
    EXPECT_EQ(ap().AP_AuthMode->currentText(), "Shared key");
    EXPECT_EQ(ap().AP_TxPowerLevel->count(), 4);
    EXPECT_EQ(ap().AP_TxPowerLevel->currentIndex(), 2);

    SecurityPage& security = *window_.securityPage;
    EXPECT_EQ(security.KeyLength->currentIndex(), 1);
    EXPECT_TRUE(security.ASCIIOption->isChecked());
    EXPECT_EQ(program_.state.gstrWepKeys(1), "abcde");
    EXPECT_EQ(program_.state.gstrWepKeys(3), "bad");
    const AdapterConfig& config = program_.state.gCurConfig;
    EXPECT_EQ(config.AP_PassPhrase.trimmed(), "harbour lights");
    EXPECT_EQ(config.AP_KeyInUse, 2);
    EXPECT_EQ(config.AP_SSID.trimmed(), "Harbour AP");

    MacFilterPage& filter = *window_.macFilterPage;
    // Stored mode 1 shows Accept. Entry 2, stored with valid 0, leaves its box empty. Entry 3's
    // "zz" is shown but not sent.
    EXPECT_EQ(filter.FilteType->currentText(), "Accept");
    EXPECT_EQ(filter.MACfilter00[0]->text(), "00 0B 3B 55 10 01");
    EXPECT_EQ(filter.MACfilter00[1]->text(), "");
    EXPECT_EQ(filter.MACfilter00[2]->text(), "zz");
    const auto list = adapterFilterList();
    EXPECT_EQ(list[0].inUse, 1);
    EXPECT_EQ(list[0].mac[2], 0x3B);
    EXPECT_EQ(list[0].mac[5], 0x01);
    EXPECT_EQ(list[1].inUse, 0);
    EXPECT_EQ(list[2].inUse, 0); // an address that cannot be read is not sent
}

TEST_F(ModeSettingsTest, NothingStoredGivesTheAccessPointDefaults)
{
    // The SSID box is filled first to prove the defaults clear it. The adapter gets "Wireless",
    // but the box and gCurConfig.AP_SSID end up empty.
    ap().AP_SetSSID->setText(QStringLiteral("Any"));

    form_.accessPoint.applyModeSettings();

    // With no key length stored, WEP status is 0 and no key or default-key call follows.
    EXPECT_EQ(setCalls(), (std::vector<std::string>{
                              "VBSetWLAPSSID(\"Wireless\")", "VBSetWLChannel(6)", "VBSetWLBasicRate(15)",
                              "VBSetWLAPHideSSIDState(0)", "VBSetWLRTSCTSThreshold(2305)",
                              "VBSetWLAPFragmentationThreshold(2305)", "VBSetWLAuthenticationMode(3)",
                              "VBSetWLAPTxPowerLevel(0)", "VBSetWLWEPStatus(0)", "VBSetWLAPFilterMode(0)",
                              "VBSetWLAPFilterList(112)", "VBSetWLRestartNIC()"}));
    EXPECT_EQ(ap().AP_SetSSID->text(), "");
    EXPECT_EQ(info().SSIDStatus->text(), "Wireless");
    EXPECT_EQ(info().TxRateStatus->text(), "11");
    EXPECT_EQ(ap().AP_CHANNEL->currentIndex(), 5);
    EXPECT_FALSE(ap().HideSSID->isChecked());
    EXPECT_EQ(ap().AP_AuthMode->currentText(), "Auto");
    EXPECT_EQ(window_.macFilterPage->FilteType->currentText(), "Disable");
    for (const MacListEntry& entry : adapterFilterList())
        EXPECT_EQ(entry.inUse, 0);
    EXPECT_EQ(program_.state.gCurConfig.AP_SSID.trimmed(), "");
}

TEST_F(ModeSettingsTest, StoredValuesOutOfRangeAreReplacedByTheirDefaults)
{
    struct Case {
        const char* value;
        const char* stored;
        const char* sent;
    };
    // Each case stores one value, applies, and looks for the expected call. The value is deleted
    // afterwards so the next case starts from defaults. Channel 15 is kept, while 16 or text falls
    // back to 6. Hidden SSID 2 passes through, while -3 falls back to 0.
    const Case driverCases[] = {
        {"AP_RFChannel", "16", "VBSetWLChannel(6)"},
        {"AP_RFChannel", "15", "VBSetWLChannel(15)"},
        {"AP_RFChannel", "channel 3", "VBSetWLChannel(6)"},
        {"AP_BasicRate", "0", "VBSetWLBasicRate(15)"},
        {"AP_ENHSECURITY", "-3", "VBSetWLAPHideSSIDState(0)"},
        {"AP_ENHSECURITY", "2", "VBSetWLAPHideSSIDState(2)"},
        {"AP_RTSCTSThreshold", "0", "VBSetWLRTSCTSThreshold(2305)"},
        {"AP_FragmentThreshold", "255", "VBSetWLAPFragmentationThreshold(2305)"},
        {"AP_AuthentMode", "4", "VBSetWLAuthenticationMode(3)"},
        {"AP_TxPowerLevel", "4", "VBSetWLAPTxPowerLevel(0)"},
    };
    for (const Case& c : driverCases) {
        SCOPED_TRACE(std::string(c.value) + " = " + c.stored);
        storeDriver(c.value, c.stored);
        sim_.clearCallLog();

        form_.accessPoint.applyModeSettings();

        const std::vector<std::string> calls = setCalls();
        EXPECT_NE(std::find(calls.begin(), calls.end(), c.sent), calls.end());
        registry_.regDelete(regpath::driverValue(false, kInstance, c.value));
    }

    // These values are stored as strings and are not deleted between cases; each case checks a
    // different call. A key length of 3 turns WEP off, and a filter mode of 3 is sent as 0.
    const Case securityCases[] = {
        {"AP_KeyLength", "3", "VBSetWLWEPStatus(0)"},
        {"AP_MACFilterMode", "3", "VBSetWLAPFilterMode(0)"},
    };
    for (const Case& c : securityCases) {
        SCOPED_TRACE(c.value);
        registry_.regWriteString(regpath::securityValue(c.value), c.stored);
        sim_.clearCallLog();

        form_.accessPoint.applyModeSettings();

        const std::vector<std::string> calls = setCalls();
        EXPECT_NE(std::find(calls.begin(), calls.end(), c.sent), calls.end());
    }
}

TEST_F(ModeSettingsTest, AHiddenSsidValueOfTwoLeavesTheCheckBoxAsItWas)
{
    // The box is checked first. A stored 2 is sent and kept in gCurConfig, but it neither checks
    // nor clears the box.
    ap().HideSSID->setChecked(true);
    storeDriver("AP_ENHSECURITY", "2");

    form_.accessPoint.applyModeSettings();

    EXPECT_TRUE(ap().HideSSID->isChecked());
    EXPECT_EQ(program_.state.gCurConfig.AP_HideSSID, 2);
}

class StationModeSettingsTest : public PagesFixture {
protected:
    // Plain startWith() gives no access-point firmware.
    void SetUp() override { startWith(); }
};

TEST_F(StationModeSettingsTest, StationModeActivatesTheSelectedProfile)
{
    // Creating the "Default" profile gives station mode a selected profile to activate. Flag 0
    // selects station.
    conf().Profilename->setEditText(QStringLiteral("Default"));
    form_.configuration.cmdConfCreate_Click();
    program_.state.gStateFlags(kFlagOperatingMode) = 0;
    sim_.clearCallLog();

    form_.accessPoint.applyModeSettings();

    const std::vector<std::string> calls = setCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "VBSetWLNetworkType(1)");
    EXPECT_EQ(portStatus(), 3);
}

// The switch shows the hourglass until what it runs last is done, also when no
// profile is named and so none is activated.
TEST_F(StationModeSettingsTest, SwitchToStationWithNoProfileNamedEndsWithTheDefaultPointer)
{
    // Starting from access point with no profile named, the switch must still set station mode,
    // clear the busy flag and restore the normal pointer.
    program_.state.gStateFlags(kFlagOperatingMode) = 1;
    conf().Profilename->setEditText(QString());

    form_.switchOperatingMode();

    EXPECT_EQ(program_.state.gStateFlags(kFlagOperatingMode), 0);
    EXPECT_EQ(program_.state.gStateFlags(kFlagBusy), 0);
    EXPECT_EQ(dialogs_.pointer, forms::Pointer::Normal);
}

TEST_F(ModeSettingsTest, AnOperatingModeOtherThanStationOrAccessPointDoesNothing)
{
    // Mode 2 is neither station nor access point, so applyModeSettings makes no adapter call at
    // all.
    program_.state.gStateFlags(kFlagOperatingMode) = 2;

    form_.accessPoint.applyModeSettings();

    EXPECT_TRUE(sim_.callLog().empty());
}

} // namespace
