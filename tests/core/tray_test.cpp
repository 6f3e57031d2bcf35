/*
 * Exercises the tray icon from two sides: how the main form reacts to mouse messages, and which
 * add, recolour and delete requests it makes of the fixture's tray_; and how the window that
 * createTrayIcon makes on a desktop without a notification area behaves. TrayIconTest starts the
 * form and then leaves it hidden on tab 3 with Timer1 stopped, so each test sees only what one
 * message or one operation changes. TrayIconStandIn drives its own icon directly, records every
 * mouseMessage it emits, and finds the icon's window by object name.
 */
#include "tests/core/form_fixture.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class TrayIconTest : public FormFixture {
protected:
    // The configuration is written before Form_Initialize because initialization reads it. The
    // hidden window on tab 3 with Timer1 stopped is the baseline every test compares against; tab
    // 3 is used so that a switch to tab 0 can be seen.
    void SetUp() override
    {
        writeConfig("[ADAPTER_INFORMATION]\nSignal_Strength_Max=0x50\nSignal_Strength_Min=0x0A\n"
                    "Communication_Quality_Max=0x3C\nCommunication_Quality_Min=0x05\n"
                    "MatchingDeviceId=USB\\VID_0B3B&PID_1630\n");
        // A fatal failure here skips the test body, since nothing after it is meaningful unless
        // initialization returned Continue.
        ASSERT_EQ(Form_Initialize(program_, window_), StartOutcome::Continue);
        // Hidden on another tab, the status timer stopped, as the close box leaves it.
        window_.SSTab1->setCurrentIndex(3);
        window_.hide();
        window_.Timer1->stop();
    }

    // Hides the menu after each test, so a menu opened by a right press is not left shown into the
    // next test.
    void TearDown() override { window_.Menu->hide(); }

    // Collects the menu's action texts in the menu's own order, so the comparison also checks the
    // order of the entries.
    std::vector<QString> menuCaptions()
    {
        std::vector<QString> captions;
        for (const QAction* action : window_.Menu->actions())
            captions.push_back(action->text());
        return captions;
    }
};

TEST_F(TrayIconTest, DoubleClickShowsTheWindowOnLinkInfoAndStartsTheStatusTimer)
{
    tray_.deliver(TrayIcon::kLeftButtonDoubleClick);

    EXPECT_TRUE(window_.isVisible());
    EXPECT_EQ(window_.SSTab1->currentIndex(), 0);
    EXPECT_TRUE(window_.Timer1->isActive());
    EXPECT_EQ(window_.Timer1->interval(), 300);
    EXPECT_FALSE(window_.Menu->isVisible());
}

TEST_F(TrayIconTest, RightButtonOpensTheMenuWithoutWaiting)
{
    tray_.deliver(TrayIcon::kRightButtonDown);

    EXPECT_TRUE(window_.Menu->isVisible());
    EXPECT_EQ(menuCaptions(), (std::vector<QString>{"Exit", "View Available Network", "About"}));
    EXPECT_FALSE(window_.isVisible());
    EXPECT_FALSE(window_.Timer1->isActive());
}

TEST_F(TrayIconTest, MovesAndSingleLeftPressesDoNothing)
{
    // Besides the two named constants, three more message values are tried, and none of them may
    // change the baseline. State is not reset between iterations, so SCOPED_TRACE names the
    // message delivered when a check first fails.
    for (int message : {TrayIcon::kMouseMove, TrayIcon::kLeftButtonDown, 514, 517, 0}) {
        SCOPED_TRACE(message);
        tray_.deliver(message);
        EXPECT_FALSE(window_.isVisible());
        EXPECT_EQ(window_.SSTab1->currentIndex(), 3);
        EXPECT_FALSE(window_.Timer1->isActive());
        EXPECT_FALSE(window_.Menu->isVisible());
    }
}

TEST_F(TrayIconTest, OperationsAddRecolourAndRemoveTheIcon)
{
    struct Step {
        const char* name;
        void (MainForm::*operation)();
        std::vector<std::string> asked;
        bool exists;
        TrayIcon::Colour colour;
    };
    // The steps run in order on the same tray_ and form_, and each sees the icon the previous step
    // left. After "remove" there is no icon, so "add" finds none. "add while shown" expects an
    // "add red" request while the colour stays Green, so a request to add over an existing icon
    // does not recolour it.
    const Step steps[] = {
        // A recolouring with no icon brings the icon back.
        {"connected without an icon", &MainForm::setTrayIconConnected, {"add green", "modify green"}, true,
         TrayIcon::Colour::Green},
        {"disconnected", &MainForm::setTrayIconDisconnected, {"add red", "modify red"}, true, TrayIcon::Colour::Red},
        {"remove", &MainForm::removeTrayIcon, {"delete"}, false, TrayIcon::Colour::Red},
        {"add", &MainForm::addTrayIcon, {"add red"}, true, TrayIcon::Colour::Red},
        {"connected", &MainForm::setTrayIconConnected, {"add green", "modify green"}, true, TrayIcon::Colour::Green},
        {"add while shown", &MainForm::addTrayIcon, {"add red"}, true, TrayIcon::Colour::Green},
        {"blue", &MainForm::setTrayIconBlue, {"add blue", "modify blue"}, true, TrayIcon::Colour::Blue},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Cleared for each step, so each comparison sees only the requests that step made.
        tray_.operations.clear();
        (form_.*step.operation)();
        EXPECT_EQ(tray_.operations, step.asked);
        EXPECT_EQ(tray_.exists(), step.exists);
        EXPECT_EQ(tray_.colour(), step.colour);
    }
    EXPECT_EQ(tray_.tip, "Tessel USB Utility");
}

// The stand-in window of a desktop without a notification area (the offscreen
// platform has none).
class TrayIconStandIn : public testing::Test {
protected:
    // Skipped when Qt reports a system tray, because these tests inspect the window made for the
    // case without one.
    void SetUp() override
    {
        if (QSystemTrayIcon::isSystemTrayAvailable())
            GTEST_SKIP() << "this desktop has a notification area";
        icon_ = createTrayIcon();
        // Appends every mouseMessage value in emission order, for the comparison after the four
        // sends.
        QObject::connect(icon_.get(), &TrayIcon::mouseMessage, [this](int message) { messages_.push_back(message); });
    }

    // Looks the window up by object name on every call instead of keeping a pointer, and returns
    // nullptr when no top-level widget has that name.
    QWidget* window()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == "trayIconWindow")
                return widget;
        }
        return nullptr;
    }

    // Sends a mouse event at local (4, 4), with its global position mapped from the window.
    // sendEvent delivers it synchronously, so the message is in messages_ once send returns.
    // window() must not be null here.
    void send(QEvent::Type type, Qt::MouseButton button)
    {
        const QPointF inside(4, 4);
        QMouseEvent event(type, inside, window()->mapToGlobal(inside), button, button, Qt::NoModifier);
        QApplication::sendEvent(window(), &event);
    }

    std::unique_ptr<TrayIcon> icon_;
    std::vector<int> messages_;
};

TEST_F(TrayIconStandIn, ShowsWhileTheIconExistsAndReportsTheMouse)
{
    ASSERT_NE(window(), nullptr);
    EXPECT_FALSE(window()->isVisible());
    // Before add there is no icon, so modify and remove both report failure.
    EXPECT_FALSE(icon_->modify(TrayIcon::Colour::Green, "tip"));
    EXPECT_FALSE(icon_->remove());

    ASSERT_TRUE(icon_->add(TrayIcon::Colour::Red, "Tessel USB Utility"));
    EXPECT_TRUE(window()->isVisible());
    EXPECT_EQ(window()->toolTip(), "Tessel USB Utility");
    // A second add fails while the icon exists and leaves its colour Red; only modify recolours
    // it.
    EXPECT_FALSE(icon_->add(TrayIcon::Colour::Green, "Tessel USB Utility"));
    EXPECT_EQ(icon_->colour(), TrayIcon::Colour::Red);
    EXPECT_TRUE(icon_->modify(TrayIcon::Colour::Green, "Tessel USB Utility"));
    EXPECT_EQ(icon_->colour(), TrayIcon::Colour::Green);

    send(QEvent::MouseMove, Qt::NoButton);
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonPress, Qt::RightButton);
    // One message per event, in the order sent: move, left press, left double click, right press.
    EXPECT_EQ(messages_, (std::vector<int>{512, 513, 515, 516}));

    EXPECT_TRUE(icon_->remove());
    EXPECT_FALSE(window()->isVisible());
    EXPECT_FALSE(icon_->exists());
}

// Told apart by shape, not by colour alone: the light mark in the middle of
// the icon differs between connected and not connected.
TEST_F(TrayIconStandIn, ConnectedAndDisconnectedIconsDifferInShape)
{
    // Samples the 9 by 9 square around the image centre, giving 81 values in row order. A pixel
    // counts as light only when its smallest channel exceeds 160, so (240, 240, 240) is light
    // while a saturated green (40, 200, 40) or red (200, 40, 40) is not. This keeps the icon's
    // colour out of the comparison.
    auto lightMiddle = [this] {
        const QImage image = window()->grab().toImage();
        std::vector<bool> light;
        const QPoint centre = image.rect().center();
        for (int y = centre.y() - 4; y <= centre.y() + 4; ++y) {
            for (int x = centre.x() - 4; x <= centre.x() + 4; ++x) {
                const QColor pixel = image.pixelColor(x, y);
                light.push_back(std::min({pixel.red(), pixel.green(), pixel.blue()}) > 160);
            }
        }
        return light;
    };
    ASSERT_TRUE(icon_->add(TrayIcon::Colour::Green, "Tessel USB Utility"));
    const std::vector<bool> connected = lightMiddle();
    ASSERT_TRUE(icon_->modify(TrayIcon::Colour::Red, "Tessel USB Utility"));
    const std::vector<bool> disconnected = lightMiddle();
    // Removed so the window is hidden again once both shapes are taken.
    icon_->remove();

    EXPECT_NE(std::count(connected.begin(), connected.end(), true), 0);
    EXPECT_NE(std::count(disconnected.begin(), disconnected.end(), true), 0);
    EXPECT_NE(connected, disconnected);
}

} // namespace
