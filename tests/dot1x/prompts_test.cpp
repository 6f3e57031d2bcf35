// The password prompt and the profile-name prompt: their checks and messages,
// and what naming the unnamed profile leaves in the file, the registry and the
// Security page's list.

#include "core/registry_paths.h"
#include "security/password_prompt.h"
#include "security/profile_name_prompt.h"
#include "security/security_profile.h"
#include "tests/core/program_fixture.h"
#include "tests/dot1x/modal_script.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QKeyEvent>

namespace {

// Tests the password prompt and the profile-name prompt by queuing ModalScript callbacks. Each
// callback runs while its dialog is shown, fills fields, clicks buttons and checks what is
// visible. Afterwards the tests check the message boxes recorded in dialogs_, program_.state, the
// saved profile file, the combo box and registry values. NamingPrompt starts from a saved file
// holding only "Office", with an unnamed current profile appended in memory. Each test can
// therefore see what naming adds and what a refusal leaves alone.
class Prompts : public ProgramFixture {
protected:
    Prompts() { setStartValues(program_.state); }

    std::vector<QString> shownTexts() const
    {
        // Collects the text of each message box, in the order they were shown.
        std::vector<QString> texts;
        for (const auto& box : dialogs_.shown)
            texts.push_back(box.text);
        return texts;
    }
};

TEST_F(Prompts, PasswordPromptRefusesOnlyAnEmptyPasswordAndResetsOnRequest)
{
    program_.state.gPromptLogin = "anna";
    program_.state.gPromptPassword = "earlier";
    ModalScript script;
    // This callback runs while the prompt is shown modally; script.show() returns the callable
    // that shows it.
    script.then<frmPromptPW>([this](frmPromptPW& prompt) {
        EXPECT_EQ(prompt.windowTitle(), "Input Password");
        EXPECT_EQ(prompt.txtUserName->text(), "anna");
        EXPECT_FALSE(prompt.txtUserName->isEnabled());
        EXPECT_EQ(prompt.txtPassword->echoMode(), QLineEdit::Password);
        EXPECT_EQ(dialogs_.pointer, forms::Pointer::Normal);

        // OK with an empty password shows the reinput message, keeps the prompt open and leaves
        // the earlier password in place.
        prompt.cmdOK->click();
        EXPECT_TRUE(prompt.isVisible());
        EXPECT_EQ(program_.state.gPromptPassword, "earlier");

        prompt.txtPassword->setText("typed");
        program_.state.gPromptLogin = "ben";
        // Cancel does not close the prompt: it clears the password and re-reads the login from
        // gPromptLogin.
        prompt.cmdCancel->click();
        EXPECT_EQ(prompt.txtPassword->text(), "");
        EXPECT_EQ(prompt.txtUserName->text(), "ben");
        prompt.txtPassword->setText("again");
        // Escape behaves like Cancel: the prompt stays open and the password is cleared.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&prompt, &escape);
        EXPECT_TRUE(prompt.isVisible());
        EXPECT_EQ(prompt.txtPassword->text(), "");

        // A single blank is accepted and stored untrimmed; only an empty password is refused.
        prompt.txtPassword->setText(" ");
        prompt.cmdOK->click();
    });
    frmPromptPW prompt(program_);
    script.show()(prompt);
    EXPECT_EQ(shownTexts(), std::vector<QString>{"Please reinput your password!"});
    EXPECT_EQ(dialogs_.shown[0].icon, forms::MsgIcon::None);
    EXPECT_EQ(program_.state.gPromptPassword, " ");
    // Accepting the password leaves the pointer set to Busy.
    EXPECT_EQ(dialogs_.pointer, forms::Pointer::Busy);
}

class NamingPrompt : public Prompts {
protected:
    NamingPrompt()
    {
        combo_.addItems({"(NULL)", "Office"});
        SecProfile office{"lab", "Office", "MD5", "anna", -1, "2", ""};
        program_.state.gSecProfiles = {SecProfile{}, office};
        // The file holds only "Office"; the unnamed current profile exists only in memory, after
        // it in the list.
        EXPECT_TRUE(security::saveProfiles(program_, "SCProfile.dat"));
        program_.state.gCurSecProfile = {"Harbour", "(NULL)", "MD5", "carl", -1, "3", "pw"};
        program_.state.gSecProfiles.push_back(program_.state.gCurSecProfile);
    }

    // Types name and presses Save or "Don't save"; the prompt must close unless it refuses.
    void answer(const QString& name, bool save, bool closes = true)
    {
        ModalScript script;
        script.then<frmPromptProfileName>([&](frmPromptProfileName& prompt) {
            EXPECT_EQ(prompt.windowTitle(), "Input profile name");
            EXPECT_EQ(prompt.TextProfileName->text(), "Input profile name here!");
            prompt.TextProfileName->setText(name);
            (save ? prompt.OKButton : prompt.CancelButton)->click();
            // When closes is false the prompt has refused and is still open, so the Cancel click
            // that follows closes it.
            EXPECT_EQ(prompt.isVisible(), !closes);
            prompt.CancelButton->click();
        });
        frmPromptProfileName prompt(program_, combo_, driverKey_, "Home profile");
        script.show()(prompt);
    }

    std::string fileText() const
    {
        std::ifstream in(folder_ / "SCProfile.dat", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The profile name as stored under the adapter's driver key.
    std::string driverValue() { return registry_.regRead(regpath::absolute(driverKey_ + "\\SecurityProfileName")); }
    std::string profileValue()
    {
        return registry_.regRead(regpath::profileValue("Home profile", "SecurityProfileName"));
    }

    QComboBox combo_;
    const std::string driverKey_ = regpath::driverKeyRelative(false, "0007");
};

TEST_F(NamingPrompt, RefusedNamesLeaveEverythingAsItWas)
{
    const std::string before = fileText();
    // The duplicate check ignores case and quotes the name as it was typed.
    const QString taken = "This profile name 'OFFICE' has existed ,please change to another!";
    // Refused in turn: a blank-only name, a name with an outer blank, "(null)" in any case, and a
    // taken name. "Don't save" with a valid name then shows nothing.
    answer("   ", true, false);
    answer(" Home", true, false);
    answer("(null)", true, false);
    answer("OFFICE", true, false);
    answer("Home", false);
    EXPECT_EQ(shownTexts(),
              (std::vector<QString>{
                  "Please input profile name and Not only blank(s)!\r\nPlease change the profile name and try again!",
                  "Don't start/end profile name with the blank(s)!\r\nPlease remove those blank(s) and try again!",
                  "The '(NULL)' can NOT be a profile name!\r\nPlease change the profile name and try again!", taken}));
    EXPECT_EQ(fileText(), before);
    EXPECT_EQ(combo_.count(), 2);
    EXPECT_EQ(driverValue(), "");
    EXPECT_EQ(program_.state.gCurSecProfile.ProfileName, "(NULL)");
    // gSecProfilesEdit still holds only its one element.
    EXPECT_EQ(program_.state.gSecProfilesEdit.size(), 1u);
}

TEST_F(NamingPrompt, SaveNamesTheUnnamedProfileEverywhere)
{
    answer("Home", true);
    EXPECT_TRUE(dialogs_.shown.empty());
    EXPECT_EQ(program_.state.gCurSecProfile.ProfileName, "Home");
    ASSERT_EQ(security::loadProfiles(program_, "SCProfile.dat"), 1);
    ASSERT_EQ(program_.state.gSecProfiles.size(), 3u);
    EXPECT_EQ(program_.state.gSecProfiles[1].ProfileName, "Office");
    // The unnamed record is written under the new name and keeps every other field.
    EXPECT_EQ(program_.state.gSecProfiles[2], (SecProfile{"Harbour", "Home", "MD5", "carl", -1, "3", "pw"}));
    EXPECT_EQ(combo_.count(), 3);
    EXPECT_EQ(combo_.currentText(), "Home");
    // Both registry values hold the name followed by 256 blanks.
    const std::string padded = "Home" + std::string(256, ' ');
    EXPECT_EQ(driverValue(), padded);
    EXPECT_EQ(profileValue(), padded);
}

TEST_F(NamingPrompt, WithoutAnUnnamedProfileTheNameIsAddedAndNoStoredProfileRenamed)
{
    // With no unnamed record in the list, the named profile is added as a new record and "Office"
    // is left untouched.
    program_.state.gSecProfiles.pop_back();
    answer("Home", true);
    ASSERT_EQ(security::loadProfiles(program_, "SCProfile.dat"), 1);
    ASSERT_EQ(program_.state.gSecProfiles.size(), 3u);
    EXPECT_EQ(program_.state.gSecProfiles[1].ProfileName, "Office");
    EXPECT_EQ(program_.state.gSecProfiles[2].ProfileName, "Home");
    EXPECT_EQ(program_.state.gSecProfiles[2].LoginName, "carl");
}

} // namespace
