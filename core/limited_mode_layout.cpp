/*
 * Sets the window for the limited mode and for leaving it, starting from the station or
 * access-point layout and then changing tabs and mode commands.
 */
#include "core/limited_mode_layout.h"

#include "core/link_info_page.h"
#include "core/main_window.h"
#include "core/mode_layout.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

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
    showModeLayout(w, false);
    // Runs after showModeLayout, so these tabs stay hidden whatever it showed.
    for (int tab : {1, 4, 5})
        setTabShown(*w.SSTab1, tab, false);
    enableModeCommands(w, false);
}

void showLayoutAfterLimitedMode(MainWindow& w, bool accessPoint)
{
    showModeLayout(w, accessPoint);
    enableModeCommands(w, true);
}
