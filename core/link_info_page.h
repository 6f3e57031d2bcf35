#pragma once

// Tab 0, Link Info: the operating mode, the adapter in use and its link status.

#include <QWidget>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;

class LinkInfoPage : public QWidget {
    Q_OBJECT

public:
    explicit LinkInfoPage(QWidget* parent = nullptr);

    // Station / access-point firmware; one group, Station selected.
    QRadioButton* StationOption;
    QRadioButton* APOption;
    QButtonGroup* operatingModeGroup;

    QLabel* lblInfoState;
    QListWidget* AdapterList;

    QLabel* lblInfoChannel;
    QLineEdit* ChannelStatus;
    QLabel* lblTransferRate;
    QLineEdit* TxRateStatus;
    QLabel* lblInfoMbps;
    QLabel* lblInfoSSID;
    QLineEdit* SSIDStatus;
    QLabel* lblInfoMAC;
    QLineEdit* MACStatus;

    QLabel* LinkQuality;
    QProgressBar* LinkStatusPB;
    QLabel* LinkStrengthLabel;
    QProgressBar* LinkStrengthPB;
    QPushButton* DisplayUnit;
    QPushButton* CmdInfoScan;

    QGroupBox* fmInfoThroughput;
    QGroupBox* fmInfoTx;
    QLineEdit* TxFrameStatus;
    QGroupBox* fmInfoRx;
    QLineEdit* RxFrameStatus;
};
