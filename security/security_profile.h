#pragma once

// The 802.1X security profiles of SCProfile.dat in the program folder: loading
// them into gSecProfiles, rewriting the file from it, and the name checks the
// profile dialogs and prompts make.

#include "security/sec_profile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ProgramContext;

namespace security {

// Replaces gSecProfiles (keeping its scratch element 0), empties
// gSecProfilesEdit and appends a copy of gCurSecProfile when that is the
// unnamed profile. 1 when the file held at least one record header, else 0. A
// file that gives no records is reported by name: one whose content is
// damaged is moved aside, any other (no regular file, not readable, beyond the
// limits) is left as it is and never overwritten.
int16_t loadProfiles(ProgramContext& program, const std::string& fileName);

// Rewrites the file atomically (mode 0600) from gSecProfiles elements 1 to n.
// Refuses, with a message, values that do not fit on a line and a file in the
// way that gives no records; false when nothing was written.
bool saveProfiles(ProgramContext& program, const std::string& fileName);

// True when a record 1 to n has that name, both trimmed, ignoring case.
bool profileNameExists(const std::vector<SecProfile>& records, std::string_view name);

// "(NULL)" in any case, after trimming: the name of the unnamed profile.
bool isUnnamedProfileName(std::string_view name);

// The text before its first NUL; empty when it holds none.
std::string cutAtNul(std::string_view text);

} // namespace security
