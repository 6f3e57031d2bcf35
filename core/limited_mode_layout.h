#pragma once

// The window while the system's wireless service holds the adapter (the
// limited mode), and when it lets go. Each sets the whole of the window's mode
// (pages, captions, tray-menu entry, the mode options and Re-Connect), so no
// piece of the mode left behind stays. The mode options show the mode without
// running their handlers.

class MainWindow;

// Link Info, Site Survey and About only, with the station captions; the mode
// options and Re-Connect disabled.
void showLimitedLayout(MainWindow& w);

// The station or access-point layout, with the mode options and Re-Connect usable.
void showLayoutAfterLimitedMode(MainWindow& w, bool accessPoint);
