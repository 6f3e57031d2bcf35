// The status timer (channel, MAC address, rate and SSID of the Link Info page),
// the link timer (icon colour, link quality and signal, frame counts) and the
// switch between percentages and dBm.

#include "core/hex_text.h"
#include "core/link_arithmetic.h"
#include "core/link_info_page.h"
#include "core/main_form.h"
#include "platform/forms/string_table.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int kStatusRefreshMs = 1500;

// The timers refresh the boxes whether or not the adapter's answers moved: a
// box is set only when its text changes, so an unchanged tick repaints nothing
// and a selection the user made in it stays.
void showText(QLineEdit& box, const QString& text)
{
    if (box.text() != text)
        box.setText(text);
}

// The link captions change with the signal. A label free to take the size of
// its text lays the whole page out again and repaints it at each change; held
// at a fixed size that only grows to the widest caption shown, it repaints
// itself alone.
void showCaption(QLabel& label, const QString& text)
{
    if (label.text() == text)
        return;
    label.setText(text);
    const QSize needed = label.sizeHint().expandedTo(label.minimumSize());
    if (needed != label.minimumSize() || needed != label.maximumSize())
        label.setFixedSize(needed);
}

// A progress bar repaints itself at once when its value moves, apart from the
// tick's other changes; held back, it is painted with them in one pass.
void showPercent(QProgressBar& bar, int value)
{
    if (bar.value() == value)
        return;
    bar.setUpdatesEnabled(false);
    bar.setValue(value);
    bar.setUpdatesEnabled(true); // schedules the bar's repaint
}

void showLinkDisplay(LinkInfoPage& page, ProgramState& state, const LinkDisplay& display)
{
    if (display.linkQualityCaption)
        showCaption(*page.LinkQuality, *display.linkQualityCaption);
    if (display.signalCaption)
        showCaption(*page.LinkStrengthLabel, *display.signalCaption);
    showPercent(*page.LinkStatusPB, display.linkPercent.value_or(0));
    showPercent(*page.LinkStrengthPB, display.signalPercent.value_or(0));
    if (display.linkPercent)
        state.gLinkPercent = *display.linkPercent;
    if (display.signalPercent)
        state.gSignalPercent = *display.signalPercent;
}

} // namespace

void MainForm::Timer1_Timer()
{
    LinkInfoPage& page = *w.linkInfoPage;
    WLAdapterInfo* adapter = &state.gCurAdapter;
    resetAdapterInfoTail(*adapter);
    state.gStateFlags(kFlagBusy) = 1;

    const int32_t channel = QV_CALL(program.adapters, VBQueryWLChannel, adapter);
    if (channel != -1) {
        state.gCurConfig.Channel = channel;
        showText(*page.ChannelStatus, QString::number(channel));
    }

    uint8_t mac[6] = {};
    if (QV_CALL(program.adapters, VBGetNICAdapterMAC, adapter, mac) == 0)
        showText(*page.MACStatus, QString::fromLatin1(macText(mac)));

    const std::optional<QString> rate = state.gStateFlags(kFlagOperatingMode) == 1
                                            ? basicRateText(QV_CALL(program.adapters, VBQueryWLBasicRate, adapter))
                                            : txRateText(QV_CALL(program.adapters, VBQueryWLCurrentTxRate, adapter));
    if (rate)
        showText(*page.TxRateStatus, *rate);

    const SsidQuery query = ssidQueryFor(QV_CALL(program.adapters, VBQueryWLPortStatus, adapter));
    char ssid[33] = {};
    int32_t result = -1;
    switch (query) {
    case SsidQuery::Current:
        result = QV_CALL(program.adapters, VBQueryWLCurrentSSID, adapter, ssid);
        break;
    case SsidQuery::AccessPoint:
        result = QV_CALL(program.adapters, VBQueryWLAPSSID, adapter, ssid);
        break;
    case SsidQuery::Configured:
        result = QV_CALL(program.adapters, VBQueryWLSSID, adapter, ssid);
        break;
    }
    showText(*page.SSIDStatus, ssidText(query, result, ssid));

    state.gStateFlags(kFlagBusy) = 0;
    w.Timer1->setInterval(kStatusRefreshMs);
}

void MainForm::Timer2_Timer()
{
    LinkInfoPage& page = *w.linkInfoPage;
    WLAdapterInfo* adapter = &state.gCurAdapter;
    resetAdapterInfoTail(*adapter);

    const int32_t portStatus = QV_CALL(program.adapters, VBQueryWLPortStatus, adapter);
    switch (iconChangeFor(portStatus)) {
    case IconChange::Connected:
        setTrayIconConnected();
        break;
    case IconChange::Disconnected:
        setTrayIconDisconnected();
        break;
    case IconChange::Keep:
        break;
    }

    if (!isJoined(portStatus)) {
        showLinkDisplay(page, state, idleLinkDisplay());
    } else {
        int32_t qualityTotal = 0;
        int32_t signal = 0;
        int32_t sampleCount = 0;
        const int32_t result =
            QV_CALL(program.adapters, VBQueryWLCQSLCurrBSS, adapter, &qualityTotal, &signal, &sampleCount);
        // A failed or non-positive reading changes nothing this tick.
        if (result != -1 && qualityTotal > 0 && signal > 0 && sampleCount > 0) {
            const SampleRing ring{history.gQualityHistory, history.gSignalHistory, state.gHistoryPos,
                                  state.gHistoryCount};
            const LinkAverages averages = addSample(ring, qualitySample(qualityTotal, sampleCount), signal);
            showLinkDisplay(page, state,
                            linkDisplay(averages, {state.gQualityMax, state.gQualityMin},
                                        {state.gSignalMax, state.gSignalMin},
                                        state.gStateFlags(kFlagSignalInDbm) != 0));
        }
    }

    uint32_t frames[2] = {};
    if (QV_CALL(program.adapters, VBGetTxRxFrameCount, adapter, frames) == 0) {
        showText(*page.TxFrameStatus, QString::number(frames[0]));
        showText(*page.RxFrameStatus, QString::number(frames[1]));
    }
}

void MainForm::DisplayUnit_Click()
{
    // The caption names the unit that the next click switches to.
    if (state.gStateFlags(kFlagSignalInDbm) != 0) {
        w.linkInfoPage->DisplayUnit->setText(forms::loadString(1014));
        state.gStateFlags(kFlagSignalInDbm) = 0;
    } else {
        w.linkInfoPage->DisplayUnit->setText(forms::loadString(1067));
        state.gStateFlags(kFlagSignalInDbm) = 1;
    }
}
