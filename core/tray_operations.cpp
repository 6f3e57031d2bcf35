// The notification icon's operations and its callback.

#include "core/main_form.h"
#include "platform/forms/string_table.h"

#include <QCursor>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>

namespace {

QString trayTip() { return forms::loadString(1072); }

// The icon is asked to be added first, which fails while it exists, then
// recoloured: a recolouring also brings back an icon that is missing.
void recolour(TrayIcon& tray, TrayIcon::Colour colour)
{
    tray.add(colour, trayTip());
    tray.modify(colour, trayTip());
}

// Opens the menu without waiting for a choice, centred horizontally on the pointer.
void popUpAtPointer(QMenu& menu)
{
    menu.popup(QCursor::pos() - QPoint(menu.sizeHint().width() / 2, 0));
}

} // namespace

void MainForm::addTrayIcon()
{
    tray.add(TrayIcon::Colour::Red, trayTip());
}

void MainForm::setTrayIconConnected()
{
    recolour(tray, TrayIcon::Colour::Green);
}

void MainForm::setTrayIconDisconnected()
{
    recolour(tray, TrayIcon::Colour::Red);
}

void MainForm::setTrayIconBlue()
{
    recolour(tray, TrayIcon::Colour::Blue);
}

void MainForm::removeTrayIcon()
{
    tray.remove();
}

void MainForm::Picture1_MouseMove(int16_t, int16_t, float x, float)
{
    const float message = x / kTwipsPerPixel;
    if (message == TrayIcon::kLeftButtonDoubleClick) {
        w.SSTab1->setCurrentIndex(0);
        w.show();
        w.raise();
        w.activateWindow();
        // Enabling a running timer keeps its countdown.
        if (!w.Timer1->isActive())
            w.Timer1->start();
    } else if (message == TrayIcon::kRightButtonDown) {
        popUpAtPointer(*w.Menu);
    }
}
