#pragma once

// AddProfileDlg: adds a security profile to the working copy gSecProfilesEdit
// (caption "Add Profile") or edits one (any other caption), and keeps the
// profile list of the dialog that opened it in step.

#include <QDialog>

#include <cstdint>
#include <string>

struct ProgramContext;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

class AddProfileDlg : public QDialog {
    Q_OBJECT

public:
    AddProfileDlg(ProgramContext& program, QListWidget& profileList, QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* textCurProfileName;
    QLabel* Label9;
    QRadioButton* optEAPMD5;
    QRadioButton* optEAPTLS;
    QRadioButton* optEAPTTLS;
    QLabel* Label10;
    QLineEdit* textEAPLoginName;
    QGroupBox* Frame4;
    QCheckBox* checkEAPPermitPW;
    QRadioButton* optEAPWinPW;    // password source "1"
    QRadioButton* optEAPPromptPW; // "2"
    QRadioButton* optEAPInputPW;  // "3"
    QCheckBox* checkEAPPWUnMask;
    QLineEdit* textEAPInputPW;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    // Each activation in edit mode fills the controls from the profile the
    // name box names.
    void Form_Activate();
    void OKButton_Click();
    void CancelButton_Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override { CancelButton_Click(); }

private:
    void applyPasswordRules();
    void applyUnmaskRule();
    void nameGotFocus();
    void nameLostFocus();
    std::string eapMethod() const;
    std::string passwordSource() const;

    ProgramContext& program_;
    QListWidget& profileList_;
    QButtonGroup* eapGroup_;
    QButtonGroup* passwordGroup_;

    std::string strEditName;
    int32_t nEditIndex = -1;
    std::string strKeptPassword;
};
