/*
 * Builds the modal "Input Password" dialog and refills it each time it is shown: the disabled name
 * box gets gPromptLogin and the password box is emptied. OK refuses an empty password; otherwise
 * it stores the password in gPromptPassword and accepts. Reset and Escape only refill the dialog.
 */
#include "security/password_prompt.h"

#include "core/named_controls.h"
#include "core/program_context.h"
#include "pages/stored_settings.h"
#include "security/profile_text.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmPromptPW::frmPromptPW(ProgramContext& program, QWidget* parent) : QDialog(parent), program_(program)
{
    setObjectName(QStringLiteral("frmPromptPW"));
    setWindowTitle(QStringLiteral("Input Password"));
    setModal(true);

    lblLabels[0] = captioned<QLabel>("lblLabels0", "User Name:", this);
    txtUserName = named<QLineEdit>("txtUserName", this);
    txtUserName->setEnabled(false);
    lblLabels[1] = captioned<QLabel>("lblLabels1", "&Password:", this);
    txtPassword = named<QLineEdit>("txtPassword", this);
    txtPassword->setEchoMode(QLineEdit::Password);
    lblLabels[1]->setBuddy(txtPassword);
    cmdOK = captioned<QPushButton>("cmdOK", "OK", this);
    cmdOK->setDefault(true);
    cmdCancel = captioned<QPushButton>("cmdCancel", "Reset", this);

    auto* layout = new QVBoxLayout(this);
    for (QWidget* w : std::initializer_list<QWidget*>{lblLabels[0], txtUserName, lblLabels[1], txtPassword, cmdOK,
                                                      cmdCancel})
        layout->addWidget(w);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // The filter selects the whole password whenever the box takes the focus, so the next keys
    // replace it.
    txtPassword->installEventFilter(this);
}

void frmPromptPW::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

bool frmPromptPW::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtPassword && event->type() == QEvent::FocusIn)
        txtPassword->selectAll();
    return QDialog::eventFilter(watched, event);
}

void frmPromptPW::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        cmdCancel_Click();
    else
        QDialog::keyPressEvent(event);
}

void frmPromptPW::Form_Activate()
{
    // The pointer goes back to normal here, while OK sets it busy after accepting, so the caller
    // resumes with a busy pointer.
    program_.dialogs.setPointer(forms::Pointer::Normal);
    const std::string& login = program_.state.gPromptLogin;
    // The login is read one byte per character, so every byte shows as one character.
    txtUserName->setText(QString::fromLatin1(login.data(), static_cast<qsizetype>(login.size())));
    txtPassword->clear();
}

void frmPromptPW::cmdOK_Click()
{
    if (txtPassword->text().isEmpty()) {
        security::showProfileMessage(program_, QStringLiteral("Please reinput your password!"));
        txtPassword->selectAll();
        return;
    }
    // The password is stored before accept, so it is in place when the dialog's caller reads
    // gPromptPassword.
    program_.state.gPromptPassword = latin1(txtPassword->text());
    accept();
    program_.dialogs.setPointer(forms::Pointer::Busy);
}
