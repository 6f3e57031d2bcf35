/*
 * Compares and hashes key and value names without regard to case, and parses full key paths into
 * checked components. Only ASCII letters fold; every other byte, including those above 0x7f,
 * counts as it is, so the hash and the comparison always agree.
 */
#include "platform/registry/key_path.h"

#include <array>
#include <cstdint>

namespace registry {

namespace {

constexpr std::array<std::string_view, 5> kRootNames = {
    "HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER", "HKEY_CLASSES_ROOT", "HKEY_USERS", "HKEY_CURRENT_CONFIG",
};

char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    }
    return true;
}

std::size_t hashIgnoreCase(std::string_view text)
{
    // FNV-1a over the folded bytes.
    std::uint64_t hash = 14695981039346656037ull;
    for (char c : text) {
        // Folding before hashing gives "Software" and "SOFTWARE" the same hash, which the
        // case-blind comparison needs.
        hash ^= static_cast<unsigned char>(lowerAscii(c));
        hash *= 1099511628211ull;
    }
    return static_cast<std::size_t>(hash);
}

std::optional<std::vector<std::string>> splitKeyPath(std::string_view path)
{
    if (!path.empty() && path.back() == '\\')
        path.remove_suffix(1);

    std::vector<std::string> parts;
    while (true) {
        const std::size_t cut = path.find('\\');
        const std::string_view part = path.substr(0, cut);
        // An empty path gives one empty part and fails here, and so does a doubled backslash.
        if (part.empty() || part == "." || part == "..")
            return std::nullopt;
        // Checked before the part is added, so the root plus 512 components pass and a 514th part
        // fails.
        if (parts.size() > kMaxKeyDepth)
            return std::nullopt;
        parts.emplace_back(part);
        if (cut == std::string_view::npos)
            break;
        path.remove_prefix(cut + 1);
    }

    for (std::string_view root : kRootNames) {
        if (equalsIgnoreCase(parts.front(), root)) {
            // The root is replaced by its usual spelling, so "hkey_local_machine\x" yields
            // "HKEY_LOCAL_MACHINE" and "x".
            parts.front() = root;
            return parts;
        }
    }
    return std::nullopt;
}

} // namespace registry
