#pragma once

// The program's string table (ids 1001 to 1112), compiled in from
// resources/strings.txt.

#include <QString>

namespace forms {

inline constexpr int kFirstStringId = 1001;
inline constexpr int kLastStringId = 1112;

// The text of the id, exactly as stored (trailing blanks kept); empty for an id
// outside the table.
QString loadString(int id);

} // namespace forms
