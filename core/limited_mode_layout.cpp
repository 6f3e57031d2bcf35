#include "core/limited_mode_layout.h"

#include "core/link_info_page.h"
#include "core/main_window.h"
#include "core/mode_layout.h"

#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>

namespace {

void showOperatingMode(MainWindow& w, bool accessPoint)
{
    LinkInfoPage& info = *w.linkInfoPage;
    const QSignalBlocker quietStation(info.StationOption);
    const QSignalBlocker quietAccessPoint(info.APOption);
    (accessPoint ? info.APOption : info.StationOption)->setChecked(true);
}

void enableModeCommands(MainWindow& w, bool enabled)
{
    LinkInfoPage& info = *w.linkInfoPage;
    info.StationOption->setEnabled(enabled);
    info.APOption->setEnabled(enabled);
    info.CmdInfoScan->setEnabled(enabled);
}

} // namespace

void showLimitedLayout(MainWindow& w)
{
    showStationLayout(w);
    for (int tab : {1, 4, 5})
        w.SSTab1->setTabVisible(tab, false);
    showOperatingMode(w, false);
    enableModeCommands(w, false);
}

void showLayoutAfterLimitedMode(MainWindow& w, bool accessPoint)
{
    if (accessPoint)
        showAccessPointLayout(w);
    else
        showStationLayout(w);
    showOperatingMode(w, accessPoint);
    enableModeCommands(w, true);
}
