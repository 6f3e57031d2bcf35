/*
 * Builds the registry path of a network adapter's driver key from a fixed class key, chosen by
 * platform family, followed by the escaped instance name.
 */
#include "platform/registry/driver_key_path.h"

namespace registry {

namespace {

constexpr std::string_view kNtClassKey
    = "SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002bE10318}";
constexpr std::string_view k9xClassKey = "System\\CurrentControlSet\\Services\\Class\\Net";

} // namespace

std::string escapedKeyName(std::string_view text)
{
    // Only whole-name dots are escaped, so "a.b" stays as it is.
    if (text == ".")
        return "%2E";
    if (text == "..")
        return "%2E%2E";
    std::string name;
    name.reserve(text.size());
    // Escaping '%' itself keeps distinct texts distinct: a literal "%5C" becomes "%255C", never
    // the same as an escaped backslash.
    for (char c : text) {
        if (c == '%')
            name += "%25";
        else if (c == '\\')
            name += "%5C";
        else
            name += c;
    }
    return name;
}

std::string driverKeyRelative(bool windows9x, std::string_view instance)
{
    std::string path(windows9x ? k9xClassKey : kNtClassKey);
    path += '\\';
    path += escapedKeyName(instance);
    return path;
}

std::string driverKeyPath(bool windows9x, std::string_view instance)
{
    return "HKEY_LOCAL_MACHINE\\" + driverKeyRelative(windows9x, instance);
}

} // namespace registry
