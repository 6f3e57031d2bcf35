#pragma once

// The driver class keys that installing the adapters' drivers leaves in the hive.

#include <optional>

#include "platform/qv12app/world.h"
#include "platform/registry/hive.h"

namespace qv {

class DriverKeys {
public:
    // Writes the adapter's MatchingDeviceId under its driver key in the hive
    // (registry::Hive::defaultPath()), the key the program reads: by the
    // adapter's instance, or on the Windows 9x family by the first four
    // characters of its name. A failure is reported on stderr. The hive
    // is opened at the first write and read again only when its file changed.
    void install(const WorldAdapter& adapter, const WorldSystem& system);

private:
    std::optional<registry::Hive> hive_;
};

} // namespace qv
