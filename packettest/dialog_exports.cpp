// The test dialogs' entry points. The dialogs are not part of this build yet:
// each entry point returns at once, as a dialog closed by its user would.

#include "packettest/quadrel.h"

void QVTxShowDlg(WLAdapterInfo*) {}

void QVRxShowDlg(WLAdapterInfo*) {}

void QV2WayShowDlg(WLAdapterInfo*) {}
