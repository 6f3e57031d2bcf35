#pragma once

// Tab 4, Security: WEP key length, key source and type, the four keys and the
// transmit key; and the 802.1X group, which is built but never shown.

#include "security/mask_box.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class SecurityPage : public QWidget {
    Q_OBJECT

public:
    explicit SecurityPage(QWidget* parent = nullptr);

    QLabel* lblSecEncryption;
    QComboBox* KeyLength; // position: 0 WEP off, 1 64-bit, 2 128-bit keys

    QGroupBox* WepKeyInf;
    MaskBox* NetworkKey1;
    MaskBox* NetworkKey2;
    MaskBox* NetworkKey3;
    MaskBox* NetworkKey4;
    // Transmit key; none selected until a page load picks one.
    QRadioButton* DefaultKey1;
    QRadioButton* DefaultKey2;
    QRadioButton* DefaultKey3;
    QRadioButton* DefaultKey4;
    QButtonGroup* defaultKeyGroup;

    QGroupBox* Frame7; // key source
    QRadioButton* PassPhraseOpt;
    QRadioButton* ManualEntryOpt;
    QButtonGroup* keySourceGroup;
    QLabel* lblPassPhrase;
    MaskBox* PassPhrase;

    QGroupBox* Frame9; // key type
    QLabel* KeyTypeLabel;
    QRadioButton* HEXOption;
    QRadioButton* ASCIIOption;
    QButtonGroup* keyTypeGroup;

    // The 802.1X group and its switch: never made visible.
    QCheckBox* Check802;
    QGroupBox* Frame3;
    QLabel* Label3;
    QComboBox* ComboProfileName; // item 0 "(NULL)": the unnamed current settings
    QPushButton* CmdProfile;
    QLabel* Label5;
    QRadioButton* optEAPMD5;
    QRadioButton* optEAPTLS;
    QRadioButton* optEAPTTLS;
    QButtonGroup* eapMethodGroup;
    QLabel* Label4;
    QLineEdit* textEAPLoginName;
    QCheckBox* checkEAPPermitPW;
    QRadioButton* optEAPWinPW;    // password source "1"
    QRadioButton* optEAPPromptPW; // "2"
    QRadioButton* optEAPInputPW;  // "3"
    QButtonGroup* passwordSourceGroup;
    QLineEdit* textEAPInputPW;

    QPushButton* cmdSecRestore;
    QPushButton* cmdSecUndo;
    QPushButton* cmdSecApply;

private:
    void build8021xGroup();
};
