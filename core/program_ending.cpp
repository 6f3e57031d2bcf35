#include "core/program_ending.h"

#include "core/main_form.h"

#include <QApplication>
#include <QThread>
#include <QWidget>

#include <cstdlib>

ProgramEnding::ProgramEnding(MainForm& form, ProcessEnd endProcess)
    : form_(form), endProcess_(std::move(endProcess))
{
    form_.endProgram = [this] { endProgram(); };
    connect(&signals_, &TerminationSignals::requested, this, &ProgramEnding::exitOnRequest);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &ProgramEnding::exitOnRequest);
}

int ProgramEnding::exec()
{
    inEventLoop_ = true;
    const int code = QApplication::exec();
    inEventLoop_ = false;
    return code;
}

void ProgramEnding::exitOnRequest()
{
    if (exitRun_)
        return;
    // What the user was asked is moot: the boxes go at once, not after Exit's wait.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->isModal())
            window->hide();
    }
    form_.Exitprg_Click();
}

void ProgramEnding::endProgram()
{
    exitRun_ = true;
    // Level 1 is the window's own event loop; 0 after it has ended, when the
    // session quits the program.
    if (inEventLoop_ && QThread::currentThread()->loopLevel() <= 1) {
        QCoreApplication::quit();
        return;
    }
    endProcess_();
}

void ProgramEnding::endProcessNow()
{
    std::exit(EXIT_SUCCESS);
}
