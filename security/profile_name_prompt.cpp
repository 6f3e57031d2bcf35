/*
 * Asks for a name for the profile last connected with while it is unnamed. The name box shows a
 * placeholder that is cleared when the box loses the focus, so Save does not take it as a name.
 * Save checks the name in turn for blanks only, outer blanks, a reserved name, a name already
 * taken and a line break; it shows the first refusal and keeps the dialog open. A name that passes
 * goes into the profiles, the profile file, the registry and the Security page's combo.
 */
#include "security/profile_name_prompt.h"

#include "core/named_controls.h"
#include "core/program_context.h"
#include "core/registry_paths.h"
#include "pages/stored_settings.h"
#include "platform/forms/text_helpers.h"
#include "security/profile_text.h"
#include "security/security_profile.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmPromptProfileName::frmPromptProfileName(ProgramContext& program, QComboBox& comboProfileName, std::string driverKey,
                                           std::string configurationProfile, QWidget* parent)
    : QDialog(parent), program_(program), comboProfileName_(comboProfileName), driverKey_(std::move(driverKey)),
      configurationProfile_(std::move(configurationProfile))
{
    setObjectName(QStringLiteral("frmPromptProfileName"));
    setWindowTitle(QStringLiteral("Input profile name"));
    setModal(true);

    Label1 = captioned<QLabel>("Label1",
                               "The profile which you recently connected with hasn't  been named yet.  Please give it "
                               "a name in the following textbox.",
                               this);
    Label1->setWordWrap(true);
    TextProfileName = named<QLineEdit>("TextProfileName", this);
    TextProfileName->setText(security::kProfileNamePlaceholder);
    OKButton = captioned<QPushButton>("OKButton", "Save", this);
    OKButton->setAutoDefault(false);
    CancelButton = captioned<QPushButton>("CancelButton", "Don't save", this);
    CancelButton->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, TextProfileName, OKButton, CancelButton})
        layout->addWidget(w);

    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
    TextProfileName->installEventFilter(this);
}

bool frmPromptProfileName::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TextProfileName && event->type() == QEvent::FocusIn) {
        // A name box left blank gets the placeholder back, selected so that typing replaces it.
        if (forms::trimBlanks(latin1(TextProfileName->text())).empty())
            TextProfileName->setText(security::kProfileNamePlaceholder);
        TextProfileName->selectAll();
    } else if (watched == TextProfileName && event->type() == QEvent::FocusOut) {
        nameLostFocus();
    }
    return QDialog::eventFilter(watched, event);
}

void frmPromptProfileName::nameLostFocus()
{
    // Trimmed text is compared, so the placeholder with blanks around it is cleared too.
    if (TextProfileName->text().trimmed() == security::kProfileNamePlaceholder)
        TextProfileName->clear();
}

void frmPromptProfileName::OKButton_Click()
{
    // Pressing Save takes the focus from the name box.
    nameLostFocus();
    const std::string typed = latin1(TextProfileName->text());
    const std::string name = forms::trimBlanks(typed);
    ProgramState& state = program_.state;

    std::optional<QString> refusal;
    if (name.empty()) {
        refusal = QStringLiteral(
            "Please input profile name and Not only blank(s)!\r\nPlease change the profile name and try again!");
    } else if (name != typed) {
        refusal = QStringLiteral(
            "Don't start/end profile name with the blank(s)!\r\nPlease remove those blank(s) and try again!");
    } else if (const auto reserved = security::reservedNameMessage(name)) {
        refusal = reserved;
    } else {
        // The taken check runs on gSecProfilesEdit filled from gSecProfiles, which is then cut
        // back to element 0 whatever the result.
        state.gSecProfilesEdit = state.gSecProfiles;
        const bool taken = security::profileNameExists(state.gSecProfilesEdit, name);
        state.gSecProfilesEdit.resize(1);
        if (taken)
            refusal = security::nameTakenMessage(TextProfileName->text());
        else
            refusal = security::lineBreakMessage({name});
    }
    if (refusal) {
        security::showProfileMessage(program_, *refusal);
        return;
    }
    // storeName runs before accept, so the name is in every place when the caller resumes.
    storeName(name);
    accept();
}

void frmPromptProfileName::storeName(const std::string& name)
{
    ProgramState& state = program_.state;
    // gCurSecProfile takes the name in every case, before the stored records are looked at.
    state.gCurSecProfile.ProfileName = name;
    // The unnamed profile takes the name; a stored profile is never renamed.
    auto& profiles = state.gSecProfiles;
    auto unnamed = profiles.end();
    // The loop keeps the last unnamed record after element 0; with none, the current profile is
    // appended under the new name.
    for (auto it = profiles.begin() + 1; it != profiles.end(); ++it) {
        if (security::isUnnamedProfileName(it->ProfileName))
            unnamed = it;
    }
    if (unnamed != profiles.end())
        unnamed->ProfileName = name;
    else
        profiles.push_back(state.gCurSecProfile);
    security::saveProfiles(program_, state.gSecProfileFile);

    // gCurConfig's SecurityProfileName is set before its raw form is read for both writes.
    state.gCurConfig.SecurityProfileName = name;
    // batch lives until storeName returns, so both registry writes fall inside it.
    const auto batch = program_.registry.batch();
    const std::string stored = state.gCurConfig.SecurityProfileName.raw();
    program_.registry.regWriteString(regpath::absolute(driverKey_ + "\\SecurityProfileName"), stored);
    // With no Configuration profile named there is no profile key to write to.
    if (!forms::trimBlanks(configurationProfile_).empty())
        program_.registry.regWriteString(regpath::profileValue(configurationProfile_, "SecurityProfileName"), stored);

    // The new name goes at the end of the combo and becomes its selection.
    comboProfileName_.addItem(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    comboProfileName_.setCurrentIndex(comboProfileName_.count() - 1);
}
