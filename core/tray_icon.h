#pragma once

// The notification-area icon: a QSystemTrayIcon where the desktop has a
// notification area, otherwise a small stand-in icon window that takes the same
// double-click and right-click. Both report the mouse messages the program's
// icon callback decodes.

#include <QObject>
#include <QString>

#include <memory>

class TrayIcon : public QObject {
    Q_OBJECT

public:
    enum class Colour { Green, Red, Blue };

    // Mouse messages the icon reports.
    static constexpr int kMouseMove = 512;
    static constexpr int kLeftButtonDown = 513;
    static constexpr int kLeftButtonDoubleClick = 515;
    static constexpr int kRightButtonDown = 516;

    // The shell's three operations. add fails (false) while the icon exists;
    // modify and remove fail while it does not.
    virtual bool add(Colour colour, const QString& tip) = 0;
    virtual bool modify(Colour colour, const QString& tip) = 0;
    virtual bool remove() = 0;

    virtual bool exists() const = 0;
    virtual Colour colour() const = 0;

signals:
    void mouseMessage(int message);
};

// The QSystemTrayIcon where the desktop has a notification area, else the
// stand-in icon window. Either starts without an icon shown.
std::unique_ptr<TrayIcon> createTrayIcon();
