#pragma once

// The stored form of 802.1X passwords in the security-profile file: each kept
// character (codes 33 to 126) is shifted by a draw of the runtime's generator,
// re-seeded from a fixed key built into the program on every call. A file can
// be read back only with the same key and generator, so neither may change.

#include <cstdint>
#include <string>
#include <string_view>

namespace security {

// The generator seed derived from a key.
int32_t seedFromKey(std::string_view key);

// Characters below 33 or above 126 are dropped.
std::string scramblePassword(std::string_view password);
std::string unscramblePassword(std::string_view stored);

} // namespace security
