// The last step of every operating-mode switch: the station activates its
// profile; the access point loads its stored settings, programs the adapter
// with them and shows them on its pages.

#include "pages/access_point_page_handlers.h"

#include "core/main_form.h"

#include "core/adapter_lists.h"
#include "core/link_info_page.h"
#include "core/registry_paths.h"
#include "pages/access_point_page.h"
#include "pages/mac_filter_page.h"
#include "pages/stored_settings.h"
#include "pages/wep_keys.h"
#include "platform/forms/string_table.h"
#include "security/security_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

namespace {

// A stored number kept when it lies in [low, high]; otherwise the fallback.
int32_t within(int32_t value, int32_t low, int32_t high, int32_t fallback)
{
    // For example, within(0, 1, 15, 6) gives 6, and within(11, 1, 15, 6) gives 11. Both bounds are
    // included.
    return value >= low && value <= high ? value : fallback;
}

// Where the access point's settings are stored: its radio values in the
// adapter's driver key, its security values and filter under the program's key.
class StoredApSettings {
public:
    // The instance is read once, so every driver read made through this object uses the adapter
    // selected at construction.
    explicit StoredApSettings(MainForm& form) : form_(form), instance_(form.selectedInstance()) {}

    std::string driverText(std::string_view value)
    {
        // Asked again on every read. Only a result of exactly 1 picks the Windows 9x form of the
        // driver path.
        const bool windows9x = QV_CALL(form_.program.adapters, VBQueryWLIsWindows95) == 1;
        return form_.program.registry.regRead(regpath::driverValue(windows9x, instance_, value));
    }
    int32_t driverNumber(std::string_view value) { return forms::leadingNumber(driverText(value)); }
    int32_t securityNumber(std::string_view value) { return readNumber(registry(), regpath::securityValue(value)); }
    std::string securityText(std::string_view value) { return registry().regRead(regpath::securityValue(value)); }
    std::string securitySecret(std::string_view value)
    {
        return registry().regReadSecret(regpath::securityValue(value));
    }
    int32_t macNumber(std::string_view value) { return readNumber(registry(), regpath::macValue(value)); }
    std::string macText(std::string_view value) { return registry().regRead(regpath::macValue(value)); }

private:
    RegEdit& registry() { return form_.program.registry; }

    MainForm& form_;
    std::string instance_;
};

// The highest rate of the basic-rate mask, as the Link Info page writes it.
void showBasicRates(AccessPointPage& page, QLineEdit& rateStatus, int32_t mask)
{
    // Each entry pairs a mask bit with its box and with the text shown on the Link Info page.
    struct Rate {
        int32_t bit;
        QCheckBox* box;
        const char* text;
    };
    const Rate rates[] = {{1, page.AP_TxRate1M, "1"}, {2, page.AP_TxRate2M, "2"},
                          {4, page.AP_TxRate55M, "5.5"}, {8, page.AP_TxRate11M, "11"}};
    // All boxes are cleared first, so a box whose bit is off ends up unchecked.
    for (const Rate& rate : rates)
        rate.box->setChecked(false);
    // Bits are walked from low to high, so the last matching rate's text remains. For example,
    // mask 5 checks 1 and 5.5 and shows "5.5", and mask 15 shows "11".
    for (const Rate& rate : rates) {
        if (mask & rate.bit) {
            rate.box->setChecked(true);
            rateStatus.setText(QString::fromLatin1(rate.text));
        }
    }
}

// Clearing empties the list and emits index -1. Adding the entries then selects position 0 before
// the caller picks its own position.
void refill(QComboBox& list, const QStringList& entries)
{
    list.clear();
    list.addItems(entries);
}

void loadApRadio(MainForm& form, StoredApSettings& stored)
{
    AdapterLibrary& adapters = form.program.adapters;
    WLAdapterInfo& adapter = form.state.gCurAdapter;
    AdapterConfig& config = form.state.gCurConfig;
    AccessPointPage& page = *form.w.accessPointPage;
    LinkInfoPage& info = *form.w.linkInfoPage;

    // The working settings keep the text as read, untrimmed. The page box gets the trimmed text,
    // while the adapter and Link Info get "Wireless" in its place when it is empty.
    config.AP_SSID = stored.driverText("AP_SSID");
    const std::string ssid = config.AP_SSID.trimmed();
    const std::string sent = ssid.empty() ? "Wireless" : ssid;
    page.AP_SetSSID->setText(QString::fromLatin1(ssid));
    QV_CALL(adapters, VBSetWLAPSSID, &adapter, sent.c_str());
    info.SSIDStatus->setText(QString::fromLatin1(sent));

    // Channels 1 to 15 are kept. Anything else, including a value that is missing, sends channel
    // 6.
    config.AP_Channel = within(stored.driverNumber("AP_RFChannel"), 1, 15, 6);
    QV_CALL(adapters, VBSetWLChannel, &adapter, config.AP_Channel);
    // A negative position leaves the list's selection as it was, but the channel is still sent and
    // shown.
    if (const int position = channelPosition(form.state, config.AP_Channel, page.AP_CHANNEL->count()); position >= 0)
        page.AP_CHANNEL->setCurrentIndex(position);
    info.ChannelStatus->setText(QString::number(config.AP_Channel));

    // The fallback 15 sets all four basic-rate bits.
    config.AP_BasicRate = within(stored.driverNumber("AP_BasicRate"), 1, 15, 15);
    QV_CALL(adapters, VBSetWLBasicRate, &adapter, config.AP_BasicRate);
    showBasicRates(page, *info.TxRateStatus, config.AP_BasicRate);

    // A negative value becomes 0. A value above 1 is still sent, but the box is then left as it
    // was; for example, 2 is sent and the box is not touched.
    config.AP_HideSSID = std::max(stored.driverNumber("AP_ENHSECURITY"), 0);
    QV_CALL(adapters, VBSetWLAPHideSSIDState, &adapter, config.AP_HideSSID);
    if (config.AP_HideSSID == 0 || config.AP_HideSSID == 1)
        page.HideSSID->setChecked(config.AP_HideSSID == 1);

    // The fallback 2305 equals kThresholdOff. The value label is set by hand because setValue from
    // code runs no scroll handler, and the title is not updated here.
    config.AP_RTSCTSThreshold = within(stored.driverNumber("AP_RTSCTSThreshold"), 1, 2305, 2305);
    QV_CALL(adapters, VBSetWLRTSCTSThreshold, &adapter, config.AP_RTSCTSThreshold);
    page.AP_SetRTS_CTS->setValue(config.AP_RTSCTSThreshold);
    page.AP_lblRTS_CTS->setText(QString::number(config.AP_RTSCTSThreshold));

    // The range 256 to 2305 is the fragmentation slider's own range.
    config.AP_FragmentThreshold = within(stored.driverNumber("AP_FragmentThreshold"), 256, 2305, 2305);
    QV_CALL(adapters, VBSetWLAPFragmentationThreshold, &adapter, config.AP_FragmentThreshold);
    page.AP_SetFragment->setValue(config.AP_FragmentThreshold);
    page.AP_lblFragment->setText(QString::number(config.AP_FragmentThreshold));

    // The list is refilled before the selection, so mode 1 to 3 lands on position 0 to 2.
    refill(*page.AP_AuthMode, {forms::loadString(1059), forms::loadString(1060), forms::loadString(1061)});
    config.AP_AuthMode = within(stored.driverNumber("AP_AuthentMode"), 1, 3, 3);
    QV_CALL(adapters, VBSetWLAuthenticationMode, &adapter, config.AP_AuthMode);
    page.AP_AuthMode->setCurrentIndex(config.AP_AuthMode - 1);

    refill(*page.AP_TxPowerLevel, apTxPowerLevelTexts());
    // The fallback, level 0, is the top of the list.
    config.AP_TxPowerLevel = within(stored.driverNumber("AP_TxPowerLevel"), 0, 3, 0);
    QV_CALL(adapters, VBSetWLAPTxPowerLevel, &adapter, config.AP_TxPowerLevel);
    page.AP_TxPowerLevel->setCurrentIndex(config.AP_TxPowerLevel);
}

void loadApSecurity(MainForm& form, StoredApSettings& stored)
{
    AdapterConfig& config = form.state.gCurConfig;
    SecurityPage& security = *form.w.securityPage;

    // The length, 0 to 2, is used directly as the position in the security page's KeyLength list.
    config.AP_KeyLength = within(stored.securityNumber("AP_KeyLength"), 0, 2, 0);
    security.KeyLength->setCurrentIndex(config.AP_KeyLength);
    // Unlike the neighbouring values, this one and AP_KeyMaxLength are stored without a range
    // check.
    config.AP_KeyGenerate = stored.securityNumber("AP_KeyGenerate");
    config.AP_PassPhrase = stored.securitySecret("AP_PassPhrase");
    config.AP_KeyType = within(stored.securityNumber("AP_KeyType"), 0, 1, 0);
    (config.AP_KeyType == 1 ? security.ASCIIOption : security.HEXOption)->setChecked(true);
    config.AP_KeyMaxLength = stored.securityNumber("AP_KeyMaxLength");
    config.AP_NetworkKey1 = stored.securitySecret("AP_NetworkKey1");
    config.AP_NetworkKey2 = stored.securitySecret("AP_NetworkKey2");
    config.AP_NetworkKey3 = stored.securitySecret("AP_NetworkKey3");
    config.AP_NetworkKey4 = stored.securitySecret("AP_NetworkKey4");
    // After the list and the options, whose own handlers may clear the key texts.
    const auto keys = keepWepKeyTexts(form.state, config.AP_NetworkKey1, config.AP_NetworkKey2,
                                      config.AP_NetworkKey3, config.AP_NetworkKey4);

    // With a key length of 0, the key in use is not read, and the value already in the working
    // settings is the one passed on.
    if (config.AP_KeyLength != 0)
        config.AP_KeyInUse = within(stored.securityNumber("AP_KeyInUse"), 1, 4, 1);
    programWep(form.program.adapters, form.state.gCurAdapter, config.AP_KeyLength, keys, config.AP_KeyInUse);

    config.AP_Ieee8021x = stored.securityNumber("AP_Ieee8021x");
    config.AP_SecurityProfileName = stored.securityText("AP_SecurityProfileName");
}

// An entry marked in use whose stored address is not six bytes of hexadecimal
// digits is sent unused; its box still shows the stored text.
void loadApMacFilter(MainForm& form, StoredApSettings& stored)
{
    AdapterConfig& config = form.state.gCurConfig;
    MacFilterPage& page = *form.w.macFilterPage;

    // The mode is sent before the list is refilled, and refilling resets the selection. That is
    // why the position is set after the refill.
    config.AP_MACFilterMode = within(stored.securityNumber("AP_MACFilterMode"), 0, 2, 0);
    QV_CALL(form.program.adapters, VBSetWLAPFilterMode, &form.state.gCurAdapter, config.AP_MACFilterMode);
    refill(*page.FilteType, {forms::loadString(1064), forms::loadString(1107), forms::loadString(1108)});
    page.FilteType->setCurrentIndex(config.AP_MACFilterMode);

    // Value-initialised, so any entry left unset by the loop is zero.
    std::array<MacListEntry, kMacFilterEntries> filter{};
    // Stored names count from 1 (MACValid1, MACAddress1), while the boxes and the array count from
    // 0.
    for (int i = 1; i <= kMacFilterEntries; ++i) {
        const std::string number = std::to_string(i);
        // Only a stored 1 marks an entry in use. Any other entry gets empty text in its box and is
        // built from an empty address.
        const bool inUse = stored.macNumber("MACValid" + number) == 1;
        const std::string address = inUse ? stored.macText("MACAddress" + number) : std::string();
        QLineEdit& box = *page.MACfilter00[static_cast<std::size_t>(i - 1)];
        box.setText(QString::fromLatin1(address));
        uint8_t readable = 0;
        filter[static_cast<std::size_t>(i - 1)] = macFilterEntry(address, readable);
    }
    // The size passed is the whole array in bytes, not the number of entries.
    QV_CALL(form.program.adapters, VBSetWLAPFilterList, &form.state.gCurAdapter, filter.data(),
            static_cast<int32_t>(sizeof filter));
}

} // namespace

// With no adapter selected the driver key cannot be named: the access point's
// radio values then read as missing and their defaults are sent.
void AccessPointPageHandlers::applyModeSettings()
{
    // Mode 0 is the station and mode 1 the access point. Any other value returns at once and
    // changes nothing.
    const int16_t mode = program.state.gStateFlags(kFlagOperatingMode);
    if (mode == 0) {
        form.configuration.CmdConfActivate_Click();
        return;
    }
    if (mode != 1)
        return;

    // Radio values come first, then security, then the filter. The adapter restarts only after all
    // three have been sent.
    StoredApSettings stored(form);
    loadApRadio(form, stored);
    loadApSecurity(form, stored);
    loadApMacFilter(form, stored);

    QV_CALL(program.adapters, VBSetWLRestartNIC, &program.state.gCurAdapter);
    // After the restart the method waits 1000 ms and then puts back the normal pointer.
    forms::waitMs(program.clock, 1000);
    program.dialogs.setPointer(forms::Pointer::Normal);
}
