/*
 * Converts between UTF-8 and Latin-1 one code point at a time. decodeAt checks each UTF-8
 * sequence, and singleByteFromUtf8 keeps code points up to 0xFF, turning every other one and each
 * malformed byte into '?'. The reverse direction widens bytes 0x80 to 0xFF into two-byte
 * sequences.
 */
#include "platform/qv12app/single_byte_text.h"

#include <algorithm>
#include <cstdint>

namespace qv {
namespace {

constexpr char kUnrepresentable = '?';

bool isContinuation(unsigned char byte)
{
    // Continuation bytes have the form 10xxxxxx.
    return (byte & 0xC0) == 0x80;
}

// The code point that starts utf8[at] and how many bytes it takes; a length of
// 0 when the bytes there are not well-formed UTF-8 (then one byte is skipped).
struct Decoded {
    uint32_t codePoint = 0;
    std::size_t length = 0;
};

Decoded decodeAt(std::string_view utf8, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(utf8[at]);
    if (lead < 0x80)
        return {lead, 1};
    std::size_t length = 0;
    uint32_t codePoint = 0;
    uint32_t smallest = 0;
    // The lead byte sets the length and its payload bits; smallest refuses overlong forms, for
    // example C0 80, which decodes to 0, below 0x80.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, codePoint = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, codePoint = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, codePoint = lead & 0x07, smallest = 0x10000;
    } else {
        return {};
    }
    // A sequence cut off by the end of the text counts as malformed.
    if (at + length > utf8.size())
        return {};
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(utf8[at + i]);
        if (!isContinuation(byte))
            return {};
        codePoint = codePoint << 6 | (byte & 0x3F);
    }
    // Surrogates and values past 0x10FFFF are not code points UTF-8 may carry.
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (codePoint < smallest || codePoint > 0x10FFFF || surrogate)
        return {};
    return {codePoint, length};
}

} // namespace

std::string singleByteFromUtf8(std::string_view utf8)
{
    std::string text;
    text.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const Decoded decoded = decodeAt(utf8, at);
        if (decoded.length == 0) {
            text += kUnrepresentable;
            // Only the bad byte is skipped, so a stray continuation byte after it becomes its own
            // '?'.
            ++at;
            continue;
        }
        // Example: C3 A9 gives 0xE9 in two bytes; E2 82 AC gives 0x20AC, which becomes '?'.
        text += decoded.codePoint <= 0xFF ? static_cast<char>(decoded.codePoint) : kUnrepresentable;
        at += decoded.length;
    }
    return text;
}

std::string utf8FromSingleByte(std::string_view text)
{
    std::string utf8;
    utf8.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8 += c;
        } else {
            // Example: 0xE9 gives 0xC3 (0xC0 | 3), then 0xA9 (0x80 | 0x29).
            utf8 += static_cast<char>(0xC0 | byte >> 6);
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return utf8;
}

bool holdsControlCharacter(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // C0 is below 0x20, DEL is 0x7F and C1 is 0x80 to 0x9F; 0xA0 and above are printable
        // Latin-1.
        return byte < 0x20 || (byte >= 0x7F && byte <= 0x9F);
    });
}

} // namespace qv
