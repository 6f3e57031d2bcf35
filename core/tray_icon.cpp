/*
 * Makes the notification icon: a QSystemTrayIcon where the desktop offers a tray, otherwise a
 * small always-on-top window in the screen's top right corner. Both derive from ShellIcon, which
 * keeps whether the icon exists and its colour and tip, refuses add, modify and remove in the
 * wrong state, and only then calls the showIcon or hideIcon of the variant. Mouse activity reaches
 * users of TrayIcon as mouseMessage carrying TrayIcon's message constants.
 */
#include "core/tray_icon.h"

#include "core/round_icon.h"

#include <QGuiApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWidget>

#include <functional>

namespace {

constexpr int kIconSize = 16;

// The three icons share one circular shape; the mark on it tells the link
// state apart without its colour.
QPixmap circle(TrayIcon::Colour colour)
{
    switch (colour) {
    case TrayIcon::Colour::Green:
        return roundIcon(QColor(0, 176, 0), RoundIconMark::Tick, kIconSize);
    case TrayIcon::Colour::Red:
        return roundIcon(QColor(208, 0, 0), RoundIconMark::Cross, kIconSize);
    case TrayIcon::Colour::Blue:
        // Blue leaves the switch and gets the logo picture below.
        break;
    }
    return roundIcon(QColor(kLogoBlue), RoundIconMark::Waves, kIconSize);
}

// The shell's bookkeeping, shared by both icons: add only while there is no
// icon, modify and remove only while there is one.
class ShellIcon : public TrayIcon {
public:
    bool add(Colour colour, const QString& tip) override
    {
        // A second add fails and leaves the shown icon as it is.
        if (exists_)
            return false;
        exists_ = true;
        show(colour, tip);
        return true;
    }

    bool modify(Colour colour, const QString& tip) override
    {
        if (!exists_)
            return false;
        // The link timer recolours every second: only a change reaches the desktop.
        if (colour != colour_ || tip != tip_)
            show(colour, tip);
        // Returns true even when nothing changed and nothing was redrawn.
        return true;
    }

    bool remove() override
    {
        if (!exists_)
            return false;
        // The state is cleared before the icon is hidden, so a following add shows it again.
        exists_ = false;
        hideIcon();
        return true;
    }

    bool exists() const override { return exists_; }
    Colour colour() const override { return colour_; }

protected:
    virtual void showIcon(const QPixmap& image, const QString& tip) = 0;
    virtual void hideIcon() = 0;

private:
    void show(Colour colour, const QString& tip)
    {
        // Kept before drawing, so modify compares against what was last shown.
        colour_ = colour;
        tip_ = tip;
        showIcon(circle(colour), tip);
    }

    bool exists_ = false;
    // Red only until the first add sets a real colour.
    Colour colour_ = Colour::Red;
    QString tip_;
};

class SystemTrayIcon final : public ShellIcon {
public:
    SystemTrayIcon()
    {
        connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            // Qt's single click maps to a left press and its context request to a right press;
            // middle and unknown clicks send nothing.
            switch (reason) {
            case QSystemTrayIcon::Trigger:
                emit mouseMessage(kLeftButtonDown);
                break;
            case QSystemTrayIcon::DoubleClick:
                emit mouseMessage(kLeftButtonDoubleClick);
                break;
            case QSystemTrayIcon::Context:
                emit mouseMessage(kRightButtonDown);
                break;
            case QSystemTrayIcon::MiddleClick:
            case QSystemTrayIcon::Unknown:
                break;
            }
        });
    }

protected:
    void showIcon(const QPixmap& image, const QString& tip) override
    {
        icon_.setIcon(QIcon(image));
        icon_.setToolTip(tip);
        icon_.show();
    }
    void hideIcon() override { icon_.hide(); }

private:
    QSystemTrayIcon icon_;
};

// A small frameless window that stays on top and reports the mouse as the
// notification area would.
class IconWindow final : public QWidget {
public:
    explicit IconWindow(std::function<void(int)> report)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), report_(std::move(report))
    {
        setObjectName(QStringLiteral("trayIconWindow"));
        // A 4-pixel margin on each side: a 24 by 24 window with the 16-pixel icon centred at 4, 4.
        setFixedSize(kIconSize + 8, kIconSize + 8);
        // Mouse tracking sends moves without a pressed button to mouseMoveEvent, which reports
        // them as kMouseMove.
        setMouseTracking(true);
    }

    void setImage(const QPixmap& image)
    {
        image_ = image;
        update();
    }

    // The top right corner of the screen, where a notification area would be.
    void placeInCorner()
    {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            // QRect::right is left + width - 1: on a 1920-wide area starting at 0, right is 1919
            // and x is 1919 - 24 - 8 = 1887.
            move(area.right() - width() - 8, area.top() + 8);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawPixmap((width() - kIconSize) / 2, (height() - kIconSize) / 2, image_);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        // Only left and right presses are reported; other buttons are ignored.
        if (event->button() == Qt::LeftButton)
            report_(TrayIcon::kLeftButtonDown);
        else if (event->button() == Qt::RightButton)
            report_(TrayIcon::kRightButtonDown);
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            report_(TrayIcon::kLeftButtonDoubleClick);
    }

    void mouseMoveEvent(QMouseEvent*) override { report_(TrayIcon::kMouseMove); }

private:
    std::function<void(int)> report_;
    QPixmap image_;
};

class StandInTrayIcon final : public ShellIcon {
public:
    // The window forwards its messages through this object's signal. It is placed once, here, so
    // it does not move if the screen changes later.
    StandInTrayIcon() : window_([this](int message) { emit mouseMessage(message); }) { window_.placeInCorner(); }

protected:
    void showIcon(const QPixmap& image, const QString& tip) override
    {
        window_.setImage(image);
        window_.setToolTip(tip);
        window_.show();
        // Raised at each show, so it comes above windows that covered it since.
        window_.raise();
    }
    void hideIcon() override { window_.hide(); }

private:
    IconWindow window_;
};

} // namespace

std::unique_ptr<TrayIcon> createTrayIcon()
{
    // The choice is made once, when the icon is created.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        return std::make_unique<SystemTrayIcon>();
    return std::make_unique<StandInTrayIcon>();
}
