// The profile box of the Configuration page: typing and selecting a name, and
// Create and Activate.

#include "pages/configuration_page_handlers.h"

#include "core/main_form.h"

#include "core/link_info_page.h"
#include "core/mode_layout.h"
#include "core/registry_paths.h"
#include "pages/advanced_page.h"
#include "pages/configuration_page.h"
#include "pages/stored_settings.h"
#include "pages/wep_keys.h"
#include "platform/forms/string_table.h"
#include "security/security_page.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>

#include <limits>
#include <vector>

namespace {

std::string profileName(MainForm& form)
{
    return latin1(form.w.configurationPage->Profilename->currentText());
}

// The values of one profile key.
class StoredProfile {
public:
    StoredProfile(RegEdit& registry, std::string name) : registry_(registry), name_(std::move(name)) {}

    int32_t number(std::string_view value) { return readNumber(registry_, path(value)); }
    std::string text(std::string_view value) { return registry_.regRead(path(value)); }
    std::string secret(std::string_view value) { return registry_.regReadSecret(path(value)); }

private:
    std::string path(std::string_view value) const { return regpath::profileValue(name_, value); }

    RegEdit& registry_;
    std::string name_;
};

void showSsid(QLineEdit& box, const std::string& ssid)
{
    box.setText(ssid.empty() ? QStringLiteral("Any") : QString::fromLatin1(ssid));
}

// The five configuration values of the profile named in the box, into the
// working settings and onto the page. Values the page's lists do not hold leave
// those lists as they were. The page then shows a stored profile, which is no
// edit: Apply, which stores into the active profile, has nothing to send.
void loadConfProfile(MainForm& form)
{
    const std::string name = profileName(form);
    if (forms::trimBlanks(name).empty())
        return;
    ConfigurationPage& conf = *form.w.configurationPage;
    AdapterConfig& config = form.state.gCurConfig;
    StoredProfile profile(form.program.registry, name);

    config.SSID = profile.text("SSID");
    showSsid(*conf.SetSSID, config.SSID.trimmed());

    config.NetworkType = profile.number("NetworkType");
    if (config.NetworkType == 0 || config.NetworkType == 1)
        conf.NetworkType->setCurrentIndex(config.NetworkType);

    config.TxRate = profile.number("TxRate");
    if (const int position = txRatePosition(config.TxRate); position >= 0)
        conf.TxRate->setCurrentIndex(position);

    config.Channel = profile.number("Channel");
    if (const int position = channelPosition(form.state, config.Channel, conf.Channel->count()); position >= 0)
        conf.Channel->setCurrentIndex(position);
    conf.Channel->setEnabled(config.NetworkType != kNetworkTypeInfrastructure);

    config.PSMode = profile.number("PSMode");
    selectIfListed(*conf.CombConfPSMode, config.PSMode);

    conf.cmdConfUndo->setEnabled(false);
    conf.cmdConfApply->setEnabled(false);
}

void setProfileButtons(ConfigurationPage& conf, bool nameIsStored)
{
    conf.cmdConfRemove->setEnabled(nameIsStored);
    conf.CmdConfActivate->setEnabled(nameIsStored);
    conf.cmdConfCreate->setEnabled(!nameIsStored);
}

// The window in station mode, as far as activating a profile sets it.
void showStationLayout(MainForm& form)
{
    QTabWidget& tabs = *form.w.SSTab1;
    for (int tab : {1, 4, 5})
        setTabShown(tabs, tab, true);
    for (int tab : {2, 6})
        setTabShown(tabs, tab, false);
    form.w.linkInfoPage->CmdInfoScan->setVisible(true);
    form.w.linkInfoPage->DisplayUnit->setEnabled(true);
    tabs.setTabText(3, forms::loadString(1035));
    form.w.setWindowTitle(forms::loadString(1073) + QStringLiteral(" ") + forms::loadString(1109));
}

// Sends every value of the profile at the box's position to the adapter, in
// the order the adapter needs them, and makes it the active profile.
void sendProfile(MainForm& form, int position)
{
    ProgramContext& program = form.program;
    AdapterLibrary& adapters = program.adapters;
    WLAdapterInfo& adapter = form.state.gCurAdapter;
    AdapterConfig& config = form.state.gCurConfig;
    ConfigurationPage& conf = *form.w.configurationPage;
    SecurityPage& security = *form.w.securityPage;
    AdvancedPage& advanced = *form.w.advancedPage;
    StoredProfile profile(program.registry, profileName(form));

    program.dialogs.setPointer(forms::Pointer::Busy);

    config.NetworkType = profile.number("NetworkType");
    const bool changed = config.NetworkType != QV_CALL(adapters, VBQueryWLNetworkType, &adapter);
    if (QV_CALL(adapters, VBSetWLNetworkType, &adapter, config.NetworkType) != -1
        && (config.NetworkType == 0 || config.NetworkType == 1))
        conf.NetworkType->setCurrentIndex(config.NetworkType);

    config.TxRate = profile.number("TxRate");
    if (QV_CALL(adapters, VBSetWLTxRateControl, &adapter, config.TxRate) != -1) {
        if (const int position = txRatePosition(config.TxRate); position >= 0)
            conf.TxRate->setCurrentIndex(position);
    }

    config.Channel = profile.number("Channel");
    if (const int position = channelPosition(form.state, config.Channel, conf.Channel->count()); position >= 0)
        conf.Channel->setCurrentIndex(position);
    QV_CALL(adapters, VBSetWLChannel, &adapter, config.Channel);
    conf.Channel->setEnabled(config.NetworkType != kNetworkTypeInfrastructure);

    config.PSMode = profile.number("PSMode");
    if (QV_CALL(adapters, VBSetWLPSMode, &adapter, config.PSMode != 0 ? -1 : 0) == 0)
        selectPosition(*conf.CombConfPSMode, config.PSMode);

    QV_CALL(adapters, VBSetWLRestartNIC, &adapter);
    forms::waitMs(program.clock, changed ? 10000 : 3000);

    config.KeyLength = profile.number("KeyLength");
    selectPosition(*security.KeyLength, config.KeyLength);
    config.KeyGenerate = profile.number("KeyGenerate");
    config.PassPhrase = profile.secret("PassPhrase");
    config.KeyType = profile.number("KeyType");
    (config.KeyType != 0 ? security.ASCIIOption : security.HEXOption)->setChecked(true);
    config.KeyMaxLength = profile.number("KeyMaxLength");
    config.NetworkKey1 = profile.secret("NetworkKey1");
    config.NetworkKey2 = profile.secret("NetworkKey2");
    config.NetworkKey3 = profile.secret("NetworkKey3");
    config.NetworkKey4 = profile.secret("NetworkKey4");
    // After the key type, whose own handling may clear the key texts.
    const auto keys = keepWepKeyTexts(form.state, config.NetworkKey1, config.NetworkKey2, config.NetworkKey3,
                                      config.NetworkKey4);
    config.KeyInUse = profile.number("KeyInUse");
    programWep(adapters, adapter, config.KeyLength, keys, config.KeyInUse);
    config.Ieee8021x = profile.number("Ieee8021x");
    config.SecurityProfileName = profile.text("SecurityProfileName");

    QV_CALL(adapters, VBSetWLRestartNIC, &adapter);
    forms::waitMs(program.clock, 1000);

    config.FragmentThreshold = profile.number("FragmentThreshold");
    if (QV_CALL(adapters, VBSetWLFragmentationThreshold, &adapter, config.FragmentThreshold) != -1)
        setSliderValue(*advanced.SetFragment, config.FragmentThreshold);
    config.RTSCTSThreshold = profile.number("RTSCTSThreshold");
    if (QV_CALL(adapters, VBSetWLRTSCTSThreshold, &adapter, config.RTSCTSThreshold) != -1)
        setSliderValue(*advanced.SetRTS_CTS, config.RTSCTSThreshold);
    config.AuthMode = profile.number("Authentication Mode");
    if (security.KeyLength->currentIndex() != 0
        && QV_CALL(adapters, VBSetWLAuthenticationMode, &adapter, config.AuthMode) == 0)
        selectPosition(*advanced.AuthMode, int64_t{config.AuthMode} - 1);
    config.Preamble = profile.number("Pramble");
    if (QV_CALL(adapters, VBSetWLPreambleMode, &adapter, config.Preamble) != -1)
        selectPosition(*advanced.Preamble, int64_t{config.Preamble} - 1);

    config.SSID = profile.text("SSID");
    const std::string ssid = config.SSID.trimmed();
    if (QV_CALL(adapters, VBSetWLSSID, &adapter, ssid.c_str()) == 0)
        showSsid(*conf.SetSSID, ssid);

    form.state.gDefaultProfileLink = position + 1;
    program.registry.regWriteString(regpath::ownValue("DefaultProfileLink"), std::to_string(position + 1));

    QV_CALL(adapters, VBSetWLRestartNIC, &adapter);
    program.dialogs.setPointer(forms::Pointer::Normal);
    conf.cmdConfUndo->setEnabled(false);
    conf.cmdConfApply->setEnabled(false);
    advanced.cmdAdvApply->setEnabled(false);
    security.cmdSecApply->setEnabled(false);
}

// One value of a profile key as Create writes it.
struct ProfileValue {
    enum class Kind { Number, Text, Secret };
    const char* name;
    Kind kind;
    int32_t number = 0;
    std::string text;
};

ProfileValue number(const char* name, int32_t value)
{
    return {name, ProfileValue::Kind::Number, value, {}};
}

ProfileValue text(const char* name, std::string value)
{
    return {name, ProfileValue::Kind::Text, 0, std::move(value)};
}

ProfileValue secret(const char* name, std::string value)
{
    return {name, ProfileValue::Kind::Secret, 0, std::move(value)};
}

// The 22 values of a profile, in the order they are written.
std::vector<ProfileValue> profileValues(const AdapterConfig& config)
{
    return {
        text("SSID", config.SSID.trimmed()),
        number("Channel", config.Channel),
        number("NetworkType", config.NetworkType),
        number("PSMode", config.PSMode),
        number("TxRate", config.TxRate),
        number("DataEncryption", config.DataEncryption),
        number("KeyLength", config.KeyLength),
        number("KeyType", config.KeyType),
        number("KeyMaxLength", config.KeyMaxLength),
        number("KeyInUse", config.KeyInUse),
        number("Ieee8021x", config.Ieee8021x),
        text("SecurityProfileName", config.SecurityProfileName.trimmed()),
        secret("NetworkKey1", config.NetworkKey1.trimmed()),
        secret("NetworkKey2", config.NetworkKey2.trimmed()),
        secret("NetworkKey3", config.NetworkKey3.trimmed()),
        secret("NetworkKey4", config.NetworkKey4.trimmed()),
        number("KeyGenerate", config.KeyGenerate),
        secret("PassPhrase", config.PassPhrase.trimmed()),
        number("FragmentThreshold", config.FragmentThreshold),
        number("RTSCTSThreshold", config.RTSCTSThreshold),
        number("Authentication Mode", config.AuthMode),
        number("Pramble", config.Preamble),
    };
}

// Profile numbers are stored as 16-bit numbers; a larger one would be stored
// as another number.
bool storableAsNumbers(const std::vector<ProfileValue>& values)
{
    for (const ProfileValue& value : values) {
        if (value.kind == ProfileValue::Kind::Number
            && (value.number < std::numeric_limits<int16_t>::min()
                || value.number > std::numeric_limits<int16_t>::max()))
            return false;
    }
    return true;
}

void writeProfile(RegEdit& registry, const std::string& name, const std::vector<ProfileValue>& values)
{
    for (const ProfileValue& value : values) {
        const std::string path = regpath::profileValue(name, value.name);
        switch (value.kind) {
        case ProfileValue::Kind::Number:
            registry.regWriteDword(path, static_cast<int16_t>(value.number));
            break;
        case ProfileValue::Kind::Text:
            registry.regWriteString(path, value.text);
            break;
        case ProfileValue::Kind::Secret:
            registry.regWriteSecret(path, value.text);
            break;
        }
    }
}

// Create refuses a name it cannot store as it was typed: the registry keeps
// single-byte names and compares them without letter case, so "home" would
// overwrite the stored "Home".
void refuseName(ProgramContext& program, const QString& text)
{
    program.dialogs.messageBox(text, forms::MsgButtons::Ok, forms::MsgIcon::Question, forms::loadString(1072));
}

} // namespace

void ConfigurationPageHandlers::Profilename_Change()
{
    ConfigurationPage& conf = page;
    const std::string name = profileName(form);
    if (state.gProfileLinkNumber == 0 && name != "Default")
        setProfileButtons(conf, false);
    for (int32_t n = 1; n <= state.gProfileLinkNumber; ++n) {
        const bool stored = program.registry.regRead(regpath::ownValue(regpath::profileLinkName(n))) == name;
        setProfileButtons(conf, stored);
        if (stored)
            return;
    }
}

void ConfigurationPageHandlers::Profilename_Click()
{
    ConfigurationPage& conf = page;
    conf.cmdConfCreate->setEnabled(false);
    conf.CmdConfActivate->setEnabled(true);
    conf.cmdConfRemove->setEnabled(profileName(form) != "Default");
    loadConfProfile(form);
}

// Stores the working settings, not the page's unapplied edits, under the new
// name in the box, which joins the list as the active profile. An empty or
// blank name names no profile: nothing is stored and the buttons stay as they
// are. A stored profile is never overwritten.
void ConfigurationPageHandlers::cmdConfCreate_Click()
{
    const auto batch = program.registry.batch();
    form.Timer1_Timer();

    ConfigurationPage& conf = page;
    QComboBox& box = *conf.Profilename;
    const QString entry = box.currentText();
    const std::string name = latin1(entry);
    if (forms::trimBlanks(name).empty())
        return;
    if (!fitsSingleByte(entry)) {
        refuseName(program, QStringLiteral("The profile name \"%1\" holds characters that cannot be stored. "
                                           "Use letters of Western European languages only.")
                                .arg(entry));
        return;
    }
    for (int position = 0; position < box.count(); ++position) {
        if (box.itemText(position).compare(entry, Qt::CaseInsensitive) == 0) {
            refuseName(program, QStringLiteral("A profile named \"%1\" is already stored. Choose another name, "
                                               "or pick that profile from the list.")
                                    .arg(box.itemText(position)));
            return;
        }
    }
    const std::vector<ProfileValue> values = profileValues(state.gCurConfig);
    if (!storableAsNumbers(values))
        return;

    {
        // The new profile is the active one: the box shows it selected, with
        // nothing loaded from the key that is only being written.
        const QSignalBlocker blocker(&box);
        box.addItem(entry);
        box.setCurrentIndex(box.count() - 1);
    }
    ++state.gProfileLinkNumber;
    state.gDefaultProfileLink = state.gProfileLinkNumber;
    const std::string count = regpath::signedNumberText(state.gProfileLinkNumber);
    program.registry.regWriteString(regpath::ownValue("DefaultProfileLink"), count);
    program.registry.regWriteString(regpath::ownValue("ProfileLinkNumber"), count);
    program.registry.regWriteString(regpath::ownValue(regpath::profileLinkName(state.gProfileLinkNumber)), name);

    writeProfile(program.registry, name, values);

    conf.cmdConfRemove->setEnabled(true);
    conf.cmdConfCreate->setEnabled(false);
    conf.CmdConfActivate->setEnabled(false);
}

// Sends the profile named in the box to the adapter and makes it the active
// one; under access-point firmware it switches the window to access-point mode
// instead. A stored number that a control cannot show, or an adapter function
// the library lacks, ends it there, silently.
void ConfigurationPageHandlers::CmdConfActivate_Click()
{
    const auto batch = program.registry.batch();
    ConfigurationPage& conf = page;
    LinkInfoPage& info = *form.w.linkInfoPage;
    conf.CmdConfActivate->setEnabled(false);
    state.gStateFlags(kFlagBusy) = 1;
    resetAdapterInfoTail(state.gCurAdapter);

    const auto endHere = [this] {
        program.dialogs.setPointer(forms::Pointer::Normal);
        state.gStateFlags(kFlagBusy) = 0;
    };
    try {
        const AdapterLibrary::FailureTrap trap(program.adapters);
        if (QV_CALL(program.adapters, VBQueryWLFirmwareModeSTAAP, &state.gCurAdapter) == 1) {
            info.APOption->setChecked(true);
            state.gStateFlags(kFlagOperatingMode) = 0;
            form.w.SSTab1->setTabText(3, forms::loadString(1110));
            form.switchOperatingMode();
        } else {
            info.StationOption->setChecked(true);
            showStationLayout(form);
            const int position = namedEntryPosition(*conf.Profilename);
            if (position < 0) {
                // The mode switch that ran this shows the hourglass until it ends.
                program.dialogs.setPointer(forms::Pointer::Normal);
                state.gStateFlags(kFlagBusy) = 0;
                return;
            }
            sendProfile(form, position);
        }
    } catch (const RunTimeFailure&) {
        endHere();
        return;
    } catch (const AdapterLibraryFailure&) {
        endHere();
        return;
    }
    state.gStateFlags(kFlagTransmitKey) = static_cast<int16_t>(state.gCurConfig.KeyInUse);
    state.gStateFlags(kFlagBusy) = 0;
}
