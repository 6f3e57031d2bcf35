#include "platform/forms/busy_display.h"

#include <QApplication>
#include <QEvent>
#include <QThread>
#include <QWidget>

namespace forms {

namespace {

// Only the window thread of a widget program has windows to show.
bool onWindowThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return qobject_cast<const QApplication*>(app) != nullptr && QThread::currentThread() == app->thread();
}

// Lays out what changed (a page shown or hidden reaches its layout only through
// a posted request) and paints every visible window at once. Only layout
// requests are taken from the queue; input, timers and other events stay there.
void paintWindowsNow()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            window->repaint();
    }
}

} // namespace

BusyDisplay::BusyDisplay() : shown_(onWindowThread())
{
    if (!shown_)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    paintWindowsNow();
}

BusyDisplay::~BusyDisplay()
{
    if (shown_)
        QApplication::restoreOverrideCursor();
}

} // namespace forms
