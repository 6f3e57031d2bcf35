/*
 * Builds the Link Info page: each child is created through named with its object name, then placed
 * in a vertical stack of the mode row, the status grid, the link grid, the throughput group and a
 * right-aligned scan button. The public pointers are how other code reaches the widgets, such as
 * the mode options and the adapter list used when the adapter is removed or arrives.
 */
#include "core/link_info_page.h"

#include "core/named_controls.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The status boxes only show what the adapter reports.
QLineEdit* statusBox(const char* name, QWidget* parent)
{
    auto* box = named<QLineEdit>(name, parent);
    box->setReadOnly(true);
    return box;
}

QProgressBar* percentBar(const char* name, QWidget* parent)
{
    auto* bar = named<QProgressBar>(name, parent);
    // The range 0 to 100 matches the link percentages; the bar's own text stays hidden because the
    // labels carry the words.
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    return bar;
}

} // namespace

LinkInfoPage::LinkInfoPage(QWidget* parent)
    : QWidget(parent)
{
    StationOption = named<QRadioButton>("StationOption", this);
    APOption = named<QRadioButton>("APOption", this);
    // Grouping the two options makes checking one uncheck the other; Station starts checked.
    operatingModeGroup = exclusiveGroup({StationOption, APOption}, this);
    StationOption->setChecked(true);

    lblInfoState = named<QLabel>("lblInfoState", this);
    AdapterList = named<QListWidget>("AdapterList", this);
    // Limits the list to about four text lines of its current font.
    AdapterList->setMaximumHeight(AdapterList->fontMetrics().height() * 4);

    lblInfoChannel = named<QLabel>("lblInfoChannel", this);
    ChannelStatus = statusBox("ChannelStatus", this);
    lblTransferRate = named<QLabel>("lblTransferRate", this);
    TxRateStatus = statusBox("TxRateStatus", this);
    lblInfoMbps = named<QLabel>("lblInfoMbps", this);
    lblInfoSSID = named<QLabel>("lblInfoSSID", this);
    SSIDStatus = statusBox("SSIDStatus", this);
    lblInfoMAC = named<QLabel>("lblInfoMAC", this);
    MACStatus = statusBox("MACStatus", this);

    LinkQuality = named<QLabel>("LinkQuality", this);
    LinkStatusPB = percentBar("LinkStatusPB", this);
    LinkStrengthLabel = named<QLabel>("LinkStrengthLabel", this);
    LinkStrengthPB = percentBar("LinkStrengthPB", this);
    DisplayUnit = named<QPushButton>("DisplayUnit", this);
    DisplayUnit->setEnabled(false);
    CmdInfoScan = named<QPushButton>("CmdInfoScan", this);

    fmInfoThroughput = named<QGroupBox>("fmInfoThroughput", this);
    // The frame boxes sit in their own group boxes inside fmInfoThroughput, matching the nested
    // layouts built below.
    fmInfoTx = named<QGroupBox>("fmInfoTx", fmInfoThroughput);
    TxFrameStatus = statusBox("TxFrameStatus", fmInfoTx);
    fmInfoRx = named<QGroupBox>("fmInfoRx", fmInfoThroughput);
    RxFrameStatus = statusBox("RxFrameStatus", fmInfoRx);

    auto* modeRow = new QHBoxLayout;
    modeRow->addWidget(StationOption);
    modeRow->addWidget(APOption);
    modeRow->addStretch();

    auto* status = new QGridLayout;
    status->addWidget(lblInfoState, 0, 0, Qt::AlignTop);
    // The adapter list spans columns 1 and 2, the width of a status box plus the Mbps label beside
    // the rate box.
    status->addWidget(AdapterList, 0, 1, 1, 2);
    status->addWidget(lblInfoChannel, 1, 0);
    status->addWidget(ChannelStatus, 1, 1);
    status->addWidget(lblTransferRate, 2, 0);
    status->addWidget(TxRateStatus, 2, 1);
    status->addWidget(lblInfoMbps, 2, 2);
    status->addWidget(lblInfoSSID, 3, 0);
    status->addWidget(SSIDStatus, 3, 1);
    status->addWidget(lblInfoMAC, 4, 0);
    status->addWidget(MACStatus, 4, 1);
    // Column 1 takes the spare width, so the boxes grow while the labels keep their size.
    status->setColumnStretch(1, 1);

    auto* link = new QGridLayout;
    link->addWidget(LinkQuality, 0, 0);
    link->addWidget(LinkStatusPB, 1, 0);
    link->addWidget(LinkStrengthLabel, 2, 0);
    link->addWidget(LinkStrengthPB, 3, 0);
    // DisplayUnit shares the last row with the signal bar, which column 0's stretch widens.
    link->addWidget(DisplayUnit, 3, 1);
    link->setColumnStretch(0, 1);

    auto* txLayout = new QVBoxLayout(fmInfoTx);
    txLayout->addWidget(TxFrameStatus);
    auto* rxLayout = new QVBoxLayout(fmInfoRx);
    rxLayout->addWidget(RxFrameStatus);
    auto* throughput = new QHBoxLayout(fmInfoThroughput);
    throughput->addWidget(fmInfoTx);
    throughput->addWidget(fmInfoRx);

    // Layouts built without a parent are adopted here through addLayout; the final stretch keeps
    // everything at the top.
    auto* page = new QVBoxLayout(this);
    page->addLayout(modeRow);
    page->addLayout(status);
    page->addLayout(link);
    page->addWidget(fmInfoThroughput);
    page->addLayout(rightAlignedRow({CmdInfoScan}));
    page->addStretch();
}
