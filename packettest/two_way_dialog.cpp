/*
 * Drives the two-way test dialog over one receive engine and one transmit engine. The client sends
 * a start marker frame and starts streaming counting frames once that frame is sent. The server
 * captures with the start marker as a start pattern and starts its stream on the first frame
 * report. sending_ names the transmit run whose done callback is due, so OnSendDone can route it.
 * capturing_ and sending_ together decide when showIdleWhenDone re-enables Start. Engine callbacks
 * reach the dialog through postToDialog, and the handlers that check txEngine_ return early once
 * closeEngines has cleared it.
 */
#include "packettest/two_way_dialog.h"

#include "packettest/dialog_support.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstring>

using namespace quadrel;

namespace {

// Payloads of the marker frames that start and end a test (no NUL is sent).
constexpr char kStartMarker[] = "Start 2 Way Test!";
constexpr char kStopMarker[] = "Stop 2 Way Test!";
// These are the values of kPatternCustom and kPatternCounting in test_frame.h.
constexpr int32_t kCustomPattern = 5;
constexpr int32_t kCountingPattern = 2;
// The payload lengths the transmit engine builds frames for.
constexpr int64_t kMinPayload = 36;
constexpr int64_t kMaxPayload = 1490;
// A device that takes frames takes the stop frame within milliseconds; one
// that stays full would hold it, and the dialog with it, for ever.
constexpr int kStopFrameDeadlineMs = 1000;

const uint8_t* markerBytes(const char* marker)
{
    return reinterpret_cast<const uint8_t*>(marker);
}

int32_t markerLength(const char* marker)
{
    // The length excludes the NUL, so the marker goes out without it.
    return static_cast<int32_t>(std::strlen(marker));
}

unsigned int sendDone(void* dialog)
{
    // The pointer is the done argument given with each send, the dialog itself.
    auto* self = static_cast<C2WayDlg*>(dialog);
    postToDialog(self, [self] { self->OnSendDone(); });
    return 0;
}

unsigned int captureEnded(void* dialog)
{
    auto* self = static_cast<C2WayDlg*>(dialog);
    postToDialog(self, [self] { self->OnCaptureEnded(); });
    return 0;
}

unsigned int firstFrameReported(void* record)
{
    // Caller is set to the dialog in StartServer before the capture starts.
    auto* self = static_cast<C2WayDlg*>(static_cast<const _Rx_Frame_Report_Quiet*>(record)->Caller);
    postToDialog(self, [self] { self->OnFirstFrameReport(); });
    return 0;
}

} // namespace

C2WayDlg::C2WayDlg(WLAdapterInfo* adapter, forms::Dialogs& dialogs) : adapter_(adapter), dialogs_(dialogs)
{
    setWindowTitle(QStringLiteral("2 Way Test"));
    setFont(QFont(QStringLiteral("Verdana"), 10));

    serverRadio = new QRadioButton(QStringLiteral("Server"));
    clientRadio = new QRadioButton(QStringLiteral("Client"));
    startButton = new QPushButton(QStringLiteral("Start"));
    stopButton = new QPushButton(QStringLiteral("Stop"));
    startButton->setAutoDefault(false);
    stopButton->setAutoDefault(false);
    lengthBox = new QLineEdit;
    auto* controls = new QGridLayout;
    controls->addWidget(serverRadio, 0, 0);
    controls->addWidget(clientRadio, 0, 1);
    controls->addWidget(startButton, 1, 0);
    controls->addWidget(stopButton, 1, 1);
    controls->addWidget(new QLabel(QStringLiteral("Length")), 2, 0);
    controls->addWidget(lengthBox, 2, 1);

    auto* resultGroup = new QGroupBox(QStringLiteral("Result"));
    auto* results = new QGridLayout(resultGroup);
    // Each caption is shown beside the label stored through the same index of values.
    const char* captions[7] = {"Sent Frames", "Received Frames", "Time Elapsed", "Tx Rate",
                               "Rx Rate",     "Rx Bad",          "Rx Lost"};
    QLabel** values[7] = {&sentFramesLabel, &receivedFramesLabel, &timeElapsedLabel, &txRateLabel,
                          &rxRateLabel,     &rxBadLabel,          &rxLostLabel};
    for (int i = 0; i < 7; ++i) {
        *values[i] = new QLabel(QStringLiteral("0"));
        results->addWidget(new QLabel(QString::fromLatin1(captions[i])), i, 0);
        results->addWidget(*values[i], i, 1);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(resultGroup);

    connect(startButton, &QPushButton::clicked, this, &C2WayDlg::OnStart);
    connect(stopButton, &QPushButton::clicked, this, &C2WayDlg::OnStop);
    connect(&timer, &QTimer::timeout, this, &C2WayDlg::OnTimer);
    // Single shot, so each stop frame send gets one deadline.
    stopFrameDeadline_.setSingleShot(true);
    connect(&stopFrameDeadline_, &QTimer::timeout, this, &C2WayDlg::giveUpStopFrame);
}

C2WayDlg::~C2WayDlg()
{
    closeEngines();
}

bool C2WayDlg::OnInitDialog()
{
    rxEngine_ = QVRxCreate(adapter_);
    txEngine_ = QVTxCreate(adapter_);
    if (!rxEngine_ || !txEngine_)
        return false;
    clientRadio->setChecked(true);
    stopButton->setEnabled(false);
    lengthBox->setText(QStringLiteral("1024"));
    return true;
}

void C2WayDlg::OnStart()
{
    if (!txEngine_)
        return;
    const int64_t length = boxNumber(lengthBox);
    if (!checkRange(dialogs_, this, length, kMinPayload, kMaxPayload))
        return;
    for (QLabel* label : {sentFramesLabel, receivedFramesLabel, timeElapsedLabel, txRateLabel, rxRateLabel, rxBadLabel,
                          rxLostLabel})
        label->setText(QStringLiteral("0"));
    // Rate baselines start from zero, so the first timer tick measures from the start of this
    // test.
    lastDuration_ = 0;
    lastRxBytes_ = 0;
    lastTxBytes_ = 0;
    payloadLength_ = static_cast<int32_t>(length);
    ending_ = false;
    startButton->setEnabled(false);
    stopButton->setEnabled(true);
    if (serverRadio->isChecked())
        StartServer();
    else
        StartClient();
    // Returns the buttons to idle at once when neither a capture nor a send got started.
    showIdleWhenDone();
}

void C2WayDlg::StartServer()
{
    QVRxSetStartPattern(rxEngine_, markerBytes(kStartMarker), markerLength(kStartMarker));
    QVRxSetEndPattern(rxEngine_, markerBytes(kStopMarker), markerLength(kStopMarker));
    firstFrameReport_.Caller = this;
    // capturing_ holds whether the capture started; showIdleWhenDone and OnFirstFrameReport test
    // it.
    capturing_ = QVRxStartCapture(rxEngine_, nullptr, 0, true, true, false, false, captureEnded, this, REPORT_ALL,
                                  firstFrameReported, &firstFrameReport_, 1, nullptr, nullptr, 0, nullptr);
}

void C2WayDlg::StartClient()
{
    // If this send is refused, sending_ stays Nothing and no stream follows on the client.
    sendMarker(kStartMarker, Sending::StartFrame);
    QVRxSetEndPattern(rxEngine_, markerBytes(kStopMarker), markerLength(kStopMarker));
    capturing_ = QVRxStartCapture(rxEngine_, nullptr, 0, true, true, false, false, captureEnded, this, REPORT_ALL,
                                  nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr);
}

bool C2WayDlg::sendMarker(const char* marker, Sending kind)
{
    // The marker is set as the custom pattern and sent in a frame of payloadLength_ payload bytes.
    if (!QVTxSetPattern(txEngine_, markerBytes(marker), markerLength(marker))
        || !QVTxSend(txEngine_, kCustomPattern, nullptr, payloadLength_, 1, 0, false, false, false, 0, sendDone, this))
        return false;
    // Set only after the send is accepted, so OnSendDone routes the done callback of the run that
    // really started.
    sending_ = kind;
    return true;
}

void C2WayDlg::startStream()
{
    // A stream that cannot start ends the test as Stop does.
    if (!QVTxSend(txEngine_, kCountingPattern, nullptr, payloadLength_, 0, 0, true, false, false, 0, sendDone, this)) {
        OnStop();
        return;
    }
    sending_ = Sending::Stream;
    // Counters and rates refresh every second while the stream runs.
    timer.start(1000);
}

void C2WayDlg::OnSendDone()
{
    if (!txEngine_)
        return;
    // Cleared before routing, so a handler that starts a new run sets sending_ afresh and
    // showIdleWhenDone sees the real state.
    const Sending ended = sending_;
    sending_ = Sending::Nothing;
    // Anything else, the stop frame included, goes to OnStopFrameSent.
    if (ended == Sending::StartFrame)
        OnStartFrameSent();
    else if (ended == Sending::Stream)
        OnStreamDone();
    else
        OnStopFrameSent();
}

void C2WayDlg::OnStartFrameSent()
{
    // If the test began ending while the start frame was out, no stream follows.
    if (!ending_)
        startStream();
    showIdleWhenDone();
}

void C2WayDlg::OnFirstFrameReport()
{
    // The server starts a single stream: once one runs, sending_ is no longer Nothing and later
    // reports do nothing.
    if (txEngine_ && capturing_ && !ending_ && sending_ == Sending::Nothing)
        startStream();
}

void C2WayDlg::OnStreamDone()
{
    timer.stop();
    // The stream's final counts are shown before the stop frame goes out.
    UpdateCounters();
    // The deadline runs only for a stop frame whose send was accepted.
    if (sendMarker(kStopMarker, Sending::StopFrame))
        stopFrameDeadline_.start(kStopFrameDeadlineMs);
    showIdleWhenDone();
}

void C2WayDlg::OnStopFrameSent()
{
    stopFrameDeadline_.stop();
    showIdleWhenDone();
}

// The stop frame the device has not taken by its deadline is given up, and
// the dialog goes back to idle once its run has ended.
void C2WayDlg::giveUpStopFrame()
{
    // Only a stop frame that is still sending is stopped.
    if (txEngine_ && sending_ == Sending::StopFrame)
        QVTxSendStop(txEngine_);
}

void C2WayDlg::OnCaptureEnded()
{
    if (!txEngine_)
        return;
    capturing_ = false;
    // ending_ keeps a start frame that is still out from starting a stream when its send
    // completes.
    ending_ = true;
    // The peer's frames that came after this side's stream ended count too.
    showReceived();
    stopStream();
    showIdleWhenDone();
}

void C2WayDlg::OnStop()
{
    if (!txEngine_)
        return;
    // Set before the sends stop, so a start frame that completes afterwards does not start a
    // stream.
    ending_ = true;
    stopStream();
    QVRxStopCapture(rxEngine_);
}

// Stops the start frame or the data stream, never the stop frame: once the
// stream has ended, the peer is still to learn of it.
void C2WayDlg::stopStream()
{
    if (sending_ == Sending::StartFrame || sending_ == Sending::Stream)
        QVTxSendStop(txEngine_);
}

void C2WayDlg::showIdleWhenDone()
{
    // Start comes back only when no capture runs and no transmit callback is due.
    if (capturing_ || sending_ != Sending::Nothing)
        return;
    startButton->setEnabled(true);
    stopButton->setEnabled(false);
}

void C2WayDlg::UpdateCounters()
{
    showReceived();
    sentFramesLabel->setText(QString::number(QVTxGetPacketSent(txEngine_)));
    timeElapsedLabel->setText(QString::number(QVTxGetSendDuration(txEngine_)));
}

void C2WayDlg::showReceived()
{
    receivedFramesLabel->setText(QString::number(QVRxGetPacketsGood(rxEngine_)));
    rxBadLabel->setText(QString::number(QVRxGetPacketsBad(rxEngine_)));
    rxLostLabel->setText(QString::number(QVRxGetPacketsLost(rxEngine_)));
}

void C2WayDlg::OnTimer()
{
    if (!txEngine_)
        return;
    UpdateCounters();
    const uint32_t duration = QVRxGetDurationRead(rxEngine_);
    const uint64_t rxBytes = QVRxGetTotalBytes(rxEngine_);
    const uint64_t txBytes = QVTxGetTotalBytes(txEngine_);
    // Rates are shown only when the receive duration has moved since the last tick, so no rate is
    // taken over a zero interval.
    if (duration != lastDuration_) {
        rxRateLabel->setText(bytesPerSecondText(rxBytes, lastRxBytes_, duration, lastDuration_));
        txRateLabel->setText(bytesPerSecondText(txBytes, lastTxBytes_, duration, lastDuration_));
    }
    // This tick's totals become the baselines for the next tick's rates.
    lastDuration_ = duration;
    lastRxBytes_ = rxBytes;
    lastTxBytes_ = txBytes;
}

void C2WayDlg::done(int result)
{
    // Engines close before the dialog finishes, and with them null, any handler posted later
    // returns at once.
    closeEngines();
    QDialog::done(result);
}

void C2WayDlg::closeEngines()
{
    // The timers stop first, so neither fires against a closed engine.
    timer.stop();
    stopFrameDeadline_.stop();
    QVRxClose(rxEngine_);
    QVTxClose(txEngine_);
    rxEngine_ = nullptr;
    txEngine_ = nullptr;
}
