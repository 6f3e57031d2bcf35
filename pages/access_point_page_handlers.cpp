/*
 * Connects the access-point page's controls to handlers that track unsaved edits and send the
 * page's settings to the adapter. Any user change to a list, box, SSID text or slider only enables
 * Undo and Apply through markAPPageChanged; Apply then calls the adapter's setters one value at a
 * time, and only an accepted value is copied into the working settings (gCurConfig) and written to
 * the adapter's driver key. Restore only resets the controls. Undo hands control to the form's tab
 * handler. The handlers reach all state through the form, the program context and the page, held
 * as references from construction on.
 */
#include "pages/access_point_page_handlers.h"

#include "core/main_form.h"
#include "pages/access_point_page.h"
#include "pages/advanced_page.h"
#include "pages/stored_settings.h"
#include "pages/threshold_slider.h"
#include "platform/forms/text_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <array>

namespace {

// List position 5, the sixth entry of the channel list, selected by Restore.
constexpr int kDefaultChannelPosition = 5;
// Position 2 of the authentication list, which Apply sends as mode 3, the same mode loadApRadio
// falls back to.
constexpr int kAuthModeAuto = 2;
// Status treated as a refusal by the setters checked with != kRejected. Those setters count any
// other status as accepted, while the rest need exactly 0.
constexpr int32_t kRejected = -1;

} // namespace

// The page must already exist in form.w, because its controls are dereferenced here and connected
// at once.
AccessPointPageHandlers::AccessPointPageHandlers(MainForm& form)
    : form(form), program(form.program), page(*form.w.accessPointPage)
{
    connectHandlers();
}

// Stored values are trimmed decimal text; with no adapter selected the driver
// key cannot be named, so the adapter is programmed and nothing is stored.
void AccessPointPageHandlers::cmdAPConfApply_Click()
{
    // Held until the method returns, so every store below happens inside one registry batch.
    const auto batch = program.registry.batch();
    ProgramState& state = program.state;
    AdapterConfig& config = state.gCurConfig;
    WLAdapterInfo& adapter = state.gCurAdapter;
    AdapterLibrary& adapters = program.adapters;
    const std::string instance = form.selectedInstance();
    // By default a value is written with NdiCopy::Yes. Only the hide-SSID value passes
    // NdiCopy::No.
    const auto store = [&](std::string_view value, const std::string& text, NdiCopy copy = NdiCopy::Yes) {
        writeDriverValue(form, instance, value, text, copy);
    };
    resetAdapterInfoTail(adapter);

    // A position of -1 (empty list) or one past the table's end sends nothing. The channel table
    // is indexed from 1, so position 0 reads entry 1.
    if (const int position = page.AP_CHANNEL->currentIndex(); position >= 0 && position < state.gChannelTable.size()) {
        const int32_t channel = state.gChannelTable(position + 1);
        if (QV_CALL(adapters, VBSetWLChannel, &adapter, channel) == 0) {
            config.AP_Channel = channel;
            store("AP_RFChannel", std::to_string(channel));
        }
    }

    // A box's place in this array is its bit number, so the order must stay 1M, 2M, 5.5M, 11M.
    const std::array<QCheckBox*, 4> rates = {page.AP_TxRate1M, page.AP_TxRate2M, page.AP_TxRate55M,
                                             page.AP_TxRate11M};
    int32_t mask = 0;
    // For example, with 1M and 5.5M checked, bits 0 and 2 are set and the mask is 1 | 4 = 5. With
    // no box checked the mask is 0 and is still sent.
    for (std::size_t bit = 0; bit < rates.size(); ++bit) {
        if (rates[bit]->isChecked())
            mask |= 1 << bit;
    }
    if (QV_CALL(adapters, VBSetWLBasicRate, &adapter, mask) != kRejected) {
        config.AP_BasicRate = mask;
        store("AP_BasicRate", std::to_string(mask));
    }

    // The position is the level itself, 0 to 3.
    const int32_t level = page.AP_TxPowerLevel->currentIndex();
    if (QV_CALL(adapters, VBSetWLAPTxPowerLevel, &adapter, level) == 0) {
        config.AP_TxPowerLevel = level;
        store("AP_TxPowerLevel", std::to_string(level));
    }

    // The setter's answer is ignored here, so the working value and the driver key always take the
    // box's state.
    config.AP_HideSSID = page.HideSSID->isChecked() ? 1 : 0;
    QV_CALL(adapters, VBSetWLAPHideSSIDState, &adapter, config.AP_HideSSID);
    store("AP_ENHSECURITY", std::to_string(config.AP_HideSSID), NdiCopy::No);

    // An SSID of blanks trims to empty. The adapter then gets "Wireless", while the working
    // settings and the driver key keep the empty text.
    const std::string ssid = forms::trimBlanks(latin1(page.AP_SetSSID->text()));
    const std::string sent = ssid.empty() ? "Wireless" : ssid;
    if (QV_CALL(adapters, VBSetWLAPSSID, &adapter, sent.c_str()) == 0) {
        config.AP_SSID = ssid;
        store("AP_SSID", ssid);
    }

    // Positions 0, 1 and 2 become modes 1, 2 and 3.
    const int32_t authMode = page.AP_AuthMode->currentIndex() + 1;
    if (QV_CALL(adapters, VBSetWLAuthenticationMode, &adapter, authMode) == 0) {
        config.AP_AuthMode = authMode;
        store("AP_AuthentMode", std::to_string(authMode));
    }

    const int32_t fragment = page.AP_SetFragment->value();
    if (QV_CALL(adapters, VBSetWLFragmentationThreshold, &adapter, fragment) != kRejected) {
        config.AP_FragmentThreshold = fragment;
        store("AP_FragmentThreshold", std::to_string(fragment));
    }

    const int32_t rtsCts = page.AP_SetRTS_CTS->value();
    if (QV_CALL(adapters, VBSetWLRTSCTSThreshold, &adapter, rtsCts) != kRejected) {
        config.AP_RTSCTSThreshold = rtsCts;
        store("AP_RTSCTSThreshold", std::to_string(rtsCts));
    }

    // Both buttons are turned off even when some values were refused. The page then shows those
    // refused values with no pending edit.
    page.cmdAPConfUndo->setEnabled(false);
    page.cmdAPConfApply->setEnabled(false);
}

// An adapter with fewer than six channels keeps the channel selected.
void AccessPointPageHandlers::cmdAPConfRestore_Click()
{
    // An empty SSID, which a later Apply would send as "Wireless".
    page.AP_SetSSID->clear();
    page.HideSSID->setChecked(false);
    for (QCheckBox* rate : {page.AP_TxRate1M, page.AP_TxRate2M, page.AP_TxRate55M, page.AP_TxRate11M})
        rate->setChecked(true);
    selectIfListed(*page.AP_CHANNEL, kDefaultChannelPosition);
    selectIfListed(*page.AP_TxPowerLevel, 0);
    selectIfListed(*page.AP_AuthMode, kAuthModeAuto);
    // kThresholdOff is inside both sliders' ranges, so both really land on it.
    for (QSlider* slider : {page.AP_SetFragment, page.AP_SetRTS_CTS})
        slider->setValue(kThresholdOff);
    for (QLabel* value : {page.AP_lblFragment, page.AP_lblRTS_CTS})
        value->setText(QString::number(kThresholdOff));
    // A slider set from code runs no scroll handler: the titles follow here.
    page.AP_lblFragmentTitle->setText(thresholdTitle(1049, page.AP_SetFragment->value()));
    page.AP_lblCTSRTSTitle->setText(thresholdTitle(1050, page.AP_SetRTS_CTS->value()));
}

void AccessPointPageHandlers::cmdAPConfUndo_Click()
{
    // Index 0 is passed to the form's tab handler, which puts the stored settings back on the
    // page.
    form.SSTab1_Click(0);
}

// Every change notification only marks the page as edited. Nothing is sent until Apply.
void AccessPointPageHandlers::AP_AuthMode_Click() { markAPPageChanged(); }
void AccessPointPageHandlers::AP_CHANNEL_Click() { markAPPageChanged(); }
void AccessPointPageHandlers::AP_TxPowerLevel_Click() { markAPPageChanged(); }
void AccessPointPageHandlers::AP_TxRate1M_Click() { markAPPageChanged(); }
void AccessPointPageHandlers::AP_TxRate2M_Click() { markAPPageChanged(); }
void AccessPointPageHandlers::AP_TxRate55M_Click() { markAPPageChanged(); }
void AccessPointPageHandlers::AP_TxRate11M_Click() { markAPPageChanged(); }
void AccessPointPageHandlers::HideSSID_Click() { markAPPageChanged(); }
void AccessPointPageHandlers::AP_SetSSID_Change() { markAPPageChanged(); }

// The title is built from string 1049 and the new value, so it follows the slider as it moves.
void AccessPointPageHandlers::AP_SetFragment_Scroll()
{
    const int value = page.AP_SetFragment->value();
    page.AP_lblFragmentTitle->setText(thresholdTitle(1049, value));
    page.AP_lblFragment->setText(QString::number(value));
    markAPPageChanged();
}

void AccessPointPageHandlers::AP_SetRTS_CTS_Scroll()
{
    const int value = page.AP_SetRTS_CTS->value();
    page.AP_lblCTSRTSTitle->setText(thresholdTitle(1050, value));
    page.AP_lblRTS_CTS->setText(QString::number(value));
    markAPPageChanged();
}

// The pair is turned off again only by Apply.
void AccessPointPageHandlers::markAPPageChanged()
{
    page.cmdAPConfApply->setEnabled(true);
    page.cmdAPConfUndo->setEnabled(true);
}

void AccessPointPageHandlers::connectHandlers()
{
    // Each connection is tied to the form, because this class is not a QObject. Qt drops the
    // connections when the form is destroyed.
    QObject& context = form;
    const auto onPick = [&](QComboBox* list, void (AccessPointPageHandlers::*handler)()) {
        QObject::connect(list, &QComboBox::currentIndexChanged, &context, [this, handler](int index) {
            // Index -1 arrives when a list is emptied, as refill does before it reloads the
            // entries. That change is not counted as an edit.
            if (index >= 0)
                (this->*handler)();
        });
    };
    onPick(page.AP_AuthMode, &AccessPointPageHandlers::AP_AuthMode_Click);
    onPick(page.AP_CHANNEL, &AccessPointPageHandlers::AP_CHANNEL_Click);
    onPick(page.AP_TxPowerLevel, &AccessPointPageHandlers::AP_TxPowerLevel_Click);

    const auto onToggle = [&](QCheckBox* box, void (AccessPointPageHandlers::*handler)()) {
        // toggled is emitted for setChecked calls from code too, so Restore and the
        // stored-settings load also reach these handlers.
        QObject::connect(box, &QCheckBox::toggled, &context, [this, handler] { (this->*handler)(); });
    };
    onToggle(page.AP_TxRate1M, &AccessPointPageHandlers::AP_TxRate1M_Click);
    onToggle(page.AP_TxRate2M, &AccessPointPageHandlers::AP_TxRate2M_Click);
    onToggle(page.AP_TxRate55M, &AccessPointPageHandlers::AP_TxRate55M_Click);
    onToggle(page.AP_TxRate11M, &AccessPointPageHandlers::AP_TxRate11M_Click);
    onToggle(page.HideSSID, &AccessPointPageHandlers::HideSSID_Click);

    // textChanged also fires for setText and clear from code, unlike the sliders, which answer
    // only user moves.
    QObject::connect(page.AP_SetSSID, &QLineEdit::textChanged, &context, [this] { AP_SetSSID_Change(); });
    onUserScroll(*page.AP_SetFragment, context, [this] { AP_SetFragment_Scroll(); });
    onUserScroll(*page.AP_SetRTS_CTS, context, [this] { AP_SetRTS_CTS_Scroll(); });

    QObject::connect(page.cmdAPConfApply, &QPushButton::clicked, &context, [this] { cmdAPConfApply_Click(); });
    QObject::connect(page.cmdAPConfRestore, &QPushButton::clicked, &context, [this] { cmdAPConfRestore_Click(); });
    QObject::connect(page.cmdAPConfUndo, &QPushButton::clicked, &context, [this] { cmdAPConfUndo_Click(); });
}
