#pragma once

// The pages, captions and menu entry that the window shows in each operating
// mode of the adapter.

class MainWindow;
class QTabWidget;

// Shows or hides one tab. A hidden tab is disabled too: the tab bar passes over
// disabled tabs when the keyboard or the mouse wheel moves to the next one, but
// not over hidden ones.
void setTabShown(QTabWidget& tabs, int tab, bool shown);

// Tabs 0, 1, 3, 4, 5 and 7; Re-Connect and the unit switch usable; "Site Survey",
// "(Station Mode)" and "View Available Network".
void showStationLayout(MainWindow& w);

// Tabs 0, 2, 3, 4, 6 and 7; no Re-Connect, no unit switch; "Link Status",
// "(Access Point Mode)" and "View Connect Station List".
void showAccessPointLayout(MainWindow& w);

// The layout of the given mode with its option button selected; the option's
// own handler does not run.
void showModeLayout(MainWindow& w, bool accessPoint);
