// The Security page's Apply: checks what was typed, programs WEP and the four
// keys into the adapter, restarts it, and keeps the settings in the working
// record, the driver key (plain text, which the driver reads) and the program's
// own key (keys and passphrase protected): under the profile in station mode,
// under the access-point security values in access-point mode.

#include "security/security_page_handlers.h"

#include "core/hex_text.h"
#include "core/main_form.h"
#include "core/registry_paths.h"
#include "pages/configuration_page.h"
#include "pages/stored_settings.h"
#include "pages/wep_keys.h"
#include "platform/forms/string_table.h"
#include "security/security_fields.h"
#include "security/security_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>


namespace {

constexpr int kKeyLengthOff = 0;
constexpr int kKeyLength64 = 1;
constexpr uint32_t kRestartPauseMs = 2000;

// The four keys as the driver takes them in one value: character keys as the
// hexadecimal codes of their characters, digit keys as they are; each cut to
// the key characters field. Without keys of a known size the value is empty.
std::string defaultKeysText(const SecurityFields& half, std::size_t lastKeyLength)
{
    const bool characters = lastKeyLength == 5 || lastKeyLength == 13;
    const bool digits = lastKeyLength == 10 || lastKeyLength == 26;
    std::string text;
    for (const FixedText<27>* key : half.keys) {
        if (characters)
            text += strToHex(key->raw(), half.KeyMaxLength);
        else if (digits)
            text += key->raw().substr(0, static_cast<std::size_t>(std::clamp(half.KeyMaxLength, 0, 27)));
    }
    return text;
}

} // namespace

void SecurityPageHandlers::cmdSecApply_Click()
{
    const auto batch = program.registry.batch();
    QPushButton& submitSecurity = *form.w.SubmitSecurity;
    const int keyLength = page.KeyLength->currentIndex();
    const bool wepOn = keyLength != kKeyLengthOff;

    int32_t* const typed[] = {&state.gbKeyTyped1, &state.gbKeyTyped2, &state.gbKeyTyped3, &state.gbKeyTyped4};
    for (int16_t n = 1; n <= 4; ++n) {
        if (*typed[n - 1] == 1 && !checkKeyValid(keyBox(n), n)) {
            submitSecurity.setEnabled(false);
            return;
        }
    }
    auto refuse = [&](int messageId) {
        program.dialogs.beep();
        program.dialogs.messageBox(forms::loadString(messageId), forms::MsgButtons::Ok, forms::MsgIcon::Question,
                                   forms::loadString(1072));
        submitSecurity.setEnabled(false);
    };
    const bool fromPassPhrase = page.PassPhraseOpt->isChecked();
    const std::string passPhrase = passPhraseInForce();
    if (fromPassPhrase && wepOn && passPhrase.empty())
        return refuse(1089);
    if (wepOn && state.gbWepKeysDirty == 1) {
        for (int n = 1; n <= 4; ++n) {
            if (forms::trimBlanks(state.gstrWepKeys(n)).empty())
                return refuse(1077);
        }
    }

    program.dialogs.setPointer(forms::Pointer::Busy);
    AdapterLibrary& adapters = program.adapters;
    WLAdapterInfo& adapter = state.gCurAdapter;
    SecurityFields half = currentSecurityFields(state);
    const int16_t transmitKey = state.gStateFlags(kFlagTransmitKey);

    if (wepOn) {
        half.KeyGenerate = fromPassPhrase ? 1 : 0;
        if (fromPassPhrase) {
            half.PassPhrase = passPhrase;
            half.KeyMaxLength = keyLength == kKeyLength64 ? 10 : 26;
        }
        page.PassPhrase->setText(QString(static_cast<qsizetype>(half.PassPhrase.trimmed().size()), u'*'));
    }
    const std::array<std::string, 4> keyTexts = {state.gstrWepKeys(1), state.gstrWepKeys(2), state.gstrWepKeys(3),
                                                  state.gstrWepKeys(4)};
    const bool keysSent = wepOn && transmitKey != 0;
    if (keysSent)
        half.KeyInUse = transmitKey;
    programWep(adapters, adapter, keyLength, keyTexts, transmitKey);

    if (state.gStateFlags(kFlagOperatingMode) == 1) {
        const std::string ssid = state.gCurConfig.SSID.trimmed();
        QV_CALL(adapters, VBSetWLSSID, &adapter, ssid.c_str());
    }
    QV_CALL(adapters, VBSetWLRestartNIC, &adapter);
    program.clock.sleepMs(kRestartPauseMs);

    half.KeyLength = keyLength;
    half.KeyType = page.ASCIIOption->isChecked() ? 1 : 0;
    for (int n = 1; n <= 4; ++n)
        *half.keys[static_cast<std::size_t>(n - 1)] = state.gstrWepKeys(n);
    half.Ieee8021x = page.Check802->isChecked() ? 1 : 0;
    half.SecurityProfileName = latin1(page.ComboProfileName->currentText());

    const std::string profile = latin1(form.w.configurationPage->Profilename->currentText());
    const std::string instance = form.selectedInstance();
    const bool clearAsked = state.wepKeysClearAsked;
    for (int n = 1; n <= 4; ++n) {
        const std::string number = std::to_string(n);
        const std::string key = forms::trimBlanks(state.gstrWepKeys(n));
        // A key held empty because its stored form cannot be read is no key the
        // user gave: unless the user asked for the keys to be emptied, the
        // driver keeps its copy, as the program's key its stored form.
        if (key.empty() && !clearAsked
            && program.registry.secretUnreadable(half.valuePath(profile, "NetworkKey" + number)))
            continue;
        writeDriverValue(form, instance, "Keys\\" + half.prefix + "Key" + number, key, NdiCopy::No);
    }

    setKeyMask();
    const char* const wepStatus = keyLength == kKeyLengthOff ? "0" : keyLength == kKeyLength64 ? "2" : "6";
    const std::size_t lastKeyLength = keysSent ? forms::trimBlanks(keyTexts[3]).size() : 0;
    writeDriverValue(form, instance, half.prefix + "WEPDefaultKeyId", std::to_string(half.KeyInUse), NdiCopy::No);
    writeDriverValue(form, instance, half.prefix + "WEPStatus", wepStatus, NdiCopy::Yes);
    writeDriverValue(form, instance, half.prefix + "WEPDefaultKeys", defaultKeysText(half, lastKeyLength),
                     NdiCopy::No);

    if (!forms::trimBlanks(profile).empty() && state.gbSiteSurveyConnect != 1) {
        RegEdit& registry = program.registry;
        const bool accessPoint = half.accessPoint;
        auto path = [&](const std::string& name) { return half.valuePath(profile, name); };
        auto number = [&](const char* name, int32_t value) {
            registry.regWriteDword(path(name), static_cast<int16_t>(value));
        };
        auto writeKeys = [&] {
            for (int n = 1; n <= 4; ++n) {
                const std::string name = "NetworkKey" + std::to_string(n);
                const std::string key = half.keys[static_cast<std::size_t>(n - 1)]->trimmed();
                if (key.empty() && clearAsked)
                    registry.regClearSecret(path(name));
                else
                    registry.regWriteSecret(path(name), key);
            }
        };
        number("KeyInUse", half.KeyInUse);
        number("Ieee8021x", half.Ieee8021x);
        registry.regWriteString(path("SecurityProfileName"), half.SecurityProfileName.trimmed());
        number("DataEncryption", half.DataEncryption);
        number("KeyLength", half.KeyLength);
        number("KeyType", half.KeyType);
        number("KeyMaxLength", half.KeyMaxLength);
        if (!accessPoint)
            writeKeys();
        number("KeyGenerate", half.KeyGenerate);
        registry.regWriteSecret(path("PassPhrase"), half.PassPhrase.trimmed());
        if (accessPoint)
            writeKeys();
    }

    QV_CALL(adapters, VBQueryWLWEPStatus, &adapter);
    QV_CALL(adapters, VBQueryWLDefaultKeyID, &adapter);
    program.dialogs.setPointer(forms::Pointer::Normal);
    state.gbSiteSurveyConnect = 0;
    state.wepKeysClearAsked = false;
    page.cmdSecUndo->setEnabled(false);
    page.cmdSecApply->setEnabled(false);
    for (int32_t* flag : typed)
        *flag = 0;
    submitSecurity.setEnabled(false);
}
