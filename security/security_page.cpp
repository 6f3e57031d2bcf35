/*
 * Builds the Security tab's widgets and lays them out top to bottom: the encryption selector, the
 * WEP group (the key-source frame with its nested key-type frame, then four rows of transmit-key
 * option and key box), the 802.1X switch and group, and a row of Restore, Undo and Apply. Each
 * widget is created through named or captioned and kept in a public member, which the handlers
 * reach through the page. Radio buttons that belong together are joined in groups owned by the
 * page. Only starting states and layout are set here; no signals are connected.
 */
#include "security/security_page.h"

#include "core/named_controls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

SecurityPage::SecurityPage(QWidget* parent)
    : QWidget(parent)
{
    lblSecEncryption = named<QLabel>("lblSecEncryption", this);
    KeyLength = named<QComboBox>("KeyLength", this);

    WepKeyInf = named<QGroupBox>("WepKeyInf", this);
    NetworkKey1 = named<MaskBox>("NetworkKey1", WepKeyInf);
    NetworkKey2 = named<MaskBox>("NetworkKey2", WepKeyInf);
    NetworkKey3 = named<MaskBox>("NetworkKey3", WepKeyInf);
    NetworkKey4 = named<MaskBox>("NetworkKey4", WepKeyInf);
    DefaultKey1 = named<QRadioButton>("DefaultKey1", WepKeyInf);
    DefaultKey2 = named<QRadioButton>("DefaultKey2", WepKeyInf);
    DefaultKey3 = named<QRadioButton>("DefaultKey3", WepKeyInf);
    DefaultKey4 = named<QRadioButton>("DefaultKey4", WepKeyInf);
    // The group's parent is the page, not WepKeyInf, as for every group built on this page.
    defaultKeyGroup = exclusiveGroup({DefaultKey1, DefaultKey2, DefaultKey3, DefaultKey4}, this);

    Frame7 = named<QGroupBox>("Frame7", WepKeyInf);
    PassPhraseOpt = named<QRadioButton>("PassPhraseOpt", Frame7);
    ManualEntryOpt = named<QRadioButton>("ManualEntryOpt", Frame7);
    keySourceGroup = exclusiveGroup({PassPhraseOpt, ManualEntryOpt}, this);
    lblPassPhrase = named<QLabel>("lblPassPhrase", Frame7);
    PassPhrase = named<MaskBox>("PassPhrase", Frame7);
    // The passphrase is stored in 32 characters; the keys come from what is kept.
    PassPhrase->setMaxLength(32);

    Frame9 = named<QGroupBox>("Frame9", Frame7);
    KeyTypeLabel = named<QLabel>("KeyTypeLabel", Frame9);
    HEXOption = named<QRadioButton>("HEXOption", Frame9);
    ASCIIOption = named<QRadioButton>("ASCIIOption", Frame9);
    keyTypeGroup = exclusiveGroup({HEXOption, ASCIIOption}, this);
    // HEX starts checked, which is also what PassPhraseOpt_Click forces for passphrase keys;
    // nothing on this page enables the two options.
    HEXOption->setChecked(true);
    HEXOption->setEnabled(false);
    ASCIIOption->setEnabled(false);

    cmdSecRestore = named<QPushButton>("cmdSecRestore", this);
    cmdSecUndo = named<QPushButton>("cmdSecUndo", this);
    cmdSecApply = named<QPushButton>("cmdSecApply", this);

    // A layout given a widget at construction becomes that widget's layout, and adding a widget to
    // it reparents the widget to that widget.
    auto* keyType = new QHBoxLayout(Frame9);
    keyType->addWidget(KeyTypeLabel);
    keyType->addWidget(HEXOption);
    keyType->addWidget(ASCIIOption);
    keyType->addStretch();

    auto* keySource = new QGridLayout(Frame7);
    // The two source options span both columns so they sit left of the label and box pair; column
    // 1 stretches so the passphrase box takes the spare width.
    keySource->addWidget(PassPhraseOpt, 0, 0, 1, 2);
    keySource->addWidget(lblPassPhrase, 1, 0);
    keySource->addWidget(PassPhrase, 1, 1);
    keySource->addWidget(ManualEntryOpt, 2, 0, 1, 2);
    keySource->addWidget(Frame9, 3, 0, 1, 2);
    keySource->setColumnStretch(1, 1);

    // Key boxes start disabled; the transmit-key options beside them too.
    auto* wep = new QGridLayout(WepKeyInf);
    // Frame7 fills row 0 across both columns, and the loop puts DefaultKeyN and NetworkKeyN side
    // by side in rows 1 to 4.
    wep->addWidget(Frame7, 0, 0, 1, 2);
    int row = 1;
    for (auto [option, key] : {std::pair{DefaultKey1, NetworkKey1}, std::pair{DefaultKey2, NetworkKey2},
                               std::pair{DefaultKey3, NetworkKey3}, std::pair{DefaultKey4, NetworkKey4}}) {
        option->setEnabled(false);
        key->setEnabled(false);
        wep->addWidget(option, row, 0);
        wep->addWidget(key, row, 1);
        ++row;
    }
    wep->setColumnStretch(1, 1);

    // Must run before the page layout below adds Check802 and Frame3, because those members are
    // only set inside it.
    build8021xGroup();

    // Created without a parent; the page layout takes ownership when addLayout adds it.
    auto* encryption = new QFormLayout;
    encryption->addRow(lblSecEncryption, KeyLength);

    auto* page = new QVBoxLayout(this);
    page->addLayout(encryption);
    page->addWidget(WepKeyInf);
    page->addWidget(Check802);
    page->addWidget(Frame3);
    page->addStretch();
    page->addLayout(rightAlignedRow({cmdSecRestore, cmdSecUndo, cmdSecApply}));
}

void SecurityPage::build8021xGroup()
{
    Check802 = captioned<QCheckBox>("Check802", "Enable network access control using IEEE 802.1X", this);
    // Though hidden, Check802 still counts: Apply stores Ieee8021x as 1 while it stays checked,
    // and Restore unchecks it, which makes the next Apply store 0.
    Check802->setChecked(true);
    Check802->setVisible(false);

    Frame3 = named<QGroupBox>("Frame3", this);
    Frame3->setTitle(QStringLiteral("802.1x"));
    Frame3->setVisible(false);

    Label3 = captioned<QLabel>("Label3", "Security Profile:", Frame3);
    ComboProfileName = named<QComboBox>("ComboProfileName", Frame3);
    // With the index at -1 no item is shown and currentText() is empty, so Apply stores an empty
    // SecurityProfileName until something selects an item.
    ComboProfileName->addItem(QStringLiteral("(NULL)"));
    ComboProfileName->setCurrentIndex(-1);
    CmdProfile = captioned<QPushButton>("CmdProfile", "Profile...", Frame3);

    // The details and password boxes have no members; their layouts and parents keep them.
    auto* details = new QGroupBox(QStringLiteral("Profile Details"), Frame3);
    Label5 = captioned<QLabel>("Label5", "EAP:", details);
    optEAPMD5 = captioned<QRadioButton>("optEAPMD5", "MD5", details);
    optEAPTLS = captioned<QRadioButton>("optEAPTLS", "TLS", details);
    optEAPTTLS = captioned<QRadioButton>("optEAPTTLS", "TTLS", details);
    eapMethodGroup = exclusiveGroup({optEAPMD5, optEAPTLS, optEAPTTLS}, this);
    optEAPMD5->setChecked(true);
    // MD5 is the only method the user can see: TLS and TTLS stay in the exclusive group, so the
    // group still has three members, but they are hidden and disabled.
    for (QRadioButton* unsupported : {optEAPTLS, optEAPTTLS}) {
        unsupported->setVisible(false);
        unsupported->setEnabled(false);
    }
    Label4 = captioned<QLabel>("Label4", "Login Name:", details);
    textEAPLoginName = named<QLineEdit>("textEAPLoginName", details);
    checkEAPPermitPW = captioned<QCheckBox>("checkEAPPermitPW", "Permit login using password", details);
    checkEAPPermitPW->setChecked(true);

    auto* password = new QGroupBox(QStringLiteral("Password"), details);
    optEAPWinPW = captioned<QRadioButton>("optEAPWinPW", "Use Windows password", password);
    // Hidden, but still in the password-source group, so code can still check it.
    optEAPWinPW->setVisible(false);
    optEAPPromptPW = captioned<QRadioButton>("optEAPPromptPW", "Prompt for password", password);
    optEAPInputPW = captioned<QRadioButton>("optEAPInputPW", "Use password", password);
    passwordSourceGroup = exclusiveGroup({optEAPWinPW, optEAPPromptPW, optEAPInputPW}, this);
    // Nothing here links the password box's enabled state to which source is chosen.
    optEAPPromptPW->setChecked(true);
    textEAPInputPW = named<QLineEdit>("textEAPInputPW", password);
    textEAPInputPW->setEchoMode(QLineEdit::Password);

    auto* passwordLayout = new QVBoxLayout(password);
    passwordLayout->addWidget(optEAPWinPW);
    passwordLayout->addWidget(optEAPPromptPW);
    passwordLayout->addWidget(optEAPInputPW);
    passwordLayout->addWidget(textEAPInputPW);

    auto* methods = new QHBoxLayout;
    methods->addWidget(optEAPMD5);
    methods->addWidget(optEAPTLS);
    methods->addWidget(optEAPTTLS);
    methods->addStretch();
    auto* detailsLayout = new QFormLayout(details);
    detailsLayout->addRow(Label5, methods);
    detailsLayout->addRow(Label4, textEAPLoginName);
    // A null label leaves the label column empty; addRow with a single widget spans both columns.
    detailsLayout->addRow(nullptr, checkEAPPermitPW);
    detailsLayout->addRow(password);

    auto* profile = new QHBoxLayout;
    profile->addWidget(Label3);
    // Stretch factor 1 gives the combo the width left between the label and the Profile button.
    profile->addWidget(ComboProfileName, 1);
    profile->addWidget(CmdProfile);
    auto* group = new QVBoxLayout(Frame3);
    group->addLayout(profile);
    group->addWidget(details);
}
