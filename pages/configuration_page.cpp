/*
 * Builds the Configuration page: a profile group with an editable name list and Remove, Create and
 * Activate buttons, a settings group with the operating mode, SSID, transfer rate, channel and
 * power-saving mode in labelled rows, and a right-aligned row of Restore, Undo and Apply buttons.
 * editableCombo creates the lists that accept typed text. Every control is only created and laid
 * out here; nothing is connected.
 */
#include "pages/configuration_page.h"

#include "core/named_controls.h"

#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A combo box whose text part can be typed into.
QComboBox* editableCombo(const char* name, QWidget* parent)
{
    auto* combo = named<QComboBox>(name, parent);
    combo->setEditable(true);
    // NoInsert keeps typed text and Enter from adding a new entry to the list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

} // namespace

ConfigurationPage::ConfigurationPage(QWidget* parent)
    : QWidget(parent)
{
    fmConfProfile = named<QGroupBox>("fmConfProfile", this);
    Profilename = editableCombo("Profilename", fmConfProfile);
    // Stored names differ in more than letter case: typing or Enter never
    // turns the typed name into a stored one of other case.
    if (QCompleter* completer = Profilename->completer())
        completer->setCaseSensitivity(Qt::CaseSensitive);
    cmdConfRemove = named<QPushButton>("cmdConfRemove", fmConfProfile);
    cmdConfCreate = named<QPushButton>("cmdConfCreate", fmConfProfile);
    CmdConfActivate = named<QPushButton>("CmdConfActivate", fmConfProfile);

    fmConfConf = named<QGroupBox>("fmConfConf", this);
    lblConfOpMode = named<QLabel>("lblConfOpMode", fmConfConf);
    NetworkType = editableCombo("NetworkType", fmConfConf);
    lblConfSSID = named<QLabel>("lblConfSSID", fmConfConf);
    SetSSID = named<QLineEdit>("SetSSID", fmConfConf);
    // The SSID field starts with "any" before any stored value is loaded.
    SetSSID->setText(QStringLiteral("any"));
    SetSSID->setMaxLength(32); // the longest network name
    lblConfTransferRate = named<QLabel>("lblConfTransferRate", fmConfConf);
    TxRate = editableCombo("TxRate", fmConfConf);
    lblConfChannel = named<QLabel>("lblConfChannel", fmConfConf);
    // Unlike the other lists, the channel list cannot be typed into, so a channel can only be
    // picked from its entries.
    Channel = named<QComboBox>("Channel", fmConfConf);
    lblConfPwSaving = named<QLabel>("lblConfPwSaving", fmConfConf);
    CombConfPSMode = editableCombo("CombConfPSMode", fmConfConf);

    cmdConfRestore = named<QPushButton>("cmdConfRestore", this);
    cmdConfUndo = named<QPushButton>("cmdConfUndo", this);
    cmdConfApply = named<QPushButton>("cmdConfApply", this);

    auto* profile = new QHBoxLayout(fmConfProfile);
    // The name list takes the spare width, and the three buttons keep their natural sizes.
    profile->addWidget(Profilename, 1);
    profile->addWidget(cmdConfRemove);
    profile->addWidget(cmdConfCreate);
    profile->addWidget(CmdConfActivate);

    auto* settings = new QFormLayout(fmConfConf);
    settings->addRow(lblConfOpMode, NetworkType);
    settings->addRow(lblConfSSID, SetSSID);
    settings->addRow(lblConfTransferRate, TxRate);
    settings->addRow(lblConfChannel, Channel);
    settings->addRow(lblConfPwSaving, CombConfPSMode);

    auto* page = new QVBoxLayout(this);
    page->addWidget(fmConfProfile);
    page->addWidget(fmConfConf);
    page->addStretch();
    page->addLayout(rightAlignedRow({cmdConfRestore, cmdConfUndo, cmdConfApply}));
}
