/*
 * Small helpers the test dialogs call on their own thread: reading numbers from boxes, range
 * checks with a titled message, queuing work onto a dialog, and rate texts for the labels.
 */
#include "packettest/dialog_support.h"

#include "platform/forms/text_helpers.h"

#include <QDialog>
#include <QLineEdit>
#include <QMetaObject>

namespace quadrel {

namespace {

// How much of a box the dialogs read as a number.
constexpr qsizetype kNumberChars = 19;

} // namespace

int64_t boxNumber(const QLineEdit* box)
{
    return forms::leadingNumber64(box->text().left(kNumberChars).toStdString());
}

void showMessage(forms::Dialogs& dialogs, const QDialog* dialog, const QString& text)
{
    dialogs.messageBox(text, forms::MsgButtons::Ok, forms::MsgIcon::None, dialog->windowTitle());
}

bool checkRange(forms::Dialogs& dialogs, const QDialog* dialog, int64_t value, int64_t min, int64_t max)
{
    if (value < min)
        showMessage(dialogs, dialog, QStringLiteral("Must >= %1").arg(min));
    else if (value > max)
        showMessage(dialogs, dialog, QStringLiteral("Must <= %1").arg(max));
    return value >= min && value <= max;
}

void postToDialog(QObject* dialog, std::function<void()> handler)
{
    QMetaObject::invokeMethod(dialog, std::move(handler), Qt::QueuedConnection);
}

QString perThousandText(int64_t count, int64_t total)
{
    // Integer division truncates: a count of 3 in a total of 5000 gives 0, shown as "< 1", while a
    // count of 0 gives "0".
    const int64_t rate = count * 1000 / total;
    return count != 0 && rate == 0 ? QStringLiteral("< 1") : QString::number(rate);
}

QString bytesPerSecondText(uint64_t bytes, uint64_t lastBytes, uint32_t durationMs, uint32_t lastDurationMs)
{
    if (durationMs == lastDurationMs)
        return {};
    // The duration difference is taken as uint32_t, so a millisecond counter that has wrapped
    // still gives the forward step. For example, 100000 bytes over 2000 ms gives 50000.
    return QString::number((bytes - lastBytes) * 1000 / uint32_t(durationMs - lastDurationMs));
}

} // namespace quadrel
