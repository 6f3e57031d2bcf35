// The 802.1X group of the Security page: its switch as Restore Defaults turns
// it off, the stored profile name it selects, and, driven behind the hidden
// group, the whole login: prompt, login, tray icon, failure message and the
// naming prompt.

#include "core/link_info_page.h"
#include "core/registry_paths.h"
#include "pages/configuration_page.h"
#include "security/password_prompt.h"
#include "security/profile_dialog.h"
#include "security/profile_name_prompt.h"
#include "security/security_page.h"
#include "security/security_profile.h"
#include "tests/core/adapter_world.h"
#include "tests/core/form_fixture.h"
#include "tests/dot1x/modal_script.h"
#include "tests/dot1x/simulated_dot1x.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

// Tests the 802.1X controls of the Security page against one simulated adapter and one network
// with 802.1X credentials. The fixture links the simulated library into the program's folder and
// loads the same world into the adapter layer and into SimulatedDot1x. It starts the window and
// forwards every advance of the test clock to the simulated login, so timers and login answers
// move together. Modal dialogs run through script_, and login tests call the handlers and timer
// slots directly.
const std::string kWorld = R"({"adapters": [{"name": "TesselUSB0", "description": "Tessel R-510 IEEE 802.11b USB Adapter",
    "instance": "0007", "matchingDeviceId": "USB\\VID_0B3B&PID_1630", "mac": "00:0B:3B:4D:21:7A"}],
    "networks": [{"bssid": "00:0B:3B:10:00:01", "ssid": "Secure", "channel": 6, "signal": -50,
                  "dot1x": {"user": "anna", "password": "pw", "answerMs": 1000}}]})";

// The Configuration page's profile at start.
constexpr const char* kConfigurationProfile = "Default";

// The failure text is compared in full, punctuation included.
const QString kFailed = "Sorry, IEEE802.1x authentication failed! please contact system administrator.";

class SecurityGroup : public FormFixture {
protected:
    SecurityGroup()
    {
        // Each advance of the test clock advances the simulated 802.1X side by the same number of
        // milliseconds.
        clock_.onAdvance = [this](uint64_t ms) { dot1x_.advanceMs(static_cast<int64_t>(ms)); };
        // The program finds its 802.1X library in its own folder.
        std::filesystem::create_symlink(SimulatedDot1x::libraryPath(), folder_ / "libDot1xMD5.so");
        writeConfig(adapter_world::kConfig);
        loadWorld(kWorld);
        EXPECT_TRUE(dot1x_.loadWorld(kWorld));
        start();
        // Selects the adapter, so the pages act on it.
        window_.linkInfoPage->AdapterList->setCurrentRow(0);
        // Every modal dialog the group opens runs through script_'s queued callbacks.
        group().showModal = script_.show();
    }

    Security8021xHandlers& group() { return form_.security8021x; }
    SecurityPage& page() { return *window_.securityPage; }

    void storeProfiles(std::vector<SecProfile> profiles)
    {
        // Writes the profiles to the file, then keeps only element 0 in memory, so the code under
        // test has to load them itself.
        program_.state.gSecProfiles = std::move(profiles);
        ASSERT_TRUE(security::saveProfiles(program_, "SCProfile.dat"));
        program_.state.gSecProfiles.resize(1);
    }

    std::vector<QString> comboItems()
    {
        std::vector<QString> items;
        for (int i = 0; i < page().ComboProfileName->count(); ++i)
            items.push_back(page().ComboProfileName->itemText(i));
        return items;
    }

    SimulatedDot1x dot1x_;
    ModalScript script_;
};

TEST_F(SecurityGroup, SwitchTurnedOffDisablesTheGroupAndMarksThePageEdited)
{
    program_.state.gCurConfig.Ieee8021x = 1;
    ASSERT_TRUE(page().Check802->isChecked());
    // Unchecking disables every 802.1X control and enables submit, undo and apply, since the page
    // now counts as edited.
    page().Check802->setChecked(false);
    for (QWidget* control : std::initializer_list<QWidget*>{
             page().ComboProfileName, page().CmdProfile, page().optEAPMD5, page().textEAPLoginName,
             page().checkEAPPermitPW, page().optEAPWinPW, page().optEAPPromptPW, page().optEAPInputPW,
             page().textEAPInputPW})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_TRUE(window_.SubmitSecurity->isEnabled());
    EXPECT_TRUE(page().cmdSecUndo->isEnabled());
    EXPECT_TRUE(page().cmdSecApply->isEnabled());
    EXPECT_FALSE(page().Frame3->isVisible());
    EXPECT_FALSE(page().Check802->isVisible());
}

TEST_F(SecurityGroup, StoredProfileNameIsSelectedAndKeptAcrossTheProfileList)
{
    storeProfiles({SecProfile{}, {"lab", "Office", "MD5", "anna", -1, "2", ""}, {"lab", "Home", "MD5", "ben", 0, "3", "pw"}});
    // The lower-case "home" still selects "Home", because the stored name is matched without case.
    program_.state.gCurConfig.SecurityProfileName = "home";
    EXPECT_EQ(group().LoadSecProfile(), 1);
    const auto expectHomeShown = [this] {
        EXPECT_EQ(comboItems(), (std::vector<QString>{"(NULL)", "Office", "Home"}));
        EXPECT_EQ(page().ComboProfileName->currentText(), "Home");
        EXPECT_EQ(page().textEAPLoginName->text(), "ben");
        EXPECT_FALSE(page().checkEAPPermitPW->isChecked());
        EXPECT_TRUE(page().optEAPInputPW->isChecked());
        EXPECT_EQ(program_.state.gSecProfileIndex, 2);
        // gCurSecProfile copies the selected record but carries the unnamed name "(NULL)";
        // gSecProfileIndex points at the record.
        EXPECT_EQ(program_.state.gCurSecProfile, (SecProfile{"lab", "(NULL)", "MD5", "ben", 0, "3", "pw"}));
    };
    expectHomeShown();

    // The profile in use is selected in the list but can be neither edited nor deleted.
    script_.then<ProfileDlg>([](ProfileDlg& dialog) {
        EXPECT_EQ(dialog.ListProfile->currentItem()->text(), "Home");
        EXPECT_FALSE(dialog.CmdDelete->isEnabled());
        dialog.CancelButton->click();
    });
    // Opening and cancelling the profile list leaves the selection and fields as they were.
    page().CmdProfile->click();
    EXPECT_EQ(script_.opened, 1);
    expectHomeShown();
}

TEST_F(SecurityGroup, ApplyStoresTheSwitchAndTheSelectedProfileName)
{
    storeProfiles({SecProfile{}, {"lab", "Office", "MD5", "anna", -1, "2", ""}, {"lab", "Home", "MD5", "ben", 0, "3", "pw"}});
    program_.state.gCurConfig.SecurityProfileName = "home";
    window_.SSTab1->setCurrentWidget(window_.securityPage);
    ASSERT_EQ(group().LoadSecProfile(), 1);
    const auto stored = [this](const char* name) {
        return registry_.regRead(regpath::profileValue(kConfigurationProfile, name));
    };

    page().cmdSecApply->click();
    // Apply writes under the Configuration page's starting profile.
    EXPECT_EQ(stored("SecurityProfileName"), "Home");
    EXPECT_EQ(stored("Ieee8021x"), "1");

    // Restore Defaults clears the switch and disables the combo; applying afterwards stores 0.
    page().cmdSecRestore->click();
    EXPECT_FALSE(page().Check802->isChecked());
    EXPECT_FALSE(page().ComboProfileName->isEnabled());
    page().cmdSecApply->click();
    EXPECT_EQ(stored("Ieee8021x"), "0");
}

TEST_F(SecurityGroup, DropDownKeepsTheUnnamedEntryFirstOnly)
{
    page().ComboProfileName->addItems({"Office", "(NULL)"});
    // The drop-down moves "(NULL)" to the front, and a second drop-down changes nothing.
    group().ComboProfileName_DropDown();
    EXPECT_EQ(comboItems(), (std::vector<QString>{"(NULL)", "Office"}));
    group().ComboProfileName_DropDown();
    EXPECT_EQ(comboItems(), (std::vector<QString>{"(NULL)", "Office"}));
}

class GroupLogin : public SecurityGroup {
protected:
    // The working settings name the profile and turn 802.1X on; the silent start is over.
    void prepare(const std::string& source, const std::string& password)
    {
        // The SSID matches the simulated network. source becomes PasswordStatus: "2" brings up the
        // prompt, and "3" uses the stored password.
        storeProfiles({SecProfile{}, {"Secure", "Office", "MD5", "anna", -1, source, password}});
        ASSERT_EQ(security::loadProfiles(program_, "SCProfile.dat"), 1);
        program_.state.gCurConfig.Ieee8021x = 1;
        program_.state.gCurConfig.SecurityProfileName = "Office";
        program_.state.gnSilent8021x = 0;
        dot1x_.clearCallLog();
    }

    void runLoginTimer()
    {
        ASSERT_TRUE(window_.TimerOnlyForAuth8021x->isActive());
        // The login runs from the timer slot called directly, and the slot stops its own timer.
        group().TimerOnlyForAuth8021x_Timer();
        EXPECT_FALSE(window_.TimerOnlyForAuth8021x->isActive());
    }
};

TEST_F(GroupLogin, PromptedPasswordLogsOnAndTheUnnamedSettingsCanBeNamed)
{
    prepare("2", "");
    script_.then<frmPromptPW>([](frmPromptPW& prompt) {
        EXPECT_EQ(prompt.txtUserName->text(), "anna");
        prompt.txtPassword->setText("pw");
        prompt.cmdOK->click();
    });
    group().submit8021x();
    runLoginTimer();
    // Success sets gn8021xAuth to 0, turns the tray icon green and sends the credentials exactly
    // once.
    EXPECT_EQ(program_.state.gn8021xAuth, 0);
    EXPECT_EQ(tray_.colour(), TrayIcon::Colour::Green);
    EXPECT_EQ(dot1x_.count("VBAcContextConfigMd5Credentials(3, \"anna\""), 1);
    EXPECT_TRUE(dialogs_.shown.empty());

    // The wait timer offers the naming prompt once after the successful login.
    program_.state.gSecProfiles.push_back(program_.state.gCurSecProfile);
    program_.state.gSecProfiles.back().ProfileName = "(NULL)";
    script_.then<frmPromptProfileName>([](frmPromptProfileName& prompt) {
        prompt.TextProfileName->setText("Away");
        prompt.OKButton->click();
    });
    window_.TimerOnlyWaitFor8021xOver->start();
    group().TimerOnlyWaitFor8021xOver_Timer();
    EXPECT_FALSE(window_.TimerOnlyWaitFor8021xOver->isActive());
    EXPECT_EQ(page().ComboProfileName->currentText(), "Away");
    EXPECT_EQ(program_.state.gCurConfig.SecurityProfileName.trimmed(), "Away");
    // A second tick opens nothing new: the two prompts opened are the password prompt and the
    // naming prompt.
    group().TimerOnlyWaitFor8021xOver_Timer();
    EXPECT_EQ(script_.opened, 2);
}

TEST_F(GroupLogin, WrongPasswordShowsTheFailureMessage)
{
    prepare("3", "wrong");
    group().submit8021x();
    runLoginTimer();
    // A rejected stored password leaves gn8021xAuth at 4 and shows the failure message once.
    EXPECT_EQ(program_.state.gn8021xAuth, 4);
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0].text, kFailed);
    EXPECT_EQ(dialogs_.shown[0].title, forms::kProgramTitle);
    EXPECT_EQ(dialogs_.shown[0].icon, forms::MsgIcon::None);
    EXPECT_NE(tray_.colour(), TrayIcon::Colour::Green);
}

TEST_F(GroupLogin, PlaceholderIsNeverSentAndAnEarlierResultNotReused)
{
    // The page stores a placeholder for a prompted password; a later login
    // without a prompt must not send it, nor act on the earlier success.
    prepare("2", "The password is asked for at every login; not kept.");
    // An earlier success and a valid index are set beforehand. run8021xAuth(1) with status "2" but
    // no prompt makes no library call and sets gn8021xAuth to -1, so the wait timer offers
    // nothing.
    program_.state.gn8021xAuth = 0;
    program_.state.gSecProfileIndex = 1;
    group().run8021xAuth(1);
    EXPECT_TRUE(dot1x_.callLog().empty());
    EXPECT_EQ(program_.state.gn8021xAuth, -1);
    group().TimerOnlyWaitFor8021xOver_Timer();
    EXPECT_EQ(script_.opened, 0);
    EXPECT_TRUE(dialogs_.shown.empty());
}

} // namespace
