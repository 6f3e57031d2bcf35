/*
 * Derives WEP keys from a passphrase: a table of four 40-bit keys from a seeded generator, and one
 * 104-bit key from an MD5 digest.
 */
#include "passkey/passphrase_keys.h"

#include "passkey/md5.h"

#include <algorithm>
#include <string.h> // explicit_bzero

namespace warnoc {

KeyTable64 Passphrase64Keys(std::string_view passphrase) {
    std::array<std::uint8_t, 4> fold{};
    for (std::size_t i = 0; i < passphrase.size(); ++i)
        fold[i % 4] ^= static_cast<std::uint8_t>(passphrase[i]);

    std::uint32_t x = std::uint32_t{fold[0]} | std::uint32_t{fold[1]} << 8 | std::uint32_t{fold[2]} << 16 |
                      std::uint32_t{fold[3]} << 24;
    KeyTable64 keys;
    for (WepKey40& key : keys) {
        for (std::uint8_t& byte : key) {
            x = x * 214013u + 2531011u;
            // Each key byte is bits 16 to 23 of the next state. The 32-bit unsigned arithmetic
            // wraps modulo 2^32.
            byte = static_cast<std::uint8_t>(x >> 16);
        }
    }
    return keys;
}

std::optional<WepKey104> passphrase128Key(std::string_view passphrase) {
    // The empty check also keeps the fill loop below from taking 0 bytes forever.
    if (passphrase.empty()) return std::nullopt;

    // The passphrase repeated and cut to 64 bytes.
    std::array<std::uint8_t, 64> block;
    for (std::size_t filled = 0; filled < block.size();) {
        const std::size_t take = std::min(passphrase.size(), block.size() - filled);
        std::copy_n(passphrase.begin(), take, block.begin() + filled);
        filled += take;
    }
    const Md5::Digest digest = Md5::of(block);
    explicit_bzero(block.data(), block.size());

    WepKey104 key;
    std::copy_n(digest.begin(), key.size(), key.begin());
    return key;
}

} // namespace warnoc
