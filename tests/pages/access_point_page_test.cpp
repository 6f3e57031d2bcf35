/*
 * Drives the access-point page through the PagesFixture world as a user would: each test opens the
 * page as a switch into access-point mode leaves it, edits controls, and clicks Apply, Restore or
 * Undo. It then checks the simulated adapter's call log, the driver values and NDI copies in the
 * registry, the program's current config, and whether Apply and Undo are enabled. startIn must
 * finish, and clear the call log, before a test acts, so that only the test's own calls are
 * checked.
 */
#include "tests/pages/pages_fixture.h"

#include "core/mode_layout.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>

#include <functional>

namespace {

constexpr int kAccessPointTab = 2;

// The access-point page as a switch into access-point mode leaves it, shown.
class AccessPointPageTest : public PagesFixture {
protected:
    void SetUp() override { startIn(); }

    // Replays a mode switch in order: the mode flag, the layout for that mode, the page loaded
    // from the mode settings, then the tab. The call log is cleared last so these loading calls
    // never reach a test's expectations. Subclasses pass options to add the Windows 9x world.
    void startIn(WorldOptions options = {.accessPointFirmware = true})
    {
        startWith(options);
        program_.state.gStateFlags(kFlagOperatingMode) = 1;
        showModeLayout(window_, true);
        form_.accessPoint.applyModeSettings();
        window_.SSTab1->setCurrentIndex(kAccessPointTab);
        sim_.clearCallLog();
    }

    // Apply and Undo are checked together: edited needs both on and clean needs both off, so one
    // button out of step fails either check.
    bool edited() { return ap().cmdAPConfApply->isEnabled() && ap().cmdAPConfUndo->isEnabled(); }
    bool clean() { return !ap().cmdAPConfApply->isEnabled() && !ap().cmdAPConfUndo->isEnabled(); }

    // A page with a value changed in every control.
    void editEveryControl()
    {
        // The padded SSID shows Apply's trimming, since the adapter and registry both get "Quay".
        // Clearing 2M and 11M leaves 1M and 5.5M, which go out as basic-rate mask 5. Channel index
        // 2 goes out as 3, and authentication index 0 as 1.
        ap().AP_SetSSID->setText(QStringLiteral("  Quay  "));
        ap().HideSSID->setChecked(true);
        ap().AP_TxRate2M->setChecked(false);
        ap().AP_TxRate11M->setChecked(false);
        ap().AP_CHANNEL->setCurrentIndex(2);
        ap().AP_TxPowerLevel->setCurrentIndex(1);
        ap().AP_AuthMode->setCurrentIndex(0);
        ap().AP_SetFragment->setValue(1000);
        ap().AP_SetRTS_CTS->setValue(0);
    }

    AccessPointPage& ap() { return *window_.accessPointPage; }
};

TEST_F(AccessPointPageTest, ApplyProgramsTheAdapterWithoutARestartAndStoresWhatItAccepts)
{
    ASSERT_TRUE(clean());
    editEveryControl();
    ASSERT_TRUE(edited());

    ap().cmdAPConfApply->click();

    // The list is compared exactly, so it also fixes the order Apply sends in and shows that no
    // VBSetWLRestartNIC call follows.
    EXPECT_EQ(setCalls(), (std::vector<std::string>{
                              "VBSetWLChannel(3)", "VBSetWLBasicRate(5)", "VBSetWLAPTxPowerLevel(1)",
                              "VBSetWLAPHideSSIDState(1)", "VBSetWLAPSSID(\"Quay\")", "VBSetWLAuthenticationMode(1)",
                              "VBSetWLFragmentationThreshold(1000)", "VBSetWLRTSCTSThreshold(0)"}));
    // The hide-SSID box is stored as AP_ENHSECURITY; each other value is stored under its own
    // name.
    const std::pair<const char*, const char*> stored[] = {
        {"AP_RFChannel", "3"},      {"AP_BasicRate", "5"},           {"AP_TxPowerLevel", "1"},
        {"AP_ENHSECURITY", "1"},    {"AP_SSID", "Quay"},             {"AP_AuthentMode", "1"},
        {"AP_FragmentThreshold", "1000"}, {"AP_RTSCTSThreshold", "0"},
    };
    for (const auto& [name, text] : stored)
        EXPECT_EQ(driverValue(name), text) << name;
    const AdapterConfig& config = program_.state.gCurConfig;
    EXPECT_EQ(config.AP_Channel, 3);
    EXPECT_EQ(config.AP_BasicRate, 5);
    EXPECT_EQ(config.AP_SSID.trimmed(), "Quay");
    EXPECT_EQ(config.AP_RTSCTSThreshold, 0);
    EXPECT_TRUE(clean());
    EXPECT_TRUE(registry_.regRead(regpath::securityValue("AP_KeyLength")).empty()) << "nothing under the own key";
}

TEST_F(AccessPointPageTest, ApplySkipsEachValueTheAdapterRejects)
{
    struct Case {
        const char* call;
        int32_t result;
        const char* value;
        const char* storedAfter; // the driver value after Apply; it was empty before
    };
    // Each call has its own rule. Channel, Tx power and authentication are not stored on a result
    // of 1. Basic rate and fragmentation are stored on 1 and 2 but not on -1. AP_ENHSECURITY is
    // stored as 1 even when its call gives -1.
    const Case cases[] = {
        {"VBSetWLChannel", 1, "AP_RFChannel", ""},
        {"VBSetWLBasicRate", -1, "AP_BasicRate", ""},
        {"VBSetWLBasicRate", 1, "AP_BasicRate", "5"},
        {"VBSetWLAPTxPowerLevel", 1, "AP_TxPowerLevel", ""},
        {"VBSetWLAPHideSSIDState", -1, "AP_ENHSECURITY", "1"},
        {"VBSetWLAPSSID", -1, "AP_SSID", ""},
        {"VBSetWLAuthenticationMode", 1, "AP_AuthentMode", ""},
        {"VBSetWLFragmentationThreshold", -1, "AP_FragmentThreshold", ""},
        {"VBSetWLFragmentationThreshold", 2, "AP_FragmentThreshold", "1000"},
        {"VBSetWLRTSCTSThreshold", -1, "AP_RTSCTSThreshold", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " gives " + std::to_string(c.result));
        // Restore followed by the edits gives every case the same page and turns Apply back on
        // after the previous case's Apply.
        ap().cmdAPConfRestore->click();
        editEveryControl();
        // With the value deleted first, an empty read afterwards shows that Apply did not write
        // it.
        registry_.regDelete(regpath::driverValue(false, kInstance, c.value));
        sim_.forceResult(c.call, c.result);

        ap().cmdAPConfApply->click();

        EXPECT_EQ(driverValue(c.value), c.storedAfter);
        // Channel is stored in every case but its own, so one rejected value does not keep the
        // others from being stored.
        EXPECT_EQ(driverValue("AP_RFChannel").empty(), std::string(c.value) == "AP_RFChannel")
            << "the other values are still stored";
    }
}

TEST_F(AccessPointPageTest, BlankSsidRunsAsWirelessAndIsStoredEmpty)
{
    // A blank SSID is sent to the adapter as "Wireless" but is stored empty in both the driver
    // value and the config.
    ap().AP_SetSSID->setText(QStringLiteral("   "));
    for (QCheckBox* rate : {ap().AP_TxRate1M, ap().AP_TxRate2M, ap().AP_TxRate55M, ap().AP_TxRate11M})
        rate->setChecked(false);
    // With every rate box cleared the mask sent is 0, and the forced result 0 lets it be stored as
    // "0".
    sim_.forceResult("VBSetWLBasicRate", 0);

    ap().cmdAPConfApply->click();

    const std::vector<std::string> calls = setCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "VBSetWLAPSSID(\"Wireless\")"), calls.end());
    EXPECT_EQ(driverValue("AP_SSID"), "");
    EXPECT_EQ(program_.state.gCurConfig.AP_SSID.trimmed(), "");
    EXPECT_EQ(driverValue("AP_BasicRate"), "0") << "mask 0, accepted";
}

TEST_F(AccessPointPageTest, RestoreSetsTheDefaultsOnThePageOnly)
{
    editEveryControl();
    // setValue from code leaves the label alone, so the label is set by hand here; otherwise
    // Restore's change back to 2305 could not be seen.
    ap().AP_lblFragment->setText(QStringLiteral("1000"));
    ap().cmdAPConfApply->click();
    // Moved as a user moves them, the titles lose their "(Disabled)".
    ap().AP_SetFragment->triggerAction(QAbstractSlider::SliderPageStepAdd);
    ap().AP_SetRTS_CTS->triggerAction(QAbstractSlider::SliderPageStepAdd);
    ASSERT_EQ(ap().AP_lblCTSRTSTitle->text(), "RTS/CTS Threshold ");
    ASSERT_EQ(ap().AP_lblFragmentTitle->text(), "Fragmentation Threshold ");
    sim_.clearCallLog();

    ap().cmdAPConfRestore->click();

    // Restore puts defaults on the page only: every rate checked, channel index 5, and both
    // thresholds at 2305 with "(Disabled)" titles. Nothing is sent, the stored SSID stays "Quay",
    // and the page is left edited.
    EXPECT_EQ(ap().AP_SetSSID->text(), "");
    EXPECT_FALSE(ap().HideSSID->isChecked());
    for (QCheckBox* rate : {ap().AP_TxRate1M, ap().AP_TxRate2M, ap().AP_TxRate55M, ap().AP_TxRate11M})
        EXPECT_TRUE(rate->isChecked());
    EXPECT_EQ(ap().AP_CHANNEL->currentIndex(), 5);
    EXPECT_EQ(ap().AP_TxPowerLevel->currentIndex(), 0);
    EXPECT_EQ(ap().AP_AuthMode->currentText(), "Auto");
    EXPECT_EQ(ap().AP_SetFragment->value(), 2305);
    EXPECT_EQ(ap().AP_SetRTS_CTS->value(), 2305);
    EXPECT_EQ(ap().AP_lblFragment->text(), "2305");
    EXPECT_EQ(ap().AP_lblRTS_CTS->text(), "2305");
    EXPECT_EQ(ap().AP_lblCTSRTSTitle->text(), "RTS/CTS Threshold (Disabled)");
    EXPECT_EQ(ap().AP_lblFragmentTitle->text(), "Fragmentation Threshold (Disabled)");
    EXPECT_TRUE(edited());
    EXPECT_TRUE(sim_.callLog().empty());
    EXPECT_EQ(driverValue("AP_SSID"), "Quay");
}

TEST_F(AccessPointPageTest, UndoShowsTheAppliedSettingsAgain)
{
    editEveryControl();
    ap().cmdAPConfApply->click();
    // Restore first puts different values on every control, so each value Undo brings back is a
    // real change.
    ap().cmdAPConfRestore->click();
    ASSERT_TRUE(edited());
    sim_.clearCallLog();

    ap().cmdAPConfUndo->click();

    EXPECT_EQ(ap().AP_SetSSID->text(), "Quay");
    EXPECT_TRUE(ap().HideSSID->isChecked());
    EXPECT_FALSE(ap().AP_TxRate2M->isChecked());
    EXPECT_TRUE(ap().AP_TxRate55M->isChecked());
    EXPECT_EQ(ap().AP_CHANNEL->currentIndex(), 2);
    EXPECT_EQ(ap().AP_TxPowerLevel->currentIndex(), 1);
    EXPECT_EQ(ap().AP_AuthMode->currentIndex(), 0);
    EXPECT_EQ(ap().AP_SetFragment->value(), 1000);
    EXPECT_EQ(ap().AP_SetRTS_CTS->value(), 0);
    EXPECT_EQ(ap().AP_lblRTS_CTS->text(), "0");
    EXPECT_TRUE(clean());
    // Undo only shows again what Apply stored; it sends nothing to the adapter.
    EXPECT_TRUE(setCalls().empty());
}

TEST_F(AccessPointPageTest, EveryChangeMarksThePageEdited)
{
    const std::pair<const char*, std::function<void(AccessPointPage&)>> changes[] = {
        {"SSID typed", [](AccessPointPage& p) { p.AP_SetSSID->setText(QStringLiteral("Quay")); }},
        {"hide SSID", [](AccessPointPage& p) { p.HideSSID->click(); }},
        {"1M", [](AccessPointPage& p) { p.AP_TxRate1M->click(); }},
        {"2M", [](AccessPointPage& p) { p.AP_TxRate2M->click(); }},
        {"5.5M", [](AccessPointPage& p) { p.AP_TxRate55M->click(); }},
        {"11M", [](AccessPointPage& p) { p.AP_TxRate11M->click(); }},
        {"channel", [](AccessPointPage& p) { p.AP_CHANNEL->setCurrentIndex(0); }},
        {"power", [](AccessPointPage& p) { p.AP_TxPowerLevel->setCurrentIndex(3); }},
        {"authentication", [](AccessPointPage& p) { p.AP_AuthMode->setCurrentIndex(1); }},
        {"fragmentation slider",
         [](AccessPointPage& p) { p.AP_SetFragment->triggerAction(QAbstractSlider::SliderPageStepSub); }},
        {"RTS/CTS slider",
         [](AccessPointPage& p) { p.AP_SetRTS_CTS->triggerAction(QAbstractSlider::SliderSingleStepSub); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        // Undo before each change makes the page clean, so each change is judged on its own.
        ap().cmdAPConfUndo->click();
        ASSERT_TRUE(clean());
        change(ap());
        EXPECT_TRUE(edited());
    }
}

TEST_F(AccessPointPageTest, ScrollingShowsTheThresholdAndWhetherItIsOff)
{
    // A page step is 230, so one step down from 2305 shows 2075 and the title loses "(Disabled)".
    ap().AP_SetRTS_CTS->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(ap().AP_lblRTS_CTS->text(), "2075");
    EXPECT_EQ(ap().AP_lblCTSRTSTitle->text(), "RTS/CTS Threshold ");

    ap().AP_SetRTS_CTS->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(ap().AP_lblRTS_CTS->text(), "2305");
    EXPECT_EQ(ap().AP_lblCTSRTSTitle->text(), "RTS/CTS Threshold (Disabled)");

    ap().AP_SetFragment->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(ap().AP_lblFragment->text(), "256");
    EXPECT_EQ(ap().AP_lblFragmentTitle->text(), "Fragmentation Threshold ");

    ap().cmdAPConfUndo->click();
    // The slider is already at its maximum, so moving it there changes no value and the page stays
    // clean.
    ap().AP_SetFragment->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_TRUE(clean()) << "a key at the end of the range changes nothing";
    ap().AP_SetFragment->setValue(300);
    EXPECT_TRUE(clean()) << "a value set from code is no scroll";
    EXPECT_EQ(ap().AP_lblFragment->text(), "2305");
}

class AccessPointOnWindows9xTest : public AccessPointPageTest {
protected:
    void SetUp() override { startIn({.accessPointFirmware = true, .windows9x = true}); }
};

TEST_F(AccessPointOnWindows9xTest, EachValueButTheHiddenSsidGetsAnNdiCopy)
{
    ap().AP_SetSSID->setText(QStringLiteral("Quay"));

    ap().cmdAPConfApply->click();

    // Returns the value kept in the NDI copy subkey for a name, or an empty optional when no copy
    // was written.
    const auto ndiCopy = [&](const char* name) {
        return hive_.getValue(regpath::absolute(regpath::ndiCopySubkey(kInstance, name)), "");
    };
    EXPECT_EQ(driverValue("AP_SSID", true), "Quay");
    ASSERT_TRUE(ndiCopy("AP_SSID").has_value());
    EXPECT_EQ(ndiCopy("AP_SSID")->data, "Quay");
    // RTS/CTS was never edited here yet is copied as 2305, so Apply writes values that were not
    // changed.
    ASSERT_TRUE(ndiCopy("AP_RTSCTSThreshold").has_value());
    EXPECT_EQ(ndiCopy("AP_RTSCTSThreshold")->data, "2305");
    EXPECT_EQ(driverValue("AP_ENHSECURITY", true), "0");
    EXPECT_FALSE(ndiCopy("AP_ENHSECURITY").has_value());
    EXPECT_EQ(driverValue("AP_SSID", false), "");
}

} // namespace
