#pragma once

// The two ways libWarnoc.so turns a passphrase into WEP keys. A passphrase is
// single-byte text: every byte counts, bytes above 127 by their unsigned value.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace warnoc {

using WepKey40 = std::array<std::uint8_t, 5>;
using WepKey104 = std::array<std::uint8_t, 13>;

// Keys 1 to 4, in that order.
using KeyTable64 = std::array<WepKey40, 4>;

// Four 40-bit keys from a linear congruential generator seeded by the passphrase
// folded into four bytes. Any passphrase, the empty one included, gives keys.
KeyTable64 Passphrase64Keys(std::string_view passphrase);

// One 104-bit key: the first 13 bytes of the MD5 digest of the passphrase repeated
// and cut to 64 bytes. The empty passphrase gives no key.
std::optional<WepKey104> passphrase128Key(std::string_view passphrase);

} // namespace warnoc
