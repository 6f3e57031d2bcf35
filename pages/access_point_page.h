#pragma once

// Tab 2, access-point Configuration: the settings of the adapter's access-point
// firmware.

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

// The entries of AP_TxPowerLevel, power levels 0 to 3, as the page lists them.
QStringList apTxPowerLevelTexts();

class AccessPointPage : public QWidget {
    Q_OBJECT

public:
    explicit AccessPointPage(QWidget* parent = nullptr);

    QGroupBox* fmAPConn;
    QLabel* AP_lblConfSSID;
    QLineEdit* AP_SetSSID;
    QCheckBox* HideSSID;
    QLabel* AP_lblConfTransferRate;
    QCheckBox* AP_TxRate1M; // basic-rate bits 1, 2, 4, 8
    QCheckBox* AP_TxRate2M;
    QCheckBox* AP_TxRate55M;
    QCheckBox* AP_TxRate11M;
    QLabel* AP_lblConfChannel;
    QComboBox* AP_CHANNEL; // filled with the adapter's channels when it is selected
    QLabel* AP_lblConfPwSaving;
    QComboBox* AP_TxPowerLevel; // position = power level, 0 the most power

    QGroupBox* fmAPAdvance;
    QLabel* AP_lblConfAuthType;
    QComboBox* AP_AuthMode;
    QLabel* AP_lblFragmentTitle;
    QSlider* AP_SetFragment;
    QLabel* AP_lblFragment;
    QLabel* AP_lblCTSRTSTitle;
    QSlider* AP_SetRTS_CTS;
    QLabel* AP_lblRTS_CTS;

    QPushButton* cmdAPConfRestore;
    QPushButton* cmdAPConfUndo;
    QPushButton* cmdAPConfApply;
};
