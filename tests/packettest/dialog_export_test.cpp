// The dialogs' entry points: from a thread of a program that has a Qt
// application, and from a plain C program that has none.

#include "packettest/quadrel.h"
#include "tests/packettest/dialog_closer.h"
#include "tests/packettest/dialog_fixture.h"
#include "tests/qvn50/veth_pair.h"

#include <QApplication>

#include <atomic>
#include <filesystem>
#include <thread>

namespace {

using ShowDialog = void (*)(WLAdapterInfo*);

// Each dialog entry point, with the argument that selects it in the plain C program and the title
// its dialog must carry.
const struct {
    ShowDialog show;
    const char* argument;
    const char* title;
} kDialogs[] = {
    {QVTxShowDlg, "tx", "Tx"},
    {VBQVRxShowDlg, "rx", "Rx"},
    {QV2WayShowDlg, "2way", "2 Way Test"},
};

TEST_F(DialogTest, FromAnotherThreadTheDialogRunsOnTheGuiThreadUntilClosed)
{
    for (const auto& d : kDialogs) {
        DialogCloser closer(nullptr);
        std::atomic<bool> returned{false};
        std::thread caller([&] {
            d.show(&stationA);
            returned = true;
        });
        // The worker thread's call returns only after the closer has closed the dialog, which must
        // have lived on the GUI thread.
        EXPECT_TRUE(eventually([&] { return returned.load(); })) << d.title;
        caller.join();
        EXPECT_EQ(closer.closedTitle, d.title);
        EXPECT_TRUE(closer.onGuiThread) << d.title;
    }
    WLAdapterInfo none{};
    DialogCloser closer(nullptr);
    QVTxShowDlg(&none);
    EXPECT_TRUE(closer.closedTitle.isEmpty()) << "no engine: returns without a dialog";
}

TEST(DialogExport, APlainCCallerWithoutQtGetsTheDialogUntilItIsClosed)
{
    // The plain C program is looked up beside the running test binary.
    const std::string program = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "plain_c_caller").string();
    for (const auto& d : kDialogs) {
        std::string output;
        EXPECT_TRUE(runProgram({program, d.argument}, &output)) << d.title << ": " << output;
        // The expected order, closed before returned, shows the entry point returns only after its
        // dialog is closed.
        EXPECT_EQ(output, std::string("closed: ") + d.title + "\nreturned\n");
    }
}

} // namespace
