#pragma once

// Reads a world from its JSON form (comments allowed). A world that cannot be
// read comes back empty, with a message that names the source and the fault.

#include <optional>
#include <string>
#include <string_view>

#include "platform/qv12app/world.h"

namespace qv {

struct WorldLoad {
    World world;
    std::optional<std::string> problem;
};

WorldLoad parseWorld(std::string_view jsonText, std::string_view sourceName);
WorldLoad readWorldFile(const std::string& path);

} // namespace qv
