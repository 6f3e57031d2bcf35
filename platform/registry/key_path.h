#pragma once

// Splitting and checking key paths, and the case rule that key and value names
// follow. Nothing here ever touches the file system.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace registry {

// Keys may nest no deeper than this below their root.
inline constexpr std::size_t kMaxKeyDepth = 512;

// Compares ASCII letters without regard to case; every other byte as it is.
bool equalsIgnoreCase(std::string_view a, std::string_view b);
// A hash that names equal without regard to case share.
std::size_t hashIgnoreCase(std::string_view text);

// The components of a full key path, the root first in its usual spelling
// ("HKEY_LOCAL_MACHINE"). One trailing "\" is ignored. nullopt when the root is
// not a registry root, a component is empty, "." or "..", or the key nests
// deeper than kMaxKeyDepth.
std::optional<std::vector<std::string>> splitKeyPath(std::string_view path);

} // namespace registry
