#pragma once

// Runs a test dialog modally for a caller of the library, whatever Qt it has.

#include <functional>

namespace quadrel {

// Calls showDialog (which makes, runs and ends one dialog) where widgets may
// live: on the calling thread inside a QApplication made for the call when the
// caller has none, or on the thread of the caller's QApplication, the caller
// waiting meanwhile. Does nothing when the caller's application has no widgets
// (a QCoreApplication) or when there is no display to show a dialog on.
void runOnGuiThread(const std::function<void()>& showDialog);

} // namespace quadrel
