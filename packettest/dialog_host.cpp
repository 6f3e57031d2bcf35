#include "packettest/dialog_host.h"

#include <QApplication>
#include <QMetaObject>
#include <QThread>

#include <cstdlib>

namespace quadrel {

namespace {

// Qt ends the process when it finds no display, so without one the dialog is
// not shown at all.
bool displayAvailable()
{
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return true;
    }
    return false;
}

} // namespace

void runOnGuiThread(const std::function<void()>& showDialog)
{
    QCoreApplication* existing = QCoreApplication::instance();
    if (!existing) {
        if (!displayAvailable())
            return;
        // QApplication keeps references to both for its lifetime.
        static int argc = 1;
        static char name[] = "Quadrel";
        static char* argv[] = {name, nullptr};
        QApplication application(argc, argv);
        showDialog();
        return;
    }
    if (!qobject_cast<QApplication*>(existing))
        return;
    if (QThread::currentThread() == existing->thread())
        showDialog();
    else
        QMetaObject::invokeMethod(existing, showDialog, Qt::BlockingQueuedConnection);
}

} // namespace quadrel
