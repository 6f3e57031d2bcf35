#pragma once

// frmPromptProfileName ("Input profile name"): after a successful login, names
// the unnamed current profile, rewrites SCProfile.dat, records the name in the
// working settings and the registry and adds it to the Security page's list.

#include <QDialog>

#include <string>

struct ProgramContext;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmPromptProfileName : public QDialog {
    Q_OBJECT

public:
    // comboProfileName: the Security page's profile list. driverKey: the selected
    // adapter's driver class instance key (relative). configurationProfile: the
    // Configuration page's profile name.
    frmPromptProfileName(ProgramContext& program, QComboBox& comboProfileName, std::string driverKey,
                         std::string configurationProfile, QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* TextProfileName;
    QPushButton* OKButton;     // "Save"
    QPushButton* CancelButton; // "Don't save"

    void OKButton_Click();
    void CancelButton_Click() { QDialog::reject(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void nameLostFocus();
    void storeName(const std::string& name);

    ProgramContext& program_;
    QComboBox& comboProfileName_;
    std::string driverKey_;
    std::string configurationProfile_;
};
