/*
 * Turns SIGTERM and SIGINT into a Qt signal through a self-pipe. The handler writes the signal
 * number as one byte, and a socket notifier on the read end calls readPipe in the event loop,
 * which emits requested for each byte. The pipe ends are file-level statics, so only the first
 * instance installs; a later one finds readEnd set and stays uninstalled.
 */
#include "core/termination_signals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array kSignals{SIGTERM, SIGINT};

// The pipe's ends, shared with the handler, which may use nothing else.
volatile sig_atomic_t writeEnd = -1;
int readEnd = -1;
std::array<struct sigaction, kSignals.size()> previousActions{};

void onSignal(int signalNumber)
{
    // write may change errno, and the code the signal interrupted may still read it.
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    if (writeEnd >= 0)
        [[maybe_unused]] const ssize_t written = write(writeEnd, &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    int ends[2];
    if (readEnd >= 0 || pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    readEnd = ends[0];
    writeEnd = ends[1];

    notifier_ = std::make_unique<QSocketNotifier>(readEnd, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationSignals::readPipe);

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes slow calls interrupted by the signal resume instead of failing.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        sigaction(kSignals[i], &action, &previousActions[i]);
    installed_ = true;
}

TerminationSignals::~TerminationSignals()
{
    if (!installed_)
        return;
    // The old handlers come back first, and writeEnd is cleared before it is closed, so a late
    // signal never writes to a closed descriptor.
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        sigaction(kSignals[i], &previousActions[i], nullptr);
    notifier_.reset();
    const int write = writeEnd;
    writeEnd = -1;
    close(write);
    close(readEnd);
    readEnd = -1;
}

void TerminationSignals::readPipe()
{
    unsigned char byte = 0;
    // Reads until the empty non-blocking pipe fails, so two signals that arrive together give two
    // emits.
    while (read(readEnd, &byte, 1) == 1)
        emit requested(byte);
}
