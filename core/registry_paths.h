#pragma once

// Where the program's settings live in the registry, and the text forms of the
// numbers it writes there. Value paths are full paths from the root key; the
// value name follows the last backslash.
//
// Texts that come from outside the program (profile names typed by the user,
// instance numbers reported by the adapter library) are placed into a path as a
// single key name: a backslash cannot open a further key, and "." or ".." cannot
// name one above it.

#include "platform/qv12app/wl_layouts.h"
#include "platform/registry/driver_key_path.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace regpath {

inline constexpr std::string_view kRootName = "HKEY_LOCAL_MACHINE";
inline constexpr std::string_view kOwnKeyRelative = "Software\\Morvane Corporation\\Tessel USB Utility\\1.00";

// "HKEY_LOCAL_MACHINE\" + relative path.
std::string absolute(std::string_view relativePath);

std::string ownValue(std::string_view valueName);
std::string profileValue(std::string_view profileName, std::string_view valueName);
std::string profileKeyRelative(std::string_view profileName);
std::string securityValue(std::string_view valueName);
std::string macValue(std::string_view valueName);

// The instance number of a driver key: the first four characters of a text field.
std::string instanceNumber(const char* field, std::size_t fieldSize);

// The adapter driver's class instance key, below HKEY_LOCAL_MACHINE: the one
// the simulated driver writes to.
using registry::driverKeyRelative;
std::string driverValue(bool windows9x, std::string_view instance, std::string_view valueName);
// The subkey whose default value is the Windows 9x NDI copy of a driver value.
std::string ndiCopySubkey(std::string_view instance, std::string_view valueName);

// Where the driver installation registered the adapter's hardware identifier:
// by the first four characters of the adapter's name on Windows 9x, of its
// instance elsewhere.
std::string matchingDeviceIdPath(bool windows9x, const AdapterEntry& adapter);

// A number with one leading blank in place of a plus sign (" 3", "-3").
std::string signedNumberText(int32_t number);
// "ProfileLink 1", "ProfileLink 2", ...
std::string profileLinkName(int32_t number);

} // namespace regpath
