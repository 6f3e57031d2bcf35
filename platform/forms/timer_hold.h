#pragma once

// Holds back the timeouts of every QTimer of the main thread while it lives, so
// that no timer handler runs inside the event loop of a modal box. A held timer
// is not lost: it fires at its next interval after the hold ends.

#include <QObject>

namespace forms {

class TimerHold : public QObject {
public:
    TimerHold();
    ~TimerHold() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace forms
