#pragma once

// Texts cross the adapter interface one byte per character, as Latin-1. World
// files and the control channel speak UTF-8; these convert between the two.

#include <string>
#include <string_view>

namespace qv {

// Each character that Latin-1 holds becomes its byte; every other character,
// and every byte that is not part of well-formed UTF-8, becomes "?".
std::string singleByteFromUtf8(std::string_view utf8);

// The UTF-8 form of a single-byte (Latin-1) text.
std::string utf8FromSingleByte(std::string_view text);

// True when the single-byte text holds a control character (C0, DEL or C1).
bool holdsControlCharacter(std::string_view text);

} // namespace qv
