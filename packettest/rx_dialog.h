#pragma once

// CRxDlg, the "Rx" dialog: captures test frames on one adapter and shows good,
// bad and lost counts, byte totals, rates and the frames' reports; in signal-
// generator mode it judges plain frames by the adapter's own counters.

#include "packettest/quadrel.h"
#include "platform/forms/dialogs.h"
#include "platform/qv12app/nic_interfaces.h"

#include <QDialog>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class CRxDlg : public QDialog {
    Q_OBJECT
public:
    CRxDlg(WLAdapterInfo* adapter, forms::Dialogs& dialogs);
    ~CRxDlg() override;

    // Makes the capture engine and sets the controls; false when there is no
    // engine, and then the dialog is not to be shown.
    bool OnInitDialog();

    void OnCapture();
    void OnStop();
    void OnBrowse();
    void OnReportMode(int radio);
    void OnTimer();
    void OnCaptureDone();
    void OnQuietReport(const _Rx_Frame_Report_Quiet& record);
    void OnDumpReport(const _Rx_Frame_Report_Dump& record);
    void done(int result) override;

    enum ReportRadio { NoReport, QuietMode, DumpMode, DumpIfBad, DumpIfLost };

    QCheckBox* signalGeneratorBox;
    QCheckBox* autoStopBox;
    QCheckBox* dumpToFileBox;
    QLineEdit* logPathBox;
    QPushButton* browseButton;
    QLineEdit* remoteAddressBox;
    QRadioButton* reportRadios[5];
    QLineEdit* maxReportsBox;
    QCheckBox* checkBadBox;
    QCheckBox* checkLostBox;
    QLabel* goodLabel;
    QLabel* badLabel;
    QLabel* lostLabel;
    QLabel* totalBytesLabel;
    QLabel* durationLabel;
    QLabel* rateLabel;
    QLabel* errorRateLabel;
    QLabel* lostRateLabel;
    QLabel* totalRateLabel;
    QCheckBox* packetNumBox;
    QLineEdit* packetCountBox;
    QPushButton* captureButton;
    QPushButton* stopButton;
    QPlainTextEdit* reportBox;
    // Pattern gates and header swap-back of the capture; hidden and disabled,
    // so a capture from the dialog runs without them.
    QCheckBox* startPatternBox;
    QLineEdit* startPatternText;
    QCheckBox* endPatternBox;
    QLineEdit* endPatternText;
    QCheckBox* expectedPatternBox;
    QLineEdit* expectedPatternText;
    QCheckBox* reserveBox;
    QTimer timer;

private:
    int checkedReportRadio() const;
    bool makeReportArrays(int radio, uint32_t count);
    void setCapturePatterns();
    void closeEngine();

    WLAdapterInfo* adapter_;
    forms::Dialogs& dialogs_;
    void* engine_ = nullptr;
    // The arrays lent to each capture. A report callback may still be reading
    // its record after the capture's end has been shown, so they are all kept
    // until the engine is closed, which waits for every callback.
    std::vector<std::unique_ptr<_Rx_Frame_Report_Quiet[]>> quietArrays_;
    std::vector<std::unique_ptr<_Rx_Frame_Report_Dump[]>> dumpArrays_;
    uint32_t lostShown_ = 0;
    bool signalGenerator_ = false;
    _LOCAL_TALLY_STRUCT tallySnapshot_{};
    uint32_t lastDuration_ = 0;
    uint64_t lastBytes_ = 0;
};
