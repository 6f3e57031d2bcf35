#pragma once

// WEP as the configuration pages program it: on or off, the key size, the four
// keys and the transmit key.

#include "core/adapter_library.h"
#include "core/program_state.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct WepKeyBytes {
    std::array<uint8_t, 26> bytes{}; // the key first, then zeros
    int32_t is128 = 0;               // 1 for a 13-byte key
};

// The key a key text stands for, judged by its length alone: 5 or 13 characters
// are the key bytes themselves, 10 or 26 characters are pairs of hexadecimal
// digits giving 5 or 13 bytes. Any other length stands for no key.
std::optional<WepKeyBytes> wepKeyBytes(std::string_view text);

// The four key texts, trimmed, which the window also keeps as the key texts in
// force (gstrWepKeys), in place of any the user asked to empty.
std::array<std::string, 4> keepWepKeyTexts(ProgramState& state, const FixedText<27>& key1,
                                           const FixedText<27>& key2, const FixedText<27>& key3,
                                           const FixedText<27>& key4);

// Key length 0 turns WEP off and nothing more. Otherwise WEP goes on with 64-bit
// keys for key length 1 and 128-bit keys for any other; then, unless keyInUse is
// 0, each key text (trimmed) that stands for a key is written, the one in use
// (1 to 4) as the default key, followed at once by its key number.
void programWep(AdapterLibrary& library, WLAdapterInfo& adapter, int32_t keyLength,
                const std::array<std::string, 4>& keyTexts, int32_t keyInUse);
