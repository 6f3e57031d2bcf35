// The Site Survey page: Search, the list of networks found, and Connect.

#include "pages/site_survey_handlers.h"

#include "core/adapter_lists.h"
#include "core/main_form.h"
#include "pages/advanced_page.h"
#include "pages/configuration_page.h"
#include "pages/site_survey_page.h"
#include "pages/site_survey_rows.h"
#include "pages/stored_settings.h"
#include "platform/forms/string_table.h"
#include "security/security_page.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>

namespace {

constexpr int kSiteSurveyTab = 3;
constexpr int kSecurityTab = 4;
constexpr int32_t kScanWaitMs = 5000;
constexpr int32_t kAnyRate = 15;
constexpr int32_t kAutomaticPreamble = 3;
// Column widths in screen units (kTwipsPerPixel to a pixel).
constexpr std::array<float, 6> kColumnTwips = {1500, 1500, 800, 800, 800, 1440};
// The first column's header while the list shows the survey.
const QString kSsidHeader = QStringLiteral("SSID");
// The entry of the scan table a row shows.
constexpr int kEntryRole = Qt::UserRole;

using ColumnWidths = std::array<int, kColumnTwips.size()>;
constexpr std::size_t kSsidColumn = 0;
// The narrowest the SSID column is cut to: its own width, enough for the start
// of a name to tell the networks apart.
const int kSsidMinimumWidth = static_cast<int>(kColumnTwips[kSsidColumn] / kTwipsPerPixel);

int sum(const ColumnWidths& widths)
{
    return std::accumulate(widths.begin(), widths.end(), 0);
}

// Narrows the columns until they fit in `available` or stand at their texts,
// each in proportion to how far its own width exceeds its texts. The cuts are
// rounded on their running total, so together they take exactly what is needed.
void narrowToTexts(ColumnWidths& widths, const ColumnWidths& texts, int available)
{
    const int room = sum(widths) - sum(texts);
    const int cut = std::min(sum(widths) - available, room);
    if (cut <= 0)
        return;
    int roomSeen = 0;
    int taken = 0;
    for (std::size_t c = 0; c < widths.size(); ++c) {
        roomSeen += widths[c] - texts[c];
        const int upToHere = static_cast<int>(int64_t{cut} * roomSeen / room);
        widths[c] -= upToHere - taken;
        taken = upToHere;
    }
}

// Each column's own width, widened where the font needs more for its header or
// a whole address or name, within the list's width: what the own widths add
// beyond the texts goes first; then only the SSID column gives up width, its
// names cut short with an ellipsis, down to its minimum. Where even that is
// too wide the list scrolls sideways, so every other column stays whole.
void fitColumns(QTreeWidget& list)
{
    // The last column, which the list stretches to its edge, is measured and
    // set at its own width; the stretch then gives it what is left over.
    QHeaderView& header = *list.header();
    header.setStretchLastSection(false);
    ColumnWidths texts{};
    ColumnWidths widths{};
    for (std::size_t column = 0; column < widths.size(); ++column) {
        const int c = static_cast<int>(column);
        list.resizeColumnToContents(c);
        texts[column] = list.columnWidth(c);
        widths[column] = std::max(static_cast<int>(kColumnTwips[column] / kTwipsPerPixel), texts[column]);
    }
    const int available = list.viewport()->width();
    narrowToTexts(widths, texts, available);
    const int ssidFloor = std::min(widths[kSsidColumn], kSsidMinimumWidth);
    const int excess = std::max(0, sum(widths) - available);
    widths[kSsidColumn] = std::max(ssidFloor, widths[kSsidColumn] - excess);
    for (std::size_t column = 0; column < widths.size(); ++column)
        list.setColumnWidth(static_cast<int>(column), widths[column]);
    header.setStretchLastSection(true);
}

// Fits the survey's columns again whenever the list's width changes: when the
// page is first laid out (before any search) and when the window is resized.
// The access point's station list, which shows one column of its own, is left
// as it is.
class ColumnFitter : public QObject {
public:
    explicit ColumnFitter(QTreeWidget& list) : QObject(&list), list_(list) { list.viewport()->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && list_.headerItem()->text(0) == kSsidHeader)
            fitColumns(list_);
        return false;
    }

private:
    QTreeWidget& list_;
};

// Runs the handler for each mouse release on the watched widget.
class MouseUpFilter : public QObject {
public:
    MouseUpFilter(QObject& watched, SiteSurveyPageHandlers& handlers) : QObject(&watched), handlers_(handlers)
    {
        watched.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            handlers_.SSTab1_MouseUp();
        return false;
    }

private:
    SiteSurveyPageHandlers& handlers_;
};

} // namespace

SiteSurveyPageHandlers::SiteSurveyPageHandlers(MainForm& form, SiteSurveyPage& page, ProgramContext& program)
    : form(form), page(page), program(program), state(program.state)
{
    connectHandlers();
}

void SiteSurveyPageHandlers::connectHandlers()
{
    QObject::connect(page.Rescan, &QPushButton::clicked, &page, [this] { Rescan_Click(); });
    QObject::connect(page.ConnectButton, &QPushButton::clicked, &page, [this] { ConnectButton_Click(); });
    QObject::connect(page.SiteSurveyListView, &QTreeWidget::itemClicked, &page,
                     [this] { SiteSurveyListView_Click(); });
    QObject::connect(page.SiteSurveyListView, &QTreeWidget::itemDoubleClicked, &page,
                     [this] { SiteSurveyListView_DblClick(); });
    // The tab control's own surface: its tabs, and the page where no enabled
    // control takes the click (the greyed list passes it on).
    new MouseUpFilter(*form.w.SSTab1->tabBar(), *this);
    new MouseUpFilter(page, *this);
    new ColumnFitter(*page.SiteSurveyListView);
    QObject::connect(form.w.Timer3, &QTimer::timeout, &page, [this] { Timer3_Timer(); });
}

// The scan table keeps the new result even when the list cannot show it; the
// list then keeps its former rows greyed, with nothing selected to join.
void SiteSurveyPageHandlers::Rescan_Click()
{
    QTreeWidget& list = *page.SiteSurveyListView;
    program.dialogs.setPointer(forms::Pointer::Busy);
    resetAdapterInfoTail(state.gCurAdapter);
    list.setEnabled(false);
    setListBackground(list, QPalette::Button);

    QV_CALL(program.adapters, VBWLSiteSurveyStart, &state.gCurAdapter);
    forms::waitMs(program.clock, kScanWaitMs);

    int32_t count = 0;
    const int32_t retrieved = retrieveSiteSurvey(program.adapters, state.gCurAdapter, state.gSiteSurvey, count);
    state.gSiteSurveyCount = scanEntryCount(count);

    const std::vector<int> entries = shownEntries(state.gSiteSurvey, state.gSiteSurveyCount);
    if (retrieved == 0 && !entries.empty()) {
        showScan(entries);
    } else {
        list.clearSelection();
        list.setCurrentItem(nullptr);
        page.ConnectButton->setEnabled(false);
    }

    program.dialogs.setPointer(forms::Pointer::Normal);
    page.Rescan->setEnabled(true);
}

// One row per entry, in scan order; the last row added is the one selected.
void SiteSurveyPageHandlers::showScan(const std::vector<int>& entries)
{
    QTreeWidget& list = *page.SiteSurveyListView;
    list.clear();
    list.headerItem()->setText(0, kSsidHeader);

    for (const int i : entries) {
        NDIS_WLAN_BSSID& entry = state.gSiteSurvey(i);
        const SurveyRow row = surveyRow(entry, {state.gSignalMax, state.gSignalMin});
        auto* item = new QTreeWidgetItem(row.cells);
        for (int column = 0; column < row.cells.size(); ++column)
            item->setForeground(column, row.colour);
        item->setData(0, kEntryRole, i);
        list.addTopLevelItem(item);
        list.setCurrentItem(item);
    }
    fitColumns(list);
    setListBackground(list, QPalette::Base);
    list.setEnabled(true);
}

void SiteSurveyPageHandlers::SiteSurveyListView_Click()
{
    if (state.gStateFlags(kFlagOperatingMode) == 1)
        page.ConnectButton->setEnabled(false);
    else if (state.gbWZCMode != -1)
        page.ConnectButton->setEnabled(true);
}

void SiteSurveyPageHandlers::SiteSurveyListView_DblClick()
{
    if (state.gStateFlags(kFlagOperatingMode) == 0 && state.gbWZCMode != -1)
        ConnectButton_Click();
}

// Sends the selected network's name, channel and type, and writes them into the
// driver key whatever the adapter answered. A WEP network is joined once its
// keys are applied on the Security page, which is shown for them.
void SiteSurveyPageHandlers::ConnectButton_Click()
{
    const QList<QTreeWidgetItem*> selected = page.SiteSurveyListView->selectedItems();
    if (selected.isEmpty())
        return;
    const int i = selected.front()->data(0, kEntryRole).toInt();
    if (i < 1 || i > state.gSiteSurveyCount)
        return;
    const NDIS_WLAN_BSSID& entry = state.gSiteSurvey(i);
    const int32_t channel = surveyChannel(entry.Configuration.DSConfig);
    const bool wep = entry.Privacy != 0;
    AdapterLibrary& adapters = program.adapters;
    WLAdapterInfo& adapter = state.gCurAdapter;
    const std::string instance = form.selectedInstance();
    resetAdapterInfoTail(adapter);

    if (wep
        && program.dialogs.messageBox(forms::loadString(1076), forms::MsgButtons::OkCancel, forms::MsgIcon::Question,
                                      forms::loadString(1072))
               == forms::MsgAnswer::Cancel) {
        page.ConnectButton->setEnabled(false);
        return;
    }

    const auto batch = program.registry.batch();
    const std::string ssid = surveySsid(entry);
    QV_CALL(adapters, VBSetWLSSID, &adapter, ssid.c_str());
    writeDriverValue(form, instance, "SSID", forms::trimBlanks(ssid), NdiCopy::No);
    QV_CALL(adapters, VBSetWLChannel, &adapter, channel);
    writeDriverValue(form, instance, "RFChannel", std::to_string(channel), NdiCopy::No);
    QV_CALL(adapters, VBSetWLTxRateControl, &adapter, kAnyRate);
    writeDriverValue(form, instance, "TxDataRate", std::to_string(kAnyRate), NdiCopy::No);
    QV_CALL(adapters, VBSetWLNetworkType, &adapter, entry.InfrastructureMode);
    writeDriverValue(form, instance, "NetworkType", std::to_string(entry.InfrastructureMode), NdiCopy::No);
    const int32_t powerSaving = QV_CALL(adapters, VBQueryWLPSMode, &adapter);
    writeDriverValue(form, instance, "PowerSaveMode", std::to_string(powerSaving), NdiCopy::No);
    QV_CALL(adapters, VBSetWLWEPStatus, &adapter, wep ? 1 : 0);
    const int32_t preamble = QV_CALL(adapters, VBSetWLPreambleMode, &adapter, kAutomaticPreamble);
    state.gStateFlags(kFlagBusy) = 1;

    if (preamble == 0) {
        if (wep)
            joinedWepNetwork();
        else
            joinedOpenNetwork();
    }
    if (wep)
        form.w.SubmitSecurity->setEnabled(true);
    else
        QV_CALL(adapters, VBSetWLRestartNIC, &adapter);

    state.gStateFlags(kFlagBusy) = 0;
    form.w.configurationPage->cmdConfApply->setEnabled(false);
    form.w.advancedPage->cmdAdvApply->setEnabled(false);
    page.ConnectButton->setEnabled(false);
}

// The Security page comes up with the adapter's key length and the key boxes
// open for the network's keys. The adapter answers 1 for 128-bit keys; any
// other answer is taken as 64-bit keys.
void SiteSurveyPageHandlers::joinedWepNetwork()
{
    SecurityPage& security = *form.w.securityPage;
    const int keyLength = QV_CALL(program.adapters, VBQueryWLWEPbit, &state.gCurAdapter) == 1 ? 2 : 1;
    selectIfListed(*security.KeyLength, keyLength);
    state.gbSiteSurveyConnect = 1;
    form.w.SSTab1->setCurrentIndex(kSecurityTab);
    selectIfListed(*security.KeyLength, keyLength);
    form.w.advancedPage->AuthMode->setEnabled(true);
    for (QWidget* control : std::initializer_list<QWidget*>{
             security.DefaultKey1, security.DefaultKey2, security.DefaultKey3, security.DefaultKey4,
             security.NetworkKey1, security.NetworkKey2, security.NetworkKey3, security.NetworkKey4})
        control->setEnabled(true);
    security.PassPhrase->setEnabled(false);
    security.ManualEntryOpt->setChecked(true);
}

void SiteSurveyPageHandlers::joinedOpenNetwork()
{
    SecurityPage& security = *form.w.securityPage;
    selectIfListed(*security.KeyLength, 0);
    for (QWidget* control : std::initializer_list<QWidget*>{
             security.DefaultKey1, security.DefaultKey2, security.DefaultKey3, security.DefaultKey4,
             security.NetworkKey1, security.NetworkKey2, security.NetworkKey3, security.NetworkKey4,
             security.PassPhrase})
        control->setEnabled(false);
    security.ManualEntryOpt->setChecked(true);
}

// Station mode scans; the access point lists the stations connected to it.
void SiteSurveyPageHandlers::SSTab1_MouseUp()
{
    if (form.w.SSTab1->currentIndex() != kSiteSurveyTab || page.SiteSurveyListView->isEnabled())
        return;
    const int16_t mode = state.gStateFlags(kFlagOperatingMode);
    if (mode == 0)
        Rescan_Click();
    else if (mode == 1)
        form.macFilter.Reload_Click();
}

// The first of the strongest open networks; a signal must be above 0.
void SiteSurveyPageHandlers::Timer3_Timer()
{
    state.gStateFlags(kFlagBusy) = 1;
    int strongest = 0;
    int32_t strongestSignal = 0;
    for (int i = 1; i <= state.gSiteSurveyCount; ++i) {
        const NDIS_WLAN_BSSID& entry = state.gSiteSurvey(i);
        if (entry.Privacy == 0 && entry.Rssi > strongestSignal) {
            strongest = i;
            strongestSignal = entry.Rssi;
        }
    }
    if (strongest != 0) {
        const NDIS_WLAN_BSSID& entry = state.gSiteSurvey(strongest);
        AdapterLibrary& adapters = program.adapters;
        WLAdapterInfo& adapter = state.gCurAdapter;
        QV_CALL(adapters, VBSetWLSSID, &adapter, surveySsid(entry).c_str());
        QV_CALL(adapters, VBSetWLChannel, &adapter, surveyChannel(entry.Configuration.DSConfig));
        QV_CALL(adapters, VBSetWLTxRateControl, &adapter, kAnyRate);
        QV_CALL(adapters, VBSetWLNetworkType, &adapter, entry.InfrastructureMode);
        QV_CALL(adapters, VBSetWLWEPStatus, &adapter, static_cast<int32_t>(entry.Privacy));
        QV_CALL(adapters, VBSetWLPreambleMode, &adapter, kAutomaticPreamble);
        QV_CALL(adapters, VBSetWLRestartNIC, &adapter);
        QTreeWidget& list = *page.SiteSurveyListView;
        for (int row = 0; row < list.topLevelItemCount(); ++row) {
            if (list.topLevelItem(row)->data(0, kEntryRole).toInt() == strongest)
                list.setCurrentItem(list.topLevelItem(row));
        }
    }
    state.gStateFlags(kFlagBusy) = 0;
    form.w.Timer3->stop();
}
