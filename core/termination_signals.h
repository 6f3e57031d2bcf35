#pragma once

// SIGTERM and SIGINT reach the event loop as an ordinary Qt signal. The handler
// only writes the signal number into a pipe; a socket notifier on the other
// end emits requested() on the window's thread, where the program can end the
// way Exit ends it.

#include <QObject>

#include <memory>

class QSocketNotifier;

class TerminationSignals : public QObject {
    Q_OBJECT

public:
    // Installs the handlers for SIGTERM and SIGINT; the previous ones come back
    // when the object goes.
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // False when the pipe could not be made; the signals then keep their default action.
    bool installed() const { return installed_; }

signals:
    void requested(int signalNumber);

private:
    void readPipe();

    bool installed_ = false;
    std::unique_ptr<QSocketNotifier> notifier_;
};
