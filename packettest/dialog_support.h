#pragma once

// What the three test dialogs share: numbers read from their boxes, range
// checks with their messages, and engine callbacks handed to the dialog's thread.

#include "platform/forms/dialogs.h"

#include <QString>

#include <cstdint>
#include <functional>

class QDialog;
class QLineEdit;
class QObject;

namespace quadrel {

// The decimal number (optional sign) at the start of the box's first 19
// characters; 0 when they do not start with one.
int64_t boxNumber(const QLineEdit* box);

// A plain message box titled like the dialog.
void showMessage(forms::Dialogs& dialogs, const QDialog* dialog, const QString& text);

// True when value lies in [min, max]; otherwise shows "Must >= min" or
// "Must <= max" and returns false.
bool checkRange(forms::Dialogs& dialogs, const QDialog* dialog, int64_t value, int64_t min, int64_t max);

// Runs handler on the thread of dialog, later; dropped when dialog is gone by then.
void postToDialog(QObject* dialog, std::function<void()> handler);

// count per thousand of total (nonzero) as the rate labels show it: "< 1" when count is
// nonzero but below one per thousand.
QString perThousandText(int64_t count, int64_t total);

// Bytes per second between two readings of a byte total and a duration in ms;
// empty when the duration has not moved.
QString bytesPerSecondText(uint64_t bytes, uint64_t lastBytes, uint32_t durationMs, uint32_t lastDurationMs);

} // namespace quadrel
