/*
 * Tests the forms dialog layer in three parts: the recording implementation that logs message
 * boxes, beeps and pointer changes and answers from a queue; the Qt implementation's handling of
 * the busy pointer; and TimerHold, which keeps timers from firing while it is alive. Tests that
 * touch Qt first call application(), which builds one QApplication for the whole test program.
 * processEventsFor runs the event loop for a fixed time so that timers get a chance to fire.
 */
#include "platform/forms/dialogs.h"
#include "platform/forms/timer_hold.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <gtest/gtest.h>

namespace forms {
namespace {

QApplication& application()
{
    // These are static because QApplication keeps references to argc and argv for its whole life,
    // and stack locals would dangle.
    static int argc = 1;
    static char name[] = "forms_tests";
    static char* argv[] = {name, nullptr};
    // The function-local static builds the application on the first call only, so later calls
    // return the same object.
    static QApplication app(argc, argv);
    return app;
}

void processEventsFor(int ms)
{
    // Each processEvents pass is capped at 5 ms, so the deadline is checked about every 5 ms while
    // queued timers still run.
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

TEST(RecordingDialogs, RecordsBoxesAndAnswersFromItsQueue)
{
    RecordingDialogs dialogs;
    // Answers are taken from the front: the first box gets Cancel and the second gets Ok.
    dialogs.answers = {MsgAnswer::Cancel, MsgAnswer::Ok};

    EXPECT_EQ(dialogs.messageBox("connect?", MsgButtons::OkCancel, MsgIcon::Question,
                                 QStringLiteral("Tessel USB Utility")),
              MsgAnswer::Cancel);
    EXPECT_EQ(dialogs.messageBox("second", MsgButtons::OkCancel, MsgIcon::Question, std::nullopt),
              MsgAnswer::Ok);
    // With the queue already empty, the expected answer is Ok.
    EXPECT_EQ(dialogs.messageBox("queue empty", MsgButtons::OkCancel, MsgIcon::None, std::nullopt),
              MsgAnswer::Ok);
    dialogs.beep();
    dialogs.beep();
    dialogs.setPointer(Pointer::Busy);

    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown[0].text, "connect?");
    EXPECT_EQ(dialogs.shown[0].buttons, MsgButtons::OkCancel);
    EXPECT_EQ(dialogs.shown[0].icon, MsgIcon::Question);
    EXPECT_EQ(dialogs.shown[0].title, "Tessel USB Utility");
    // The second box was shown with no title, so its record holds kProgramTitle.
    EXPECT_EQ(dialogs.shown[1].title, kProgramTitle);
    EXPECT_EQ(dialogs.shown[2].icon, MsgIcon::None);
    // Both queued answers were used up by the first two boxes.
    EXPECT_TRUE(dialogs.answers.empty());
    EXPECT_EQ(dialogs.beeps, 2);
    EXPECT_EQ(dialogs.pointer, Pointer::Busy);
}

TEST(QtDialogs, BusyPointerIsASettingNotAStack)
{
    application();
    QtDialogs dialogs;

    // Busy is set twice but undone by a single Normal, which shows that no count is kept. A stack
    // would have needed two restores.
    dialogs.setPointer(Pointer::Busy);
    dialogs.setPointer(Pointer::Busy);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    dialogs.setPointer(Pointer::Normal);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Normal while not busy leaves someone else's pointer alone.
    QGuiApplication::setOverrideCursor(Qt::CrossCursor);
    dialogs.setPointer(Pointer::Normal);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
    // This removes the cross cursor set above, so later tests start with no override.
    QGuiApplication::restoreOverrideCursor();
}

TEST(TimerHold, TimersWaitUntilTheHoldEnds)
{
    application();
    int ticks = 0;
    QTimer timer;
    timer.setInterval(2);
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start();
    {
        // While the hold is in scope, 30 ms with a 2 ms interval would otherwise give about
        // fifteen ticks, yet none may arrive.
        TimerHold hold;
        processEventsFor(30);
        EXPECT_EQ(ticks, 0);
    }
    // Once the hold has been destroyed, the same timer must tick again.
    processEventsFor(30);
    EXPECT_GT(ticks, 0);
}

} // namespace
} // namespace forms
