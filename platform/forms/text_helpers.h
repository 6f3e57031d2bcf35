#pragma once

// Text and number rules of the original runtime that the program's records and
// registry values rely on. Texts are single-byte (Latin-1) strings.

#include <cstdint>
#include <string>
#include <string_view>

namespace forms {

// Cut to length, or pad with blanks to length.
std::string fixedText(std::string_view text, std::size_t length);

// Drops leading and trailing blanks (only ' ', not tabs or NULs).
std::string trimBlanks(std::string_view text);

// Nearest integer, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4);
// saturates at the int32 range, NaN gives 0.
int32_t roundHalfEven(double value);

// The leading decimal number of a text: leading blanks skipped, an optional sign,
// digits; empty or non-numeric text gives 0; saturates at the int32 range.
int32_t leadingNumber(std::string_view text);
// The same, saturating at the int64 range instead.
int64_t leadingNumber64(std::string_view text);

// Upper-cases ASCII letters only.
std::string toUpperAscii(std::string_view text);

} // namespace forms
