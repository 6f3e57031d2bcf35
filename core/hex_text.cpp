/*
 * Converts between bytes and hexadecimal text: digit values, byte pairs, MAC addresses and
 * character codes, with every output digit taken from one upper-case table.
 */
#include "core/hex_text.h"

#include <cctype>

namespace {
constexpr char kDigits[] = "0123456789ABCDEF";
} // namespace

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper >= 'A' && upper <= 'F')
        return upper - 'A' + 10;
    return -1;
}

std::string byteToHex(uint8_t value)
{
    // The high nibble picks the first digit: 0xA7 gives "A7".
    return {kDigits[value >> 4], kDigits[value & 0xF]};
}

std::string macText(const uint8_t (&mac)[6], char separator)
{
    std::string text;
    for (uint8_t byte : mac) {
        // The separator goes before every byte but the first, so six bytes get five separators.
        if (!text.empty())
            text += separator;
        text += byteToHex(byte);
    }
    return text;
}

std::string strToHex(std::string_view text, int32_t n)
{
    std::string hex;
    const std::size_t count = n <= 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(n), text.size());
    for (std::size_t i = 0; i < count; ++i) {
        const auto code = static_cast<uint8_t>(text[i]);
        // Codes up to 15 get a single digit, so a tab gives "9" and the output cannot always be
        // split back into pairs.
        if (code > 15)
            hex += kDigits[code >> 4];
        hex += kDigits[code & 0xF];
    }
    return hex;
}

uint8_t hexPairToByte(std::string_view text, int16_t position)
{
    // Both text[position - 1] and text[position] must exist: "1A" at position 1 gives 26; a result
    // of 0 does not tell "00" from bad input.
    if (position < 1 || static_cast<std::size_t>(position) + 1 > text.size())
        return 0;
    const int high = hexDigitValue(text[position - 1]);
    const int low = hexDigitValue(text[position]);
    if (high < 0 || low < 0)
        return 0;
    return static_cast<uint8_t>(high * 16 + low);
}

std::string normalizeMac(std::string_view text, uint8_t& macValid)
{
    std::string digits;
    for (char c : text) {
        if (hexDigitValue(c) >= 0)
            digits += c;
    }
    macValid = digits.size() == 12 ? 1 : 0;
    return macValid ? digits : std::string();
}
