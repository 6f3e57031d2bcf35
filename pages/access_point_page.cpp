/*
 * Builds the access point settings page. Its widgets each get an object name through named or
 * captioned and sit in two group boxes above a right-aligned row of three buttons. The connection
 * box is a form with the SSID, the hide flag, four rate boxes, the channel and the power level.
 * The advanced box holds the authentication mode above two threshold sliders, each with title and
 * value labels, which addThresholdRows places. The constructor sets only the SSID default and the
 * power-level items; it fills no channels or authentication modes and connects no signals.
 */
#include "pages/access_point_page.h"

#include "core/named_controls.h"
#include "pages/advanced_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// Longest SSID the access point takes.
constexpr int kApSsidMaxLength = 32;

} // namespace

// The combo index follows this order: 0 is maximum power and 3 is minimum.
QStringList apTxPowerLevelTexts()
{
    return {QStringLiteral("Level 0 (Maximum Power)"), QStringLiteral("Level 1"), QStringLiteral("Level 2"),
            QStringLiteral("Level 3 (Minimum Power)")};
}

AccessPointPage::AccessPointPage(QWidget* parent)
    : QWidget(parent)
{
    fmAPConn = named<QGroupBox>("fmAPConn", this);
    AP_lblConfSSID = named<QLabel>("AP_lblConfSSID", fmAPConn);
    AP_SetSSID = named<QLineEdit>("AP_SetSSID", fmAPConn);
    // Both typing and setText are cut at 32 characters.
    AP_SetSSID->setMaxLength(kApSsidMaxLength);
    AP_SetSSID->setText(QStringLiteral("Any"));
    HideSSID = named<QCheckBox>("HideSSID", fmAPConn);
    AP_lblConfTransferRate = named<QLabel>("AP_lblConfTransferRate", fmAPConn);
    AP_TxRate1M = captioned<QCheckBox>("AP_TxRate1M", "1M", fmAPConn);
    AP_TxRate2M = captioned<QCheckBox>("AP_TxRate2M", "2M", fmAPConn);
    AP_TxRate55M = captioned<QCheckBox>("AP_TxRate55M", "5.5M", fmAPConn);
    AP_TxRate11M = captioned<QCheckBox>("AP_TxRate11M", "11M", fmAPConn);
    AP_lblConfChannel = named<QLabel>("AP_lblConfChannel", fmAPConn);
    AP_CHANNEL = named<QComboBox>("AP_CHANNEL", fmAPConn);
    AP_lblConfPwSaving = named<QLabel>("AP_lblConfPwSaving", fmAPConn);
    AP_TxPowerLevel = named<QComboBox>("AP_TxPowerLevel", fmAPConn);
    AP_TxPowerLevel->addItems(apTxPowerLevelTexts());

    fmAPAdvance = named<QGroupBox>("fmAPAdvance", this);
    AP_lblConfAuthType = named<QLabel>("AP_lblConfAuthType", fmAPAdvance);
    AP_AuthMode = named<QComboBox>("AP_AuthMode", fmAPAdvance);
    AP_lblFragmentTitle = named<QLabel>("AP_lblFragmentTitle", fmAPAdvance);
    AP_SetFragment = named<QSlider>("AP_SetFragment", fmAPAdvance);
    AP_lblFragment = named<QLabel>("AP_lblFragment", fmAPAdvance);
    AP_lblCTSRTSTitle = named<QLabel>("AP_lblCTSRTSTitle", fmAPAdvance);
    AP_SetRTS_CTS = named<QSlider>("AP_SetRTS_CTS", fmAPAdvance);
    AP_lblRTS_CTS = named<QLabel>("AP_lblRTS_CTS", fmAPAdvance);

    cmdAPConfRestore = named<QPushButton>("cmdAPConfRestore", this);
    cmdAPConfUndo = named<QPushButton>("cmdAPConfUndo", this);
    cmdAPConfApply = named<QPushButton>("cmdAPConfApply", this);

    auto* rates = new QHBoxLayout;
    rates->addWidget(AP_TxRate1M);
    rates->addWidget(AP_TxRate2M);
    rates->addWidget(AP_TxRate55M);
    rates->addWidget(AP_TxRate11M);
    rates->addStretch();

    auto* connection = new QFormLayout(fmAPConn);
    connection->addRow(AP_lblConfSSID, AP_SetSSID);
    // With no label the check box sits in the field column, under the SSID box.
    connection->addRow(nullptr, HideSSID);
    connection->addRow(AP_lblConfTransferRate, rates);
    connection->addRow(AP_lblConfChannel, AP_CHANNEL);
    connection->addRow(AP_lblConfPwSaving, AP_TxPowerLevel);

    auto* authentication = new QFormLayout;
    authentication->addRow(AP_lblConfAuthType, AP_AuthMode);
    auto* thresholds = new QGridLayout;
    // Fragmentation starts at grid row 0 and RTS/CTS at row 2, so each call is given two rows.
    addThresholdRows(thresholds, 0, ThresholdKind::Fragmentation, AP_lblFragmentTitle,
                     AP_SetFragment, AP_lblFragment);
    addThresholdRows(thresholds, 2, ThresholdKind::RtsCts, AP_lblCTSRTSTitle, AP_SetRTS_CTS,
                     AP_lblRTS_CTS);
    auto* advanced = new QVBoxLayout(fmAPAdvance);
    advanced->addLayout(authentication);
    advanced->addLayout(thresholds);

    auto* page = new QVBoxLayout(this);
    page->addWidget(fmAPConn);
    page->addWidget(fmAPAdvance);
    // The stretch keeps the group boxes at the top and pushes the button row to the bottom.
    page->addStretch();
    page->addLayout(rightAlignedRow({cmdAPConfRestore, cmdAPConfUndo, cmdAPConfApply}));
}
