#pragma once

// The world the library starts with when QV12APP_WORLD names none
// (resources/worlds/default_world.json, compiled in).

#include <string_view>

namespace qv {

std::string_view defaultWorldJson();

} // namespace qv
