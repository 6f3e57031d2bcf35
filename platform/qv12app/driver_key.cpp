#include "platform/qv12app/driver_key.h"

#include <cstdio>

#include "platform/registry/hive.h"

namespace qv {

std::string driverKeyPath(const WorldAdapter& adapter, const WorldSystem& system)
{
    if (system.windows9x)
        return "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\Class\\Net\\" + adapter.name.substr(0, 4);
    return "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002bE10318}\\"
           + adapter.instance;
}

void installDriverKey(const WorldAdapter& adapter, const WorldSystem& system)
{
    registry::Hive hive(registry::Hive::defaultPath());
    const std::string keyPath = driverKeyPath(adapter, system);
    const bool written = hive.setValue(keyPath, "MatchingDeviceId", registry::Value::text(adapter.matchingDeviceId));
    if (const auto problem = hive.takeProblem())
        std::fprintf(stderr, "qv12app: %s\n", problem->c_str());
    if (!written)
        std::fprintf(stderr, "qv12app: cannot write MatchingDeviceId of adapter \"%s\" under %s in %s\n",
                     adapter.name.c_str(), keyPath.c_str(), hive.path().c_str());
}

} // namespace qv
