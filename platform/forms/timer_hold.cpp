/*
 * While it lives, this object is the application's event filter: it swallows timer events
 * addressed to QTimer objects and lets every other event pass.
 */
#include "platform/forms/timer_hold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

namespace forms {

TimerHold::TimerHold()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

TimerHold::~TimerHold()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool TimerHold::eventFilter(QObject* watched, QEvent* event)
{
    return event->type() == QEvent::Timer && qobject_cast<QTimer*>(watched) != nullptr;
}

} // namespace forms
