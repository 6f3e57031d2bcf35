#pragma once

// Hexadecimal text for MAC addresses and keys.

#include <cstdint>
#include <string>
#include <string_view>

// The value of a hexadecimal digit (either case), or -1 for any other character.
int hexDigitValue(char c);

// Two upper-case digits: 0 gives "00", 255 "FF".
std::string byteToHex(uint8_t value);

// A MAC address as six two-digit upper-case groups joined by the separator,
// byte 0 first.
std::string macText(const uint8_t (&mac)[6], char separator = ':');

// The upper-case, unpadded hexadecimal codes of the first n characters, joined:
// "abc" with n = 3 gives "616263". n is limited to the text's length.
std::string strToHex(std::string_view text, int32_t n);

// The byte written by the two hexadecimal digits (either case) at the 1-based
// position; 0 when the two characters are not there or are not both digits.
uint8_t hexPairToByte(std::string_view text, int16_t position);

// The hexadecimal digits of the text (other characters dropped, case kept) when
// there are exactly 12 of them, with macValid set to 1; otherwise empty text,
// with macValid set to 0.
std::string normalizeMac(std::string_view text, uint8_t& macValid);
