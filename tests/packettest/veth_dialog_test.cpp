// The "Tx" and "Rx" dialogs on the two ends of a veth pair in the test's own
// network namespace, the adapters opened by interface name.

#include "packettest/hex_text.h"
#include "packettest/rx_dialog.h"
#include "packettest/tx_dialog.h"
#include "packettest/two_way_dialog.h"
#include "tests/packettest/dialog_fixture.h"
#include "tests/qvn50/driver_requests.h"
#include "tests/packettest/veth_stations.h"

#include <QCheckBox>
#include <QLabel>

namespace {

class VethDialogTest : public VethStationsTest {
protected:
    forms::RecordingDialogs messageBoxes;
};

TEST_F(VethDialogTest, TheRxDialogCountsWhatTheTxDialogSendsToIt)
{
    CTxDlg sender(&stationA, messageBoxes);
    CRxDlg receiver(&stationB, messageBoxes);
    ASSERT_TRUE(sender.OnInitDialog());
    ASSERT_TRUE(receiver.OnInitDialog());
    uint8_t macA[6] = {}, macB[6] = {};
    ASSERT_EQ(GetNICAdapterMAC(&stationA, macA), 0);
    ASSERT_EQ(GetNICAdapterMAC(&stationB, macB), 0);
    char textA[18], textB[18];
    FormatHexBytes(macA, textA, 6, true);
    FormatHexBytes(macB, textB, 6, true);
    EXPECT_EQ(sender.localAddressBox->text(), textA);

    receiver.packetCountBox->setText("25");
    receiver.remoteAddressBox->setText(textA);
    receiver.captureButton->click();
    ASSERT_TRUE(eventsUntil([&] { return packetFilter(stationB.handle) != 0; }));
    sender.destinationBox->setText(textB);
    sender.packetCountBox->setText("25");
    sender.intervalBox->setText("1");
    sender.lengthBox->setText("100");
    sender.crcBox->setChecked(true);
    sender.countedSendButton->click();
    ASSERT_TRUE(eventsUntil([&] { return receiver.captureButton->isEnabled() && sender.countedSendButton->isEnabled(); }))
        << "twenty-five frames end the capture";
    EXPECT_EQ(sender.packetsSentLabel->text(), "25");
    EXPECT_EQ(receiver.goodLabel->text(), "25");
    EXPECT_EQ(receiver.badLabel->text(), "0");
    EXPECT_EQ(receiver.lostLabel->text(), "0");
    EXPECT_EQ(receiver.totalBytesLabel->text(), QString::number(25 * 114));
    EXPECT_TRUE(messageBoxes.shown.empty());
}

// "Stop Send" on a device that stays full (a tap nobody reads) brings the
// dialog back to its idle state, and a continuous send can start again.
TEST_F(VethDialogTest, StopSendOnADeviceThatStaysFullReturnsTheTxDialogToIdle)
{
    FullDevice device("qdt2");
    if (!device.made())
        GTEST_SKIP() << FullDevice::kCannotBeMade;
    ASSERT_TRUE(device.open());
    CTxDlg sender(&device.station, messageBoxes);
    ASSERT_TRUE(sender.OnInitDialog());
    for (int round = 0; round < 2; ++round) {
        const uint64_t refusedBefore = device.tap.refusedSends();
        sender.continueSendButton->click();
        ASSERT_TRUE(eventsUntil([&] { return device.tap.refusedSends() > refusedBefore; })) << "round " << round;
        EXPECT_FALSE(sender.continueSendButton->isEnabled());
        sender.stopSendButton->click();
        ASSERT_TRUE(eventsUntil([&] {
            return sender.continueSendButton->isEnabled() && sender.countedSendButton->isEnabled()
                && !sender.stopSendButton->isEnabled();
        })) << "round " << round;
    }
    EXPECT_TRUE(messageBoxes.shown.empty());
}

// "Stop" of a two-way client on a device that stays full: the stop frame the
// device does not take is given up a second after the stream ended and the
// dialog is idle again, a second "Stop" while the stop frame is held up doing
// no harm. Frames given up are not counted as sent. Closing the dialog while
// its stop frame is held up returns too.
TEST_F(VethDialogTest, StopOnADeviceThatStaysFullReturnsTheTwoWayDialogToIdle)
{
    // The stop frame's deadline, a second from the stream's end, and a margin
    // for the timer's slack and the callbacks' way back to the dialog (8
    // copies side by side, sanitizer builds included, were idle within 0.07 s
    // of the deadline).
    constexpr auto kIdleWithin = std::chrono::seconds(1) + std::chrono::milliseconds(500);
    FullDevice device("qdt4");
    if (!device.made())
        GTEST_SKIP() << FullDevice::kCannotBeMade;
    ASSERT_TRUE(device.open());
    auto client = std::make_unique<C2WayDlg>(&device.station, messageBoxes);
    ASSERT_TRUE(client->OnInitDialog());
    for (const bool close : {false, true}) {
        device.tap.drain();
        const uint64_t refusedBefore = device.tap.refusedSends();
        client->startButton->click();
        ASSERT_TRUE(eventsUntil([&] { return device.tap.refusedSends() > refusedBefore; })) << "close " << close;
        client->stopButton->click();
        ASSERT_TRUE(eventsUntil([&] { return !client->timer.isActive(); })) << "the stream has ended";
        if (close) {
            client->done(QDialog::Rejected);
            break;
        }
        client->stopButton->click();
        ASSERT_TRUE(eventsUntil([&] { return client->startButton->isEnabled() && !client->stopButton->isEnabled(); },
                                kIdleWithin))
            << "idle within the stop frame's deadline and a margin";
        // The device holds the start frame and the stream's frames it took
        // (and any frames of the system's own).
        EXPECT_LE(client->sentFramesLabel->text().toInt(), device.tap.drain() - 1);
    }
    EXPECT_TRUE(messageBoxes.shown.empty());
}

} // namespace
