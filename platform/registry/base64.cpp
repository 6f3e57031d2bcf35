/*
 * Converts bytes to and from base64, three bytes to four characters at a time, using a 24-bit
 * group as the bridge. Decoding rejects any length that is not a multiple of four, and any
 * character outside the alphabet other than trailing padding.
 */
#include "platform/registry/base64.h"

#include <algorithm>
#include <cstdint>

namespace registry {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextetOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

std::string encodeBase64(std::string_view bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
        uint32_t group = 0;
        for (std::size_t j = 0; j < 3; ++j)
            group = (group << 8) | (j < count ? static_cast<unsigned char>(bytes[i + j]) : 0u);
        // A group of count bytes yields count+1 characters, and the rest are '='. For example, one
        // byte "M" gives "TQ==", since two characters carry its eight bits.
        for (std::size_t j = 0; j < 4; ++j)
            out += j <= count ? kAlphabet[(group >> (18 - 6 * j)) & 0x3f] : '=';
    }
    return out;
}

std::optional<std::string> decodeBase64(std::string_view text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::size_t padding = 0;
    // At most two trailing '=' count as padding; an '=' anywhere else reaches sextetOf and fails.
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=')
        ++padding;

    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        uint32_t group = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            const bool padded = last && j >= 4 - padding;
            const int sextet = padded ? 0 : sextetOf(text[i + j]);
            if (sextet < 0)
                return std::nullopt;
            group = (group << 6) | static_cast<uint32_t>(sextet);
        }
        // Only the last group is shortened: one '=' leaves two bytes, and two leave one.
        const std::size_t count = last ? 3 - padding : 3;
        for (std::size_t j = 0; j < count; ++j)
            out += static_cast<char>((group >> (16 - 8 * j)) & 0xff);
    }
    return out;
}

} // namespace registry
