/*
 * Polls every 5 ms for an active modal QDialog. On finding one, it stops polling and records the
 * title and whether the dialog lives on the application's thread. It then clicks the first button
 * captioned Continue Send, Capture or Start, closes the dialog and calls closed if set.
 */
#include "tests/packettest/dialog_closer.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>

DialogCloser::DialogCloser(QObject* parent) : QObject(parent), timer_(new QTimer(this))
{
    connect(timer_, &QTimer::timeout, this, &DialogCloser::check);
    timer_->start(5);
}

void DialogCloser::check()
{
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // Another kind of modal widget, or none, leaves the timer running.
    if (!dialog)
        return;
    timer_->stop();
    closedTitle = dialog->windowTitle();
    onGuiThread = dialog->thread() == QApplication::instance()->thread();
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        const QString caption = button->text();
        if (caption == "Continue Send" || caption == "Capture" || caption == "Start") {
            button->click();
            break;
        }
    }
    dialog->close();
    if (closed)
        closed();
}
