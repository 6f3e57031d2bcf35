// The page controller: each time a tab is selected, and on each page's Undo,
// the page now shown is filled again from the stored settings (the registry,
// gCurConfig, the adapter) and left with Undo and Apply disabled. Setting a
// control runs its own handler as a user's change would; the steps here come
// after those handlers and decide what the page ends with.

#include "core/main_form.h"

#include "core/about_page.h"
#include "core/hex_text.h"
#include "core/link_info_page.h"
#include "core/registry_paths.h"
#include "pages/access_point_page.h"
#include "pages/advanced_page.h"
#include "pages/configuration_page.h"
#include "pages/mac_filter_page.h"
#include "pages/site_survey_page.h"
#include "pages/stored_settings.h"
#include "pages/threshold_slider.h"
#include "platform/forms/string_table.h"
#include "platform/forms/text_helpers.h"
#include "security/security_fields.h"
#include "security/security_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The enumerators are used as tab indices: refillPage receives SSTab1's current index, and the
// pending-edit code passes indexOf(page). They must therefore follow the tab bar's order, from
// LinkInfoTab = 0 to AboutTab = 7. Reordering them fills the wrong page.
enum Tab {
    LinkInfoTab,
    ConfigurationTab,
    AccessPointTab,
    SiteSurveyTab,
    SecurityTab,
    AdvancedTab,
    MacFilterTab,
    AboutTab,
};

// NetworkType value that disables the Channel list. NetworkType values 0 and 1 are also used
// directly as list positions.
constexpr int32_t kInfrastructure = 1;
// KeyGenerate value that checks PassPhraseOpt and passes false to setWepInterface. Any other value
// checks ManualEntryOpt and passes true.
constexpr int32_t kPassphraseKeys = 1;
// The driver-version call returns this value when the query fails. The About page's driver label
// is then left unchanged.
constexpr int32_t kVersionQueryFailed = -1;

// The untrimmed text of the profile box, which names the profile's key.
std::string profileText(const MainForm& form)
{
    return form.w.configurationPage->Profilename->currentText().toLatin1().toStdString();
}

bool isNamed(const std::string& profile)
{
    // A profile box holding only blanks counts as no profile, so the page fillers skip every
    // registry read.
    return !forms::trimBlanks(profile).empty();
}

// The values of the profile named in the profile box.
class ProfileValues {
public:
    // Holds a reference to the registry, so it must not outlive form.program.registry. Value paths
    // are built from the untrimmed profile text.
    ProfileValues(RegEdit& registry, std::string profile) : registry_(registry), profile_(std::move(profile)) {}

    std::string text(std::string_view name) const { return registry_.regRead(path(name)); }
    int32_t number(std::string_view name) const { return readNumber(registry_, path(name)); }

private:
    std::string path(std::string_view name) const { return regpath::profileValue(profile_, name); }

    RegEdit& registry_;
    std::string profile_;
};

// Returns empty for a blank profile box. The caller then only disables its Undo and Apply buttons.
std::optional<ProfileValues> namedProfile(MainForm& form)
{
    std::string profile = profileText(form);
    if (!isNamed(profile))
        return std::nullopt;
    return ProfileValues(form.program.registry, std::move(profile));
}

void setDisabled(std::initializer_list<QWidget*> controls)
{
    for (QWidget* control : controls)
        control->setEnabled(false);
}

// A number that names no entry leaves the list with no entry selected. The
// position is 64-bit: stored numbers reach the ends of the int32 range, and the
// 1-based ones are taken down by one.
void selectEntry(QComboBox& list, int64_t position)
{
    // For example, with 3 entries, position 3 or -1 clears the selection. A stored AuthMode of 0,
    // minus one, gives -1 and also clears it.
    list.setCurrentIndex(position >= 0 && position < list.count() ? static_cast<int>(position) : -1);
}

// The first entry whose channel is the one given; none: the list stays as it is.
void selectChannel(QComboBox& list, const ProgramState& state, int32_t channel)
{
    // Unlike selectEntry, a negative position keeps the current selection rather than clearing it.
    const int position = channelPosition(state, channel, list.count());
    if (position >= 0)
        list.setCurrentIndex(position);
}

// Puts the slider at the value (a value outside its range goes to the nearer
// end) and gives its title the "(Disabled)" form when it stands at kThresholdOff.
void showThreshold(QSlider& slider, QLabel& title, int titleId, int32_t value)
{
    slider.setValue(value);
    // The title uses slider.value() after clamping, so it follows the slider's position, not the
    // stored number.
    title.setText(thresholdTitle(titleId, slider.value()));
}

// Four bytes as upper-case hexadecimal without leading zeros: 1.2.A.0.
QString versionText(const std::array<uint8_t, 4>& bytes)
{
    QStringList parts;
    for (const uint8_t byte : bytes)
        parts << QString::number(byte, 16).toUpper();
    return parts.join(u'.');
}

void showDefaultProfile(MainForm& form)
{
    ProgramState& state = form.state;
    QComboBox& profiles = *form.w.configurationPage->Profilename;
    // gDefaultProfileLink is a 1-based list position. For example, 2 selects entry 1. A value of
    // 0, a negative value, or 3 with only 2 entries leaves the selection as it is.
    state.gDefaultProfileLink = readNumber(form.program.registry, regpath::ownValue("DefaultProfileLink"));
    if (state.gDefaultProfileLink > 0 && profiles.count() >= state.gDefaultProfileLink)
        profiles.setCurrentIndex(state.gDefaultProfileLink - 1);
    // The comparison trims first, so " Default " also disables Remove.
    form.w.configurationPage->cmdConfRemove->setEnabled(forms::trimBlanks(profileText(form)) != "Default");
}

void fillLinkInfoPage(MainForm& form)
{
    // This flag is cleared when every page is filled, except the Access Point and Security pages.
    form.state.gbSiteSurveyConnect = 0;
    uint8_t mac[6] = {};
    QV_CALL(form.program.adapters, VBGetNICAdapterMAC, &form.state.gCurAdapter, mac);
    form.w.linkInfoPage->MACStatus->setText(QString::fromLatin1(macText(mac)));
}

void fillConfigurationPage(MainForm& form)
{
    ProgramState& state = form.state;
    ConfigurationPage& page = *form.w.configurationPage;
    state.gbSiteSurveyConnect = 0;
    if (const std::optional<ProfileValues> profile = namedProfile(form)) {
        AdapterConfig& config = state.gCurConfig;
        // gCurConfig takes the stored values even for controls whose value then matches no entry.
        config.SSID = profile->text("SSID");
        const std::string ssid = config.SSID.trimmed();
        // A blank SSID is shown as "Any".
        page.SetSSID->setText(ssid.empty() ? QStringLiteral("Any") : QString::fromLatin1(ssid));

        config.NetworkType = profile->number("NetworkType");
        // Only 0 and 1 select an entry, with the position equal to the value. Any other stored
        // value leaves the list unchanged.
        if (config.NetworkType == 0 || config.NetworkType == kInfrastructure)
            page.NetworkType->setCurrentIndex(config.NetworkType);

        config.TxRate = profile->number("TxRate");
        // A negative position from txRatePosition means the rate names no entry, so the list is
        // left as it is.
        const int rate = txRatePosition(config.TxRate);
        if (rate >= 0)
            page.TxRate->setCurrentIndex(rate);

        config.Channel = profile->number("Channel");
        selectChannel(*page.Channel, state, config.Channel);
        // The channel can be chosen only when NetworkType is not kInfrastructure, including when
        // it is a value that selected nothing above.
        page.Channel->setEnabled(config.NetworkType != kInfrastructure);

        config.PSMode = profile->number("PSMode");
        // PSMode is a 0-based position.
        selectEntry(*page.CombConfPSMode, config.PSMode);
    }
    setDisabled({page.cmdConfUndo, page.cmdConfApply});
}

void fillAccessPointPage(MainForm& form)
{
    const AdapterConfig& config = form.state.gCurConfig;
    AccessPointPage& page = *form.w.accessPointPage;

    // This page reads gCurConfig rather than the registry, so it does not depend on the profile
    // box.
    page.AP_SetSSID->setText(QString::fromLatin1(config.AP_SSID.trimmed()));
    selectChannel(*page.AP_CHANNEL, form.state, config.AP_Channel);

    const std::array<QCheckBox*, 4> rates = {page.AP_TxRate1M, page.AP_TxRate2M, page.AP_TxRate55M,
                                             page.AP_TxRate11M};
    // All four boxes are cleared first, so a bit that is 0 unchecks its box. For example,
    // AP_BasicRate 5 (binary 0101) checks 1M and 5.5M.
    for (QCheckBox* rate : rates)
        rate->setChecked(false);
    for (std::size_t bit = 0; bit < rates.size(); ++bit) {
        if (config.AP_BasicRate & (1 << bit))
            rates[bit]->setChecked(true);
    }

    // Values other than 0 and 1 leave the checkbox as it is.
    if (config.AP_HideSSID == 0 || config.AP_HideSSID == 1)
        page.HideSSID->setChecked(config.AP_HideSSID == 1);

    showThreshold(*page.AP_SetRTS_CTS, *page.AP_lblCTSRTSTitle, 1050, config.AP_RTSCTSThreshold);
    // The number labels show the stored value, even when the slider has clamped it.
    page.AP_lblRTS_CTS->setText(QString::number(config.AP_RTSCTSThreshold));
    showThreshold(*page.AP_SetFragment, *page.AP_lblFragmentTitle, 1049, config.AP_FragmentThreshold);
    page.AP_lblFragment->setText(QString::number(config.AP_FragmentThreshold));

    // AP_AuthMode is stored 1-based. For example, 1 selects entry 0.
    selectEntry(*page.AP_AuthMode, int64_t{config.AP_AuthMode} - 1);
    page.AP_AuthMode->setEnabled(config.AP_KeyLength != 0);
    // AP_TxPowerLevel is a 0-based position.
    selectEntry(*page.AP_TxPowerLevel, config.AP_TxPowerLevel);

    setDisabled({page.cmdAPConfUndo, page.cmdAPConfApply});
}

void fillSiteSurveyPage(MainForm& form)
{
    form.state.gbSiteSurveyConnect = 0;
    SiteSurveyPage& page = *form.w.siteSurveyPage;
    // Operating-mode flag 1 is access point. Rescan and Connect are shown in station mode, and
    // Reload in access-point mode.
    const bool accessPoint = form.state.gStateFlags(kFlagOperatingMode) == 1;
    page.Rescan->setVisible(!accessPoint);
    page.ConnectButton->setVisible(!accessPoint);
    page.Reload->setVisible(accessPoint);
    // String table entry 1106 is used in access-point mode and 1071 in station mode.
    page.lblSiteText->setText(forms::loadString(accessPoint ? 1106 : 1071));
}

void loadWepKeys(MainForm& form, SecurityFields& wep, const std::string& profile)
{
    ProgramState& state = form.state;
    SecurityPage& page = *form.w.securityPage;
    RegEdit& registry = form.program.registry;

    wep.PassPhrase = registry.regReadSecret(wep.valuePath(profile, "PassPhrase"));
    // One asterisk is shown per character of the trimmed passphrase. For example, "secret " shows
    // six asterisks.
    page.PassPhrase->setText(QString(static_cast<qsizetype>(wep.PassPhrase.trimmed().size()), u'*'));

    wep.KeyType = readNumber(registry, wep.valuePath(profile, "KeyType"));
    (wep.KeyType != 0 ? page.ASCIIOption : page.HEXOption)->setChecked(true);

    wep.KeyMaxLength = readNumber(registry, wep.valuePath(profile, "KeyMaxLength"));

    // Key n goes into wep.keys[n-1] and is mirrored raw into gstrWepKeys(n). fillSecurityPage's
    // blank-key check reads that mirror.
    for (int n = 1; n <= 4; ++n) {
        FixedText<27>& key = *wep.keys[static_cast<std::size_t>(n - 1)];
        key = registry.regReadSecret(wep.valuePath(profile, "NetworkKey" + std::to_string(n)));
        state.gstrWepKeys(n) = key.raw();
    }

    // Runs only after KeyType and all four keys have been read.
    form.security.setKeyMask();

    wep.KeyGenerate = readNumber(registry, wep.valuePath(profile, "KeyGenerate"));
    const bool passphrase = wep.KeyGenerate == kPassphraseKeys;
    (passphrase ? page.PassPhraseOpt : page.ManualEntryOpt)->setChecked(true);
    form.security.setWepInterface(!passphrase);

    wep.KeyInUse = readNumber(registry, wep.valuePath(profile, "KeyInUse"));
    const std::array<QRadioButton*, 4> defaultKeys = {page.DefaultKey1, page.DefaultKey2, page.DefaultKey3,
                                                      page.DefaultKey4};
    // A KeyInUse outside 1..4 leaves DefaultKey1, which fillSecurityPage checked beforehand.
    if (wep.KeyInUse >= 1 && wep.KeyInUse <= 4)
        defaultKeys[static_cast<std::size_t>(wep.KeyInUse - 1)]->setChecked(true);
}

void fillSecurityPage(MainForm& form)
{
    ProgramState& state = form.state;
    SecurityPage& page = *form.w.securityPage;
    // The page shows stored settings again: a Restore Defaults on it is undone.
    state.wepKeysClearAsked = false;
    const std::string profile = profileText(form);
    if (isNamed(profile)) {
        SecurityFields wep = currentSecurityFields(form.state);
        wep.KeyLength = readNumber(form.program.registry, wep.valuePath(profile, "KeyLength"));
        // KeyLength is a 0-based position. Below 1, the no-WEP branch is taken.
        selectEntry(*page.KeyLength, wep.KeyLength);
        // These defaults are set before the branch. loadWepKeys may then replace them with the
        // stored choices.
        page.DefaultKey1->setChecked(true);
        page.ManualEntryOpt->setChecked(true);

        if (wep.KeyLength < 1) {
            form.security.setWepInterface(false);
            form.security.setDefaultKey(false);
            setDisabled({page.PassPhraseOpt, page.ManualEntryOpt, page.PassPhrase});
            // Five fixed asterisks are shown, whatever passphrase is stored.
            page.PassPhrase->setText(QStringLiteral("*****"));
        } else {
            loadWepKeys(form, wep, profile);
        }

        // The flag is set if any of the four mirrored keys is blank. For example, keys 1 to 3
        // filled and key 4 blank gives 1. In the KeyLength < 1 branch the mirror is not reloaded,
        // so the check sees the keys it already held.
        state.gbWepKeysDirty = 0;
        for (int n = 1; n <= 4; ++n) {
            if (forms::trimBlanks(state.gstrWepKeys(n)).empty())
                state.gbWepKeysDirty = 1;
        }

        // The 802.1x controls are disabled whenever a profile is named, whatever the key length.
        setDisabled({page.Check802, page.Label3, page.ComboProfileName, page.CmdProfile, page.Label5, page.optEAPMD5,
                     page.optEAPTLS, page.optEAPTTLS, page.Label4, page.textEAPLoginName, page.checkEAPPermitPW,
                     page.optEAPWinPW, page.optEAPPromptPW, page.optEAPInputPW, page.textEAPInputPW});
    }
    // The page shows stored settings: none is edited, whatever the controls'
    // own handlers marked while they were set.
    setDisabled({page.cmdSecUndo, page.cmdSecApply, form.w.SubmitSecurity});
}

void fillAdvancedPage(MainForm& form)
{
    ProgramState& state = form.state;
    AdvancedPage& page = *form.w.advancedPage;
    state.gbSiteSurveyConnect = 0;
    if (const std::optional<ProfileValues> profile = namedProfile(form)) {
        AdapterConfig& config = state.gCurConfig;
        config.FragmentThreshold = profile->number("FragmentThreshold");
        showThreshold(*page.SetFragment, *page.lblFragmentTitle, 1049, config.FragmentThreshold);
        // The number labels show the clamped slider value, not the stored number.
        page.lblFragment->setText(QString::number(page.SetFragment->value()));

        config.RTSCTSThreshold = profile->number("RTSCTSThreshold");
        showThreshold(*page.SetRTS_CTS, *page.lblCTSRTSTitle, 1050, config.RTSCTSThreshold);
        page.lblRTS_CTS->setText(QString::number(page.SetRTS_CTS->value()));

        config.AuthMode = profile->number("Authentication Mode");
        // Authentication Mode and the preamble value are stored 1-based, so 0 clears the
        // selection.
        selectEntry(*page.AuthMode, int64_t{config.AuthMode} - 1);
        config.Preamble = profile->number("Pramble");
        selectEntry(*page.Preamble, int64_t{config.Preamble} - 1);
        // KeyLength here comes from gCurConfig as it already stands; it is not read from the
        // profile.
        page.AuthMode->setEnabled(config.KeyLength >= 1);
    }
    setDisabled({page.cmdAdvUndo, page.cmdAdvApply});
}

void fillMacFilterPage(MainForm& form)
{
    form.state.gbSiteSurveyConnect = 0;
    setDisabled({form.w.macFilterPage->cmdMacApply, form.w.macFilterPage->cmdMacUndo});
}

void fillAboutPage(MainForm& form)
{
    form.state.gbSiteSurveyConnect = 0;
    AboutPage& page = *form.w.aboutPage;
    const int32_t driver = QV_CALL(form.program.adapters, VBQueryWLDriverVersion, &form.state.gCurAdapter);
    if (driver != kVersionQueryFailed) {
        // The version is packed most significant byte first. For example, 0x01020A00 shows as
        // "1.2.A.0".
        const auto v = static_cast<uint32_t>(driver);
        page.DriverVersionSN->setText(versionText({static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                                                   static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)}));
    }
    std::array<uint8_t, 4> firmware{};
    // A return of 0 means success. On any other result the firmware label keeps its text.
    if (QV_CALL(form.program.adapters, VBQueryWLFirmwareVersion, &form.state.gCurAdapter, firmware.data()) == 0)
        page.FirmwareVersion->setText(versionText(firmware));
}

} // namespace

// The previous tab is ignored; only the tab now shown is filled.
void MainForm::SSTab1_Click(int16_t /*previousTab*/)
{
    refillPage(w.SSTab1->currentIndex());
}

void MainForm::refillPage(int tab)
{
    // Runs before every page filler, so the profile box already holds the default profile when
    // profileText reads it.
    showDefaultProfile(*this);
    switch (tab) {
    case LinkInfoTab:
        fillLinkInfoPage(*this);
        break;
    case ConfigurationTab:
        fillConfigurationPage(*this);
        break;
    case AccessPointTab:
        fillAccessPointPage(*this);
        break;
    case SiteSurveyTab:
        fillSiteSurveyPage(*this);
        break;
    case SecurityTab:
        fillSecurityPage(*this);
        break;
    case AdvancedTab:
        fillAdvancedPage(*this);
        break;
    case MacFilterTab:
        fillMacFilterPage(*this);
        break;
    case AboutTab:
        fillAboutPage(*this);
        break;
    // An index outside the enum, such as -1 when no tab is current, only refreshes the default
    // profile.
    default:
        break;
    }
}
