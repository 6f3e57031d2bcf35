#pragma once

// The text of the security-profile file: records of nine lines
// ("[SecurityProfile]", seven "Key = value" lines, an empty line), single-byte
// text with CR LF line ends, passwords scrambled. Reading and writing are pure
// here; security_profile.cpp does the file work.
//
// Reader and writer keep one rule, so that whatever is written reads back
// unchanged: a line ends at CR LF, a lone LF or a lone CR; a value is taken
// without its outer blanks; a value holds no line end and no byte that is no
// text; and the file stays within the limits below.

#include "security/sec_profile.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace security {

inline constexpr std::size_t kMaxProfileRecords = 32767;
inline constexpr std::size_t kMaxProfileFileBytes = 16 * 1024 * 1024;

// Why a file gives no records: a phrase that follows the file's name.
struct ProfileFileProblem {
    std::string reason;
    // The content holds bytes that are no text. Any other problem (the file
    // cannot be read, or is beyond the limits) leaves the file as it is.
    bool damaged = false;
};

struct ParsedProfiles {
    // Element 0 collects the key lines before the first header; elements 1 to n
    // are the records in file order. Only element 0 when there is a problem.
    std::vector<SecProfile> records;
    std::optional<ProfileFileProblem> problem;
};

// scratch is the element 0 the caller keeps.
ParsedProfiles parseProfileFile(std::string_view text, const SecProfile& scratch);

// The file text of records 1 to n, with each value written without its outer
// blanks and skipping the records whose name so written is exactly "(NULL)" or
// empty; nullopt with
// problem set when a value does not fit on its line or the file would pass
// the limits.
std::optional<std::string> formatProfileFile(const std::vector<SecProfile>& records, std::string& problem);

// True when the value can stand on a line of the file: it holds no CR, LF or
// other byte that is no text (control characters other than the tab).
bool fitsOnProfileLine(std::string_view value);

} // namespace security
