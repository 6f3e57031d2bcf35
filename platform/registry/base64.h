#pragma once

// Standard base64 (RFC 4648 alphabet, "=" padding, no line breaks).

#include <optional>
#include <string>
#include <string_view>

namespace registry {

std::string encodeBase64(std::string_view bytes);
// nullopt for anything but well-formed padded base64.
std::optional<std::string> decodeBase64(std::string_view text);

} // namespace registry
