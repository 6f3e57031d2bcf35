#pragma once

// Plays the user of a modal test dialog: once the dialog shows, prints its
// title, starts its first run (the button "Continue Send", "Capture" or
// "Start"), and closes it while the run goes on.

#include <QObject>

#include <functional>

class QTimer;

class DialogCloser : public QObject {
public:
    // Watches the application's modal widgets with a timer owned by parent.
    explicit DialogCloser(QObject* parent);

    // The title of the dialog closed, and whether it lived on the GUI thread.
    QString closedTitle;
    bool onGuiThread = false;
    // Called once the dialog has been closed.
    std::function<void()> closed;

private:
    void check();
    QTimer* timer_;
};
