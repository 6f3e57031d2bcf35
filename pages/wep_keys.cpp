/*
 * Turns key texts into key bytes and keeps the trimmed texts in ProgramState. It programs WEP
 * through the adapter library in this order: status, key size, then each usable key, with the one
 * in use marked as the default.
 */
#include "pages/wep_keys.h"

#include "core/hex_text.h"
#include "platform/forms/text_helpers.h"

std::optional<WepKeyBytes> wepKeyBytes(std::string_view text)
{
    WepKeyBytes key;
    // Length alone picks the form, so a 10-character text is always read as hex: "0102030405"
    // gives the five bytes 01 to 05.
    switch (text.size()) {
    case 5:
    case 13:
        std::copy(text.begin(), text.end(), key.bytes.begin());
        key.is128 = text.size() == 13 ? 1 : 0;
        return key;
    case 10:
    case 26:
        for (std::size_t i = 0; i < text.size() / 2; ++i)
            key.bytes[i] = hexPairToByte(text, static_cast<int16_t>(2 * i + 1));
        key.is128 = text.size() == 26 ? 1 : 0;
        return key;
    default:
        return std::nullopt;
    }
}

std::array<std::string, 4> keepWepKeyTexts(ProgramState& state, const FixedText<27>& key1,
                                           const FixedText<27>& key2, const FixedText<27>& key3,
                                           const FixedText<27>& key4)
{
    const std::array<std::string, 4> texts = {key1.trimmed(), key2.trimmed(), key3.trimmed(), key4.trimmed()};
    for (int n = 1; n <= 4; ++n)
        state.gstrWepKeys(n) = texts[static_cast<std::size_t>(n - 1)];
    state.wepKeysClearAsked = false;
    return texts;
}

void programWep(AdapterLibrary& library, WLAdapterInfo& adapter, int32_t keyLength,
                const std::array<std::string, 4>& keyTexts, int32_t keyInUse)
{
    if (keyLength == 0) {
        QV_CALL(library, VBSetWLWEPStatus, &adapter, 0);
        return;
    }
    QV_CALL(library, VBSetWLWEPStatus, &adapter, 1);
    QV_CALL(library, VBSetWLWEPbit, &adapter, keyLength == 1 ? 0 : 1);
    if (keyInUse == 0)
        return;
    // index counts from 0 while keyInUse counts from 1, so keyInUse 2 makes index 1 the default. A
    // text of another length is skipped, so no key is written at that index. If it is the key in
    // use, no default key number is set.
    for (int32_t index = 0; index < 4; ++index) {
        const auto key = wepKeyBytes(forms::trimBlanks(keyTexts[static_cast<std::size_t>(index)]));
        if (!key)
            continue;
        const bool isDefault = index == keyInUse - 1;
        QV_CALL(library, VBSetWLWriteKey, &adapter, index, key->is128, isDefault ? -1 : 0, key->bytes.data());
        if (isDefault)
            QV_CALL(library, VBSetWLDefaultKeyID, &adapter, keyInUse - 1);
    }
}
