/*
 * Builds the Qt "Tx" dialog and drives a transmit engine through the QVTx functions, using the
 * void* handle that OnInitDialog creates. OnInitDialog must run before any send: it creates
 * engine_ and loads the adapter's rate, preamble and MAC into the controls. send checks the
 * Length, Interval and count boxes and sets the custom pattern when it is chosen. It then resets
 * the results, starts a one-second timer that polls the engine, and passes sendDone with the
 * dialog as its argument. OnSendDone restores the buttons, and every handler that uses the engine
 * returns early once closeEngine has cleared engine_.
 */
#include "packettest/tx_dialog.h"

#include "packettest/dialog_support.h"
#include "packettest/hex_text.h"
#include "packettest/quadrel.h"
#include "platform/qv12app/nic_interfaces.h"
#include "platform/qv12app/qv12app.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <limits>

using namespace quadrel;

namespace {

// Index of the "Custum" radio. The scan in send stops at this index, so it is also chosen when
// none of the first five radios is checked.
constexpr int kCustomPattern = 5;
// Bytes of a custom pattern text that are sent.
constexpr qsizetype kCustomPatternChars = 299;
// "Length" counts from the type field on; the test header takes 10 more bytes.
constexpr int64_t kLengthOverPayload = 10;
// Upper bound on the Length box for both counted and continuous sends.
constexpr int64_t kMaxLength = 1500;
// Lowest Length a counted send accepts: 50 gives a 40-byte payload.
constexpr int64_t kMinCountedLength = 50;
// The shortest length the engine builds a frame for (a 36-byte payload).
constexpr int64_t kMinContinuousLength = 46;

// Given to QVTxSend as the done callback, with the dialog as its argument. It touches no widgets
// itself and leaves OnSendDone to postToDialog; the return value is always 0.
unsigned int sendDone(void* dialog)
{
    auto* self = static_cast<CTxDlg*>(dialog);
    postToDialog(self, [self] { self->OnSendDone(); });
    return 0;
}

} // namespace

CTxDlg::CTxDlg(WLAdapterInfo* adapter, forms::Dialogs& dialogs) : adapter_(adapter), dialogs_(dialogs)
{
    setWindowTitle(QStringLiteral("Tx"));
    setFont(QFont(QStringLiteral("Verdana"), 8));

    auto* patternGroup = new QGroupBox(QStringLiteral("Tx Pattern Control"));
    auto* patternLayout = new QGridLayout(patternGroup);
    // The Start Byte box sits in row 3, beside "Sequence", and the custom text box in row 5,
    // beside "Custum".
    const char* patternCaptions[6] = {"0000...", "FFFF...", "1234...", "Sequence", "Random", "Custum"};
    for (int i = 0; i < 6; ++i) {
        patternRadios[i] = new QRadioButton(QString::fromLatin1(patternCaptions[i]));
        patternLayout->addWidget(patternRadios[i], i, 0);
    }
    startByteBox = new QLineEdit;
    customPatternBox = new QLineEdit;
    patternLayout->addWidget(startByteBox, 3, 1);
    patternLayout->addWidget(customPatternBox, 5, 1);

    auto* rateGroup = new QGroupBox(QStringLiteral("Tx Bit Rate"));
    auto* rateLayout = new QVBoxLayout(rateGroup);
    auto* rateButtons = new QButtonGroup(this);
    const char* rateCaptions[4] = {"1M", "2M", "5.5M", "11M"};
    for (int i = 0; i < 4; ++i) {
        rateRadios[i] = new QRadioButton(QString::fromLatin1(rateCaptions[i]));
        rateButtons->addButton(rateRadios[i]);
        rateLayout->addWidget(rateRadios[i]);
        // Masks 1, 2, 4 and 8 go with 1M, 2M, 5.5M and 11M, the same mapping OnInitDialog uses to
        // check a radio.
        connect(rateRadios[i], &QRadioButton::clicked, this, [this, i] { OnRate(1 << i); });
    }
    shortPreambleBox = new QCheckBox(QStringLiteral("Short Preamble"));
    rateLayout->addWidget(shortPreambleBox);

    crcBox = new QCheckBox(QStringLiteral("CRC"));
    checkLostBox = new QCheckBox(QStringLiteral("Check Lost"));
    intervalBox = new QLineEdit;
    lengthBox = new QLineEdit;
    randomLengthBox = new QCheckBox(QStringLiteral("Random"));
    packetCountBox = new QLineEdit;
    reserveBox = new QCheckBox(QStringLiteral("Reserve"));
    reserveBox->setEnabled(false);
    auto* optionsLayout = new QGridLayout;
    optionsLayout->addWidget(crcBox, 0, 0);
    optionsLayout->addWidget(checkLostBox, 0, 1);
    optionsLayout->addWidget(new QLabel(QStringLiteral("Interval(ms)")), 1, 0);
    optionsLayout->addWidget(intervalBox, 1, 1);
    optionsLayout->addWidget(new QLabel(QStringLiteral("Length")), 2, 0);
    optionsLayout->addWidget(lengthBox, 2, 1);
    optionsLayout->addWidget(randomLengthBox, 2, 2);
    optionsLayout->addWidget(new QLabel(QStringLiteral("Packets send")), 3, 0);
    optionsLayout->addWidget(packetCountBox, 3, 1);
    optionsLayout->addWidget(reserveBox, 3, 2);

    destinationBox = new QLineEdit;
    localAddressBox = new QLineEdit;
    localAddressBox->setReadOnly(true);
    auto* addressLayout = new QGridLayout;
    addressLayout->addWidget(new QLabel(QStringLiteral("Desitnation MAC Address")), 0, 0);
    addressLayout->addWidget(new QLabel(QStringLiteral("Local MAC Address")), 0, 2);
    addressLayout->addWidget(destinationBox, 1, 0);
    addressLayout->addWidget(new QLabel(QStringLiteral("------------------>")), 1, 1);
    addressLayout->addWidget(localAddressBox, 1, 2);

    countedSendButton = new QPushButton(QStringLiteral("1 PACKET"));
    continueSendButton = new QPushButton(QStringLiteral("Continue Send"));
    stopSendButton = new QPushButton(QStringLiteral("Stop Send"));
    auto* buttonLayout = new QHBoxLayout;
    for (QPushButton* button : {countedSendButton, continueSendButton, stopSendButton}) {
        // Without auto-default, pressing Enter in a line edit does not fire a send button.
        button->setAutoDefault(false);
        buttonLayout->addWidget(button);
    }

    auto* resultGroup = new QGroupBox(QStringLiteral("Result"));
    auto* resultLayout = new QGridLayout(resultGroup);
    packetsSentLabel = new QLabel(QStringLiteral("0"));
    sendDurationLabel = new QLabel(QStringLiteral("0"));
    txRateLabel = new QLabel(QStringLiteral("0"));
    resultLayout->addWidget(new QLabel(QStringLiteral("Packets Sent")), 0, 0);
    resultLayout->addWidget(packetsSentLabel, 0, 1);
    resultLayout->addWidget(new QLabel(QStringLiteral("Send Duration")), 1, 0);
    resultLayout->addWidget(sendDurationLabel, 1, 1);
    resultLayout->addWidget(new QLabel(QStringLiteral("Tx Rate")), 2, 0);
    resultLayout->addWidget(txRateLabel, 2, 1);
    resultLayout->addWidget(new QLabel(QStringLiteral("Bytes/s")), 2, 2);

    auto* top = new QHBoxLayout;
    top->addWidget(patternGroup);
    top->addWidget(rateGroup);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(optionsLayout);
    layout->addLayout(addressLayout);
    layout->addLayout(buttonLayout);
    layout->addWidget(resultGroup);

    connect(countedSendButton, &QPushButton::clicked, this, &CTxDlg::OnCountedSend);
    connect(continueSendButton, &QPushButton::clicked, this, &CTxDlg::OnContinueSend);
    connect(stopSendButton, &QPushButton::clicked, this, &CTxDlg::OnStopSend);
    connect(shortPreambleBox, &QCheckBox::clicked, this, &CTxDlg::OnShortPreamble);
    connect(packetCountBox, &QLineEdit::textChanged, this, &CTxDlg::OnPacketCountChanged);
    connect(&timer, &QTimer::timeout, this, &CTxDlg::OnTimer);
}

CTxDlg::~CTxDlg()
{
    closeEngine();
}

bool CTxDlg::OnInitDialog()
{
    // With no engine the dialog returns false before filling any control, so no send can use a
    // null handle.
    engine_ = QVTxCreate(adapter_);
    if (!engine_)
        return false;
    checkLostBox->setChecked(true);
    patternRadios[0]->setChecked(true);
    const int32_t rateMask = QueryWL_TxRateControl(adapter_);
    for (int i = 0; i < 4; ++i) {
        // A radio is checked only when the queried mask is exactly 1, 2, 4 or 8. A mask such as 3
        // leaves every rate radio unchecked.
        if (rateMask == 1 << i)
            rateRadios[i]->setChecked(true);
    }
    const int32_t preamble = QueryWL_PreambleMode(adapter_);
    // Preamble modes 2 and 3 leave the box clear, and any other value checks it.
    shortPreambleBox->setChecked(preamble != 2 && preamble != 3);
    packetCountBox->setText(QStringLiteral("3000"));
    intervalBox->setText(QStringLiteral("0"));
    lengthBox->setText(QStringLiteral("1500"));
    destinationBox->setText(QStringLiteral("FF FF FF FF FF FF"));
    uint8_t mac[6] = {};
    GetNICAdapterMAC(adapter_, mac);
    // Three chars per byte, 18 for the 6-byte MAC.
    char macText[3 * sizeof mac];
    FormatHexBytes(mac, macText, sizeof mac, true);
    localAddressBox->setText(QString::fromLatin1(macText));
    stopSendButton->setEnabled(false);
    return true;
}

void CTxDlg::OnCountedSend()
{
    send(true);
}

void CTxDlg::OnContinueSend()
{
    send(false);
}

void CTxDlg::send(bool counted)
{
    if (!engine_)
        return;
    const bool randomLength = randomLengthBox->isChecked();
    // With Random checked the Length box is neither read nor range-checked, and a payload length
    // of 0 is sent.
    const int64_t length = randomLength ? 0 : boxNumber(lengthBox);
    if (!randomLength && !checkRange(dialogs_, this, length, counted ? kMinCountedLength : kMinContinuousLength, kMaxLength))
        return;
    const int64_t interval = boxNumber(intervalBox);
    if (!checkRange(dialogs_, this, interval, 0, std::numeric_limits<int32_t>::max()))
        return;
    // Continuous sends pass 0. A counted send with a count of 0 also passes the range check and
    // sends 0.
    const int64_t frameCount = counted ? boxNumber(packetCountBox) : 0;
    if (!checkRange(dialogs_, this, frameCount, 0, std::numeric_limits<uint32_t>::max()))
        return;

    int32_t pattern = 0;
    while (pattern < 5 && !patternRadios[pattern]->isChecked())
        ++pattern;
    if (pattern == kCustomPattern) {
        // At most 299 characters are kept, converted to Latin-1. If the engine refuses the
        // pattern, send returns before any button or label changes.
        const QByteArray bytes = customPatternBox->text().left(kCustomPatternChars).toLatin1();
        if (!QVTxSetPattern(engine_, reinterpret_cast<const uint8_t*>(bytes.constData()), int32_t(bytes.size())))
            return;
    }
    uint8_t destination[6];
    ParseHexBytes(destinationBox->text().toLatin1().constData(), destination, sizeof destination);
    // Only the low 8 bits are kept, so 300 becomes 44.
    const auto startByte = static_cast<uint8_t>(boxNumber(startByteBox));

    // Zeroing these makes the first timer tick measure the rate from the start of this send.
    lastDuration_ = 0;
    lastBytes_ = 0;
    packetsSentLabel->setText(QStringLiteral("0"));
    sendDurationLabel->setText(QStringLiteral("0"));
    // The timer and button states are set before QVTxSend, so a start failure can undo them
    // through OnSendDone.
    timer.start(1000);
    stopSendButton->setEnabled(true);
    countedSendButton->setEnabled(false);
    continueSendButton->setEnabled(false);
    // Length counts the 10 header bytes, so 1500 gives a payload of 1490 and 46 gives 36.
    const bool started = QVTxSend(engine_, pattern, destination, int32_t(randomLength ? 0 : length - kLengthOverPayload),
                                  uint32_t(frameCount), int32_t(interval), checkLostBox->isChecked(),
                                  crcBox->isChecked(), reserveBox->isChecked(), startByte, sendDone, this);
    // The engine will not report completion for a send that never started, so the buttons are
    // restored here at once.
    if (!started)
        OnSendDone();
}

void CTxDlg::OnStopSend()
{
    // Only asks the engine to stop. The buttons come back when the done callback reaches
    // OnSendDone.
    if (engine_)
        QVTxSendStop(engine_);
}

void CTxDlg::OnShortPreamble()
{
    // 1 when checked, 0 otherwise; the NIC restart follows each change.
    SetWL_PreambleMode(adapter_, shortPreambleBox->isChecked() ? 1 : 0);
    SetWL_RestartNIC(adapter_);
}

void CTxDlg::OnRate(int32_t rateMask)
{
    SetWL_TxRateControl(adapter_, rateMask);
    SetWL_RestartNIC(adapter_);
}

void CTxDlg::OnPacketCountChanged()
{
    // At most 19 characters of the count text go into the caption.
    countedSendButton->setText(QStringLiteral("%1 Packet Send").arg(packetCountBox->text().left(19)));
}

void CTxDlg::showProgress()
{
    // Gives the final count and duration after the timer stops. The rate label keeps its last
    // value.
    packetsSentLabel->setText(QString::number(QVTxGetPacketSent(engine_)));
    sendDurationLabel->setText(QString::number(QVTxGetSendDuration(engine_)));
}

void CTxDlg::OnTimer()
{
    if (!engine_)
        return;
    const uint32_t duration = QVTxGetSendDuration(engine_);
    const uint64_t bytes = QVTxGetTotalBytes(engine_);
    packetsSentLabel->setText(QString::number(QVTxGetPacketSent(engine_)));
    sendDurationLabel->setText(QString::number(duration));
    // The rate comes from the change in bytes and duration since the last tick. An empty result
    // leaves the previous rate shown.
    const QString rate = bytesPerSecondText(bytes, lastBytes_, duration, lastDuration_);
    if (!rate.isEmpty())
        txRateLabel->setText(rate);
    // These are stored after the rate is computed, so the next tick measures only its own second.
    lastDuration_ = duration;
    lastBytes_ = bytes;
}

void CTxDlg::OnSendDone()
{
    // A posted completion that arrives after closeEngine finds engine_ null and changes nothing.
    if (!engine_)
        return;
    timer.stop();
    showProgress();
    stopSendButton->setEnabled(false);
    countedSendButton->setEnabled(true);
    continueSendButton->setEnabled(true);
}

void CTxDlg::done(int result)
{
    // The engine is closed before QDialog::done hides the dialog, so the timer and engine stop
    // with it.
    closeEngine();
    QDialog::done(result);
}

void CTxDlg::closeEngine()
{
    // The timer stops first, so OnTimer cannot poll a handle that is being closed.
    timer.stop();
    QVTxClose(engine_);
    // Clearing the handle makes later handlers return early. It is also what the destructor's
    // second call finds after done.
    engine_ = nullptr;
}
