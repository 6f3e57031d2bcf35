/*
 * A modal dialog that adds a security profile to program_.state.gSecProfilesEdit or edits one
 * there, chosen by the caption. With "Add Profile" it adds; with any other caption, each showing
 * runs Form_Activate, which finds the record named in the name box and fills the controls.
 * applyPasswordRules keeps the password controls consistent, holding the typed password in
 * strKeptPassword while its box is emptied or disabled. OK validates the fields, writes the record
 * and replaces the matching entry in the caller's profile list; Cancel and closing clear the kept
 * password.
 */
#include "security/add_profile_dialog.h"

#include "core/named_controls.h"
#include "core/program_context.h"
#include "pages/stored_settings.h"
#include "platform/forms/text_helpers.h"
#include "security/profile_text.h"
#include "security/security_profile.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

const QString kAddCaption = QStringLiteral("Add Profile");

// Each byte becomes one character, so bytes above 127 become the Latin-1 characters of the same
// value.
QString qtext(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string trimmedText(const QLineEdit& box)
{
    return forms::trimBlanks(latin1(box.text()));
}

} // namespace

AddProfileDlg::AddProfileDlg(ProgramContext& program, QListWidget& profileList, QWidget* parent)
    : QDialog(parent), program_(program), profileList_(profileList)
{
    setObjectName(QStringLiteral("AddProfileDlg"));
    setWindowTitle(kAddCaption);
    setModal(true);

    Label1 = captioned<QLabel>("Label1", "Profile Name:", this);
    textCurProfileName = named<QLineEdit>("textCurProfileName", this);
    // The placeholder is cleared by nameLostFocus and restored by nameGotFocus, so a box holding
    // only the placeholder counts as empty when OK is pressed.
    textCurProfileName->setText(security::kProfileNamePlaceholder);
    Label9 = captioned<QLabel>("Label9", "EAP:", this);
    optEAPMD5 = captioned<QRadioButton>("optEAPMD5", "MD5", this);
    optEAPTLS = captioned<QRadioButton>("optEAPTLS", "TLS", this);
    optEAPTTLS = captioned<QRadioButton>("optEAPTTLS", "TTLS", this);
    // TLS and TTLS stay in the exclusive group though hidden and disabled, so an edited record
    // whose EAP text matches one of them can still check it.
    eapGroup_ = exclusiveGroup({optEAPMD5, optEAPTLS, optEAPTTLS}, this);
    optEAPMD5->setChecked(true);
    for (QRadioButton* hidden : {optEAPTLS, optEAPTTLS}) {
        hidden->setVisible(false);
        hidden->setEnabled(false);
    }
    Label10 = captioned<QLabel>("Label10", "Login Name:", this);
    textEAPLoginName = named<QLineEdit>("textEAPLoginName", this);

    Frame4 = named<QGroupBox>("Frame4", this);
    Frame4->setTitle(QStringLiteral("Password"));
    checkEAPPermitPW = captioned<QCheckBox>("checkEAPPermitPW", "Permit login using password", Frame4);
    checkEAPPermitPW->setChecked(true);
    // optEAPWinPW is hidden but still grouped, so a stored source "1" still selects it.
    optEAPWinPW = captioned<QRadioButton>("optEAPWinPW", "Use Windows password", Frame4);
    optEAPWinPW->setVisible(false);
    optEAPPromptPW = captioned<QRadioButton>("optEAPPromptPW", "Prompt for password", Frame4);
    optEAPInputPW = captioned<QRadioButton>("optEAPInputPW", "Use following password", Frame4);
    passwordGroup_ = exclusiveGroup({optEAPWinPW, optEAPPromptPW, optEAPInputPW}, this);
    optEAPPromptPW->setChecked(true);
    checkEAPPWUnMask = captioned<QCheckBox>("checkEAPPWUnMask", "Unmask", Frame4);
    // Unmask and the password box start disabled because the default source is "Prompt for
    // password".
    checkEAPPWUnMask->setEnabled(false);
    textEAPInputPW = named<QLineEdit>("textEAPInputPW", Frame4);
    textEAPInputPW->setEchoMode(QLineEdit::Password);
    textEAPInputPW->setEnabled(false);

    OKButton = captioned<QPushButton>("OKButton", "OK", this);
    OKButton->setDefault(true);
    CancelButton = captioned<QPushButton>("CancelButton", "Cancel", this);

    auto* frameLayout = new QVBoxLayout(Frame4);
    for (QWidget* w : std::initializer_list<QWidget*>{checkEAPPermitPW, optEAPWinPW, optEAPPromptPW, optEAPInputPW,
                                                      checkEAPPWUnMask, textEAPInputPW})
        frameLayout->addWidget(w);
    auto* layout = new QVBoxLayout(this);
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, textCurProfileName, Label9, optEAPMD5, optEAPTLS,
                                                      optEAPTTLS, Label10, textEAPLoginName, Frame4, OKButton,
                                                      CancelButton})
        layout->addWidget(w);

    connect(checkEAPPermitPW, &QCheckBox::toggled, this, [this] { applyPasswordRules(); });
    for (QRadioButton* option : {optEAPWinPW, optEAPPromptPW, optEAPInputPW}) {
        // A change of selection fires toggled for the button leaving and for the one entering;
        // reacting only to the entering one runs the rules once per change.
        connect(option, &QRadioButton::toggled, this, [this](bool selected) {
            if (selected)
                applyPasswordRules();
        });
    }
    connect(checkEAPPWUnMask, &QCheckBox::toggled, this, [this] { applyUnmaskRule(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
    textCurProfileName->installEventFilter(this);
    textEAPLoginName->installEventFilter(this);
}

bool AddProfileDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == textCurProfileName)
            nameGotFocus();
        else if (watched == textEAPLoginName)
            textEAPLoginName->selectAll();
    } else if (event->type() == QEvent::FocusOut && watched == textCurProfileName) {
        nameLostFocus();
    }
    // The event is passed on, so the boxes keep their normal focus handling.
    return QDialog::eventFilter(watched, event);
}

void AddProfileDlg::nameGotFocus()
{
    // A blank box gets the placeholder back, and selecting it makes typing replace it.
    if (trimmedText(*textCurProfileName).empty())
        textCurProfileName->setText(security::kProfileNamePlaceholder);
    textCurProfileName->selectAll();
}

void AddProfileDlg::nameLostFocus()
{
    // The text is compared after trimming, so the placeholder with blanks around it is cleared
    // too.
    if (qtext(trimmedText(*textCurProfileName)) == security::kProfileNamePlaceholder)
        textCurProfileName->clear();
}

void AddProfileDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs on every showing, so a dialog shown again in edit mode is refilled from the record.
    Form_Activate();
}

void AddProfileDlg::Form_Activate()
{
    if (windowTitle() != kAddCaption) {
        const auto& records = program_.state.gSecProfilesEdit;
        strEditName = trimmedText(*textCurProfileName);
        nEditIndex = -1;
        // Index 0 is never searched. Matching ignores ASCII case and leading or trailing blanks;
        // with records [r0, "Home", "Work"] and "work" in the box, nEditIndex becomes 2. Without a
        // match it stays -1 and the controls are left as they are.
        for (std::size_t n = 1; n < records.size(); ++n) {
            if (forms::toUpperAscii(records[n].ProfileName) == forms::toUpperAscii(strEditName)) {
                nEditIndex = static_cast<int32_t>(n);
                break;
            }
        }
        if (nEditIndex > 0) {
            const SecProfile& record = records[static_cast<std::size_t>(nEditIndex)];
            textCurProfileName->setText(qtext(forms::trimBlanks(record.ProfileName)));
            const std::string eap = forms::toUpperAscii(forms::trimBlanks(record.EAP));
            for (QRadioButton* option : {optEAPMD5, optEAPTLS, optEAPTTLS}) {
                if (latin1(option->text()) == eap)
                    option->setChecked(true);
            }
            textEAPLoginName->setText(qtext(forms::trimBlanks(record.LoginName)));
            // -1 stands for permitted; 0 or any other value unchecks the box.
            checkEAPPermitPW->setChecked(record.PermitPassword == -1);
            strKeptPassword = record.Password;
            // Sources "1" and "2" keep the stored password only in strKeptPassword with the box
            // empty; "3" shows it. Any other status leaves the password radio buttons as they
            // were.
            if (record.PasswordStatus == "1" || record.PasswordStatus == "2") {
                (record.PasswordStatus == "1" ? optEAPWinPW : optEAPPromptPW)->setChecked(true);
                textEAPInputPW->clear();
            } else if (record.PasswordStatus == "3") {
                optEAPInputPW->setChecked(true);
                textEAPInputPW->setText(qtext(strKeptPassword));
            }
            // Called directly because setChecked emits toggled only when the state changes, so the
            // enabled states would otherwise not follow a record that matches the defaults.
            applyPasswordRules();
        }
    }
    nameGotFocus();
}

void AddProfileDlg::applyUnmaskRule()
{
    textEAPInputPW->setEchoMode(checkEAPPWUnMask->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

void AddProfileDlg::applyPasswordRules()
{
    const bool permitted = checkEAPPermitPW->isChecked();
    for (QRadioButton* option : {optEAPWinPW, optEAPPromptPW, optEAPInputPW})
        option->setEnabled(permitted);
    // With passwords not permitted, every password control is disabled and the box is masked
    // again, whatever Unmask says.
    if (!permitted) {
        // The box keeps its text; it is held so that permitting again shows it.
        if (optEAPInputPW->isChecked() && !textEAPInputPW->text().isEmpty())
            strKeptPassword = latin1(textEAPInputPW->text());
        textEAPInputPW->setEnabled(false);
        checkEAPPWUnMask->setEnabled(false);
        textEAPInputPW->setEchoMode(QLineEdit::Password);
        return;
    }
    // Choosing "Use following password" refills the box from strKeptPassword: type "abc", choose
    // Prompt and the box empties with "abc" kept; choose the input option again and "abc" is back.
    if (optEAPInputPW->isChecked()) {
        textEAPInputPW->setEnabled(true);
        checkEAPPWUnMask->setEnabled(true);
        textEAPInputPW->setText(qtext(strKeptPassword));
        applyUnmaskRule();
    } else {
        textEAPInputPW->setEnabled(false);
        checkEAPPWUnMask->setEnabled(false);
        // An empty box leaves the kept password as it is.
        if (!textEAPInputPW->text().isEmpty()) {
            strKeptPassword = latin1(textEAPInputPW->text());
            textEAPInputPW->clear();
        }
    }
}

std::string AddProfileDlg::eapMethod() const
{
    // "MD5" is also the answer when no EAP button is checked.
    return optEAPTTLS->isChecked() ? "TTLS" : optEAPTLS->isChecked() ? "TLS" : "MD5";
}

std::string AddProfileDlg::passwordSource() const
{
    return optEAPWinPW->isChecked() ? "1" : optEAPPromptPW->isChecked() ? "2" : "3";
}

void AddProfileDlg::OKButton_Click()
{
    // Pressing OK takes the focus from the name box.
    nameLostFocus();
    const std::string typedName = latin1(textCurProfileName->text());
    const std::string typedLogin = latin1(textEAPLoginName->text());
    const std::string name = forms::trimBlanks(typedName);
    const std::string login = forms::trimBlanks(typedLogin);
    // The password is trimmed silently, whereas blanks at either end of the login name refuse the
    // profile.
    const std::string password = forms::trimBlanks(latin1(textEAPInputPW->text()));
    const std::string ssid = program_.state.gCurConfig.SSID.trimmed();
    const bool adding = windowTitle() == kAddCaption;
    auto& records = program_.state.gSecProfilesEdit;

    std::optional<QString> refusal;
    // The checks run in this order and only the first one failing is shown; the dialog then stays
    // open.
    if (name.empty() || login.empty())
        refusal = QStringLiteral("Please input profile name and login name!");
    else if (login != typedLogin)
        refusal = QStringLiteral("Don't start/end login name with the blank(s) !\r\nPlease remove those blank(s) and try again!");
    else if (const auto reserved = security::reservedNameMessage(name))
        refusal = reserved;
    else if ((adding || forms::toUpperAscii(name) != forms::toUpperAscii(strEditName))
             && security::profileNameExists(records, name))
        refusal = security::nameTakenMessage(textCurProfileName->text());
    else
        refusal = security::lineBreakMessage({name, login, adding ? std::string_view(ssid) : std::string_view()});
    if (refusal) {
        security::showProfileMessage(program_, *refusal);
        return;
    }

    // In edit mode with no matching record (nEditIndex -1) a new record is appended, with the
    // current SSID, as when adding.
    const bool editing = !adding && nEditIndex > 0 && static_cast<std::size_t>(nEditIndex) < records.size();
    SecProfile& record = editing ? records[static_cast<std::size_t>(nEditIndex)] : records.emplace_back();
    if (!editing)
        record.SSID = ssid;
    record.ProfileName = name;
    record.EAP = eapMethod();
    record.LoginName = login;
    record.PermitPassword = checkEAPPermitPW->isChecked() ? -1 : 0;
    record.PasswordStatus = passwordSource();
    record.Password = password;
    // The list changes without raising its selection handler.
    const QSignalBlocker quiet(&profileList_);
    if (editing) {
        // Walking from the last row keeps the remaining rows' indices valid while items are taken
        // out; every row equal to the old name, ignoring case and edge blanks, goes, and the new
        // name is appended at the end.
        for (int row = profileList_.count() - 1; row >= 0; --row) {
            const std::string entry = forms::toUpperAscii(forms::trimBlanks(latin1(profileList_.item(row)->text())));
            if (entry == forms::toUpperAscii(strEditName))
                delete profileList_.takeItem(row);
        }
    }
    profileList_.addItem(qtext(name));
    // The kept password is cleared on every close through OK or Cancel, so it does not carry over
    // to the next showing.
    strKeptPassword.clear();
    accept();
}

void AddProfileDlg::CancelButton_Click()
{
    // reject() is overridden to come here, so Escape and the window's close button also clear the
    // kept password.
    strKeptPassword.clear();
    QDialog::reject();
}
