#pragma once

// The driver class key that installing an adapter's driver leaves in the hive.

#include <string>

#include "platform/qv12app/world.h"

namespace qv {

// "HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Class\{4D36E972-...}\<instance>",
// or on the Windows 9x family "HKEY_LOCAL_MACHINE\System\CurrentControlSet\Services\Class\Net\"
// and the first four characters of the adapter's name.
std::string driverKeyPath(const WorldAdapter& adapter, const WorldSystem& system);

// Writes the adapter's MatchingDeviceId under its driver key in the hive
// (registry::Hive::defaultPath()); a failure is reported on stderr.
void installDriverKey(const WorldAdapter& adapter, const WorldSystem& system);

} // namespace qv
