#pragma once

// Tab 1, station Configuration: the named profiles and the five station settings.

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class ConfigurationPage : public QWidget {
    Q_OBJECT

public:
    explicit ConfigurationPage(QWidget* parent = nullptr);

    QGroupBox* fmConfProfile;
    QComboBox* Profilename; // a stored profile is picked or a new name typed
    QPushButton* cmdConfRemove;
    QPushButton* cmdConfCreate;
    QPushButton* CmdConfActivate;

    QGroupBox* fmConfConf;
    QLabel* lblConfOpMode;
    QComboBox* NetworkType;
    QLabel* lblConfSSID;
    QLineEdit* SetSSID;
    QLabel* lblConfTransferRate;
    QComboBox* TxRate;
    QLabel* lblConfChannel;
    QComboBox* Channel; // filled with the adapter's channels when it is selected
    QLabel* lblConfPwSaving;
    QComboBox* CombConfPSMode;

    QPushButton* cmdConfRestore;
    QPushButton* cmdConfUndo;
    QPushButton* cmdConfApply;
};
