// Two "2 Way Test" dialogs, a server on station A and a client on station B,
// exchanging streams over the in-memory wire.

#include "packettest/two_way_dialog.h"
#include "tests/packettest/dialog_fixture.h"
#include "tests/qvn50/driver_requests.h"

#include <QLabel>
#include <QRadioButton>

namespace {

// Runs a server dialog on station A and a client on station B, with both reporting to the same
// message-box recorder.
class TwoWayDialogTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        server = std::make_unique<C2WayDlg>(&stationA, messageBoxes);
        client = std::make_unique<C2WayDlg>(&stationB, messageBoxes);
        ASSERT_TRUE(server->OnInitDialog());
        ASSERT_TRUE(client->OnInitDialog());
        // Only the server's role is clicked; the client keeps the role the dialog opens with.
        server->serverRadio->click();
    }
    void TearDown() override
    {
        server.reset();
        client.reset();
        DialogTest::TearDown();
    }

    // A dialog counts as idle when Start is enabled and Stop is not.
    static bool idle(const C2WayDlg& dialog)
    {
        return dialog.startButton->isEnabled() && !dialog.stopButton->isEnabled();
    }
    // Fires both timers until each side has counted some of the other's frames.
    bool bothStreaming()
    {
        // The labels change only when OnTimer runs, so each poll calls it on both sides before
        // reading counts and rates.
        return eventually([&] {
            server->OnTimer();
            client->OnTimer();
            return server->receivedFramesLabel->text().toUInt() > 20 && client->receivedFramesLabel->text().toUInt() > 20
                && server->txRateLabel->text() != "0" && client->rxRateLabel->text() != "0";
        });
    }

    std::unique_ptr<C2WayDlg> server, client;
};

TEST_F(TwoWayDialogTest, OpensAsAnIdleClientWithLength1024)
{
    EXPECT_TRUE(client->clientRadio->isChecked());
    EXPECT_EQ(client->lengthBox->text(), "1024");
    EXPECT_TRUE(idle(*client));
    // An all-zero adapter record makes OnInitDialog refuse.
    WLAdapterInfo none{};
    C2WayDlg refused(&none, messageBoxes);
    EXPECT_FALSE(refused.OnInitDialog());
}

TEST_F(TwoWayDialogTest, LengthsTheEngineCannotSendAreRefused)
{
    const struct {
        const char* length;
        const char* message;
    } cases[] = {{"35", "Must >= 36"}, {"-1", "Must >= 36"}, {"", "Must >= 36"}, {"1491", "Must <= 1490"}};
    for (const auto& c : cases) {
        messageBoxes.shown.clear();
        type(client->lengthBox, c.length);
        client->startButton->click();
        ASSERT_EQ(messages(), QStringList{c.message}) << c.length;
        EXPECT_EQ(messageBoxes.shown[0].title, "2 Way Test");
        EXPECT_TRUE(idle(*client));
    }
}

TEST_F(TwoWayDialogTest, AServerAloneCountsNothingUntilStopped)
{
    server->startButton->click();
    EXPECT_FALSE(server->startButton->isEnabled());
    EXPECT_TRUE(server->stopButton->isEnabled());
    // With no client running, a timer tick must leave every counter at 0.
    server->OnTimer();
    for (QLabel* label : {server->sentFramesLabel, server->receivedFramesLabel, server->rxBadLabel, server->rxLostLabel,
                          server->txRateLabel, server->rxRateLabel})
        EXPECT_EQ(label->text(), "0");
    server->stopButton->click();
    // Stopping completes asynchronously, so the server's return to idle is awaited.
    EXPECT_TRUE(eventually([&] { return idle(*server); }));
    EXPECT_EQ(server->sentFramesLabel->text(), "0");
}

// Either side's "Stop" ends the test on both: its stop frame ends the peer's
// capture, and the peer answers with its own stop frame.
TEST_F(TwoWayDialogTest, AStopOnEitherSideEndsTheTestOnBoth)
{
    // Runs twice, first with the client stopping and then with the server, which also shows both
    // dialogs start again after a full stop.
    for (bool serverStops : {false, true}) {
        server->startButton->click();
        // The server must be listening before the client starts sending.
        ASSERT_TRUE(eventually([&] { return packetFilter(stationA.handle) != 0; })) << "the server listens";
        client->startButton->click();
        ASSERT_TRUE(bothStreaming()) << serverStops;
        EXPECT_TRUE(server->timer.isActive());
        EXPECT_TRUE(client->timer.isActive());
        (serverStops ? server : client)->stopButton->click();
        ASSERT_TRUE(eventually([&] { return idle(*server) && idle(*client); })) << serverStops;
        // Each side counted the other's numbered frames, none of them spoilt; a
        // busy machine may drop some, which then count as lost.
        for (auto [side, peer] : {std::pair{server.get(), client.get()}, std::pair{client.get(), server.get()}}) {
            EXPECT_FALSE(side->timer.isActive());
            EXPECT_EQ(side->rxBadLabel->text(), "0") << serverStops;
            EXPECT_GT(side->sentFramesLabel->text().toUInt(), 20u);
            // Received plus lost can fall short of the peer's sent count, since frames still on
            // the wire at the stop go uncounted.
            EXPECT_LE(side->receivedFramesLabel->text().toUInt() + side->rxLostLabel->text().toUInt(),
                      peer->sentFramesLabel->text().toUInt());
        }
    }
}

TEST_F(TwoWayDialogTest, ClosingBothSidesDuringATestLeavesNothingRunning)
{
    server->startButton->click();
    ASSERT_TRUE(eventually([&] { return packetFilter(stationA.handle) != 0; }));
    client->startButton->click();
    ASSERT_TRUE(bothStreaming());
    // Both are closed while streaming. Timer and completion handlers then called on the closed
    // client must return without fault.
    server->done(QDialog::Rejected);
    client->done(QDialog::Rejected);
    QCoreApplication::processEvents();
    client->OnTimer();
    client->OnSendDone();
    client->OnCaptureEnded();
}

} // namespace
