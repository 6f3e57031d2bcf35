#pragma once

// CTxDlg, the "Tx" dialog: sends test frames from one adapter, counted or
// continuous, with a chosen pattern, length, pacing and destination, and sets the
// adapter's transmit rate and preamble.

#include "platform/forms/dialogs.h"
#include "platform/qv12app/wl_layouts.h"

#include <QDialog>
#include <QTimer>

#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CTxDlg : public QDialog {
    Q_OBJECT
public:
    CTxDlg(WLAdapterInfo* adapter, forms::Dialogs& dialogs);
    ~CTxDlg() override;

    // Makes the transmit engine and fills the controls; false when there is no
    // engine, and then the dialog is not to be shown.
    bool OnInitDialog();

    void OnCountedSend();
    void OnContinueSend();
    void OnStopSend();
    void OnShortPreamble();
    void OnRate(int32_t rateMask);
    void OnPacketCountChanged();
    void OnTimer();
    void OnSendDone();
    void done(int result) override;

    QRadioButton* patternRadios[6];  // "0000...", "FFFF...", "1234...", "Sequence", "Random", "Custum"
    QLineEdit* startByteBox;
    QLineEdit* customPatternBox;
    QRadioButton* rateRadios[4];     // "1M", "2M", "5.5M", "11M"
    QCheckBox* shortPreambleBox;
    QCheckBox* crcBox;
    QCheckBox* checkLostBox;
    QLineEdit* intervalBox;
    QLineEdit* lengthBox;
    QCheckBox* randomLengthBox;
    QLineEdit* packetCountBox;
    QCheckBox* reserveBox;
    QLineEdit* destinationBox;
    QLineEdit* localAddressBox;
    QPushButton* countedSendButton;
    QPushButton* continueSendButton;
    QPushButton* stopSendButton;
    QLabel* packetsSentLabel;
    QLabel* sendDurationLabel;
    QLabel* txRateLabel;
    QTimer timer;

private:
    void send(bool counted);
    void showProgress();
    void closeEngine();

    WLAdapterInfo* adapter_;
    forms::Dialogs& dialogs_;
    void* engine_ = nullptr;
    uint32_t lastDuration_ = 0;
    uint64_t lastBytes_ = 0;
};
