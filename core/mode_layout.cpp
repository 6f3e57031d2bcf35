/*
 * Sets the tabs, Link Info controls, window title and menu caption of each operating mode. Hiding
 * a tab also disables it, so no way over the tab bar reaches a page of the other mode.
 * showModeLayout also selects the mode's option button with its signals blocked.
 */
#include "core/mode_layout.h"

#include "core/link_info_page.h"
#include "core/main_window.h"
#include "platform/forms/string_table.h"

#include <QAction>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>

#include <initializer_list>

namespace {

constexpr int kSiteSurveyTab = 3;

void setTabsShown(QTabWidget& tabs, std::initializer_list<int> indexes, bool shown)
{
    for (const int index : indexes)
        setTabShown(tabs, index, shown);
}

void setModeCaption(MainWindow& w, int modeTextId)
{
    w.setWindowTitle(forms::loadString(1073) + QStringLiteral(" ") + forms::loadString(modeTextId));
}

} // namespace

void setTabShown(QTabWidget& tabs, int tab, bool shown)
{
    // In this order the tab shown is never one the bar passes over, and the
    // hidden one is no longer current when it is disabled.
    if (shown) {
        tabs.tabBar()->setTabEnabled(tab, true);
        tabs.setTabVisible(tab, true);
    } else {
        tabs.setTabVisible(tab, false);
        tabs.tabBar()->setTabEnabled(tab, false);
    }
}

void showStationLayout(MainWindow& w)
{
    // Both calls are needed: the other mode's tabs are hidden and this mode's shown, whatever the
    // window showed before.
    setTabsShown(*w.SSTab1, {1, 4, 5}, true);
    setTabsShown(*w.SSTab1, {2, 6}, false);
    w.linkInfoPage->CmdInfoScan->setVisible(true);
    w.linkInfoPage->DisplayUnit->setEnabled(true);
    w.SSTab1->setTabText(kSiteSurveyTab, forms::loadString(1035));
    setModeCaption(w, 1109);
    w.ViewAvailableNetworkA->setText(forms::loadString(1092));
}

void showAccessPointLayout(MainWindow& w)
{
    setTabsShown(*w.SSTab1, {1, 5}, false);
    setTabsShown(*w.SSTab1, {2, 4, 6}, true);
    w.linkInfoPage->CmdInfoScan->setVisible(false);
    w.SSTab1->setTabText(kSiteSurveyTab, forms::loadString(1110));
    w.linkInfoPage->DisplayUnit->setEnabled(false);
    setModeCaption(w, 1104);
    w.ViewAvailableNetworkA->setText(QStringLiteral("View Connect Station List"));
}

void showModeLayout(MainWindow& w, bool accessPoint)
{
    if (accessPoint)
        showAccessPointLayout(w);
    else
        showStationLayout(w);
    LinkInfoPage& info = *w.linkInfoPage;
    // Blocking both buttons keeps toggled from reaching StationOption_Click or APOption_Click,
    // which would start another mode switch.
    const QSignalBlocker quietStation(info.StationOption);
    const QSignalBlocker quietAccessPoint(info.APOption);
    (accessPoint ? info.APOption : info.StationOption)->setChecked(true);
}
