/*
 * Builds registry value paths by joining parts with one backslash under the root name, and the
 * text forms of numbers used in value names. Outside texts become a single key name through
 * registry::escapedKeyName. Key paths are joined relative and made absolute last; ndiCopySubkey
 * stays relative.
 */
#include "core/registry_paths.h"

#include <cstring>

#include "platform/registry/driver_key_path.h"

namespace regpath {

namespace {
// Nothing is trimmed, so a part that already ends in a backslash gives a doubled separator.
std::string join(std::string_view a, std::string_view b)
{
    std::string path(a);
    path += '\\';
    path += b;
    return path;
}
} // namespace

std::string absolute(std::string_view relativePath)
{
    return join(kRootName, relativePath);
}

std::string ownValue(std::string_view valueName)
{
    return join(absolute(kOwnKeyRelative), valueName);
}

std::string profileKeyRelative(std::string_view profileName)
{
    // For profile "Home" this gives kOwnKeyRelative + "\Profile\" + the escaped form of "Home".
    return join(join(kOwnKeyRelative, "Profile"), registry::escapedKeyName(profileName));
}

std::string profileValue(std::string_view profileName, std::string_view valueName)
{
    return join(absolute(profileKeyRelative(profileName)), valueName);
}

std::string securityValue(std::string_view valueName)
{
    return join(join(absolute(kOwnKeyRelative), "Security"), valueName);
}

std::string macValue(std::string_view valueName)
{
    return join(join(absolute(kOwnKeyRelative), "Mac"), valueName);
}

std::string instanceNumber(const char* field, std::size_t fieldSize)
{
    // strnlen stops at fieldSize, so a field without a NUL is read no further than its size:
    // "0012xyz" gives "0012", "7" gives "7".
    const std::size_t length = strnlen(field, fieldSize);
    return std::string(field, length < 4 ? length : 4);
}

std::string driverValue(bool windows9x, std::string_view instance, std::string_view valueName)
{
    return join(absolute(driverKeyRelative(windows9x, instance)), valueName);
}

std::string ndiCopySubkey(std::string_view instance, std::string_view valueName)
{
    // A relative path, always under the Windows 9x driver key.
    return join(join(driverKeyRelative(true, instance), "NDI\\params"), registry::escapedKeyName(valueName));
}

std::string matchingDeviceIdPath(bool windows9x, const AdapterEntry& adapter)
{
    const std::string instance = windows9x ? instanceNumber(adapter.Name, sizeof adapter.Name)
                                           : instanceNumber(adapter.Instance, sizeof adapter.Instance);
    return driverValue(windows9x, instance, "MatchingDeviceId");
}

std::string signedNumberText(int32_t number)
{
    // 3 gives " 3", 0 gives " 0", -3 gives "-3".
    return number < 0 ? std::to_string(number) : " " + std::to_string(number);
}

std::string profileLinkName(int32_t number)
{
    return "ProfileLink" + signedNumberText(number);
}

} // namespace regpath
