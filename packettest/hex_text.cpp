/*
 * Converts between hex text and bytes through one digit table and one digit decoder, which
 * IsHexDigit, HexToInt and ParseHexBytes all use. The formatters always write upper case and end
 * with a NUL.
 */
#include "packettest/hex_text.h"

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

void FormatHexByte(uint8_t value, char* out)
{
    out[0] = kDigits[value >> 4];
    out[1] = kDigits[value & 0x0F];
    out[2] = '\0';
}

bool IsHexDigit(char c)
{
    return digitValue(c) >= 0;
}

int HexToInt(const char* text)
{
    uint32_t value = 0;
    for (; *text; ++text) {
        const int digit = digitValue(*text);
        if (digit < 0)
            return -1;
        value = (value << 4) | static_cast<uint32_t>(digit);
    }
    // The cast makes eight-digit values from 80000000 up negative, so "FFFFFFFF" returns -1, just
    // as a non-hex character does.
    return static_cast<int>(value);
}

int ParseHexBytes(const char* text, uint8_t* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = 0;
    int filled = 0;
    int pending = -1; // the first digit of a byte not yet complete
    // The fill check runs before each character is read, so with n = 1 "ABC" yields AB and C is
    // never read. A NUL flushes a lone pending digit, so "A" gives 0A.
    for (; filled < n; ++text) {
        const char c = *text;
        const int digit = digitValue(c);
        if (digit >= 0) {
            if (pending < 0) {
                pending = digit;
            } else {
                out[filled++] = static_cast<uint8_t>(pending << 4 | digit);
                pending = -1;
            }
        } else if (c == ' ' || c == '\t' || c == '\0') {
            if (pending >= 0)
                out[filled++] = static_cast<uint8_t>(pending);
            pending = -1;
            if (c == '\0')
                break;
        } else {
            break;
        }
    }
    return 1;
}

int FormatHexBytes(const uint8_t* bytes, char* out, int n, bool spaced)
{
    char* next = out;
    // Spaced, the bytes {0x0A, 0xFF} give "0A FF".
    for (int i = 0; i < n; ++i) {
        if (spaced && i > 0)
            *next++ = ' ';
        FormatHexByte(bytes[i], next);
        next += 2;
    }
    *next = '\0';
    return 1;
}
