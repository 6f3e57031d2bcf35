#pragma once

// How the 802.1X layer shows its dialogs modally: the program runs the
// dialog's own event loop; tests put in a script that works the dialog's
// controls instead of blocking.

#include <QDialog>

#include <functional>

using ShowModal = std::function<void(QDialog& dialog)>;

inline void execModal(QDialog& dialog)
{
    dialog.exec();
}
