#pragma once

// One 802.1X security profile of the security-profile file.

#include <cstdint>
#include <string>

struct SecProfile {
    std::string SSID;
    std::string ProfileName;
    std::string EAP;
    std::string LoginName;
    int16_t PermitPassword = 0; // -1 true, 0 false
    std::string PasswordStatus;
    std::string Password;

    bool operator==(const SecProfile&) const = default;
};
