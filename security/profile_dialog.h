#pragma once

// ProfileDlg: lists the stored security profiles and adds, edits and deletes
// them on the working copy gSecProfilesEdit; OK writes the copy back to
// gSecProfiles and SCProfile.dat, Cancel drops it.

#include "security/modal_show.h"

#include <QDialog>

#include <cstdint>

struct ProgramContext;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

class ProfileDlg : public QDialog {
    Q_OBJECT

public:
    // comboProfileName is the Security page's profile list; showModal shows AddProfileDlg.
    ProfileDlg(ProgramContext& program, QComboBox& comboProfileName, ShowModal showModal, QWidget* parent = nullptr);

    QLabel* Label1;
    QListWidget* ListProfile;
    QPushButton* CmdAdd;
    QPushButton* CmdDelete;
    QPushButton* CmdEdit;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    void CmdAdd_Click();
    void CmdDelete_Click();
    void CmdEdit_Click();
    void OKButton_Click();
    void CancelButton_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override { CancelButton_Click(); }

private:
    void Form_Load();
    void updateButtons();

    ProgramContext& program_;
    QComboBox& comboProfileName_;
    ShowModal showModal_;
    int16_t nSelIndex = -1;
};
