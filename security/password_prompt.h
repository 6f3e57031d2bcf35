#pragma once

// frmPromptPW ("Input Password"): asks for the password of the login name in
// gPromptLogin and leaves it in gPromptPassword when confirmed.

#include <QDialog>

#include <array>

struct ProgramContext;
class QLabel;
class QLineEdit;
class QPushButton;

class frmPromptPW : public QDialog {
    Q_OBJECT

public:
    explicit frmPromptPW(ProgramContext& program, QWidget* parent = nullptr);

    std::array<QLabel*, 2> lblLabels;
    QLineEdit* txtUserName;
    QLineEdit* txtPassword;
    QPushButton* cmdOK;
    QPushButton* cmdCancel; // "Reset"

    void Form_Activate();
    void cmdOK_Click();
    void cmdCancel_Click() { Form_Activate(); }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Escape resets the prompt as "Reset" does; only closing the window ends it unconfirmed.
    void keyPressEvent(QKeyEvent* event) override;

private:
    ProgramContext& program_;
};
