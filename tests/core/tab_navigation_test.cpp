// Moving between the window's tabs from the keyboard and the mouse wheel, as a
// user does, in each mode of the window: only the tabs the mode shows are ever
// reached.

#include "tests/core/adapter_world.h"
#include "tests/core/form_fixture.h"
#include "tests/support/keyboard.h"

#include <QApplication>
#include <QPointingDevice>
#include <QTabBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>

namespace {

using adapter_world::Adapter;

enum class Mode { Station, AccessPoint, Limited };

enum class Move { CtrlTab, CtrlShiftTab, Left, Right, WheelDown, WheelUp };

const char* modeName(Mode mode)
{
    switch (mode) {
    case Mode::Station:
        return "Station";
    case Mode::AccessPoint:
        return "AccessPoint";
    case Mode::Limited:
        return "Limited";
    }
    return "";
}

const char* moveName(Move move)
{
    switch (move) {
    case Move::CtrlTab:
        return "CtrlTab";
    case Move::CtrlShiftTab:
        return "CtrlShiftTab";
    case Move::Left:
        return "Left";
    case Move::Right:
        return "Right";
    case Move::WheelDown:
        return "WheelDown";
    case Move::WheelUp:
        return "WheelUp";
    }
    return "";
}

class TabNavigation : public FormFixture, public testing::WithParamInterface<std::tuple<Mode, Move>> {
protected:
    void startIn(Mode mode)
    {
        Adapter adapter;
        adapter.accessPointFirmware = mode == Mode::AccessPoint;
        adapter.managedByWirelessService = mode == Mode::Limited;
        loadWorld(adapter_world::json({adapter}));
        writeConfig(adapter_world::kConfig);
        start();
        window_.show();
        QApplication::setActiveWindow(&window_);
        // The keyboard starts on OK, below the tabs.
        window_.Submit->setFocus();
    }

    QTabWidget& tabs() { return *window_.SSTab1; }

    // The move as the user makes it: Ctrl+Tab wherever the focus is, OK
    // included, through the window's shortcuts; the arrow keys and the wheel
    // on the tabs.
    void make(Move move)
    {
        QTabBar& bar = *tabs().tabBar();
        QWidget* focus = QApplication::focusWidget();
        switch (move) {
        case Move::CtrlTab:
            QTest::keyClick(focus ? focus : &window_, Qt::Key_Tab, Qt::ControlModifier);
            break;
        case Move::CtrlShiftTab:
            QTest::keyClick(focus ? focus : &window_, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
            break;
        case Move::Left:
            keyboard::press(bar, Qt::Key_Left);
            break;
        case Move::Right:
            keyboard::press(bar, Qt::Key_Right);
            break;
        case Move::WheelDown:
        case Move::WheelUp: {
            const QPointF inside = bar.tabRect(bar.currentIndex()).center();
            const int notch = move == Move::WheelDown ? -QWheelEvent::DefaultDeltasPerStep
                                                      : QWheelEvent::DefaultDeltasPerStep;
            QWheelEvent wheel(inside, bar.mapToGlobal(inside), QPoint(), QPoint(0, notch), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&bar, &wheel);
            break;
        }
        }
    }

    static bool forward(Move move) { return move == Move::CtrlTab || move == Move::Right || move == Move::WheelDown; }
};

TEST_P(TabNavigation, ReachesEveryShownTabAndNoHiddenOne)
{
    const auto [mode, move] = GetParam();
    startIn(mode);
    const std::vector<int> shown = adapter_world::visibleTabs(window_);
    ASSERT_GE(shown.size(), 3u);
    const std::set<int> offered(shown.begin(), shown.end());

    // From one end of the row, more moves than there are tabs. Ctrl+Tab and
    // Ctrl+Shift+Tab go round the shown tabs, one at a time.
    const bool goesRound = move == Move::CtrlTab || move == Move::CtrlShiftTab;
    tabs().setCurrentIndex(forward(move) ? shown.front() : shown.back());
    std::set<int> reached = {tabs().currentIndex()};
    for (int n = 0; n < tabs().count() + 2; ++n) {
        const std::size_t at = std::find(shown.begin(), shown.end(), tabs().currentIndex()) - shown.begin();
        make(move);
        const int now = tabs().currentIndex();
        EXPECT_TRUE(offered.contains(now)) << "move " << n << " reached hidden tab " << now;
        if (goesRound) {
            EXPECT_EQ(now, shown[(at + (forward(move) ? 1 : shown.size() - 1)) % shown.size()]) << "move " << n;
        }
        EXPECT_EQ(tabs().currentWidget(), tabs().widget(now));
        reached.insert(now);
    }
    EXPECT_EQ(reached, offered);
    // The shown tabs still look as usable as ever.
    for (const int tab : shown)
        EXPECT_TRUE(tabs().isTabEnabled(tab)) << "tab " << tab;
}

INSTANTIATE_TEST_SUITE_P(
    ModeAndMove, TabNavigation,
    testing::Combine(testing::Values(Mode::Station, Mode::AccessPoint, Mode::Limited),
                     testing::Values(Move::CtrlTab, Move::CtrlShiftTab, Move::Left, Move::Right, Move::WheelDown,
                                     Move::WheelUp)),
    [](const testing::TestParamInfo<std::tuple<Mode, Move>>& info) {
        return std::string(modeName(std::get<0>(info.param))) + moveName(std::get<1>(info.param));
    });

} // namespace
