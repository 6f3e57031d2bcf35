// The "Tx" dialog driven as a user would, sending over the in-memory wire to a
// capture on the other station.

#include "packettest/tx_dialog.h"
#include "tests/packettest/dialog_fixture.h"
#include "tests/packettest/engine_support.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include <algorithm>

namespace {

// Fixture pairing a "Tx" dialog on station A with a capture engine on station B, so frames the
// dialog sends can be counted on the far side.
class TxDialogTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // The dialog is built and initialised before the capture engine exists, and an ASSERT here
        // ends the test before any case runs.
        dialog = std::make_unique<CTxDlg>(&stationA, messageBoxes);
        ASSERT_TRUE(dialog->OnInitDialog());
        capture = QVRxCreate(&stationB);
        ASSERT_TRUE(capture);
    }
    void TearDown() override
    {
        // The dialog and its engine go first, then the capture, then the base fixture that owns
        // the stations.
        dialog.reset();
        QVRxClose(capture);
        DialogTest::TearDown();
    }

    bool startCapture()
    {
        // Auto-stop is 0, so the capture reads until it is stopped or meets an end pattern. It
        // counts as started only once station B's adapter is also armed.
        return QVRxStartCapture(capture, nullptr, 0, true, true, false, false, nullptr, nullptr, REPORT_ALL, nullptr,
                                nullptr, 0, nullptr, nullptr, 0, nullptr)
            && captureArmed(stationB.handle);
    }
    // Captures until a marker frame sent after the call arrives; the good frames
    // that came before it. The wire keeps the order of frames.
    uint32_t framesBeforeMarker()
    {
        // The end pattern is set before the capture starts, and the marker engine's pattern before
        // its single send (count 1), so that one frame is what stops the reading.
        static const uint8_t marker[] = {'M', 'A', 'R', 'K'};
        void* markerEngine = QVTxCreate(&stationA);
        QVRxSetEndPattern(capture, marker, sizeof marker);
        EXPECT_TRUE(startCapture());
        QVTxSetPattern(markerEngine, marker, sizeof marker);
        EXPECT_TRUE(QVTxSend(markerEngine, 5, nullptr, 36, 1, 0, false, false, false, 0, nullptr, nullptr));
        // The capture stops reading only when the marker arrives, so the good count read after
        // this is final.
        EXPECT_TRUE(eventually([&] { return !QVRxIsReading(capture); }));
        QVTxClose(markerEngine);
        return QVRxGetPacketsGood(capture);
    }
    // The counted-send button is re-enabled only when the dialog is idle again, so it marks the
    // end of a run.
    bool sendDone() { return eventually([&] { return dialog->countedSendButton->isEnabled(); }); }

    std::unique_ptr<CTxDlg> dialog;
    void* capture = nullptr;
};

TEST_F(TxDialogTest, OpensWithTheAdaptersRateAndPreambleAndItsAddress)
{
    // Each rate bit selects one radio: mask 1 → radio 0, 4 → radio 2, 8 → radio 3. Mask 15 sets
    // several bits and checks none. Preamble 1 checks the box.
    const struct {
        int32_t rateMask;
        int checkedRate; // -1: none
        int32_t shortPreamble;
        bool preambleChecked;
    } cases[] = {{1, 0, 1, true}, {4, 2, 0, false}, {8, 3, 1, true}, {15, -1, 0, false}};
    for (const auto& c : cases) {
        ASSERT_EQ(SetWL_TxRateControl(&stationA, c.rateMask), 0);
        ASSERT_EQ(SetWL_PreambleMode(&stationA, c.shortPreamble), 0);
        // A fresh dialog for each case, because the adapter's rate and preamble are read only in
        // OnInitDialog.
        CTxDlg opened(&stationA, messageBoxes);
        ASSERT_TRUE(opened.OnInitDialog());
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(opened.rateRadios[i]->isChecked(), i == c.checkedRate) << c.rateMask << " radio " << i;
        EXPECT_EQ(opened.shortPreambleBox->isChecked(), c.preambleChecked) << c.shortPreamble;
    }
    // These defaults belong to the fixture's dialog, which was opened before the cases
    // reprogrammed the adapter.
    EXPECT_TRUE(dialog->patternRadios[0]->isChecked());
    EXPECT_TRUE(dialog->checkLostBox->isChecked());
    EXPECT_FALSE(dialog->crcBox->isChecked());
    EXPECT_EQ(dialog->countedSendButton->text(), "3000 Packet Send");
    EXPECT_EQ(dialog->lengthBox->text(), "1500");
    EXPECT_EQ(dialog->destinationBox->text(), "FF FF FF FF FF FF");
    EXPECT_EQ(dialog->localAddressBox->text(), "00 0B 3B 4D 21 10");
    EXPECT_FALSE(dialog->stopSendButton->isEnabled());
    EXPECT_FALSE(dialog->reserveBox->isEnabled());

    // The counted-send caption follows the count box, so typing 12 gives "12 Packet Send".
    type(dialog->packetCountBox, "12");
    EXPECT_EQ(dialog->countedSendButton->text(), "12 Packet Send");

    // A zeroed adapter record gives the dialog no engine, so initialisation fails.
    WLAdapterInfo none{};
    CTxDlg refused(&none, messageBoxes);
    EXPECT_FALSE(refused.OnInitDialog()) << "no engine, no dialog";
}

TEST_F(TxDialogTest, RateAndPreambleClicksProgramTheAdapterAndRestartIt)
{
    // The log is cleared so that it holds only the calls made by the three clicks.
    sim.clearCallLog();
    dialog->rateRadios[2]->click();
    dialog->shortPreambleBox->click();
    // The preamble state after the first click is read rather than assumed, and the second click
    // reverses it. Each setting change is followed by a NIC restart.
    const bool nowShort = dialog->shortPreambleBox->isChecked();
    dialog->shortPreambleBox->click();
    const std::vector<std::string> expected = {
        "SetWL_TxRateControl(4)", "SetWL_RestartNIC()",
        nowShort ? "SetWL_PreambleMode(1)" : "SetWL_PreambleMode(0)", "SetWL_RestartNIC()",
        nowShort ? "SetWL_PreambleMode(0)" : "SetWL_PreambleMode(1)", "SetWL_RestartNIC()"};
    EXPECT_EQ(sim.callLog(), expected);
}

TEST_F(TxDialogTest, OutOfRangeNumbersAreRefusedWithAMessageAndNothingIsSent)
{
    // Counted sends need a length of at least 50, continuous sends at least 46, and 1500 is the
    // upper bound. An overflowing length such as 99999999999999999999 is reported as over 1500,
    // and -5 as under 50.
    const struct {
        bool counted;
        const char* length;
        const char* interval;
        const char* count;
        const char* message;
    } cases[] = {
        {true, "1501", "0", "1", "Must <= 1500"},
        {true, "49", "0", "1", "Must >= 50"},
        {false, "45", "0", "1", "Must >= 46"},
        {true, "-5", "0", "1", "Must >= 50"},
        {true, "99999999999999999999", "0", "1", "Must <= 1500"},
        {true, "100", "-1", "1", "Must >= 0"},
        {false, "100", "2147483648", "1", "Must <= 2147483647"},
        {true, "100", "0", "-3", "Must >= 0"},
        {true, "100", "0", "4294967296", "Must <= 4294967295"},
    };
    for (const auto& c : cases) {
        // Messages are cleared per case, so each case is compared with its own single message.
        messageBoxes.shown.clear();
        type(dialog->lengthBox, c.length);
        type(dialog->intervalBox, c.interval);
        type(dialog->packetCountBox, c.count);
        (c.counted ? dialog->countedSendButton : dialog->continueSendButton)->click();
        ASSERT_EQ(messages(), QStringList{c.message}) << c.length << " " << c.interval << " " << c.count;
        EXPECT_EQ(messageBoxes.shown[0].title, "Tx");
        // A refused send leaves the dialog idle: counted send enabled, stop disabled, timer off.
        EXPECT_TRUE(dialog->countedSendButton->isEnabled());
        EXPECT_FALSE(dialog->stopSendButton->isEnabled());
        EXPECT_FALSE(dialog->timer.isActive());
    }
}

TEST_F(TxDialogTest, CountedSendPutsItsFramesOnTheWireAndShowsCountersAndRate)
{
    // The frame adds 14 bytes to the length: 50 → 64 and 1500 → 1514. With random length the typed
    // 9 is not used, and frames fall between 60 and 1514.
    const struct {
        const char* length;
        bool random;
        uint32_t minFrame, maxFrame;
    } cases[] = {{"50", false, 64, 64}, {"1500", false, 1514, 1514}, {"9", true, 60, 1514}};
    for (const auto& c : cases) {
        ASSERT_TRUE(startCapture());
        type(dialog->lengthBox, c.length);
        dialog->randomLengthBox->setChecked(c.random);
        type(dialog->packetCountBox, "20");
        type(dialog->intervalBox, "1");
        type(dialog->destinationBox, "00 0b 3b 4d 21 11");
        dialog->crcBox->setChecked(true);
        dialog->countedSendButton->click();
        EXPECT_TRUE(dialog->stopSendButton->isEnabled());
        EXPECT_FALSE(dialog->continueSendButton->isEnabled());
        EXPECT_TRUE(dialog->timer.isActive());
        ASSERT_TRUE(sendDone()) << c.length;
        EXPECT_FALSE(dialog->timer.isActive());
        EXPECT_FALSE(dialog->stopSendButton->isEnabled());
        EXPECT_EQ(dialog->packetsSentLabel->text(), "20");
        ASSERT_TRUE(eventually([&] { return QVRxGetPacketsGood(capture) == 20; }));
        EXPECT_EQ(QVRxGetPacketsBad(capture), 0u) << "checksum and numbering check out";
        EXPECT_EQ(QVRxGetPacketsLost(capture), 0u);
        const uint64_t bytes = QVRxGetTotalBytes(capture);
        // Twenty frames bound the byte total, e.g. 20 × 64 = 1280 for length 50.
        EXPECT_GE(bytes, 20u * c.minFrame);
        EXPECT_LE(bytes, 20u * c.maxFrame);
        const uint64_t duration = dialog->sendDurationLabel->text().toULongLong();
        // A 1 ms interval for 20 frames keeps the duration above zero, so the division below
        // cannot be by zero.
        ASSERT_GT(duration, 0u) << "twenty 1 ms pauses";
        // OnTimer is called by hand to refresh the rate label to bytes × 1000 / duration. For
        // example, 30280 bytes over 25 gives 1211200.
        dialog->OnTimer();
        EXPECT_EQ(dialog->txRateLabel->text(), QString::number(bytes * 1000 / duration));
        // The capture is stopped and drained so the next case starts counting from zero.
        QVRxStopCapture(capture);
        ASSERT_TRUE(eventually([&] { return !QVRxIsReading(capture); }));
    }
}

TEST_F(TxDialogTest, ContinuousSendRunsUntilStoppedOrClosed)
{
    ASSERT_TRUE(startCapture());
    // 46 is the shortest continuous length, and each of its frames is 60 bytes on the wire, so the
    // byte total is a multiple of 60.
    type(dialog->lengthBox, "46");
    dialog->continueSendButton->click();
    ASSERT_TRUE(eventually([&] { return QVRxGetPacketsGood(capture) > 50; }));
    EXPECT_EQ(QVRxGetTotalBytes(capture) % 60, 0u) << "the shortest frames";
    dialog->stopSendButton->click();
    ASSERT_TRUE(sendDone());
    EXPECT_GT(dialog->packetsSentLabel->text().toUInt(), 50u);

    dialog->continueSendButton->click();
    // The second run is measured from the good count at its start.
    const uint32_t before = QVRxGetPacketsGood(capture);
    ASSERT_TRUE(eventually([&] { return QVRxGetPacketsGood(capture) > before + 50; }));
    // The dialog is closed while the continuous run is still sending.
    dialog->done(QDialog::Rejected);
    QVRxStopCapture(capture);
    ASSERT_TRUE(eventually([&] { return !QVRxIsReading(capture); }));
    // The first marker pass takes in any frames still on the wire from before the close. The
    // second pass must then count none, showing nothing was sent afterwards.
    framesBeforeMarker();
    EXPECT_EQ(framesBeforeMarker(), 0u) << "closing stopped the run and waited for it";
    // The timer and send-done handlers are called after the run has ended and the dialog has
    // closed.
    dialog->OnTimer();
    dialog->OnSendDone();
}

} // namespace
