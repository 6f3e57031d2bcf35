#pragma once

// Hexadecimal text of the test dialogs: MAC addresses typed by the user turned
// into bytes, and bytes shown as text.

#include <cstdint>

// Two upper-case hex digits and a NUL into out (room for 3).
void FormatHexByte(uint8_t value, char* out);

// True for 0-9, A-F and a-f.
bool IsHexDigit(char c);

// The hex value of a NUL-terminated text, -1 when any character is not a hex
// digit; an empty text gives 0. Digits past the eighth shift the older ones out.
int HexToInt(const char* text);

// Clears out[0..n-1], then reads bytes from text: blanks and tabs separate
// tokens, each two digits of a token give one byte and a lone last digit a byte
// of its own value ("ABC" gives AB 0C). Reading stops at the end of the text,
// at any other character (dropping a half-read byte) or when n bytes are filled.
// Returns 1.
int ParseHexBytes(const char* text, uint8_t* out, int n);

// n >= 1 bytes as upper-case hex pairs, single blanks between them when spaced,
// NUL-terminated (out needs room for 3n, or 2n + 1 unspaced). Returns 1.
int FormatHexBytes(const uint8_t* bytes, char* out, int n, bool spaced);
