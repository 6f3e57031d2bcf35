/*
 * Carries out the Dialogs interface with Qt: boxes through QMessageBox, the beep through
 * QApplication, and the pointer through the override cursor, used at most one level deep.
 */
#include "platform/forms/dialogs.h"
#include "platform/forms/timer_hold.h"

#include <QApplication>
#include <QMessageBox>

namespace forms {

namespace {

QMessageBox::Icon qtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Critical: return QMessageBox::Critical;
    // None falls through to a box without an icon.
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

MsgAnswer QtDialogs::messageBox(const QString& text, MsgButtons buttons, MsgIcon icon,
                                const std::optional<QString>& title)
{
    const bool withCancel = buttons == MsgButtons::OkCancel;
    QMessageBox box(qtIcon(icon), title.value_or(kProgramTitle), text,
                    withCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok);
    // Enter answers Ok; when Cancel is present, Escape answers Cancel.
    box.setDefaultButton(QMessageBox::Ok);
    if (withCancel)
        box.setEscapeButton(QMessageBox::Cancel);

    // The hold lasts until exec returns, so it covers the whole time the box is open; any result
    // but Cancel counts as Ok.
    TimerHold hold;
    return box.exec() == QMessageBox::Cancel ? MsgAnswer::Cancel : MsgAnswer::Ok;
}

void QtDialogs::beep()
{
    QApplication::beep();
}

void QtDialogs::setPointer(Pointer pointer)
{
    // The pointer is a setting, not a stack: any number of Busy calls are undone
    // by one Normal.
    const bool busy = pointer == Pointer::Busy;
    // A repeated setting returns early, so this object never pushes a second override cursor.
    if (busy == busy_)
        return;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    busy_ = busy;
}

} // namespace forms
