// Adapter selection: opening the adapter picked in AdapterList, the Link Info
// page's first values and the channel lists from the adapter's EEPROM image.

#include "core/adapter_setup.h"
#include "core/channel_capability.h"
#include "core/hex_text.h"
#include "core/link_info_page.h"
#include "core/main_form.h"
#include "core/registry_paths.h"
#include "pages/access_point_page.h"
#include "pages/advanced_page.h"
#include "pages/configuration_page.h"
#include "platform/forms/text_helpers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include <cstring>

namespace {

constexpr int32_t kEepromAddress = 0x1201;
constexpr std::size_t kSsidBufferSize = 33;

bool opened(int32_t result)
{
    // Only the low 16 bits of the library's result are compared, so 0x10001 also counts as opened.
    return static_cast<int16_t>(result) == 1;
}

// Two tries; the adapter is closed again after a failed one.
bool openAdapter(AdapterLibrary& adapters, WLAdapterInfo& adapter)
{
    // After a failed first try the record's tail is reset and the adapter closed before the retry.
    // A failed second try is not closed.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        if (opened(QV_CALL(adapters, VBQvOpenAdapter, &adapter)))
            return true;
        if (attempt == 1) {
            resetAdapterInfoTail(adapter);
            QV_CALL(adapters, VBQvCloseAdapter, &adapter);
        }
    }
    return false;
}

WLAdapterInfo recordFor(const AdapterEntry& entry)
{
    WLAdapterInfo adapter{};
    static_assert(sizeof adapter.name == sizeof entry.Name && sizeof adapter.description == sizeof entry.Description
                  && sizeof adapter.instance == sizeof entry.Instance);
    std::memcpy(adapter.name, entry.Name, sizeof adapter.name);
    std::memcpy(adapter.description, entry.Description, sizeof adapter.description);
    std::memcpy(adapter.instance, entry.Instance, sizeof adapter.instance);
    // Handle -1 marks the record as not open; AdapterList_Click relies on this to tell an open
    // current adapter from a failed one.
    adapter.handle = -1;
    resetAdapterInfoTail(adapter);
    return adapter;
}

QString rateText(int32_t rateMask)
{
    // The rate mask maps to its highest set bit. For example, 6 (bits 2 and 4) gives "5.5" and 12
    // gives "11". A mask of 0, below 0 or above 15 gives an empty text, and the label keeps what
    // it showed.
    if (rateMask == 1)
        return QStringLiteral("1");
    if (rateMask >= 2 && rateMask <= 3)
        return QStringLiteral("2");
    if (rateMask >= 4 && rateMask <= 7)
        return QStringLiteral("5.5");
    if (rateMask >= 8 && rateMask <= 15)
        return QStringLiteral("11");
    return {};
}

void showFirstValues(MainForm& form)
{
    AdapterLibrary& adapters = form.program.adapters;
    WLAdapterInfo& adapter = form.state.gCurAdapter;
    LinkInfoPage& info = *form.w.linkInfoPage;

    const int16_t channel = static_cast<int16_t>(QV_CALL(adapters, VBQueryWLChannel, &adapter));
    // -1 leaves the channel label as it was.
    if (channel != -1)
        info.ChannelStatus->setText(QString::number(channel));

    const QString rate = rateText(QV_CALL(adapters, VBQueryWLTxRateControl, &adapter));
    if (!rate.isEmpty())
        info.TxRateStatus->setText(rate);

    char ssid[kSsidBufferSize] = {};
    if (QV_CALL(adapters, VBQueryWLSSID, &adapter, ssid) == 0) {
        // The full 33 bytes, zeros included, are passed to trimBlanks. "Any" is shown when it
        // removes nothing; otherwise the text up to the first zero byte is shown after a leading
        // space.
        const std::string buffer(ssid, kSsidBufferSize);
        if (forms::trimBlanks(buffer).size() == kSsidBufferSize)
            info.SSIDStatus->setText(QStringLiteral("Any"));
        else
            info.SSIDStatus->setText(" " + QString::fromLatin1(ssid, static_cast<int>(strnlen(ssid, kSsidBufferSize))));
    }

    uint8_t mac[6] = {};
    QV_CALL(adapters, VBGetNICAdapterMAC, &adapter, mac);
    // The MAC text is set whatever the call returns, so a failed call shows the six zeroed bytes.
    info.MACStatus->setText(QString::fromLatin1(macText(mac)));

    uint32_t counts[2] = {};
    // Counts are shown only on a 0 result; counts[0] goes to the transmit label and counts[1] to
    // the receive label.
    if (QV_CALL(adapters, VBGetTxRxFrameCount, &adapter, counts) == 0) {
        info.TxFrameStatus->setText(QString::number(counts[0]));
        info.RxFrameStatus->setText(QString::number(counts[1]));
    }

    // The adapter's own preamble is shown, not offered for Apply: a later OK
    // must not send back what was only read from the adapter.
    const int32_t preamble = QV_CALL(adapters, VBQueryWLPreambleMode, &adapter);
    // The adapter's 1-based preamble maps to a 0-based index. For example, 3 selects index 2, and
    // only when the box has at least three entries.
    if (preamble >= 1 && preamble <= form.w.advancedPage->Preamble->count()) {
        const QSignalBlocker shownOnly(form.w.advancedPage->Preamble);
        form.w.advancedPage->Preamble->setCurrentIndex(preamble - 1);
    }

    const int32_t authentication = QV_CALL(adapters, VBQueryWLAuthenticationMode, &adapter);
    // Only AuthMode of gDefaultConfig takes the adapter's value; -1 keeps the stored one.
    if (authentication != -1)
        form.state.gDefaultConfig.AuthMode = authentication;
}

// Reads the image the adapter's bus calls for into the kept EEPROM state.
void readEeprom(MainForm& form, const AdapterEntry& entry)
{
    EepromState& eeprom = form.eeprom;
    const bool windows9x = QV_CALL(form.program.adapters, VBQueryWLIsWindows95) == 1;
    const std::string deviceId
        = forms::toUpperAscii(form.program.registry.regRead(regpath::matchingDeviceIdPath(windows9x, entry)));

    // The identifier's prefix picks the image. "USB…" gives 2048 bytes, walk start 1793 and type
    // 3. "PCMCIA…" gives 512, 257 and type 1. Any other gives 512, 257 and type 2.
    eeprom.gbPcmcia = deviceId.starts_with("PCMCIA") ? 1 : 0;
    const bool usb = deviceId.starts_with("USB");
    eeprom.gEepromLength = usb ? 2048 : 512;
    eeprom.gEepromWalkStart = usb ? 1793 : 257;
    if (eeprom.gEepromLength == 2048)
        eeprom.gEepromType = 3;
    else
        eeprom.gEepromType = eeprom.gbPcmcia == 1 ? 1 : 2;

    // gEepromLength bytes are read into gEepromBuf; the call's result is not looked at.
    QV_CALL(form.program.adapters, VBWLReadEEPROM, &form.state.gCurAdapter, kEepromAddress, eeprom.gEepromType,
            eeprom.gEepromBuf.data(), eeprom.gEepromLength);
}

void fillChannelLists(MainForm& form)
{
    const EepromState& eeprom = form.eeprom;
    // The span covers only the gEepromLength bytes read, so the channel-mask walk stays inside
    // this adapter's image.
    const std::span<const uint8_t> image(eeprom.gEepromBuf.data(), static_cast<std::size_t>(eeprom.gEepromLength));
    const std::vector<int32_t> channels = supportedChannels(findChannelMask(image, eeprom.gEepromWalkStart));

    QComboBox& station = *form.w.configurationPage->Channel;
    QComboBox& accessPoint = *form.w.accessPointPage->AP_CHANNEL;
    // Refilling chooses no channel, as an emptied list has none.
    const QSignalBlocker quietStation(&station);
    const QSignalBlocker quietAccessPoint(&accessPoint);
    station.clear();
    accessPoint.clear();
    // gChannelTable is 1-based and parallel to both boxes: item index i holds channel
    // gChannelTable(i + 1). Slots past the new count keep their earlier values.
    int k = 1;
    for (int32_t channel : channels) {
        const QString text = QStringLiteral("Ch") + QString::number(channel);
        station.addItem(text);
        accessPoint.addItem(text);
        form.state.gChannelTable(k++) = channel;
    }
    // Adding to an emptied QComboBox selects its first item, so the selection is cleared
    // explicitly after the loop.
    station.setCurrentIndex(-1);
    accessPoint.setCurrentIndex(-1);
}

} // namespace

void MainForm::AdapterList_Click()
{
    const int position = w.linkInfoPage->AdapterList->currentRow();
    // currentRow is -1 when no row is selected.
    if (position < 0 || position >= kAdapterListSize)
        return;
    // Rows map through gAdapterMap to the adapter's index in gAdapterList. For example, row 0
    // reads gAdapterMap(1).
    const int listIndex = state.gAdapterMap(position + 1);
    if (listIndex < 1 || listIndex > kAdapterListSize)
        return;
    const AdapterEntry entry = state.gAdapterList(listIndex);

    // An adapter in use stays in use until the chosen one is open. With none in
    // use the record names the chosen adapter even when it does not open, with
    // handle -1, so that no later call takes an old handle for an open adapter.
    WLAdapterInfo chosen = recordFor(entry);
    // The current adapter counts as open only when the opened flag is set and its handle is not
    // -1.
    const bool previousOpen = state.gStateFlags(kFlagAdapterOpened) == 1 && state.gCurAdapter.handle != -1;
    if (!openAdapter(program.adapters, chosen)) {
        if (!previousOpen) {
            state.gCurAdapter = chosen;
            state.gCurAdapter.handle = -1;
        }
        return;
    }
    // If the new open returned the current handle, closing the old record would close the new one
    // too, so the close is skipped.
    if (previousOpen && state.gCurAdapter.handle != chosen.handle) {
        resetAdapterInfoTail(state.gCurAdapter);
        QV_CALL(program.adapters, VBQvCloseAdapter, &state.gCurAdapter);
    }
    state.gCurAdapter = chosen;

    state.gStateFlags(kFlagAdapterOpened) = 1;
    w.linkInfoPage->DisplayUnit->setEnabled(true);

    // The queries, the EEPROM read and the channel fill all take gCurAdapter after its tail is
    // reset here.
    resetAdapterInfoTail(state.gCurAdapter);
    showFirstValues(*this);
    readEeprom(*this, entry);
    fillChannelLists(*this);

    // The timers start only once the adapter is open and the channel lists are filled.
    w.Timer1->start();
    w.Timer2->start();
    w.DetectCardOffTimer->start();
}
