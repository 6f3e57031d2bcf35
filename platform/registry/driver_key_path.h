#pragma once

// Where an adapter's driver keeps its settings: the class instance key that the
// driver installation makes for it. The simulated driver writes there and the
// program reads there, so both build the path here.

#include <string>
#include <string_view>

namespace registry {

// One key name made from outside text (an adapter's name or instance, a profile
// name typed by the user): "%" and "\" are written as %25 and %5C, and the names
// "." and ".." as %2E and %2E%2E, so the text can neither open a further key nor
// name one above. Empty text stays empty, which no path accepts.
std::string escapedKeyName(std::string_view text);

// The driver's class instance key below HKEY_LOCAL_MACHINE: the network class
// key of the NT family followed by the instance, or on the Windows 9x family
// "System\CurrentControlSet\Services\Class\Net\" and the instance.
std::string driverKeyRelative(bool windows9x, std::string_view instance);
// The same key as a full path from "HKEY_LOCAL_MACHINE".
std::string driverKeyPath(bool windows9x, std::string_view instance);

} // namespace registry
