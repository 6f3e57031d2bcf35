#pragma once

// The text of the security-profile file: records of nine lines
// ("[SecurityProfile]", seven "Key = value" lines, an empty line), single-byte
// text with CR LF line ends, passwords scrambled. Reading and writing are pure
// here; security_profile.cpp does the file work.

#include "security/sec_profile.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace security {

inline constexpr std::size_t kMaxProfileLines = 32767;
inline constexpr std::size_t kMaxProfileLineBytes = 1024;

struct ParsedProfiles {
    // Element 0 collects the key lines before the first header; elements 1 to n
    // are the records in file order.
    std::vector<SecProfile> records;
    bool headerSeen = false;
    // Set when the text is damaged (binary bytes, a huge line, too many lines,
    // a record without one of its seven keys); records are then meaningless.
    std::optional<std::string> damage;
};

// scratch is the element 0 the caller keeps.
ParsedProfiles parseProfileFile(std::string_view text, const SecProfile& scratch);

// The file text of records 1 to n, skipping those named exactly "(NULL)" or
// empty; nullopt with problem set when a written value holds CR, LF or NUL,
// which would forge lines of the file.
std::optional<std::string> formatProfileFile(const std::vector<SecProfile>& records, std::string& problem);

// True when text holds a carriage return, a line feed or a NUL.
bool holdsLineBreakOrNul(std::string_view text);

} // namespace security
