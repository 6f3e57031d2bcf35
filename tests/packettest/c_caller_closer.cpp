// Loaded with the plain C caller: when the library makes its application for
// the dialog, a closer starts watching, and reports the title when it goes.

#include "tests/packettest/dialog_closer.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

void watchForDialogs()
{
    auto* closer = new DialogCloser(QCoreApplication::instance());
    closer->closed = [closer] {
        std::printf("closed: %s\n", qPrintable(closer->closedTitle));
        std::fflush(stdout);
    };
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchForDialogs)
