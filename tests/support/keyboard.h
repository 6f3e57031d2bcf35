#pragma once

// Typing into a widget as a user does: a key press and a key release for each
// character or key, delivered to the widget itself.

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace keyboard {

inline void press(QWidget& widget, int key, const QString& text = {}, Qt::KeyboardModifiers modifiers = {})
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&widget, &up);
}

// A key pressed with Ctrl, Shift or Alt held down.
inline void press(QWidget& widget, int key, Qt::KeyboardModifiers modifiers)
{
    press(widget, key, {}, modifiers);
}

inline void type(QWidget& widget, const QString& text)
{
    for (const QChar c : text)
        press(widget, c.toUpper().unicode(), QString(c));
}

} // namespace keyboard
