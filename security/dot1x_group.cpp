/*
 * Drives the Security page's 802.1X group and its login. The profile list gSecProfiles keeps a
 * scratch record in slot 0 and named profiles from 1 on, and the combo box keeps an unnamed entry
 * at 0 followed by the profile names. Qt signals are wired to the handlers: user clicks and key
 * edits record changes into gCurSecProfile through note8021xChange, and the toggle and change
 * handlers enable and disable controls and the Submit, Undo and Apply buttons. submit8021x saves
 * the page into the matching profile, may prompt for a password, sets gSecProfileIndex and then
 * starts TimerOnlyForAuth8021x, whose tick calls run8021xAuth and the Authentication8021x member.
 * After a successful login, TimerOnlyWaitFor8021xOver prompts once for a profile name.
 */
#include "security/dot1x_group.h"

#include "core/main_form.h"
#include "core/link_info_page.h"
#include "pages/configuration_page.h"
#include "pages/site_survey_page.h"
#include "pages/stored_settings.h"
#include "platform/forms/text_helpers.h"
#include "security/profile_dialog.h"
#include "security/profile_name_prompt.h"
#include "security/password_prompt.h"
#include "security/security_page.h"
#include "security/security_profile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>

#include <array>

namespace {

// What the page stores as the password of a profile whose password is not
// kept: never a password, so never sent to the network.
constexpr std::array<std::string_view, 3> kPasswordPlaceholders = {
    "Uses the Windows password instead",                   // source "1"
    "The password is asked for at every login; not kept.", // source "2"
    "(none)",                                              // source "3" with an empty box
};

// The characters of a password that the profile file keeps (33 to 126).
std::string storedForm(std::string_view password)
{
    // Characters 33 to 126 are kept, so blanks, control characters and bytes above 126 are
    // dropped; for example "a b" becomes "ab".
    std::string kept;
    for (const char c : password) {
        if (c >= 33 && c <= 126)
            kept.push_back(c);
    }
    return kept;
}

// A placeholder as set by the page or as read back from the file, which drops its blanks.
bool isPlaceholder(std::string_view password)
{
    // Each placeholder is tried both as the page writes it and in its stored form, so "Uses the
    // Windows password instead" matches "UsestheWindowspasswordinstead" as well.
    for (const auto placeholder : kPasswordPlaceholders) {
        if (password == placeholder || password == storedForm(placeholder))
            return true;
    }
    return false;
}

QString qtext(const std::string& text)
{
    // Reads one byte as one character, which is the reverse of the latin1() conversion used when
    // text is read back from the widgets.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    // Only ASCII letters are folded, so "md5" equals "MD5".
    return forms::toUpperAscii(a) == forms::toUpperAscii(b);
}

// The first profile from 1 on with that name (ignoring case); 0 when none has it.
std::size_t findProfile(const std::vector<SecProfile>& profiles, std::string_view name)
{
    // Starts at 1 because slot 0 is the scratch record and not a named profile, which lets 0 mean
    // that no profile has the name.
    for (std::size_t n = 1; n < profiles.size(); ++n) {
        if (equalIgnoringCase(profiles[n].ProfileName, name))
            return n;
    }
    return 0;
}

// The context name that every login passes to authenticate8021x.
const char* kContextName = "PelGo";

} // namespace

// The adapter list comes from the link info page, and the library is looked up in the program
// folder.
Security8021xHandlers::Security8021xHandlers(MainForm& form)
    : authentication(form.program, *form.w.linkInfoPage->AdapterList,
                     form.program.programFolder + "/" + kDot1xLibraryFile),
      form_(form)
{
    connectHandlers();
}

void Security8021xHandlers::connectHandlers()
{
    SecurityPage& page = *form_.w.securityPage;
    connect(page.Check802, &QCheckBox::toggled, this, [this] { Check802_Click(); });
    connect(page.CmdProfile, &QPushButton::clicked, this, [this] { CmdProfile_Click(); });
    // Index -1 is reported when the list is emptied, and no entry is selected then.
    connect(page.ComboProfileName, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            ComboProfileName_Click();
    });
    connect(page.checkEAPPermitPW, &QCheckBox::toggled, this, [this] { checkEAPPermitPW_Click(); });
    connect(page.checkEAPPermitPW, &QCheckBox::clicked, this, [this] { checkEAPPermitPW_MouseUp(); });
    // Reacting only to selected == true means one handler runs per switch, that of the option
    // newly selected and not that of the option left.
    const auto whenSelected = [this](QRadioButton* option, void (Security8021xHandlers::*handler)()) {
        connect(option, &QRadioButton::toggled, this, [this, handler](bool selected) {
            if (selected)
                (this->*handler)();
        });
    };
    whenSelected(page.optEAPMD5, &Security8021xHandlers::optEAPMD5_Click);
    whenSelected(page.optEAPWinPW, &Security8021xHandlers::optEAPWinPW_Click);
    whenSelected(page.optEAPPromptPW, &Security8021xHandlers::optEAPPromptPW_Click);
    whenSelected(page.optEAPInputPW, &Security8021xHandlers::optEAPInputPW_Click);
    // clicked is emitted only for user clicks and never for setChecked, so the MouseUp handlers
    // record only changes the user makes.
    connect(page.optEAPMD5, &QRadioButton::clicked, this, [this] { optEAPMD5_MouseUp(); });
    connect(page.optEAPTLS, &QRadioButton::clicked, this, [this] { optEAPTLS_MouseUp(); });
    connect(page.optEAPTTLS, &QRadioButton::clicked, this, [this] { optEAPTTLS_MouseUp(); });
    connect(page.optEAPWinPW, &QRadioButton::clicked, this, [this] { optEAPWinPW_MouseUp(); });
    connect(page.optEAPPromptPW, &QRadioButton::clicked, this, [this] { optEAPPromptPW_MouseUp(); });
    connect(page.optEAPInputPW, &QRadioButton::clicked, this, [this] { optEAPInputPW_MouseUp(); });
    connect(page.textEAPLoginName, &QLineEdit::textChanged, this, [this] { textEAPLoginName_Change(); });
    // textEdited is emitted only for typing, while textChanged also follows setText, so only
    // typing reaches note8021xChange.
    connect(page.textEAPLoginName, &QLineEdit::textEdited, this, [this] { textEAPLoginName_KeyUp(); });
    connect(page.textEAPInputPW, &QLineEdit::textChanged, this, [this] { textEAPInputPW_Change(); });
    connect(page.textEAPInputPW, &QLineEdit::textEdited, this, [this] { textEAPInputPW_KeyUp(); });
    connect(form_.w.TimerOnlyForAuth8021x, &QTimer::timeout, this, [this] { TimerOnlyForAuth8021x_Timer(); });
    connect(form_.w.TimerOnlyWaitFor8021xOver, &QTimer::timeout, this, [this] { TimerOnlyWaitFor8021xOver_Timer(); });
}

SecProfile& Security8021xHandlers::shownProfile()
{
    auto& profiles = form_.state.gSecProfiles;
    const auto index = static_cast<std::size_t>(form_.state.gSecProfileIndex);
    // When gSecProfileIndex is negative or past the end, the scratch record in slot 0 is returned.
    return form_.state.gSecProfileIndex >= 0 && index < profiles.size() ? profiles[index] : profiles[0];
}

bool Security8021xHandlers::hasProfiles() const
{
    // Slot 0 is always the scratch record, so profiles exist only when the size is above 1.
    return form_.state.gSecProfiles.size() > 1;
}

void Security8021xHandlers::enableSubmit()
{
    form_.w.SubmitSecurity->setEnabled(true);
}

void Security8021xHandlers::enableUndoApply()
{
    form_.w.securityPage->cmdSecUndo->setEnabled(true);
    form_.w.securityPage->cmdSecApply->setEnabled(true);
}

void Security8021xHandlers::setDetailsEnabled(bool enabled)
{
    SecurityPage& page = *form_.w.securityPage;
    for (QWidget* control : std::initializer_list<QWidget*>{page.optEAPMD5, page.textEAPLoginName, page.checkEAPPermitPW,
                                                            page.optEAPWinPW, page.optEAPPromptPW, page.optEAPInputPW,
                                                            page.textEAPInputPW})
        control->setEnabled(enabled);
}

void Security8021xHandlers::Check802_Click()
{
    SecurityPage& page = *form_.w.securityPage;
    const int state = page.Check802->isChecked() ? 1 : 0;
    page.ComboProfileName->setEnabled(state == 1);
    page.CmdProfile->setEnabled(state == 1);
    // The details can be edited only on combo entry 0, the unnamed entry; a named profile shows
    // its values read-only.
    setDetailsEnabled(state == 1 && page.ComboProfileName->currentIndex() == 0);
    // Submit is needed only when the switch now differs from the applied configuration, while Undo
    // and Apply are enabled on any change.
    if (state != form_.state.gCurConfig.Ieee8021x)
        enableSubmit();
    enableUndoApply();
}

void Security8021xHandlers::selectComboItem(int index)
{
    form_.w.securityPage->ComboProfileName->setCurrentIndex(index);
}

int16_t Security8021xHandlers::LoadSecProfile()
{
    ProgramState& state = form_.state;
    SecurityPage& page = *form_.w.securityPage;
    // When the file does not load, the combo list and the page are left as they were and 0 is
    // returned.
    if (security::loadProfiles(form_.program, state.gSecProfileFile) != 1)
        return 0;
    QComboBox& combo = *page.ComboProfileName;
    {
        // Refilling the list is no selection of the user's.
        const QSignalBlocker quiet(&combo);
        // Entry 0 is kept, and profile n becomes item n, so indices match right after the refill.
        while (combo.count() > 1)
            combo.removeItem(combo.count() - 1);
        for (std::size_t n = 1; n < state.gSecProfiles.size(); ++n)
            combo.addItem(qtext(state.gSecProfiles[n].ProfileName));
    }
    // The profile named in the configuration is selected, ignoring case, only while 802.1X is on.
    // selectComboItem runs after the blocker has gone, so ComboProfileName_Click fills the fields.
    if (combo.count() > 1 && page.Check802->isChecked()) {
        const std::string wanted = state.gCurConfig.SecurityProfileName.trimmed();
        for (int k = 1; k < combo.count(); ++k) {
            if (equalIgnoringCase(latin1(combo.itemText(k)), wanted)) {
                selectComboItem(k);
                break;
            }
        }
    }
    // With the unnamed entry or the first profile shown, the method options and login are locked
    // and the permit box is unchecked. checkEAPPermitPW_Click then disables the password sources
    // and the password box as well.
    if (combo.currentIndex() <= 1) {
        for (QWidget* option : std::initializer_list<QWidget*>{page.optEAPMD5, page.optEAPTLS, page.optEAPTTLS})
            option->setEnabled(false);
        page.textEAPLoginName->clear();
        page.textEAPLoginName->setEnabled(false);
        page.checkEAPPermitPW->setEnabled(false);
        page.checkEAPPermitPW->setChecked(false);
        checkEAPPermitPW_Click();
    }
    return 1;
}

void Security8021xHandlers::CmdProfile_Click()
{
    ProgramState& state = form_.state;
    SecurityPage& page = *form_.w.securityPage;
    QComboBox& combo = *page.ComboProfileName;
    // The name is taken before the dialog runs, so the same profile can be selected again after
    // the list is reloaded.
    state.gstrCurProfileName = latin1(combo.currentText());
    const auto unnamed = [&state] {
        return state.gstrCurProfileName.empty() || security::isUnnamedProfileName(state.gstrCurProfileName);
    };
    if (combo.count() < 2) {
        LoadSecProfile();
        if (unnamed())
            selectComboItem(0);
    }
    {
        // The dialog is scoped so that it is destroyed before the list it edited is reloaded.
        ProfileDlg dialog(form_.program, combo, showModal, &form_.w);
        showModal(dialog);
    }
    LoadSecProfile();
    if (unnamed()) {
        selectComboItem(0);
    } else if (hasProfiles() && combo.count() > 1) {
        for (int k = 1; k < combo.count(); ++k) {
            // Unlike LoadSecProfile, this match is case-sensitive.
            if (latin1(combo.itemText(k)) == state.gstrCurProfileName) {
                selectComboItem(k);
                break;
            }
        }
    } else {
        // No profile is left to show, so the old login and password are cleared from the boxes.
        page.textEAPLoginName->clear();
        page.textEAPInputPW->clear();
    }
}

void Security8021xHandlers::ComboProfileName_Click()
{
    ProgramState& state = form_.state;
    SecurityPage& page = *form_.w.securityPage;
    QComboBox& combo = *page.ComboProfileName;
    // Entry 0 starts a fresh unnamed setup: MD5, an empty login name, and password sources
    // permitted and editable.
    if (combo.currentIndex() == 0) {
        page.optEAPMD5->setChecked(true);
        page.optEAPMD5->setEnabled(true);
        page.textEAPLoginName->clear();
        page.textEAPLoginName->setEnabled(true);
        page.checkEAPPermitPW->setEnabled(true);
        page.checkEAPPermitPW->setChecked(true);
        checkEAPPermitPW_Click();
        page.textEAPInputPW->clear();
    } else if (combo.currentIndex() > 0) {
        // Works on a copy found by name and not by combo position, since the combo and the list
        // can differ after entries are removed.
        if (const std::size_t n = findProfile(state.gSecProfiles, latin1(combo.currentText())); n != 0) {
            const SecProfile profile = state.gSecProfiles[n];
            for (QRadioButton* option : {page.optEAPMD5, page.optEAPTLS, page.optEAPTTLS}) {
                if (equalIgnoringCase(latin1(option->text()), profile.EAP)) {
                    option->setChecked(true);
                    // Only the option that matches the profile's EAP is disabled; the other
                    // options keep their state.
                    option->setEnabled(false);
                }
            }
            state.gSecProfileIndex = static_cast<int32_t>(n);
            page.textEAPLoginName->setText(qtext(profile.LoginName));
            page.textEAPLoginName->setEnabled(false);
            page.checkEAPPermitPW->setEnabled(false);
            page.checkEAPPermitPW->setChecked(profile.PermitPassword == -1);
            checkEAPPermitPW_Click();
            state.gstrProfilePassword = profile.Password;
            // Status "1" selects the Windows password and "2" the prompt, and both empty the box.
            // Status "3" shows the stored password. Any other status leaves the options as they
            // were.
            if (profile.PasswordStatus == "1" || profile.PasswordStatus == "2") {
                (profile.PasswordStatus == "1" ? page.optEAPWinPW : page.optEAPPromptPW)->setChecked(true);
                page.textEAPInputPW->clear();
            } else if (profile.PasswordStatus == "3") {
                page.optEAPInputPW->setChecked(true);
                page.textEAPInputPW->setText(qtext(state.gstrProfilePassword));
            }
            state.gCurSecProfile = profile;
            // The working copy is marked "(NULL)", the name that note8021xChange treats as unnamed
            // when it compares a change against the shown profile.
            state.gCurSecProfile.ProfileName = "(NULL)";
        }
    }
    ComboProfileName_DropDown();
}

void Security8021xHandlers::ComboProfileName_DropDown()
{
    QComboBox& combo = *form_.w.securityPage->ComboProfileName;
    if (combo.count() <= 1)
        return;
    // The list is searched from the end, and only the last "(NULL)" item is removed.
    for (int k = combo.count() - 1; k >= 1; --k) {
        if (combo.itemText(k) == QStringLiteral("(NULL)")) {
            combo.removeItem(k);
            return;
        }
    }
}

void Security8021xHandlers::checkEAPPermitPW_Click()
{
    SecurityPage& page = *form_.w.securityPage;
    // A disabled box counts as unchecked, so a locked profile view keeps the password sources off.
    if (page.checkEAPPermitPW->isEnabled() && page.checkEAPPermitPW->isChecked()) {
        for (QWidget* option : std::initializer_list<QWidget*>{page.optEAPWinPW, page.optEAPPromptPW, page.optEAPInputPW})
            option->setEnabled(true);
        // Submit is needed when the shown profile did not already permit passwords; the value -1
        // means permitted.
        if (shownProfile().PermitPassword != -1)
            enableSubmit();
        // The selected source's handler runs again so that the password box's enabled state and
        // its contents follow.
        if (page.optEAPWinPW->isChecked())
            optEAPWinPW_Click();
        else if (page.optEAPPromptPW->isChecked())
            optEAPPromptPW_Click();
        else if (page.optEAPInputPW->isChecked())
            optEAPInputPW_Click();
    } else {
        for (QWidget* control : std::initializer_list<QWidget*>{page.optEAPWinPW, page.optEAPPromptPW,
                                                                page.optEAPInputPW, page.textEAPInputPW})
            control->setEnabled(false);
    }
    enableUndoApply();
}

void Security8021xHandlers::optEAPMD5_Click()
{
    enableUndoApply();
}

void Security8021xHandlers::passwordSourceClicked(bool selected, const char* sourceNumber)
{
    SecurityPage& page = *form_.w.securityPage;
    // Moving to the Windows or prompt source moves any typed password into gstrProfilePassword and
    // clears the box. optEAPInputPW_Click later puts it back.
    if (selected) {
        page.textEAPInputPW->setEnabled(false);
        if (!page.textEAPInputPW->text().isEmpty()) {
            form_.state.gstrProfilePassword = latin1(page.textEAPInputPW->text());
            page.textEAPInputPW->clear();
        }
    }
    const std::string& status = shownProfile().PasswordStatus;
    // The numbers are compared, so for example a stored "3" against source "1" needs a Submit. A
    // profile with no status never enables Submit.
    if (!status.empty() && forms::leadingNumber(status) != forms::leadingNumber(sourceNumber))
        enableSubmit();
    enableUndoApply();
}

void Security8021xHandlers::optEAPWinPW_Click()
{
    SecurityPage& page = *form_.w.securityPage;
    passwordSourceClicked(page.optEAPWinPW->isChecked() && page.optEAPWinPW->isEnabled(), "1");
}

void Security8021xHandlers::optEAPPromptPW_Click()
{
    SecurityPage& page = *form_.w.securityPage;
    passwordSourceClicked(page.optEAPPromptPW->isChecked() && page.optEAPPromptPW->isEnabled(), "2");
}

void Security8021xHandlers::optEAPInputPW_Click()
{
    SecurityPage& page = *form_.w.securityPage;
    page.textEAPInputPW->setEnabled(page.optEAPInputPW->isChecked() && page.optEAPInputPW->isEnabled());
    // Only a named profile's password is restored; the unnamed entry keeps whatever the box holds.
    if (page.ComboProfileName->currentIndex() != 0)
        page.textEAPInputPW->setText(qtext(form_.state.gstrProfilePassword));
    const std::string& status = shownProfile().PasswordStatus;
    if (!status.empty() && forms::leadingNumber(status) != 3)
        enableSubmit();
    enableUndoApply();
}

void Security8021xHandlers::textEAPLoginName_Change()
{
    if (hasProfiles())
        enableUndoApply();
}

void Security8021xHandlers::textEAPInputPW_Change()
{
    if (!hasProfiles())
        return;
    enableUndoApply();
    // Submit is needed only when the typed text differs from the shown profile's stored password.
    if (latin1(form_.w.securityPage->textEAPInputPW->text()) != shownProfile().Password)
        enableSubmit();
}

void Security8021xHandlers::textEAPInputPW_KeyUp()
{
    // Runs only when the user types, so gCurSecProfile follows the keyboard and not text set by
    // code.
    form_.state.gCurSecProfile.Password = latin1(form_.w.securityPage->textEAPInputPW->text());
}

void Security8021xHandlers::note8021xChange(int16_t field)
{
    ProgramState& state = form_.state;
    SecurityPage& page = *form_.w.securityPage;
    SecProfile& current = state.gCurSecProfile;
    const SecProfile& shown = shownProfile();
    const bool shownIsNamed = shown.ProfileName != "(NULL)";
    // The field numbers are: 1 EAP method, 2 login name, 3 password permission, 4 password source,
    // 5 password text.
    switch (field) {
    case 1: {
        // The options are tried in order, TTLS, then TLS, then MD5, so MD5 is the default when
        // neither of the others is checked.
        current.EAP = page.optEAPTTLS->isChecked() ? "TTLS" : page.optEAPTLS->isChecked() ? "TLS" : "MD5";
        if (!equalIgnoringCase(current.EAP, shown.EAP) && shownIsNamed)
            selectComboItem(0);
        break;
    }
    case 2: {
        current.LoginName = forms::trimBlanks(latin1(page.textEAPLoginName->text()));
        if (!equalIgnoringCase(current.LoginName, shown.LoginName) && shownIsNamed
            && page.ComboProfileName->currentIndex() >= 1)
            selectComboItem(0);
        break;
    }
    case 3: current.PermitPassword = page.checkEAPPermitPW->isChecked() ? -1 : 0; break;
    case 4:
        // Any case other than the Windows or prompt options is recorded as the typed password,
        // "3".
        current.PasswordStatus = page.optEAPWinPW->isChecked() ? "1" : page.optEAPPromptPW->isChecked() ? "2" : "3";
        break;
    case 5: current.Password = latin1(page.textEAPInputPW->text()); break;
    default: break;
    }
}

void Security8021xHandlers::submit8021x()
{
    ProgramState& state = form_.state;
    SecurityPage& page = *form_.w.securityPage;
    const std::string stationName = state.gCurConfig.SecurityProfileName.trimmed();
    const std::size_t found = findProfile(state.gSecProfiles, stationName);
    // Page edits are written to the configured profile only when the call is not silent and the
    // site survey tab is the one showing.
    if (found != 0 && state.gnSilent8021x == 0 && form_.w.SSTab1->currentWidget() == form_.w.siteSurveyPage) {
        SecProfile& profile = state.gSecProfiles[found];
        profile.LoginName = latin1(page.textEAPLoginName->text());
        profile.PermitPassword = page.checkEAPPermitPW->isChecked() ? -1 : 0;
        if (page.optEAPWinPW->isChecked()) {
            profile.PasswordStatus = "1";
            profile.Password = kPasswordPlaceholders[0];
        } else if (page.optEAPPromptPW->isChecked()) {
            profile.PasswordStatus = "2";
            profile.Password = kPasswordPlaceholders[1];
        } else {
            profile.PasswordStatus = "3";
            const std::string typed = latin1(page.textEAPInputPW->text());
            // An empty or blank typed password is stored as "(none)" only when the configured name
            // is "(NULL)"; otherwise the typed text is stored as it is.
            profile.Password = forms::trimBlanks(typed).empty() && stationName == "(NULL)"
                                   ? std::string(kPasswordPlaceholders[2])
                                   : typed;
        }
        security::saveProfiles(form_.program, state.gSecProfileFile);
    }

    if (state.gCurConfig.Ieee8021x == 1 && !stationName.empty() && found != 0) {
        // The index is set here because the timer's tick reads it later to choose the profile for
        // the login.
        state.gSecProfileIndex = static_cast<int32_t>(found);
        const bool prompts = forms::leadingNumber(state.gSecProfiles[found].PasswordStatus) == 2;
        if (prompts && state.gnSilent8021x == 0) {
            state.gPromptLogin = state.gSecProfiles[found].LoginName;
            state.gPromptPassword.clear();
            {
                frmPromptPW prompt(form_.program, &form_.w);
                showModal(prompt);
            }
            // The prompted password is held for the next login, and it is written to the profile
            // only when the Security tab is showing and the password differs from the stored one.
            promptedPassword_ = state.gPromptPassword;
            SecProfile& profile = state.gSecProfiles[found];
            if (!state.gPromptPassword.empty() && state.gPromptPassword != profile.Password
                && form_.w.SSTab1->currentWidget() == form_.w.securityPage) {
                profile.Password = state.gPromptPassword;
                security::saveProfiles(form_.program, state.gSecProfileFile);
            }
            state.gPromptLogin.clear();
            state.gPromptPassword.clear();
        }
        // A prompting profile in silent mode has no password to use, so no login is started; the
        // silent flag is reset and the switch is shown again from the configuration.
        if (state.gSecProfiles[found].PasswordStatus != "2" || state.gnSilent8021x == 0) {
            form_.w.TimerOnlyForAuth8021x->start();
        } else {
            state.gnSilent8021x = 0;
            form_.w.SubmitSecurity->setEnabled(false);
            form_.program.dialogs.setPointer(forms::Pointer::Normal);
            page.Check802->setChecked(state.gCurConfig.Ieee8021x == 1);
        }
    } else {
        form_.w.SubmitSecurity->setEnabled(false);
        form_.program.dialogs.setPointer(forms::Pointer::Normal);
    }
}

void Security8021xHandlers::TimerOnlyForAuth8021x_Timer()
{
    // One login per start of the timer. Afterwards Submit is disabled and the pointer returns to
    // normal.
    run8021xAuth(form_.state.gSecProfileIndex);
    form_.w.TimerOnlyForAuth8021x->stop();
    form_.w.SubmitSecurity->setEnabled(false);
    form_.program.dialogs.setPointer(forms::Pointer::Normal);
}

int16_t Security8021xHandlers::run8021xAuth(int32_t index)
{
    ProgramState& state = form_.state;
    const auto& profiles = state.gSecProfiles;
    // An index outside the list gives an empty profile, whose empty login name leads to the -1
    // branch below.
    const SecProfile profile = index >= 0 && static_cast<std::size_t>(index) < profiles.size()
                                   ? profiles[static_cast<std::size_t>(index)]
                                   : SecProfile{};
    // A password typed into the prompt goes first; a placeholder is never sent.
    std::string password = promptedPassword_.empty() ? profile.Password : promptedPassword_;
    // The prompted password serves a single login only.
    promptedPassword_.clear();
    // A placeholder is cleared, so that case counts as no password and no login is made.
    if (isPlaceholder(password))
        password.clear();
    if (!profile.LoginName.empty() && !password.empty()) {
        state.gn8021xAuth = authentication.authenticate8021x(kContextName, profile.LoginName, password);
    } else {
        // No login was made: no earlier result may stand for it.
        state.gn8021xAuth = -1;
    }
    // 0 means authenticated, and 1 to 4 are the failure results of Authentication8021x, while -1,
    // no login made, shows no message.
    if (state.gn8021xAuth == 0) {
        form_.setTrayIconConnected();
    } else if (state.gn8021xAuth >= 1 && state.gn8021xAuth <= 4) {
        if (state.gnSilent8021x == 0)
            form_.program.dialogs.messageBox(QStringLiteral("Sorry, IEEE802.1x authentication failed! please contact "
                                                            "system administrator."),
                                             forms::MsgButtons::Ok, forms::MsgIcon::None, std::nullopt);
        form_.w.TimerOnlyWaitFor8021xOver->stop();
    }
    form_.w.SubmitSecurity->setEnabled(false);
    state.gnSilent8021x = 0;
    // Setting -1 is what lets TimerOnlyWaitFor8021xOver_Timer act on its next tick.
    state.gbWait8021xOver = -1;
    return state.gn8021xAuth;
}

void Security8021xHandlers::TimerOnlyWaitFor8021xOver_Timer()
{
    ProgramState& state = form_.state;
    // The wait timer acts only after a run8021xAuth whose login succeeded; other ticks do nothing.
    if (state.gbWait8021xOver != -1 || state.gn8021xAuth != 0)
        return;
    form_.w.TimerOnlyWaitFor8021xOver->stop();
    {
        frmPromptProfileName prompt(form_.program, *form_.w.securityPage->ComboProfileName, form_.selectedDriverKey(),
                                    latin1(form_.w.configurationPage->Profilename->currentText()), &form_.w);
        showModal(prompt);
    }
    // Setting 0 keeps the prompt from appearing again until another login sets the flag back to
    // -1.
    state.gbWait8021xOver = 0;
}
