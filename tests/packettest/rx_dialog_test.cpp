// The "Rx" dialog driven as a user would, capturing frames that the other
// station puts on the in-memory wire.

#include "packettest/rx_dialog.h"
#include "packettest/test_frame.h"
#include "tests/packettest/dialog_fixture.h"
#include "tests/packettest/engine_support.h"
#include "tests/qvn50/driver_requests.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>

#include <span>
#include <string>
#include <vector>

namespace {

using quadrel::TestFrameBuilder;
using quadrel::TestFrameSettings;

// Runs the Rx dialog on station B while the test sends frames from station A, the other end of the
// wire. Message boxes go to the fixture's recorder, read back through messages().
class RxDialogTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        dialog = std::make_unique<CRxDlg>(&stationB, messageBoxes);
        // Each control is used only after OnInitDialog has succeeded.
        ASSERT_TRUE(dialog->OnInitDialog());
        TestFrameSettings settings;
        settings.pattern = quadrel::kPatternCounting;
        settings.numbering = true;
        std::copy(kMacA, kMacA + 6, settings.source.begin());
        // Numbered counting frames from kMacA with no custom bytes and seed 1. The builder keeps
        // its sequence across nextFrame calls, so a frame built but not sent shows up as a gap.
        builder.emplace(settings, std::span<const uint8_t>{}, 1);
    }
    void TearDown() override
    {
        dialog.reset();
        DialogTest::TearDown();
    }

    // The next numbered frame of 60 bytes, spoilt when bad.
    std::vector<uint8_t> nextFrame(bool bad = false)
    {
        // Sized for the longest frame, then shrunk to the length build returns: 36 payload bytes
        // plus the 24-byte header give 60.
        std::vector<uint8_t> frame(quadrel::kMaxFrameLength);
        frame.resize(builder->build(36, frame.data()));
        // Byte 30 is in the payload, past the header's sequence number. The number stays readable
        // while the content no longer matches.
        if (bad)
            frame[30] ^= 0x55;
        return frame;
    }
    static void send(int32_t handle, const std::vector<uint8_t>& frame)
    {
        // Static so the completion routine, a lambda without captures turned into a function
        // pointer, can reach it. It is shared by every send.
        static int completions = 0;
        const int before = completions;
        // done and overlapped live on this stack frame, so the call must not return before the
        // completion has run.
        uint32_t done = 0;
        QvnOverlapped overlapped{};
        ASSERT_TRUE(QVN_PacketSendEx(handle, frame.data(), uint32_t(frame.size()), &done, &overlapped,
                                     [](uint32_t, uint32_t, QvnOverlapped*) { ++completions; }));
        // Alertable one-millisecond sleeps let the queued completion run on this thread. Sends
        // therefore go one at a time.
        while (completions == before)
            QvnSleepEx(1, true);
    }
    // Frames always leave from station A, so station B's capture sees them.
    void send(const std::vector<uint8_t>& frame) { send(stationA.handle, frame); }
    // A frame of custom payload (zeros after the text), its header swapped
    // with the payload's first bytes when asked.
    static std::vector<uint8_t> customFrame(const std::string& payload, bool swap = false)
    {
        TestFrameSettings settings;
        settings.pattern = quadrel::kPatternCustom;
        settings.swap = swap;
        std::copy(kMacA, kMacA + 6, settings.source.begin());
        // The payload text becomes the custom pattern. With a 60-byte payload every custom frame
        // is 84 bytes (24 + 60), which tells it apart from a 60-byte numbered frame in the byte
        // totals.
        TestFrameBuilder custom(settings, std::span(reinterpret_cast<const uint8_t*>(payload.data()), payload.size()), 1);
        std::vector<uint8_t> frame(quadrel::kMaxFrameLength);
        frame.resize(custom.build(60, frame.data()));
        return frame;
    }

    void startCapture()
    {
        // Waits until station B's packet filter reads nonzero, so frames sent after startCapture
        // returns are not missed by a capture still being set up.
        dialog->captureButton->click();
        ASSERT_TRUE(eventually([&] { return packetFilter(stationB.handle) != 0; }));
    }
    // The Capture button turns enabled again only once the capture has ended.
    bool captureDone() { return eventually([&] { return dialog->captureButton->isEnabled(); }); }
    QString reportText() const { return dialog->reportBox->toPlainText(); }

    std::unique_ptr<CRxDlg> dialog;
    // Built in SetUp from settings, hence optional.
    std::optional<TestFrameBuilder> builder;
};

TEST_F(RxDialogTest, OpensIdleWithBothChecksAndTheCountOf3000)
{
    EXPECT_TRUE(dialog->checkBadBox->isChecked());
    EXPECT_TRUE(dialog->checkLostBox->isChecked());
    EXPECT_TRUE(dialog->packetNumBox->isChecked());
    EXPECT_FALSE(dialog->signalGeneratorBox->isChecked());
    // The packet count box starts at 3000.
    EXPECT_EQ(dialog->packetCountBox->text(), "3000");
    EXPECT_TRUE(dialog->reportRadios[CRxDlg::NoReport]->isChecked());
    EXPECT_FALSE(dialog->stopButton->isEnabled());
    // Choosing a report mode refills the report limit: 1000 for Quiet, 10 for DumpIfLost.
    dialog->reportRadios[CRxDlg::QuietMode]->click();
    EXPECT_EQ(dialog->maxReportsBox->text(), "1000");
    dialog->reportRadios[CRxDlg::DumpIfLost]->click();
    EXPECT_EQ(dialog->maxReportsBox->text(), "10");
}

TEST_F(RxDialogTest, OutOfRangeNumbersAreRefusedWithAMessage)
{
    const struct {
        int radio;
        const char* autoStop;
        const char* reports;
        const char* message;
    } cases[] = {
        {CRxDlg::NoReport, "-1", "", "Must >= 0"},
        {CRxDlg::NoReport, "4294967296", "", "Must <= 4294967295"},
        {CRxDlg::QuietMode, "10", "-5", "Must >= 0"},
        {CRxDlg::DumpMode, "10", "99999999999999999999", "Must <= 4294967295"},
        {CRxDlg::DumpIfBad, "10", "1000000", "Not enough memory"},
        {CRxDlg::QuietMode, "10", "4294967295", "Not enough memory"},
    };
    // Covers negatives, a value one past the uint32 maximum, and in-range report limits the dialog
    // still refuses for memory. Each refusal must leave the dialog idle with its timer stopped.
    for (const auto& c : cases) {
        messageBoxes.shown.clear();
        dialog->reportRadios[c.radio]->click();
        type(dialog->packetCountBox, c.autoStop);
        type(dialog->maxReportsBox, c.reports);
        dialog->captureButton->click();
        // ASSERT rather than EXPECT, so shown[0] exists on the next line.
        ASSERT_EQ(messages(), QStringList{c.message}) << c.autoStop << " " << c.reports;
        EXPECT_EQ(messageBoxes.shown[0].title, "Rx");
        EXPECT_TRUE(dialog->captureButton->isEnabled());
        EXPECT_FALSE(dialog->timer.isActive());
    }
}

TEST_F(RxDialogTest, QuietModeWritesOneCharacterPerFrameWithItsLosses)
{
    dialog->reportRadios[CRxDlg::QuietMode]->click();
    startCapture();
    // Quiet mode first writes this legend, then one character per frame.
    const QString legend = ".:good  B:bad  L:lost \n";
    EXPECT_EQ(reportText(), legend);
    const struct {
        int skipped;
        bool bad;
        const char* added;
    } frames[] = {{0, false, "."}, {0, false, "."}, {2, false, "LL."}, {0, true, "B"}, {0, false, "L."}};
    QString expected = legend;
    for (const auto& f : frames) {
        // Built but never sent, so the receiver sees the sequence jump by two and writes "LL"
        // before the next ".".
        for (int i = 0; i < f.skipped; ++i)
            nextFrame();
        send(nextFrame(f.bad));
        expected += f.added;
        // Each addition is awaited before the next send, so the string order is fixed.
        ASSERT_TRUE(eventually([&] { return reportText() == expected; })) << reportText().toStdString();
    }
    dialog->stopButton->click();
    ASSERT_TRUE(captureDone());
    // Worked counts: 4 good, 1 bad and 3 lost make 8 frames. Rates are per thousand: error 1/8 =
    // 125, lost 3/8 = 375, total (1 + 3)/8 = 500. Bytes count good frames only: 4 × 60 = 240.
    EXPECT_EQ(dialog->goodLabel->text(), "4");
    EXPECT_EQ(dialog->badLabel->text(), "1");
    EXPECT_EQ(dialog->lostLabel->text(), "3") << "a bad frame leaves the sequence where it was";
    EXPECT_EQ(dialog->totalBytesLabel->text(), "240");
    EXPECT_EQ(dialog->errorRateLabel->text(), "125") << "1 of 8";
    EXPECT_EQ(dialog->lostRateLabel->text(), "375");
    EXPECT_EQ(dialog->totalRateLabel->text(), "500");
    EXPECT_FALSE(dialog->timer.isActive());
    EXPECT_FALSE(dialog->stopButton->isEnabled());
}

TEST_F(RxDialogTest, DumpModeShowsOnlyAsManyFramesAsAsked)
{
    dialog->reportRadios[CRxDlg::DumpMode]->click();
    type(dialog->maxReportsBox, "3");
    startCapture();
    send(nextFrame());
    ASSERT_TRUE(eventually([&] { return reportText().count("802.3") == 1; }));
    for (int i = 0; i < 4; ++i)
        send(nextFrame());
    // The labels change only when OnTimer runs. The || form calls it only while the count is not
    // there yet.
    ASSERT_TRUE(eventually([&] { return dialog->goodLabel->text() == "5" || (dialog->OnTimer(), false); }));
    // Each report comes on a thread of its own, in no order with the rest:
    // the three asked for are all in before the capture stops.
    ASSERT_TRUE(eventually([&] { return reportText().count("802.3") == 3; })) << reportText().toStdString();
    dialog->stopButton->click();
    ASSERT_TRUE(captureDone());
    EXPECT_EQ(dialog->goodLabel->text(), "5");
    const QString text = reportText();
    EXPECT_EQ(text.count("802.3"), 3);
    // Length/TYPE shows bytes 12 and 13 read high first: 0x60 × 256 = 24576. Rows hold 16 bytes
    // with a colon after the eighth.
    EXPECT_TRUE(text.startsWith("802.3    Dest: FF.FF.FF.FF.FF.FF   Src:  00.0B.3B.4D.21.10    Length/TYPE: 24576\n"
                                "000000:  FF FF FF FF FF FF 00 0B : 3B 4D 21 10 60 00 00 00\n"
                                "000010:  24 5A ED 00 00 02 00 00 : 00 01 02 03 04 05 06 07\n"))
        << text.toStdString();
    // The last row starts at 0x30 and holds 12 bytes (48 + 12 = 60), padded to full width and
    // followed by a blank line. With sequence 0 the counting payload gives byte 48 the value 48 −
    // 24 = 0x18.
    EXPECT_TRUE(text.contains("000030:  18 19 1A 1B 1C 1D 1E 1F : 20 21 22 23            \n\n"));
}

TEST_F(RxDialogTest, HiddenPatternAndReserveBoxesGateWhatTheCaptureTakes)
{
    // Shown, so isVisible reports the widgets' own hidden state. Inside a dialog never shown every
    // widget is invisible and the check would pass regardless.
    dialog->show();
    const struct {
        QWidget* widget;
        const char* caption;
    } hidden[] = {{dialog->startPatternBox, "Start Pattern"}, {dialog->startPatternText, nullptr},
                  {dialog->endPatternBox, "End Pattern"},     {dialog->endPatternText, nullptr},
                  {dialog->expectedPatternBox, "Expected"},   {dialog->expectedPatternText, nullptr},
                  {dialog->reserveBox, "Reserve"}};
    // Text fields carry no caption and skip the caption check.
    for (const auto& h : hidden) {
        EXPECT_FALSE(h.widget->isVisible()) << h.caption;
        EXPECT_FALSE(h.widget->isEnabled()) << h.caption;
        if (h.caption) {
            EXPECT_EQ(static_cast<QCheckBox*>(h.widget)->text(), h.caption);
        }
    }

    // Checked from code, the boxes gate the next capture: frames count only
    // after the start frame (its first 49 characters), only when they begin
    // with the expected text, until the end frame.
    dialog->checkBadBox->setChecked(false);
    dialog->checkLostBox->setChecked(false);
    dialog->packetNumBox->setChecked(false);
    dialog->startPatternBox->setChecked(true);
    // Only the first 49 characters count, so this start text matches the payload of 49 'S'
    // followed by "000".
    dialog->startPatternText->setText(QString(49, 'S') + "XYZ");
    dialog->endPatternBox->setChecked(true);
    dialog->endPatternText->setText("End");
    dialog->expectedPatternBox->setChecked(true);
    dialog->expectedPatternText->setText("Data");
    startCapture();
    // Data0 comes before the start frame, Other fails the expected text and Data3 comes after the
    // end frame. That leaves Data1 and Data2 as the two good frames.
    const std::string payloads[] = {"Data0", std::string(49, 'S') + "000", "Data1", "Other", "Data2", "End", "Data3"};
    for (const std::string& payload : payloads)
        send(customFrame(payload));
    ASSERT_TRUE(captureDone()) << "the end frame stops the capture";
    EXPECT_EQ(dialog->goodLabel->text(), "2");

    // "Reserve" swaps each frame's header back before it is judged.
    for (QCheckBox* box : {dialog->startPatternBox, dialog->endPatternBox, dialog->expectedPatternBox})
        box->setChecked(false);
    // The payload starts with six 0xFF bytes, so the swapped frame leads with a broadcast
    // destination.
    const std::string broadcastStart(6, '\xFF');
    // With a packet count of 1, the first frame the capture takes ends it. The byte total shows
    // which frame that was: 84 for the swapped custom frame, 60 for the numbered one.
    for (const bool reserve : {false, true}) {
        dialog->reserveBox->setChecked(reserve);
        type(dialog->packetCountBox, "1");
        dialog->packetNumBox->setChecked(true);
        startCapture();
        send(customFrame(broadcastStart + "swapped", true));
        send(nextFrame());
        ASSERT_TRUE(captureDone()) << reserve;
        EXPECT_EQ(dialog->totalBytesLabel->text(), reserve ? "84" : "60") << "the frame taken is the "
                                                                          << (reserve ? "swapped" : "plain") << " one";
    }
}

TEST_F(RxDialogTest, CountsAndRatesWithAutoStopAndTheTimer)
{
    // A packet count of 3 makes the third frame end the capture.
    type(dialog->packetCountBox, "3");
    startCapture();
    send(nextFrame());
    // OnTimer is called on each poll to refresh the labels.
    ASSERT_TRUE(eventually([&] { return (dialog->OnTimer(), dialog->goodLabel->text() == "1"); }));
    EXPECT_EQ(dialog->totalBytesLabel->text(), "60");
    send(nextFrame());
    send(nextFrame());
    ASSERT_TRUE(captureDone()) << "three frames stop the capture";
    EXPECT_EQ(dialog->goodLabel->text(), "3");
    // No bad or lost frames among the three, so every rate is 0.
    EXPECT_EQ(dialog->totalRateLabel->text(), "0");
    EXPECT_EQ(dialog->errorRateLabel->text(), "0");
    EXPECT_EQ(dialog->lostRateLabel->text(), "0");

    // Over a thousand frames in one run, then a bad one: below one per thousand.
    dialog->packetNumBox->setChecked(false);
    startCapture();
    {
        // Scoped so the sending engine is released as soon as its run has finished.
        EngineHandle sender(QVTxCreate(&stationA));
        // One a millisecond: the capture's queued reads then hold half a second
        // of frames, so a busy machine that is late to queue them again drops
        // none at the end of the run, where a dropped frame would go uncounted.
        ASSERT_TRUE(QVTxSend(sender, 2, nullptr, 36, 1001, 1, true, false, false, 0, nullptr, nullptr));
        ASSERT_TRUE(eventually([&] { return !QVTxIsSending(sender); }));
    }
    // One dropped before the last counts as lost.
    ASSERT_TRUE(eventually([&] {
        dialog->OnTimer();
        // Good plus lost, not good alone, so frames a busy machine drops still add up to the
        // thousand.
        return dialog->goodLabel->text().toUInt() + dialog->lostLabel->text().toUInt() >= 1000;
    }));
    // One bad frame among more than a thousand is below one per thousand, shown as "< 1".
    send(nextFrame(true));
    ASSERT_TRUE(eventually([&] { return dialog->badLabel->text() == "1" || (dialog->OnTimer(), false); }));
    EXPECT_EQ(dialog->errorRateLabel->text(), "< 1");

    // "Auto Stop": a timer period without new bytes ends the capture.
    dialog->autoStopBox->setChecked(true);
    // Called directly with no frames since the last OnTimer, so this period sees no new bytes.
    dialog->OnTimer();
    ASSERT_TRUE(captureDone());
    // Bad frames add no bytes, and every good frame is 60 bytes long.
    EXPECT_EQ(dialog->totalBytesLabel->text(), QString::number(dialog->goodLabel->text().toUInt() * 60));
}

TEST_F(RxDialogTest, SignalGeneratorModeCountsPlainFramesAgainstTheGeneratorsCount)
{
    // Station B starts a cell of its own: its adapter receives frames as the
    // simulated time goes on, and its counters say so.
    ASSERT_EQ(VBSetWLNetworkType(&stationB, 0), 0);
    ASSERT_EQ(VBSetWLSSID(&stationB, "Cell"), 0);
    // The simulated clock is set before the restart, and later advanced so the adapter's receive
    // counter grows.
    sim.setTimeMs(1000);
    ASSERT_EQ(SetWL_RestartNIC(&stationB), 0);
    uint32_t counts[2] = {};
    ASSERT_EQ(VBGetTxRxFrameCount(&stationB, counts), 0);
    // counts[1] holds the adapter's received-frame count; only its growth during the capture is
    // compared.
    const uint32_t receivedBefore = counts[1];

    dialog->signalGeneratorBox->setChecked(true);
    dialog->packetNumBox->setChecked(false);
    type(dialog->packetCountBox, "10");
    startCapture();
    std::vector<uint8_t> plain(60, 0x5A);
    std::copy(kMacB, kMacB + 6, plain.begin());
    // A frame of 0x5A bytes addressed to kMacB, with no numbering.
    send(plain);
    // Spoilt, yet counted good, since this mode does not judge frames.
    send(nextFrame(true));
    ASSERT_TRUE(eventually([&] { return dialog->goodLabel->text() == "2" || (dialog->OnTimer(), false); }));
    EXPECT_EQ(dialog->badLabel->text(), "0") << "not judged in this mode";
    sim.advanceMs(1000);
    dialog->stopButton->click();
    ASSERT_TRUE(captureDone());
    // The adapter's own count of frames received meanwhile; it counts no errors.
    ASSERT_EQ(VBGetTxRxFrameCount(&stationB, counts), 0);
    ASSERT_GT(counts[1], receivedBefore);
    // Good shows the capture's 2 and, in brackets, the adapter's own received delta. Worked: 10
    // asked minus 2 seen leaves 8 lost, 8/10 = 800 per thousand.
    EXPECT_EQ(dialog->goodLabel->text(), QStringLiteral("2(%1)").arg(counts[1] - receivedBefore));
    EXPECT_EQ(dialog->badLabel->text(), "0+0");
    EXPECT_EQ(dialog->lostLabel->text(), "8+0");
    EXPECT_EQ(dialog->totalRateLabel->text(), "800");
    EXPECT_EQ(dialog->errorRateLabel->text(), "0");
    EXPECT_EQ(dialog->lostRateLabel->text(), "800");
}

TEST_F(RxDialogTest, TheChosenLogFileGetsTheCaptureLog)
{
    const QString path = QDir::tempPath() + "/capture.log";
    // The click opens a modal file chooser and blocks in its own event loop. This timer, polling
    // every 5 ms from inside that loop, picks the path and accepts.
    QTimer chooserWatch;
    QObject::connect(&chooserWatch, &QTimer::timeout, [&] {
        if (auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            chooser->selectFile(path);
            static_cast<QDialog*>(chooser)->accept();
        }
    });
    chooserWatch.start(5);
    dialog->browseButton->click();
    // Reached only after the chooser has closed.
    chooserWatch.stop();
    ASSERT_EQ(dialog->logPathBox->text(), path);
    dialog->dumpToFileBox->setChecked(true);
    dialog->reportRadios[CRxDlg::QuietMode]->click();
    startCapture();
    send(nextFrame());
    ASSERT_TRUE(eventually([&] { return reportText().endsWith("."); }));
    dialog->stopButton->click();
    ASSERT_TRUE(captureDone());
    QFile log(path);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.startsWith("Data Captured by Quadrel start at ")) << text.toStdString();
    // The log's lines end in \r\r\n, and the expected text matches that.
    EXPECT_TRUE(text.contains("Report Condition: REPORT_ALL\r\r\n"));
    EXPECT_TRUE(text.contains("Frame Number: 1\r\r\nIsGood: 1\r\r\nFrame Size: 60\r\r\n"));
    // Removed so later runs start without a log from this one.
    log.remove();
}

TEST_F(RxDialogTest, ClosingDuringACaptureWithReportsEndsIt)
{
    dialog->reportRadios[CRxDlg::QuietMode]->click();
    startCapture();
    for (int i = 0; i < 20; ++i)
        send(nextFrame(i % 3 == 0));
    dialog->done(QDialog::Rejected);
    // Closing ends the capture before done returns: the filter is already 0.
    EXPECT_EQ(packetFilter(stationB.handle), 0u) << "the capture has ended";
    QCoreApplication::processEvents();
    // Queued events and a late timer call after the close must return without fault.
    dialog->OnTimer();
}

} // namespace
