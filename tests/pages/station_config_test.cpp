/*
 * Drives the station configuration page through PagesFixture. Each test picks list indexes and an
 * SSID on the page, runs applyStationConfig, then checks three things: the adapter calls the
 * simulator logged, the values kept in gCurConfig and the values written under the driver key. The
 * calls go out in a fixed order: channel, rate, network type, power saving, SSID, restart. A value
 * the adapter rejects is neither kept nor stored, yet the later calls still run. A second fixture
 * starts in Windows 9x mode, where each stored driver value also gets a copy under an NDI subkey.
 */
#include "tests/pages/pages_fixture.h"

#include <QLineEdit>

namespace {

// Each test starts the page with the fixture's default setup; setPage then overwrites the
// controls.
class StationConfigTest : public PagesFixture {
protected:
    void SetUp() override { startWith(); }

    // Selects list entries by index, not by value. An index of -1 leaves a list with no selection,
    // which the no-selection test relies on.
    void setPage(int channel, int rate, int networkType, int powerSaving, const char* ssid)
    {
        conf().Channel->setCurrentIndex(channel);
        conf().TxRate->setCurrentIndex(rate);
        conf().NetworkType->setCurrentIndex(networkType);
        conf().CombConfPSMode->setCurrentIndex(powerSaving);
        conf().SetSSID->setText(QString::fromLatin1(ssid));
        // Clears the log after the controls are set, so setCalls() holds only the calls made by
        // applyStationConfig.
        sim_.clearCallLog();
    }
};

TEST_F(StationConfigTest, SendsThePageAndKeepsWhatTheAdapterAccepts)
{
    // Channel index 2 goes out as 3 and rate index 3 as 8. The SSID keeps its inner text but loses
    // its leading and trailing spaces.
    setPage(2, 3, 0, 1, "  Workshop ");

    form_.configuration.applyStationConfig();

    EXPECT_EQ(setCalls(), (std::vector<std::string>{"VBSetWLChannel(3)", "VBSetWLTxRateControl(8)",
                                                    "VBSetWLNetworkType(0)", "VBSetWLPSMode(-1)",
                                                    "VBSetWLSSID(\"Workshop\")", "VBSetWLRestartNIC()"}));
    const AdapterConfig& config = program_.state.gCurConfig;
    EXPECT_EQ(config.Channel, 3);
    EXPECT_EQ(config.TxRate, 8);
    EXPECT_EQ(config.NetworkType, 0);
    EXPECT_EQ(config.PSMode, 1);
    EXPECT_EQ(config.SSID.raw(), forms::fixedText("Workshop", 32));
    EXPECT_EQ(driverValue("RFChannel"), "3");
    EXPECT_EQ(driverValue("TxDataRate"), "8");
    EXPECT_EQ(driverValue("NetworkType"), "0");
    EXPECT_EQ(driverValue("PowerSaveMode"), "1");
    EXPECT_EQ(driverValue("SSID"), "Workshop");
    // The channel list follows the network type held before this run.
    EXPECT_FALSE(conf().Channel->isEnabled());
    // Only the driver key built with false is written; the key built with true must not exist
    // after a normal run.
    EXPECT_FALSE(hive_.keyExists(regpath::absolute(regpath::driverKeyRelative(true, kInstance))));
    EXPECT_EQ(portStatus(), 4);
}

TEST_F(StationConfigTest, AnyInAnyCaseSendsTheEmptySsid)
{
    // Each spelling, in any case and with spaces around it, must be taken as the word any and
    // turned into the empty SSID.
    for (const char* typed : {"any", "Any", " ANY  "}) {
        SCOPED_TRACE(typed);
        setPage(5, 4, 1, 0, typed);

        form_.configuration.applyStationConfig();

        // Entry 4 is the SSID call, after channel, rate, network type and power saving.
        EXPECT_EQ(setCalls()[4], "VBSetWLSSID(\"\")");
        EXPECT_EQ(program_.state.gCurConfig.SSID.trimmed(), "");
        EXPECT_EQ(driverValue("SSID"), "");
    }
}

TEST_F(StationConfigTest, RejectedValuesAreSkippedAndTheRestStillSent)
{
    setPage(0, 1, 1, 0, "Harbour");
    // Forcing -1 makes the simulated adapter reject these two calls while the others succeed.
    sim_.forceResult("VBSetWLChannel", -1);
    sim_.forceResult("VBSetWLSSID", -1);

    form_.configuration.applyStationConfig();

    // All six calls are still made, so a rejection does not stop the sequence.
    EXPECT_EQ(setCalls().size(), 6u);
    const AdapterConfig& config = program_.state.gCurConfig;
    // Channel index 0 would go out as 1, so 6 is the value held before the run, kept because the
    // adapter refused the new one. Neither refused value reaches the driver key.
    EXPECT_EQ(config.Channel, 6);
    EXPECT_EQ(config.SSID.trimmed(), "");
    // Rate index 1 goes out as 2 and is stored normally.
    EXPECT_EQ(config.TxRate, 2);
    EXPECT_EQ(driverValue("RFChannel"), "");
    EXPECT_EQ(driverValue("SSID"), "");
    EXPECT_EQ(driverValue("TxDataRate"), "2");
}

TEST_F(StationConfigTest, ListsWithoutASelectionSendTheirNoSelectionValues)
{
    // With every list at -1 no channel call is made at all, while the rate and network type are
    // sent as 0.
    setPage(-1, -1, -1, -1, "");

    form_.configuration.applyStationConfig();

    EXPECT_EQ(setCalls(), (std::vector<std::string>{"VBSetWLTxRateControl(0)", "VBSetWLNetworkType(0)",
                                                    "VBSetWLPSMode(-1)", "VBSetWLSSID(\"\")",
                                                    "VBSetWLRestartNIC()"}));
    EXPECT_EQ(program_.state.gCurConfig.TxRate, 15); // mask 0 is refused by the adapter
    EXPECT_EQ(program_.state.gCurConfig.PSMode, -1);
    EXPECT_EQ(driverValue("PowerSaveMode"), "-1");
}

TEST_F(StationConfigTest, ALongSsidIsCutToThirtyTwoCharactersBeforeItIsSent)
{
    // Forty characters, eight more than the 32 the SSID holds.
    const std::string ssid(40, 'n');
    setPage(5, 4, 1, 0, ssid.c_str());

    form_.configuration.applyStationConfig();

    EXPECT_EQ(setCalls()[4], "VBSetWLSSID(\"" + std::string(32, 'n') + "\")");
    EXPECT_EQ(program_.state.gCurConfig.SSID.raw(), std::string(32, 'n'));
    EXPECT_EQ(driverValue("SSID"), std::string(32, 'n'));
}

class StationConfigOnWindows9xTest : public PagesFixture {
protected:
    // Sets only windows9x; the other start options keep their defaults.
    void SetUp() override { startWith({.windows9x = true}); }
};

TEST_F(StationConfigOnWindows9xTest, EachStoredValueAlsoGetsItsNdiCopy)
{
    // Channel index 10 is sent and stored as 11, and rate index 4 as 15.
    conf().Channel->setCurrentIndex(10);
    conf().TxRate->setCurrentIndex(4);
    conf().NetworkType->setCurrentIndex(1);
    conf().CombConfPSMode->setCurrentIndex(0);
    conf().SetSSID->setText(QStringLiteral("LabNet"));

    form_.configuration.applyStationConfig();

    const std::pair<const char*, const char*> expected[] = {
        {"RFChannel", "11"}, {"TxDataRate", "15"}, {"NetworkType", "1"}, {"PowerSaveMode", "0"}, {"SSID", "LabNet"}};
    for (const auto& [name, text] : expected) {
        SCOPED_TRACE(name);
        // The true form of driverValue reads the key used in this mode, and each value there must
        // equal its NDI copy.
        EXPECT_EQ(driverValue(name, true), text);
        const auto copy = hive_.getValue(regpath::absolute(regpath::ndiCopySubkey(kInstance, name)), "");
        ASSERT_TRUE(copy.has_value());
        EXPECT_EQ(copy->data, text);
    }
    // The key read by the false form stays empty, so in this mode the values go only to the other
    // key.
    EXPECT_EQ(driverValue("RFChannel", false), "");
}

} // namespace
