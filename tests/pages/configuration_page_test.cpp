/*
 * Tests the Configuration page: which edits enable Undo and Apply, and what Apply sends and stores
 * under the active profile and in the driver values. It also covers OK, Restore and Undo, and the
 * profile list's Create, Remove and selection. Profiles are made through the page's own Create
 * handler, so the registry holds the profile keys and ProfileLink values the page keeps. Tests
 * force adapter results, act, then read the registry and the shared program state. Loops that
 * reuse the world clear forced results, the call log and the profile list between cases so each
 * case starts alike.
 */
#include "tests/pages/pages_fixture.h"

#include "core/registry_probes.h"
#include "tests/support/keyboard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <functional>

namespace {

class ConfigurationPageTest : public PagesFixture {
protected:
    void SetUp() override { startWith(); }

    // Create as start-up runs it: the Create button stays as it was for "Default".
    void create(const char* name)
    {
        conf().Profilename->setEditText(QString::fromLatin1(name));
        form_.configuration.cmdConfCreate_Click();
    }

    std::string ownValue(const std::string& name) { return registry_.regRead(regpath::ownValue(name)); }
    std::string profileValue(const std::string& profile, const char* name)
    {
        return registry_.regRead(regpath::profileValue(profile, name));
    }
    std::vector<std::string> listedNames()
    {
        // Reads ProfileLink 1 to 5 and keeps the non-empty names in order, so a gap is not seen
        // here; removal tests check ProfileLink 4 on its own.
        std::vector<std::string> names;
        for (int n = 1; n <= 5; ++n) {
            if (const std::string name = ownValue(regpath::profileLinkName(n)); !name.empty())
                names.push_back(name);
        }
        return names;
    }
    bool profileKeyExists(const std::string& profile)
    {
        // True when the profile has a key in the hive, whether or not the list names it.
        return hive_.keyExists(regpath::absolute(regpath::profileKeyRelative(profile)));
    }

    void quietButtons()
    {
        // Turning both buttons off means the next edit must enable them itself.
        conf().cmdConfUndo->setEnabled(false);
        conf().cmdConfApply->setEnabled(false);
    }
};

TEST_F(ConfigurationPageTest, EveryEditEnablesUndoAndApply)
{
    const std::pair<const char*, std::function<void()>> edits[] = {
        {"network type", [&] { conf().NetworkType->setCurrentIndex(0); }},
        {"SSID", [&] { conf().SetSSID->setText(QStringLiteral("Harbour")); }},
        {"rate", [&] { conf().TxRate->setCurrentIndex(1); }},
        {"channel", [&] { conf().Channel->setCurrentIndex(2); }},
        {"power saving", [&] { conf().CombConfPSMode->setCurrentIndex(1); }},
    };
    for (const auto& [what, edit] : edits) {
        SCOPED_TRACE(what);
        quietButtons();
        edit();
        EXPECT_TRUE(conf().cmdConfUndo->isEnabled());
        EXPECT_TRUE(conf().cmdConfApply->isEnabled());
    }

    // Network type index 1 disables the Channel box and index 0 enables it again.
    conf().NetworkType->setCurrentIndex(1);
    EXPECT_FALSE(conf().Channel->isEnabled());
    conf().NetworkType->setCurrentIndex(0);
    EXPECT_TRUE(conf().Channel->isEnabled());
}

TEST_F(ConfigurationPageTest, ApplyKeepsEachValueTheAdapterAccepts)
{
    struct Case {
        const char* call;
        int32_t result;
        const char* profileName; // value under the profile
        const char* driverName;
        const char* applied;  // what the page asked for
        const char* previous; // what the profile held before
    };
    // All five edits go out, and one call is forced per case. Results 0, 5 and 7 are taken, and 1,
    // 2 and -1 are rejected, for the calls they are forced on. A taken value is stored as applied:
    // channel index 2 as 3, TxRate index 1 as 2. A rejected one keeps the gCurConfig value the
    // loop resets. For example, channel answering 1 stores 6 in both the profile and the driver
    // value.
    const Case cases[] = {
        {"VBSetWLChannel", 0, "Channel", "RFChannel", "3", "6"},
        {"VBSetWLChannel", 1, "Channel", "RFChannel", "6", "6"},
        {"VBSetWLTxRateControl", 7, "TxRate", "TxDataRate", "2", "15"},
        {"VBSetWLTxRateControl", -1, "TxRate", "TxDataRate", "15", "15"},
        {"VBSetWLNetworkType", 5, "NetworkType", "NetworkType", "0", "1"},
        {"VBSetWLNetworkType", -1, "NetworkType", "NetworkType", "1", "1"},
        {"VBSetWLPSMode", 0, "PSMode", "PowerSaveMode", "1", "0"},
        {"VBSetWLPSMode", -1, "PSMode", "PowerSaveMode", "0", "0"},
        {"VBSetWLSSID", 0, "SSID", "SSID", "Harbour", "Office"},
        {"VBSetWLSSID", 2, "SSID", "SSID", "Office", "Office"},
    };
    program_.state.gCurConfig.SSID = "Office";
    // Default exists before the loop, and it is the profile Apply stores into.
    create("Default");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " answers " + std::to_string(c.result));
        AdapterConfig& config = program_.state.gCurConfig;
        config.Channel = 6;
        config.TxRate = 15;
        config.NetworkType = 1;
        config.PSMode = 0;
        config.SSID = "Office";
        registry_.regWriteString(regpath::driverValue(false, kInstance, c.driverName), c.previous);
        // Apply is off after each case, and clicking a disabled button does nothing. Clearing the
        // SSID first makes "Harbour" a change even when the box already holds it, so the edits
        // turn Apply back on.
        conf().SetSSID->clear();
        conf().Channel->setCurrentIndex(2);
        conf().TxRate->setCurrentIndex(1);
        conf().NetworkType->setCurrentIndex(0);
        conf().CombConfPSMode->setCurrentIndex(1);
        conf().SetSSID->setText(QStringLiteral("Harbour"));
        sim_.forceResult(c.call, c.result);

        conf().cmdConfApply->click();

        EXPECT_EQ(profileValue("Default", c.profileName), c.applied);
        EXPECT_EQ(driverValue(c.driverName), c.applied);
        EXPECT_FALSE(conf().cmdConfApply->isEnabled());
        EXPECT_FALSE(conf().cmdConfUndo->isEnabled());
        // Every Apply ends with a restart, whether the forced call was taken or not.
        EXPECT_EQ(setCalls().back(), "VBSetWLRestartNIC()");
        // Clearing the forced result lets the next case's call answer normally, so only that
        // case's own call is forced.
        sim_.clearForcedResults();
        sim_.clearCallLog();
    }
}

TEST_F(ConfigurationPageTest, ApplyStoresUnderTheActiveProfileAndShowsIt)
{
    // Home, made last, is the active profile. Apply stores there rather than under the typed
    // Elsewhere, which gets no key, and the box goes back to Home at index 1.
    create("Default");
    create("Home");
    conf().Profilename->setEditText(QStringLiteral("Elsewhere"));
    conf().SetSSID->setText(QStringLiteral("Garage"));
    conf().NetworkType->setCurrentIndex(0);

    conf().cmdConfApply->click();

    EXPECT_EQ(profileValue("Home", "SSID"), "Garage");
    EXPECT_EQ(profileValue("Home", "NetworkType"), "0");
    EXPECT_EQ(profileValue("Default", "SSID"), "");
    EXPECT_FALSE(profileKeyExists("Elsewhere"));
    EXPECT_EQ(conf().Profilename->currentText(), "Home");
    EXPECT_EQ(conf().Profilename->currentIndex(), 1);
    EXPECT_EQ(conf().SetSSID->text(), "Garage");
    EXPECT_EQ(portStatus(), 4) << "a new ad-hoc network starts its own cell";
}

TEST_F(ConfigurationPageTest, OkRunsThePendingApply)
{
    create("Default");
    window_.show();
    conf().NetworkType->setCurrentIndex(1);
    conf().SetSSID->setText(QStringLiteral("Morvane-Office"));

    // OK runs the pending Apply before it closes. The SSID lands in Default, the window hides, and
    // network type 1 gives port status 3, where index 0 gave 4 above.
    window_.Submit->click();

    EXPECT_EQ(profileValue("Default", "SSID"), "Morvane-Office");
    EXPECT_EQ(portStatus(), 3);
    EXPECT_FALSE(window_.isVisible());
}

TEST_F(ConfigurationPageTest, RestoreShowsTheDefaultsAndUndoReloadsTheActiveProfile)
{
    create("Default");
    registry_.regWriteString(regpath::profileValue("Default", "SSID"), "Harbour");
    registry_.regWriteDword(regpath::profileValue("Default", "NetworkType"), 0);
    registry_.regWriteDword(regpath::profileValue("Default", "Channel"), 3);
    registry_.regWriteDword(regpath::profileValue("Default", "TxRate"), 2);
    registry_.regWriteDword(regpath::profileValue("Default", "PSMode"), 1);
    // Index 1 of SSTab1 is the Configuration page; quietButtons then lets Restore's enabling be
    // seen.
    window_.SSTab1->setCurrentIndex(1);
    quietButtons();

    conf().cmdConfRestore->click();

    // Restore shows defaults on the page only. Network type 1 disables Channel, nothing is sent,
    // and the profile still holds Harbour.
    EXPECT_EQ(conf().SetSSID->text(), "Any");
    EXPECT_EQ(conf().NetworkType->currentIndex(), 1);
    EXPECT_EQ(conf().TxRate->currentIndex(), 4);
    EXPECT_EQ(conf().Channel->currentIndex(), 5);
    EXPECT_FALSE(conf().Channel->isEnabled());
    EXPECT_EQ(conf().CombConfPSMode->currentIndex(), 0);
    EXPECT_TRUE(conf().cmdConfUndo->isEnabled());
    EXPECT_TRUE(conf().cmdConfApply->isEnabled());
    EXPECT_TRUE(setCalls().empty());
    EXPECT_EQ(profileValue("Default", "SSID"), "Harbour");

    // Undo reloads Default as written above: channel 3 shows at index 2, TxRate 2 at index 1, and
    // network type 0 enables Channel again.
    conf().cmdConfUndo->click();

    EXPECT_EQ(conf().SetSSID->text(), "Harbour");
    EXPECT_EQ(conf().NetworkType->currentIndex(), 0);
    EXPECT_EQ(conf().TxRate->currentIndex(), 1);
    EXPECT_EQ(conf().Channel->currentIndex(), 2);
    EXPECT_TRUE(conf().Channel->isEnabled());
    EXPECT_EQ(conf().CombConfPSMode->currentIndex(), 1);
    EXPECT_FALSE(conf().cmdConfUndo->isEnabled());
    EXPECT_FALSE(conf().cmdConfApply->isEnabled());
    EXPECT_TRUE(setCalls().empty());
}

TEST_F(ConfigurationPageTest, RemoveDeletesTheProfileAndRenumbersTheList)
{
    struct Case {
        const char* name;
        int remove;      // position in the box
        int activeFirst; // the profile made active before the removal
        std::vector<std::string> listed;
        const char* defaultLink;
        const char* shown;
    };
    // Four profiles are made, and DefaultProfileLink names the active one. In each case the three
    // that remain are renumbered from ProfileLink 1, and ProfileLink 4 is emptied. The count
    // becomes " 3" with its leading space, and the default link points at 1, so the box shows
    // Default even after the active profile is removed.
    const Case cases[] = {
        {"middle", 1, 4, {"Default", "Lab", "Car"}, "1", "Default"},
        {"last", 3, 1, {"Default", "Home", "Lab"}, "1", "Default"},
        {"active", 2, 3, {"Default", "Home", "Car"}, "1", "Default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"Default", "Home", "Lab", "Car"})
            create(name);
        registry_.regWriteString(regpath::ownValue("DefaultProfileLink"), std::to_string(c.activeFirst));
        // The name is read before the click because removal changes the box's items.
        const std::string removed = conf().Profilename->itemText(c.remove).toStdString();
        conf().Profilename->setCurrentIndex(c.remove);

        conf().cmdConfRemove->click();

        EXPECT_FALSE(profileKeyExists(removed));
        EXPECT_EQ(listedNames(), c.listed);
        EXPECT_EQ(ownValue("ProfileLink 4"), "");
        EXPECT_EQ(ownValue("ProfileLinkNumber"), " 3");
        EXPECT_EQ(ownValue("DefaultProfileLink"), c.defaultLink);
        EXPECT_EQ(program_.state.gProfileLinkNumber, 3);
        EXPECT_EQ(conf().Profilename->count(), 3);
        EXPECT_EQ(conf().Profilename->currentText(), c.shown);
        for (const std::string& name : c.listed)
            EXPECT_TRUE(profileKeyExists(name)) << name;

        // Clean-up for the next case removes the keys, the link values and the program's link
        // count. The box is cleared with its signals blocked, so clearing runs none of the page's
        // handlers.
        for (const std::string& name : c.listed)
            regDeleteKeyTree(registry_.keys(), registry::kLocalMachine, regpath::profileKeyRelative(name));
        for (int n = 1; n <= 4; ++n)
            registry_.regDelete(regpath::ownValue(regpath::profileLinkName(n)));
        const QSignalBlocker quiet(conf().Profilename);
        conf().Profilename->clear();
        program_.state.gProfileLinkNumber = 0;
    }
}

TEST_F(ConfigurationPageTest, RemovingTheOnlyProfileLeavesNoActiveProfileForApply)
{
    create("Home");
    create("Lab");
    conf().Profilename->setCurrentIndex(1);
    // Removing Lab leaves Home shown; removing Home then empties the list, leaving only Create
    // enabled of the three buttons.
    conf().cmdConfRemove->click();
    ASSERT_EQ(conf().Profilename->currentText(), "Home");
    conf().cmdConfRemove->click();

    EXPECT_EQ(ownValue("ProfileLinkNumber"), " 0");
    EXPECT_EQ(ownValue("DefaultProfileLink"), "0");
    EXPECT_EQ(conf().Profilename->count(), 0);
    EXPECT_EQ(conf().Profilename->currentIndex(), -1);
    EXPECT_FALSE(conf().cmdConfRemove->isEnabled());
    EXPECT_FALSE(conf().CmdConfActivate->isEnabled());
    EXPECT_TRUE(conf().cmdConfCreate->isEnabled());

    // A stored default beyond the list names nothing to select.
    registry_.regWriteString(regpath::ownValue("DefaultProfileLink"), "2");
    conf().SetSSID->setText(QStringLiteral("Harbour"));
    // Apply still programs the driver with no profile to select, and does not make a key for Home
    // again.
    conf().cmdConfApply->click();

    EXPECT_EQ(conf().Profilename->currentIndex(), -1);
    EXPECT_EQ(conf().Profilename->currentText(), "");
    EXPECT_EQ(driverValue("SSID"), "Harbour");
    EXPECT_FALSE(profileKeyExists("Home"));

    // A typed name single-byte text cannot hold names no key either.
    conf().Profilename->setEditText(QStringLiteral("\u6771\u4eac"));
    conf().SetSSID->setText(QStringLiteral("Workshop"));
    conf().cmdConfApply->click();

    EXPECT_EQ(driverValue("SSID"), "Workshop");
    // No subkey at all under Profile shows that the typed name made no key in any form.
    EXPECT_TRUE(hive_.subkeys(regpath::absolute(std::string(regpath::kOwnKeyRelative) + "\\Profile")).empty());
}

TEST_F(ConfigurationPageTest, RemoveActsOnTheNameTypedNotOnTheSelectionUnderIt)
{
    create("Default");
    create("Home");
    create("Lab");
    // The selection and the typed text disagree on purpose: Home is selected while Lab is typed.
    conf().Profilename->setCurrentIndex(1);
    conf().Profilename->setEditText(QStringLiteral("Lab"));

    conf().cmdConfRemove->click();

    EXPECT_FALSE(profileKeyExists("Lab"));
    EXPECT_TRUE(profileKeyExists("Home"));
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"Default", "Home"}));
}

TEST_F(ConfigurationPageTest, TheSsidBoxTakesThirtyTwoCharacters)
{
    // Of 40 characters typed as key events, the box keeps 32.
    keyboard::type(*conf().SetSSID, QString(40, u'n'));
    EXPECT_EQ(conf().SetSSID->text().size(), 32);
}

TEST_F(ConfigurationPageTest, EnterKeepsTheTypedNameAndAPickOfTheSelectedEntryLoadsItAgain)
{
    create("Default");
    create("Home");
    QComboBox& box = *conf().Profilename;
    box.setCurrentIndex(0);
    box.setEditText(QString());

    // "home" differs in case from the listed Home. After Enter the text stays as typed and the
    // selection stays at 0.
    keyboard::type(*box.lineEdit(), QStringLiteral("home"));
    keyboard::press(*box.lineEdit(), Qt::Key_Return);

    EXPECT_EQ(box.currentText(), "home");
    EXPECT_EQ(box.currentIndex(), 0);

    box.setCurrentIndex(1);
    // Pending events run before the registry write, so whatever this selection loads has run
    // already, and only the later pick can show Harbour.
    QApplication::processEvents();
    registry_.regWriteString(regpath::profileValue("Home", "SSID"), "Harbour");
    box.showPopup();
    QAbstractItemView& view = *box.view();
    // Presses and releases the mouse on the centre of item 1 in the open popup, as a user picking
    // the entry that is already selected.
    const QPoint at = view.visualRect(view.model()->index(1, 0)).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, view.viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, view.viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &press);
    QApplication::sendEvent(view.viewport(), &release);

    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_EQ(conf().SetSSID->text(), "Harbour");
}

TEST_F(ConfigurationPageTest, AStoredValueNoListHoldsNeverStopsApplyPartWay)
{
    create("Default");
    create("Home");
    // Default is selected, but Apply stores under Home, the active profile, and selects it again.
    conf().Profilename->setCurrentIndex(0);
    // The box does not list power-saving value 7. With power saving rejected, Apply keeps that 7
    // and stores it under Home, and still finishes: the SSID is shown and both buttons go off.
    program_.state.gCurConfig.PSMode = 7;
    sim_.forceResult("VBSetWLPSMode", -1);
    conf().SetSSID->setText(QStringLiteral("Harbour"));

    conf().cmdConfApply->click();

    EXPECT_EQ(profileValue("Home", "PSMode"), "7");
    EXPECT_EQ(conf().Profilename->currentIndex(), 1);
    EXPECT_EQ(conf().SetSSID->text(), "Harbour");
    EXPECT_FALSE(conf().cmdConfApply->isEnabled());
    EXPECT_FALSE(conf().cmdConfUndo->isEnabled());
}

} // namespace
