#pragma once

// Captions and list entries that start-up takes from the string table.

#include <QStringList>
#include <QWidget>

#include <cstdint>

// Captions the window's controls, tabs, lists and tray-menu entries for the
// operating mode (0 station, 1 access point). Returns the names of controls it
// did not find under the window.
QStringList applyStartupCaptions(QWidget& window, int16_t operatingMode);
