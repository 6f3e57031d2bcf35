#pragma once

// How the program ends once its window has loaded. Exit (the icon menu's entry),
// SIGTERM, SIGINT and the session quitting the program all end it through Exit,
// and Exit runs once. A signal first closes the boxes and dialogs that are open.
// Exit ends the program at once: from the window's own event loop by leaving
// it; from anywhere else by ending the process, since nothing may run after
// Exit and quitting an event loop that has not started does nothing. That is
// the case inside a box or dialog, whose own event loop would carry on, and
// during window load, before the window's event loop runs.

#include "core/termination_signals.h"

#include <QObject>

#include <functional>

class MainForm;

class ProgramEnding : public QObject {
public:
    using ProcessEnd = std::function<void()>;

    // Takes over form.endProgram. endProcess ends the process where the
    // window's event loop cannot be left; the program's own is exit(0), which
    // still lets the loaded libraries clean up.
    explicit ProgramEnding(MainForm& form, ProcessEnd endProcess = endProcessNow);

    // Runs the window's event loop until Exit leaves it; its exit code.
    int exec();

    // False when SIGTERM and SIGINT keep their default action.
    bool signalsInstalled() const { return signals_.installed(); }

private:
    void exitOnRequest();
    void endProgram();
    static void endProcessNow();

    MainForm& form_;
    ProcessEnd endProcess_;
    TerminationSignals signals_;
    bool exitRun_ = false;
    bool inEventLoop_ = false;
};
