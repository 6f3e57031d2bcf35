#pragma once

// C2WayDlg, the "2 Way Test" dialog: two stations, one server and one client,
// exchange numbered test frames both ways; marker frames start and end the test.

#include "packettest/quadrel.h"
#include "platform/forms/dialogs.h"

#include <QDialog>
#include <QTimer>

#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class C2WayDlg : public QDialog {
    Q_OBJECT
public:
    C2WayDlg(WLAdapterInfo* adapter, forms::Dialogs& dialogs);
    ~C2WayDlg() override;

    // Makes both engines and sets the controls; false when either is missing,
    // and then the dialog is not to be shown.
    bool OnInitDialog();

    void OnStart();
    void OnStop();
    void OnTimer();
    // A run of the transmit engine ended: the start frame's, the stream's or
    // the stop frame's.
    void OnSendDone();
    void OnStartFrameSent();
    void OnFirstFrameReport();
    void OnStreamDone();
    void OnStopFrameSent();
    void OnCaptureEnded();
    void UpdateCounters();
    void done(int result) override;

    QRadioButton* serverRadio;
    QRadioButton* clientRadio;
    QPushButton* startButton;
    QPushButton* stopButton;
    QLineEdit* lengthBox;
    QLabel* sentFramesLabel;
    QLabel* receivedFramesLabel;
    QLabel* timeElapsedLabel;
    QLabel* txRateLabel;
    QLabel* rxRateLabel;
    QLabel* rxBadLabel;
    QLabel* rxLostLabel;
    QTimer timer;

private:
    // The transmit engine's run whose done callback is still to come.
    enum class Sending { Nothing, StartFrame, Stream, StopFrame };

    void StartServer();
    void StartClient();
    void startStream();
    bool sendMarker(const char* marker, Sending kind);
    void stopStream();
    void showReceived();
    void showIdleWhenDone();
    void giveUpStopFrame();
    void closeEngines();

    WLAdapterInfo* adapter_;
    forms::Dialogs& dialogs_;
    void* txEngine_ = nullptr;
    void* rxEngine_ = nullptr;
    int32_t payloadLength_ = 0;
    _Rx_Frame_Report_Quiet firstFrameReport_{};
    Sending sending_ = Sending::Nothing;
    bool capturing_ = false;
    // The test is ending (by "Stop" or the peer's stop frame): no stream starts.
    bool ending_ = false;
    uint32_t lastDuration_ = 0;
    uint64_t lastRxBytes_ = 0;
    uint64_t lastTxBytes_ = 0;
    // Runs from the stop frame's send until the stop frame is given up.
    QTimer stopFrameDeadline_;
};
