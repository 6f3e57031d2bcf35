// The security-profile dialogs: the list and its buttons, the add and edit
// checks with their messages, the password options, and what OK and Cancel
// leave in memory and in SCProfile.dat.

#include "security/add_profile_dialog.h"
#include "security/profile_dialog.h"
#include "security/security_profile.h"
#include "tests/core/program_fixture.h"
#include "tests/dot1x/modal_script.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Builds a profile as stored for SSID "lab" with MD5. The other tests show that the fifth field is
// -1 while "permit password" is checked and 0 when it is cleared. The source is "2" for prompt and
// "3" for a stored password.
SecProfile stored(std::string name, std::string login, std::string source = "2", std::string password = "")
{
    return {"lab", std::move(name), "MD5", std::move(login), -1, std::move(source), std::move(password)};
}

// Row texts in list order, for comparing a whole list in one check.
std::vector<QString> entries(const QListWidget& list)
{
    std::vector<QString> texts;
    for (int i = 0; i < list.count(); ++i)
        texts.push_back(list.item(i)->text());
    return texts;
}

class ProfileDialogs : public ProgramFixture {
protected:
    ProfileDialogs()
    {
        setStartValues(program_.state);
        // The combo given to ProfileDlg holds the same three names the list is expected to show.
        combo_.addItems({"(NULL)", "Office", "Home"});
        unnamed_ = program_.state.gCurSecProfile;
        unnamed_.ProfileName = "(NULL)";
        program_.state.gSecProfiles = {SecProfile{}, stored("Office", "anna"), stored("Home", "ben", "3", "pw"),
                                       unnamed_};
        EXPECT_TRUE(security::saveProfiles(program_, "SCProfile.dat"));
        // This snapshot of the file lets Cancel paths prove that nothing was written.
        fileBefore_ = readProfileFile();
    }

    std::string readProfileFile() const
    {
        // The file is read in binary so that its bytes, line endings included, are compared
        // exactly.
        std::ifstream in(folder_ / "SCProfile.dat", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // Opens ProfileDlg as "Profile..." does, with the script for what opens inside it.
    void openProfileDialog(const std::function<void(ProfileDlg&)>& work)
    {
        // The outer script drives ProfileDlg itself. script_ is handed to ProfileDlg to drive each
        // AddProfileDlg it opens, in queue order.
        ModalScript outer;
        outer.then<ProfileDlg>(work);
        ProfileDlg dialog(program_, combo_, script_.show());
        outer.show()(dialog);
        // Every queued AddProfileDlg step must have been used.
        EXPECT_TRUE(script_.done());
    }

    // Fills AddProfileDlg as a user types.
    static void type(AddProfileDlg& add, const QString& name, const QString& login)
    {
        add.textCurProfileName->setText(name);
        add.textEAPLoginName->setText(login);
    }

    QComboBox combo_;
    SecProfile unnamed_;
    std::string fileBefore_;
    ModalScript script_;
};

TEST_F(ProfileDialogs, ProfileInUseCannotBeEditedOrDeleted)
{
    // With the combo on Office and the current name in lower case, row 1 starts selected and both
    // Edit and Delete are off.
    combo_.setCurrentIndex(1);
    program_.state.gstrCurProfileName = "office";
    openProfileDialog([](ProfileDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Profile");
        EXPECT_EQ(entries(*dialog.ListProfile), (std::vector<QString>{"(NULL)", "Office", "Home"}));
        EXPECT_EQ(dialog.ListProfile->currentRow(), 1);
        EXPECT_FALSE(dialog.CmdEdit->isEnabled());
        EXPECT_FALSE(dialog.CmdDelete->isEnabled());
        dialog.ListProfile->setCurrentRow(2);
        EXPECT_TRUE(dialog.CmdEdit->isEnabled());
        EXPECT_TRUE(dialog.CmdDelete->isEnabled());
        // Row 0, "(NULL)", cannot be edited either.
        dialog.ListProfile->setCurrentRow(0);
        EXPECT_FALSE(dialog.CmdEdit->isEnabled());
        dialog.CancelButton->click();
    });
}

TEST_F(ProfileDialogs, DeleteTakesEffectOnlyWithOk)
{
    // Cancel runs first on the fixture's data, then OK on the same state.
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "OK" : "Cancel");
        openProfileDialog([confirm](ProfileDlg& dialog) {
            dialog.ListProfile->setCurrentRow(1);
            dialog.CmdDelete->click();
            EXPECT_EQ(entries(*dialog.ListProfile), (std::vector<QString>{"(NULL)", "Home"}));
            // After a delete the selection falls back to row 0, where Delete is off.
            EXPECT_EQ(dialog.ListProfile->currentRow(), 0);
            EXPECT_FALSE(dialog.CmdDelete->isEnabled());
            (confirm ? dialog.OKButton : dialog.CancelButton)->click();
        });
        EXPECT_EQ(program_.state.gSecProfilesEdit.size(), 1u);
        if (!confirm) {
            // Cancel leaves both the file and the four profiles in memory as they were.
            EXPECT_EQ(readProfileFile(), fileBefore_);
            EXPECT_EQ(program_.state.gSecProfiles.size(), 4u);
        }
    }
    // The unnamed current profile survives in memory but is not written.
    EXPECT_EQ(program_.state.gSecProfiles,
              (std::vector<SecProfile>{SecProfile{}, stored("Home", "ben", "3", "pw"), unnamed_}));
    // The reload returns 1 and holds the empty first entry and Home, without the unnamed profile.
    EXPECT_EQ(security::loadProfiles(program_, "SCProfile.dat"), 1);
    EXPECT_EQ(program_.state.gSecProfiles, (std::vector<SecProfile>{SecProfile{}, stored("Home", "ben", "3", "pw")}));
}

TEST_F(ProfileDialogs, AddRefusesWithItsMessagesAndKeepsWhatWasTyped)
{
    struct Case {
        QString name;
        QString login;
        std::string ssid;
        QString message;
    };
    // Each case must raise exactly one message. The placeholder text counts as no name. Blank or
    // trimmed logins are refused. "(NULL)" and existing names are matched ignoring case and outer
    // blanks, and the message quotes the name as typed. A line break in the station SSID is
    // refused as well.
    const std::vector<Case> cases = {
        {"", "anna", "lab", "Please input profile name and login name!"},
        {"Input profile name here!", "anna", "lab", "Please input profile name and login name!"},
        {"New", "   ", "lab", "Please input profile name and login name!"},
        {"New", "anna ", "lab",
         "Don't start/end login name with the blank(s) !\r\nPlease remove those blank(s) and try again!"},
        {" (null)", "anna", "lab",
         "The '(NULL)' can NOT be a profile name!\r\nPlease change the profile name and try again!"},
        {" oFFice ", "anna", "lab", "This profile name ' oFFice ' has existed ,please change to another!"},
        {"New", "anna", "lab\r\n[SecurityProfile]",
         "A profile cannot hold line breaks or control characters in its names or its SSID.\r\n"
         "Please remove them and try again!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString() + " / " + c.name.toStdString());
        dialogs_.shown.clear();
        program_.state.gCurConfig.SSID = c.ssid;
        // After OK is refused the form stays open with its text. The step then has to press Cancel
        // itself so that the dialog closes.
        script_.then<AddProfileDlg>([&c](AddProfileDlg& add) {
            EXPECT_EQ(add.windowTitle(), "Add Profile");
            type(add, c.name, c.login);
            add.OKButton->click();
            EXPECT_TRUE(add.isVisible());
            // The placeholder text is cleared rather than kept.
            EXPECT_EQ(add.textCurProfileName->text(), c.name == "Input profile name here!" ? "" : c.name);
            EXPECT_EQ(add.textEAPLoginName->text(), c.login);
            add.CancelButton->click();
        });
        openProfileDialog([](ProfileDlg& dialog) {
            dialog.CmdAdd->click();
            EXPECT_EQ(dialog.ListProfile->count(), 3);
            dialog.CancelButton->click();
        });
        // One message per case, with no icon and the program's title.
        ASSERT_EQ(dialogs_.shown.size(), 1u);
        EXPECT_EQ(dialogs_.shown[0].text, c.message);
        EXPECT_EQ(dialogs_.shown[0].icon, forms::MsgIcon::None);
        EXPECT_EQ(dialogs_.shown[0].title, forms::kProgramTitle);
    }
    // None of the refused adds wrote the file.
    EXPECT_EQ(readProfileFile(), fileBefore_);
}

TEST_F(ProfileDialogs, AddedProfileTakesTheStationSsidAndIsWrittenOnOk)
{
    program_.state.gCurConfig.SSID = "Harbour";
    script_.then<AddProfileDlg>([](AddProfileDlg& add) {
        // A new form starts with the placeholder name, MD5, and prompt mode with the password
        // field off.
        EXPECT_EQ(add.textCurProfileName->text(), "Input profile name here!");
        EXPECT_TRUE(add.optEAPMD5->isChecked());
        EXPECT_TRUE(add.optEAPPromptPW->isChecked());
        EXPECT_FALSE(add.textEAPInputPW->isEnabled());
        type(add, "  Boat ", "carl");
        add.optEAPInputPW->click();
        add.textEAPInputPW->setText(" s3cret ");
        add.OKButton->click();
    });
    openProfileDialog([](ProfileDlg& dialog) {
        dialog.CmdAdd->click();
        EXPECT_EQ(entries(*dialog.ListProfile), (std::vector<QString>{"(NULL)", "Office", "Home", "Boat"}));
        dialog.OKButton->click();
    });
    ASSERT_EQ(security::loadProfiles(program_, "SCProfile.dat"), 1);
    ASSERT_EQ(program_.state.gSecProfiles.size(), 4u);
    // The name and password are stored trimmed, and the SSID comes from the station's current
    // SSID.
    EXPECT_EQ(program_.state.gSecProfiles[3], (SecProfile{"Harbour", "Boat", "MD5", "carl", -1, "3", "s3cret"}));
}

TEST_F(ProfileDialogs, EditFillsTheFormKeepsItsNameCheckOffAndMovesTheEntryToTheEnd)
{
    script_.then<AddProfileDlg>([](AddProfileDlg& add) {
        EXPECT_EQ(add.windowTitle(), "Edit Profile");
        EXPECT_EQ(add.textCurProfileName->text(), "Office");
        EXPECT_EQ(add.textEAPLoginName->text(), "anna");
        EXPECT_TRUE(add.checkEAPPermitPW->isChecked());
        EXPECT_TRUE(add.optEAPPromptPW->isChecked());
        // The new name differs from the profile's own name only in case, and no message is raised.
        add.textCurProfileName->setText("OFFICE");
        add.textEAPLoginName->setText("anne");
        add.OKButton->click();
    });
    script_.then<AddProfileDlg>([](AddProfileDlg& add) {
        EXPECT_TRUE(add.optEAPInputPW->isChecked());
        // The second Edit opens Home, whose stored password is shown and editable.
        EXPECT_EQ(add.textEAPInputPW->text(), "pw");
        EXPECT_TRUE(add.textEAPInputPW->isEnabled());
        add.CancelButton->click();
    });
    openProfileDialog([](ProfileDlg& dialog) {
        dialog.ListProfile->setCurrentRow(1);
        dialog.CmdEdit->click();
        EXPECT_EQ(entries(*dialog.ListProfile), (std::vector<QString>{"(NULL)", "Home", "OFFICE"}));
        dialog.ListProfile->setCurrentRow(1);
        dialog.CmdEdit->click();
        dialog.OKButton->click();
    });
    EXPECT_TRUE(dialogs_.shown.empty());
    // The edit kept SSID "lab", permit -1 and prompt source "2".
    EXPECT_EQ(program_.state.gSecProfiles[1], (SecProfile{"lab", "OFFICE", "MD5", "anne", -1, "2", ""}));
}

TEST_F(ProfileDialogs, PasswordOptionsHoldTheTypedPassword)
{
    script_.then<AddProfileDlg>([](AddProfileDlg& add) {
        type(add, "Kept", "dora");
        add.optEAPInputPW->click();
        add.textEAPInputPW->setText("typed");
        EXPECT_EQ(add.textEAPInputPW->echoMode(), QLineEdit::Password);
        // Unmasking shows the password in normal echo mode.
        add.checkEAPPWUnMask->click();
        EXPECT_EQ(add.textEAPInputPW->echoMode(), QLineEdit::Normal);
        // Prompt mode blanks the field and turns off unmasking. Choosing input again brings back
        // "typed".
        add.optEAPPromptPW->click();
        EXPECT_EQ(add.textEAPInputPW->text(), "");
        EXPECT_FALSE(add.checkEAPPWUnMask->isEnabled());
        add.optEAPInputPW->click();
        EXPECT_EQ(add.textEAPInputPW->text(), "typed");
        add.optEAPPromptPW->click();
        add.OKButton->click(); // stores no password
    });
    script_.then<AddProfileDlg>([](AddProfileDlg& add) {
        type(add, "Unpermitted", "emil");
        add.optEAPInputPW->click();
        add.textEAPInputPW->setText("held");
        add.checkEAPPermitPW->click();
        // Clearing "permit" turns off both the input option and the field, but keeps "held"
        // masked.
        EXPECT_FALSE(add.textEAPInputPW->isEnabled());
        EXPECT_FALSE(add.optEAPInputPW->isEnabled());
        EXPECT_EQ(add.textEAPInputPW->text(), "held");
        EXPECT_EQ(add.textEAPInputPW->echoMode(), QLineEdit::Password);
        add.OKButton->click();
    });
    openProfileDialog([](ProfileDlg& dialog) {
        // Each Add uses the next queued step, so "Kept" is added before "Unpermitted".
        dialog.CmdAdd->click();
        dialog.CmdAdd->click();
        dialog.OKButton->click();
    });
    const auto& profiles = program_.state.gSecProfiles;
    // The four earlier profiles, the unnamed one included, plus the two added ones.
    ASSERT_EQ(profiles.size(), 6u);
    EXPECT_EQ(profiles[4], (SecProfile{"", "Kept", "MD5", "dora", -1, "2", ""}));
    // With "permit" cleared, the fifth field is 0, yet the typed password is stored with source
    // "3".
    EXPECT_EQ(profiles[5], (SecProfile{"", "Unpermitted", "MD5", "emil", 0, "3", "held"}));
}

} // namespace
