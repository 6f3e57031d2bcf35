/*
 * Runs a receive test on one adapter from a Qt dialog: OnCapture reads the controls, lends report
 * arrays and starts the capture engine, and a one-second timer then refreshes the counts and byte
 * rate. The engine calls the free functions at the top, which pass copies of their data to the
 * dialog through postToDialog. OnCaptureDone shows the final counts and the per-thousand rates,
 * taken from the adapter's own counters in signal-generator mode. The order is OnInitDialog before
 * any capture, then OnCapture, then OnStop, the auto stop or the packet limit. closeEngine runs
 * last, and after it every handler returns at once because engine_ is null.
 */
#include "packettest/rx_dialog.h"

#include "packettest/capture_log.h"
#include "packettest/dialog_support.h"
#include "packettest/hex_text.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <new>

using namespace quadrel;

namespace {

// Room the dialog lends for reports of one capture at most; more is refused as
// "Not enough memory".
constexpr uint64_t kMaxReportBytes = 256u << 20;
// How much of the log path box is used.
constexpr qsizetype kLogPathChars = 259;
// How much of the start pattern box is used.
constexpr qsizetype kStartPatternChars = 49;

// Completion callback given to QVRxStartCapture with the dialog as its context; it only queues
// OnCaptureDone through postToDialog and returns 0.
unsigned int captureDone(void* dialog)
{
    auto* self = static_cast<CRxDlg*>(dialog);
    postToDialog(self, [self] { self->OnCaptureDone(); });
    return 0;
}

unsigned int quietReported(void* record)
{
    // The record is one element of the array that makeReportArrays lent, and its Caller was set to
    // the dialog there. It is captured by value, so the dialog reads a copy rather than the
    // engine's record.
    const auto* report = static_cast<const _Rx_Frame_Report_Quiet*>(record);
    auto* self = static_cast<CRxDlg*>(report->Caller);
    postToDialog(self, [self, copy = *report] { self->OnQuietReport(copy); });
    return 0;
}

unsigned int dumpReported(void* record)
{
    const auto* report = static_cast<const _Rx_Frame_Report_Dump*>(record);
    auto* self = static_cast<CRxDlg*>(report->Report.Caller);
    // The dump record holds the frame bytes, so it is copied once into a shared_ptr. A copy of the
    // posted callable then copies only the pointer.
    auto copy = std::make_shared<_Rx_Frame_Report_Dump>(*report);
    postToDialog(self, [self, copy] { self->OnDumpReport(*copy); });
    return 0;
}

// The change of a hardware counter word since the snapshot (the words wrap).
int64_t tallyChange(uint32_t now, uint32_t before)
{
    // Unsigned subtraction wraps modulo 2^32, so a counter that rolled over still gives the true
    // step. For example, now 5 and before 0xFFFFFFFE give 7.
    return static_cast<uint32_t>(now - before);
}

} // namespace

CRxDlg::CRxDlg(WLAdapterInfo* adapter, forms::Dialogs& dialogs) : adapter_(adapter), dialogs_(dialogs)
{
    setWindowTitle(QStringLiteral("Rx"));
    setFont(QFont(QStringLiteral("Verdana"), 8));

    signalGeneratorBox = new QCheckBox(QStringLiteral("For Singnal Genenrator"));
    autoStopBox = new QCheckBox(QStringLiteral("Auto Stop"));
    dumpToFileBox = new QCheckBox(QStringLiteral("Dump To File"));
    logPathBox = new QLineEdit;
    browseButton = new QPushButton(QStringLiteral("..."));
    remoteAddressBox = new QLineEdit;
    auto* optionsLayout = new QGridLayout;
    optionsLayout->addWidget(signalGeneratorBox, 0, 0);
    optionsLayout->addWidget(autoStopBox, 0, 1);
    optionsLayout->addWidget(dumpToFileBox, 1, 0);
    optionsLayout->addWidget(logPathBox, 1, 1);
    optionsLayout->addWidget(browseButton, 1, 2);
    optionsLayout->addWidget(new QLabel(QStringLiteral("Remote MAC Address")), 2, 0);
    optionsLayout->addWidget(remoteAddressBox, 2, 1);

    auto* reportGroup = new QGroupBox(QStringLiteral("Callback Report"));
    auto* reportLayout = new QVBoxLayout(reportGroup);
    auto* reportButtons = new QButtonGroup(this);
    // The caption order follows the ReportRadio enum, so index i is also the mode value that
    // OnReportMode and checkedReportRadio use.
    const char* reportCaptions[5] = {"No Report", "Quiet Mode", "Dump Mode", "Dump if Bad", "Dump if Lost"};
    for (int i = 0; i < 5; ++i) {
        reportRadios[i] = new QRadioButton(QString::fromLatin1(reportCaptions[i]));
        reportButtons->addButton(reportRadios[i]);
        reportLayout->addWidget(reportRadios[i]);
        connect(reportRadios[i], &QRadioButton::clicked, this, [this, i] { OnReportMode(i); });
    }
    maxReportsBox = new QLineEdit;
    reportLayout->addWidget(new QLabel(QStringLiteral("Max Dump packets number")));
    reportLayout->addWidget(maxReportsBox);

    checkBadBox = new QCheckBox(QStringLiteral("Bad"));
    checkLostBox = new QCheckBox(QStringLiteral("Lost"));
    auto* resultLayout = new QGridLayout;
    // values and captions are parallel lists of nine rows each. The "Bad" and "Lost" captions are
    // checkboxes that OnCapture reads as the engine's bad and lost checks.
    QLabel** values[] = {&goodLabel, &badLabel, &lostLabel, &totalBytesLabel, &durationLabel,
                         &rateLabel, &errorRateLabel, &lostRateLabel, &totalRateLabel};
    QWidget* captions[] = {new QLabel(QStringLiteral("Good")),
                           checkBadBox,
                           checkLostBox,
                           new QLabel(QStringLiteral("Total Bytes")),
                           new QLabel(QStringLiteral("Time (milisecond)")),
                           new QLabel(QStringLiteral("Rx Bytes/s")),
                           new QLabel(QStringLiteral("Packet Error Rate")),
                           new QLabel(QStringLiteral("Packet Lost Rate")),
                           new QLabel(QStringLiteral("Total Error+Lost Rate"))};
    for (int i = 0; i < 9; ++i) {
        *values[i] = new QLabel(QStringLiteral("0"));
        resultLayout->addWidget(captions[i], i, 0);
        resultLayout->addWidget(*values[i], i, 1);
        // Rows 6 to 8 are the three rate rows, which are shown per thousand.
        if (i >= 6)
            resultLayout->addWidget(new QLabel(QStringLiteral("/1000")), i, 2);
    }
    packetNumBox = new QCheckBox(QStringLiteral("Packet Num"));
    packetCountBox = new QLineEdit;
    resultLayout->addWidget(packetNumBox, 9, 0);
    resultLayout->addWidget(packetCountBox, 9, 1);

    captureButton = new QPushButton(QStringLiteral("Capture"));
    stopButton = new QPushButton(QStringLiteral("Stop"));
    auto* buttonLayout = new QHBoxLayout;
    // browseButton is only in this loop to turn off auto-default, so Enter in a text box does not
    // press it. It already sits in the options grid, so it is not added here.
    for (QPushButton* button : {captureButton, stopButton, browseButton}) {
        button->setAutoDefault(false);
        if (button != browseButton)
            buttonLayout->addWidget(button);
    }

    reportBox = new QPlainTextEdit;
    reportBox->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    reportBox->setLineWrapMode(QPlainTextEdit::NoWrap);

    startPatternBox = new QCheckBox(QStringLiteral("Start Pattern"));
    startPatternText = new QLineEdit;
    endPatternBox = new QCheckBox(QStringLiteral("End Pattern"));
    endPatternText = new QLineEdit;
    expectedPatternBox = new QCheckBox(QStringLiteral("Expected"));
    expectedPatternText = new QLineEdit;
    reserveBox = new QCheckBox(QStringLiteral("Reserve"));
    auto* hiddenLayout = new QGridLayout;
    hiddenLayout->addWidget(startPatternBox, 0, 0);
    hiddenLayout->addWidget(startPatternText, 0, 1);
    hiddenLayout->addWidget(endPatternBox, 1, 0);
    hiddenLayout->addWidget(endPatternText, 1, 1);
    hiddenLayout->addWidget(expectedPatternBox, 2, 0);
    hiddenLayout->addWidget(expectedPatternText, 2, 1);
    hiddenLayout->addWidget(reserveBox, 3, 0);

    auto* left = new QVBoxLayout;
    left->addLayout(optionsLayout);
    auto* middle = new QHBoxLayout;
    middle->addWidget(reportGroup);
    middle->addLayout(resultLayout);
    left->addLayout(middle);
    left->addLayout(hiddenLayout);
    left->addLayout(buttonLayout);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(reportBox, 1);
    // These pattern and reserve controls stay hidden and disabled. setCapturePatterns and
    // OnCapture still read their state.
    for (QWidget* hidden : std::initializer_list<QWidget*>{startPatternBox, startPatternText, endPatternBox,
                                                           endPatternText, expectedPatternBox, expectedPatternText,
                                                           reserveBox}) {
        hidden->hide();
        hidden->setEnabled(false);
    }

    connect(captureButton, &QPushButton::clicked, this, &CRxDlg::OnCapture);
    connect(stopButton, &QPushButton::clicked, this, &CRxDlg::OnStop);
    connect(browseButton, &QPushButton::clicked, this, &CRxDlg::OnBrowse);
    connect(&timer, &QTimer::timeout, this, &CRxDlg::OnTimer);
}

CRxDlg::~CRxDlg()
{
    // Stops the timer, closes the engine and frees the lent arrays. done may already have done
    // this.
    closeEngine();
}

bool CRxDlg::OnInitDialog()
{
    // Without an engine the controls are left unset and false is returned. Every handler also
    // checks engine_.
    engine_ = QVRxCreate(adapter_);
    if (!engine_)
        return false;
    signalGeneratorBox->setChecked(false);
    checkLostBox->setChecked(true);
    checkBadBox->setChecked(true);
    packetNumBox->setChecked(true);
    packetCountBox->setText(QStringLiteral("3000"));
    // The radios share one QButtonGroup, so checking NoReport clears the others.
    reportRadios[NoReport]->setChecked(true);
    stopButton->setEnabled(false);
    return true;
}

void CRxDlg::OnReportMode(int radio)
{
    // Fills in a default report count when a mode is picked: 1000 for quiet, 10 for any dump mode.
    // Choosing NoReport leaves the box as it is.
    if (radio == QuietMode)
        maxReportsBox->setText(QStringLiteral("1000"));
    else if (radio != NoReport)
        maxReportsBox->setText(QStringLiteral("10"));
}

int CRxDlg::checkedReportRadio() const
{
    // Scans down from DumpIfLost and stops at NoReport without testing it. When no radio is
    // checked, the result is NoReport.
    int radio = DumpIfLost;
    while (radio > NoReport && !reportRadios[radio]->isChecked())
        --radio;
    return radio;
}

bool CRxDlg::makeReportArrays(int radio, uint32_t count)
{
    // The record size of the chosen mode caps the count so that the array stays within
    // kMaxReportBytes.
    const uint64_t recordSize = radio == QuietMode ? sizeof(_Rx_Frame_Report_Quiet) : sizeof(_Rx_Frame_Report_Dump);
    // Dividing the limit avoids overflowing count * recordSize. With a 64-byte record, for
    // example, up to 4194304 records are allowed.
    if (count > kMaxReportBytes / recordSize) {
        showMessage(dialogs_, this, QStringLiteral("Not enough memory"));
        return false;
    }
    bool made = false;
    if (radio == QuietMode) {
        // The trailing () zero-initialises every record. nothrow new returns null on failure, and
        // that leads to the same message. A count of 0 still gives a non-null array, so it
        // succeeds.
        std::unique_ptr<_Rx_Frame_Report_Quiet[]> records(new (std::nothrow) _Rx_Frame_Report_Quiet[count]());
        if ((made = records != nullptr)) {
            std::for_each_n(records.get(), count, [this](auto& record) { record.Caller = this; });
            // The new array goes to the back of the vector, where OnCapture picks it up with
            // back(). Earlier arrays stay alive until closeEngine.
            quietArrays_.push_back(std::move(records));
        }
    } else {
        std::unique_ptr<_Rx_Frame_Report_Dump[]> records(new (std::nothrow) _Rx_Frame_Report_Dump[count]());
        if ((made = records != nullptr)) {
            std::for_each_n(records.get(), count, [this](auto& record) { record.Report.Caller = this; });
            dumpArrays_.push_back(std::move(records));
        }
    }
    if (!made)
        showMessage(dialogs_, this, QStringLiteral("Not enough memory"));
    return made;
}

void CRxDlg::OnCapture()
{
    if (!engine_)
        return;
    const int radio = checkedReportRadio();
    const bool quiet = radio == QuietMode;
    // DumpMode, DumpIfBad and DumpIfLost all have higher enum values, so all three count as dump
    // modes.
    const bool dump = radio >= DumpMode;
    // 0 means no packet limit. Both counts must fit in uint32_t, since they are cast to it for the
    // engine.
    const int64_t autoStop = packetNumBox->isChecked() ? boxNumber(packetCountBox) : 0;
    if (!checkRange(dialogs_, this, autoStop, 0, std::numeric_limits<uint32_t>::max()))
        return;
    const int64_t reportCount = quiet || dump ? boxNumber(maxReportsBox) : 0;
    if (!checkRange(dialogs_, this, reportCount, 0, std::numeric_limits<uint32_t>::max()))
        return;
    // The arrays are made before any display state is reset, so a refused count leaves the
    // previous results on screen.
    if ((quiet || dump) && !makeReportArrays(radio, uint32_t(reportCount)))
        return;

    reportBox->clear();
    lastDuration_ = 0;
    lastBytes_ = 0;
    lostShown_ = 0;
    timer.start(1000);
    for (QLabel* label : {goodLabel, badLabel, lostLabel, totalBytesLabel, durationLabel, rateLabel, errorRateLabel,
                          lostRateLabel, totalRateLabel})
        label->setText(QStringLiteral("0"));
    uint8_t remote[6];
    // An empty address box passes nullptr as the remote address. Otherwise the text is parsed as
    // hex into six bytes.
    const bool anySource = remoteAddressBox->text().isEmpty();
    if (!anySource)
        ParseHexBytes(remoteAddressBox->text().toLatin1().constData(), remote, sizeof remote);
    if (quiet)
        reportBox->insertPlainText(QStringLiteral(".:good  B:bad  L:lost \n"));
    // The report condition only matters for the dump modes. DumpIfBad and DumpIfLost narrow it,
    // and every other mode passes REPORT_ALL.
    const int32_t condition = radio == DumpIfBad ? REPORT_ONLY_BAD : radio == DumpIfLost ? REPORT_ONLY_LOST : REPORT_ALL;
    signalGenerator_ = signalGeneratorBox->isChecked();
    // The adapter counters are taken before the start, so OnCaptureDone can report only the change
    // during this capture.
    if (signalGenerator_)
        GetNICAdapterTally(adapter_, &tallySnapshot_);
    // The path is cut to kLogPathChars characters and encoded for the file system. logPath stays
    // alive for the whole start call.
    const QByteArray logPath = QFile::encodeName(logPathBox->text().left(kLogPathChars));
    setCapturePatterns();
    // Bad and lost checks are turned off in signal-generator mode, where the adapter's counters
    // stand in for them. Each report array is passed only for its own mode, with reportCount as
    // its length.
    const bool started = QVRxStartCapture(
        engine_, anySource ? nullptr : remote, uint32_t(autoStop), !signalGenerator_ && checkBadBox->isChecked(),
        !signalGenerator_ && checkLostBox->isChecked(), signalGenerator_, reserveBox->isChecked(), captureDone, this,
        condition,
        quiet ? quietReported : nullptr, quiet ? quietArrays_.back().get() : nullptr, uint32_t(reportCount),
        dump ? dumpReported : nullptr, dump ? dumpArrays_.back().get() : nullptr, uint32_t(reportCount),
        dumpToFileBox->isChecked() ? logPath.constData() : nullptr);
    // The buttons are switched before started is checked, so that a failed start runs
    // OnCaptureDone at once and switches them back.
    captureButton->setEnabled(false);
    stopButton->setEnabled(true);
    if (!started)
        OnCaptureDone();
}

// The start pattern of each capture follows its box, cleared when the box is
// off; the end and expected patterns are set when their boxes are on (the
// engine lets them go when a capture ends).
void CRxDlg::setCapturePatterns()
{
    const auto bytesOf = [](const QByteArray& text) { return reinterpret_cast<const uint8_t*>(text.constData()); };
    if (startPatternBox->isChecked()) {
        const QByteArray start = startPatternText->text().left(kStartPatternChars).toLatin1();
        QVRxSetStartPattern(engine_, bytesOf(start), int32_t(start.size()));
    } else {
        QVRxSetStartPattern(engine_, nullptr, 0);
    }
    if (endPatternBox->isChecked()) {
        const QByteArray end = endPatternText->text().toLatin1();
        QVRxSetEndPattern(engine_, bytesOf(end), int32_t(end.size()));
    }
    if (expectedPatternBox->isChecked()) {
        const QByteArray expected = expectedPatternText->text().toLatin1();
        QVRxSetExpectedPattern(engine_, bytesOf(expected), int32_t(expected.size()));
    }
}

void CRxDlg::OnStop()
{
    // Only asks the engine to stop. The final counts arrive later through captureDone and
    // OnCaptureDone.
    if (engine_)
        QVRxStopCapture(engine_);
}

void CRxDlg::OnBrowse()
{
    QFileDialog chooser(this);
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setFileMode(QFileDialog::AnyFile);
    if (chooser.exec() == QDialog::Accepted && !chooser.selectedFiles().isEmpty())
        logPathBox->insert(chooser.selectedFiles().first());
}

void CRxDlg::OnQuietReport(const _Rx_Frame_Report_Quiet& record)
{
    // Posted reports can still arrive after closeEngine, and engine_ being null drops them.
    if (!engine_)
        return;
    QString text;
    if (record.IsGood) {
        // record.Lost is a running total, so only its increase since the last good frame is drawn
        // as 'L's. For example, with lostShown_ at 2, a good record with Lost 5 prints "LLL." and
        // sets lostShown_ to 5.
        if (record.Lost > lostShown_)
            text.fill(QLatin1Char('L'), qsizetype(record.Lost - lostShown_));
        lostShown_ = std::max(lostShown_, record.Lost);
        text += QLatin1Char('.');
    } else {
        // A bad frame prints a single "B" and leaves lostShown_ unchanged.
        text = QStringLiteral("B");
    }
    reportBox->insertPlainText(text);
}

void CRxDlg::OnDumpReport(const _Rx_Frame_Report_Dump& record)
{
    if (!engine_)
        return;
    // FrameSize is clamped to the record's Frame buffer, so formatting never reads past it.
    const uint32_t length = std::min<uint32_t>(record.Report.FrameSize, sizeof record.Frame);
    QString text = QString::fromStdString(formatReportDump(record.Frame, length));
    // Removing '\r' turns CRLF line ends into single line breaks in the text box.
    text.remove(QLatin1Char('\r'));
    reportBox->insertPlainText(text);
}

void CRxDlg::OnTimer()
{
    if (!engine_)
        return;
    // The count is read before the bytes, which the engine adds first, so the
    // bytes shown always cover the good frames shown.
    const int64_t good = QVRxGetPacketsGood(engine_);
    const uint32_t duration = QVRxGetDurationRead(engine_);
    const uint64_t bytes = QVRxGetTotalBytes(engine_);
    const QString rate = bytesPerSecondText(bytes, lastBytes_, duration, lastDuration_);
    // An empty rate text leaves the previous rate on the label.
    if (!rate.isEmpty())
        rateLabel->setText(rate);
    // Auto stop fires once the byte total is nonzero and has not changed since the previous
    // one-second tick. lastBytes_ is reset in OnCapture, so the first tick cannot fire it unless
    // the total is zero.
    const bool stopNow = autoStopBox->isChecked() && bytes != 0 && bytes == lastBytes_;
    lastBytes_ = bytes;
    lastDuration_ = duration;
    goodLabel->setText(QString::number(good));
    // In signal-generator mode the engine's bad and lost counts are not shown during the capture.
    if (!signalGenerator_) {
        const int64_t bad = QVRxGetPacketsBad(engine_);
        const int64_t lost = QVRxGetPacketsLost(engine_);
        badLabel->setText(QString::number(bad));
        lostLabel->setText(QString::number(lost));
        const int64_t total = good + bad + lost;
        // Rates are written only when they are nonzero, so a zero count leaves the "0" set in
        // OnCapture.
        if (total != 0 && bad != 0)
            errorRateLabel->setText(perThousandText(bad, total));
        if (total != 0 && lost != 0)
            lostRateLabel->setText(perThousandText(lost, total));
    }
    durationLabel->setText(QString::number(duration));
    totalBytesLabel->setText(QString::number(bytes));
    // The stop is sent after the labels are updated, and completion comes later through
    // captureDone.
    if (stopNow)
        QVRxStopCapture(engine_);
}

void CRxDlg::OnCaptureDone()
{
    if (!engine_)
        return;
    timer.stop();
    const int64_t good = QVRxGetPacketsGood(engine_);
    goodLabel->setText(QString::number(good));
    int64_t bad = 0;
    int64_t lost = 0;
    int64_t discards = 0;
    if (signalGenerator_) {
        // now starts as a copy of the snapshot, so any field the call leaves unchanged gives a
        // change of 0.
        _LOCAL_TALLY_STRUCT now = tallySnapshot_;
        GetNICAdapterTally(adapter_, &now);
        const int64_t framesOk = tallyChange(now.rxFramesOk, tallySnapshot_.rxFramesOk);
        const int64_t otherErrors = tallyChange(now.rxOtherErrors, tallySnapshot_.rxOtherErrors);
        const int64_t fcsErrors = tallyChange(now.rxFcsErrors, tallySnapshot_.rxFcsErrors);
        discards = tallyChange(now.rxDiscards, tallySnapshot_.rxDiscards);
        // In generator mode, good is shown as the engine's count with the adapter's OK frames in
        // brackets, and bad as "other+FCS".
        goodLabel->setText(QStringLiteral("%1(%2)").arg(good).arg(framesOk));
        badLabel->setText(QStringLiteral("%1+%2").arg(otherErrors).arg(fcsErrors));
        bad = otherErrors + fcsErrors;
    } else {
        bad = QVRxGetPacketsBad(engine_);
        lost = QVRxGetPacketsLost(engine_);
        badLabel->setText(QString::number(bad));
        lostLabel->setText(QString::number(lost));
    }
    durationLabel->setText(QString::number(QVRxGetDurationRead(engine_)));
    totalBytesLabel->setText(QString::number(QVRxGetTotalBytes(engine_)));

    bool showRates = good + bad + lost != 0;
    if (showRates && signalGenerator_) {
        // The sent count is read from packetCountBox even when Packet Num is unchecked. With a
        // sent count of 0, no rates are shown.
        const int64_t sent = boxNumber(packetCountBox);
        showRates = sent != 0;
        if (showRates) {
            // Lost is whatever is left of the sent count after good, bad and discards. For
            // example, sent 3000, good 2950, bad 20 and discards 10 give lost 20, shown as
            // "20+10". lost then becomes 30, and the total rate is 50*1000/3000 = 16.
            lost = sent != good ? sent - bad - good - discards : 0;
            lostLabel->setText(QStringLiteral("%1+%2").arg(lost).arg(discards));
            lost += discards;
            totalRateLabel->setText(QString::number((sent - good) * 1000 / sent));
        }
    } else if (showRates) {
        // The integer per-thousand total: good 990, bad 6 and lost 4 give 10*1000/1000 = 10.
        totalRateLabel->setText(QString::number((bad + lost) * 1000 / (good + bad + lost)));
    }
    // The generator's count can make the total come out at zero or below.
    const int64_t total = good + bad + lost;
    if (showRates && total > 0) {
        errorRateLabel->setText(perThousandText(bad, total));
        if (lost != 0)
            lostRateLabel->setText(perThousandText(lost, total));
    }
    captureButton->setEnabled(true);
    stopButton->setEnabled(false);
}

void CRxDlg::done(int result)
{
    // The engine is closed before the dialog finishes, so no callback outlives the capture state.
    closeEngine();
    QDialog::done(result);
}

void CRxDlg::closeEngine()
{
    timer.stop();
    // engine_ is set to null after the close, so report and completion calls still queued return
    // early. The arrays are freed only after the engine has let go of them.
    QVRxClose(engine_);
    engine_ = nullptr;
    quietArrays_.clear();
    dumpArrays_.clear();
}
