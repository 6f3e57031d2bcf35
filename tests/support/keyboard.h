#pragma once

// Typing into a widget as a user does: a key press and a key release for each
// character or key, delivered to the widget itself.

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace keyboard {

inline void press(QWidget& widget, int key, const QString& text = {})
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &up);
}

inline void type(QWidget& widget, const QString& text)
{
    for (const QChar c : text)
        press(widget, c.toUpper().unicode(), QString(c));
}

} // namespace keyboard
