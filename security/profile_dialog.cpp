/*
 * Runs the Profile dialog on the working copy gSecProfilesEdit. Form_Load fills the copy from
 * gSecProfiles and lists the named records after a fixed "(NULL)" row 0. Delete blanks a record's
 * name and SSID, and Add and Edit hand the list to AddProfileDlg through showModal_. OK copies the
 * records that still have a name back and saves them, while Cancel, Escape and closing cut the
 * copy back to its element 0. nSelIndex carries the list row across the moment a button takes the
 * focus from the list.
 */
#include "security/profile_dialog.h"

#include "core/named_controls.h"
#include "core/program_context.h"
#include "pages/stored_settings.h"
#include "platform/forms/text_helpers.h"
#include "security/add_profile_dialog.h"
#include "security/security_profile.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

ProfileDlg::ProfileDlg(ProgramContext& program, QComboBox& comboProfileName, ShowModal showModal, QWidget* parent)
    : QDialog(parent), program_(program), comboProfileName_(comboProfileName), showModal_(std::move(showModal))
{
    setObjectName(QStringLiteral("ProfileDlg"));
    setWindowTitle(QStringLiteral("Profile"));
    setModal(true);

    Label1 = captioned<QLabel>("Label1", "Profiles", this);
    ListProfile = named<QListWidget>("ListProfile", this);
    ListProfile->addItem(QStringLiteral("(NULL)"));
    CmdAdd = captioned<QPushButton>("CmdAdd", "Add...", this);
    CmdDelete = captioned<QPushButton>("CmdDelete", "Delete", this);
    CmdDelete->setEnabled(false);
    CmdEdit = captioned<QPushButton>("CmdEdit", "Edit...", this);
    CmdEdit->setEnabled(false);
    OKButton = captioned<QPushButton>("OKButton", "OK", this);
    CancelButton = captioned<QPushButton>("CancelButton", "Cancel", this);

    auto* layout = new QVBoxLayout(this);
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, ListProfile, CmdAdd, CmdDelete, CmdEdit, OKButton,
                                                      CancelButton})
        layout->addWidget(w);

    connect(ListProfile, &QListWidget::currentRowChanged, this, [this] { updateButtons(); });
    connect(CmdAdd, &QPushButton::clicked, this, [this] { CmdAdd_Click(); });
    connect(CmdDelete, &QPushButton::clicked, this, [this] { CmdDelete_Click(); });
    connect(CmdEdit, &QPushButton::clicked, this, [this] { CmdEdit_Click(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
    ListProfile->installEventFilter(this);

    Form_Load();
}

void ProfileDlg::Form_Load()
{
    auto& edit = program_.state.gSecProfilesEdit;
    edit = program_.state.gSecProfiles;
    nSelIndex = -1;
    {
        // Signals are blocked while filling, so updateButtons does not run on a half-filled list.
        const QSignalBlocker quiet(ListProfile);
        // Element 0 is skipped and unnamed records are left out, so list rows need not match
        // record indices.
        for (std::size_t n = 1; n < edit.size(); ++n) {
            if (!security::isUnnamedProfileName(edit[n].ProfileName))
                ListProfile->addItem(QString::fromLatin1(edit[n].ProfileName.c_str()));
        }
        ListProfile->setCurrentRow(-1);
    }
    if (comboProfileName_.count() > 1) {
        const int position = comboProfileName_.currentIndex();
        // The combo's current index is taken as the list row, and this selection is not blocked,
        // so updateButtons runs for it.
        if (position >= 0 && position < ListProfile->count())
            ListProfile->setCurrentRow(position);
    } else {
        CmdEdit->setEnabled(false);
        CmdDelete->setEnabled(false);
    }
}

bool ProfileDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ListProfile && event->type() == QEvent::FocusIn)
        updateButtons();
    else if (watched == ListProfile && event->type() == QEvent::FocusOut)
        nSelIndex = static_cast<int16_t>(ListProfile->currentRow());
    return QDialog::eventFilter(watched, event);
}

void ProfileDlg::updateButtons()
{
    const int row = ListProfile->currentRow();
    // Compared in upper case: a row "Home" with the current profile "HOME" counts as in use and
    // can be neither edited nor deleted.
    const bool inUse = row >= 1
                       && forms::toUpperAscii(latin1(ListProfile->item(row)->text()))
                              == forms::toUpperAscii(program_.state.gstrCurProfileName);
    const bool editable = row >= 1 && !inUse;
    CmdEdit->setEnabled(editable);
    CmdDelete->setEnabled(editable);
    nSelIndex = static_cast<int16_t>(editable ? row : -1);
}

void ProfileDlg::CmdAdd_Click()
{
    AddProfileDlg add(program_, *ListProfile, this);
    showModal_(add);
}

void ProfileDlg::CmdDelete_Click()
{
    const int row = ListProfile->currentRow();
    if (row < 1)
        return;
    const std::string selected = forms::trimBlanks(latin1(ListProfile->item(row)->text()));
    auto& edit = program_.state.gSecProfilesEdit;
    for (std::size_t n = 1; n < edit.size(); ++n) {
        if (forms::trimBlanks(edit[n].ProfileName) == selected) {
            // The record stays in the copy with an empty name; OK leaves it out.
            edit[n].SSID.clear();
            edit[n].ProfileName.clear();
            break;
        }
    }
    // Example: deleting row 3 selects row 2; deleting row 1 selects row 0, the "(NULL)" row, which
    // leaves Edit and Delete off.
    const int before = nSelIndex - 1;
    {
        // Blocked so that removing the row and clearing the selection do not run updateButtons on
        // the way.
        const QSignalBlocker quiet(ListProfile);
        delete ListProfile->takeItem(row);
        ListProfile->setCurrentRow(-1);
    }
    ListProfile->setCurrentRow(before);
    // Called again because setCurrentRow emits nothing when the row does not change, as when
    // before is -1.
    updateButtons();
}

void ProfileDlg::CmdEdit_Click()
{
    const int row = ListProfile->currentRow();
    if (row < 1)
        return;
    AddProfileDlg edit(program_, *ListProfile, this);
    edit.setWindowTitle(QStringLiteral("Edit Profile"));
    edit.textCurProfileName->setText(ListProfile->item(row)->text());
    showModal_(edit);
    // Restores the row saved when the list lost focus, then drops it.
    ListProfile->setCurrentRow(nSelIndex);
    nSelIndex = -1;
    updateButtons();
}

void ProfileDlg::OKButton_Click()
{
    auto& profiles = program_.state.gSecProfiles;
    auto& edit = program_.state.gSecProfilesEdit;
    // Element 0 starts empty again; only records with a name are copied.
    profiles.assign(1, SecProfile{});
    for (std::size_t n = 1; n < edit.size(); ++n) {
        if (!edit[n].ProfileName.empty())
            profiles.push_back(edit[n]);
    }
    security::saveProfiles(program_, program_.state.gSecProfileFile);
    edit.assign(1, SecProfile{});
    accept();
}

void ProfileDlg::CancelButton_Click()
{
    program_.state.gSecProfilesEdit.assign(1, SecProfile{});
    QDialog::reject();
}
