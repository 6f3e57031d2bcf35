/*
 * Implements the C exports by writing the generated keys as lower-case hex text.
 */
#include "passkey/warnoc.h"

#include "passkey/passphrase_keys.h"

#include <span>

namespace {

// Writes two lower-case digits per byte; returns the position after them.
char* writeHex(std::span<const std::uint8_t> bytes, char* out) {
    static constexpr char digits[] = "0123456789abcdef";
    for (std::uint8_t byte : bytes) {
        *out++ = digits[byte >> 4];
        *out++ = digits[byte & 0x0f];
    }
    return out;
}

} // namespace

int Passphrase64(const char* passphrase, char* keyText) {
    char* out = keyText;
    // The 20 key bytes become 40 digits, so the NUL lands at keyText[40] and the buffer needs 41
    // bytes.
    for (const warnoc::WepKey40& key : warnoc::Passphrase64Keys(passphrase)) out = writeHex(key, out);
    *out = '\0';
    return 1;
}

int Passphrase128(const char* passphrase, char* keyText) {
    char* out = keyText;
    // With no key, the NUL is written at keyText[0].
    if (const auto key = warnoc::passphrase128Key(passphrase)) out = writeHex(*key, out);
    *out = '\0';
    return 1;
}
