// The WEP and security settings of the current operating mode: the station half
// of gCurConfig (stored under the profile with these value names) or the
// access-point half (stored under the program's security key with "AP_" names).

#pragma once

#include "core/program_state.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct SecurityFields {
    int32_t& KeyGenerate;
    FixedText<32>& PassPhrase;
    int32_t& KeyMaxLength;
    int32_t& KeyInUse;
    int32_t& KeyLength;
    int32_t& KeyType;
    std::array<FixedText<27>*, 4> keys;
    int32_t& Ieee8021x;
    FixedText<260>& SecurityProfileName;
    int32_t& DataEncryption;
    bool accessPoint;
    std::string prefix; // of the value names: "" or "AP_"

    // Where the named value is stored: under the profile in station mode, under
    // the security key in access-point mode.
    std::string valuePath(std::string_view profile, std::string_view name) const;
};

// The half of gCurConfig that gStateFlags(kFlagOperatingMode) selects.
SecurityFields currentSecurityFields(ProgramState& state);
