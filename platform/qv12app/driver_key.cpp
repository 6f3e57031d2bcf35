/*
 * Writes each world adapter's MatchingDeviceId into the registry hive under the driver key that
 * registry::driverKeyPath builds for it. One open hive is kept between calls, and problems are
 * reported on stderr rather than returned.
 */
#include "platform/qv12app/driver_key.h"

#include <cstdio>

#include "platform/qv12app/single_byte_text.h"
#include "platform/registry/driver_key_path.h"

namespace qv {
namespace {

std::string driverKeyPath(const WorldAdapter& adapter, const WorldSystem& system)
{
    // On Windows 9x the first four characters of the name are used, or fewer if it is shorter;
    // otherwise the instance.
    return registry::driverKeyPath(system.windows9x,
                                   system.windows9x ? adapter.name.substr(0, 4) : adapter.instance);
}

} // namespace

void DriverKeys::install(const WorldAdapter& adapter, const WorldSystem& system)
{
    const std::string path = registry::Hive::defaultPath();
    // The hive is opened again when the default path no longer matches the open one.
    if (!hive_ || hive_->path() != path)
        hive_.emplace(path);
    const std::string keyPath = driverKeyPath(adapter, system);
    const bool written = hive_->setValue(keyPath, "MatchingDeviceId", registry::Value::text(adapter.matchingDeviceId));
    // A problem the hive recorded is reported even when the write succeeded.
    if (const auto problem = hive_->takeProblem())
        std::fprintf(stderr, "qv12app: %s\n", problem->c_str());
    // The name is converted from the world's single-byte text to UTF-8 for stderr.
    if (!written)
        std::fprintf(stderr, "qv12app: cannot write MatchingDeviceId of adapter \"%s\" under %s in %s\n",
                     utf8FromSingleByte(adapter.name).c_str(), keyPath.c_str(), path.c_str());
}

} // namespace qv
