#pragma once

// The commands of the control channel, answered from the simulated machine:
//   list            the world adapters, plugged in or not, opened or not
//   plug NAME       inserts the world adapter NAME
//   unplug NAME     removes it (its handle closes)
//   reload [FILE]   loads the world again, from FILE (an absolute path) or from
//                   where it came from

#include <string>
#include <string_view>

namespace qv {

class Simulator;

// The whole answer, as controlAnswer makes it.
std::string answerControlCommand(Simulator& simulator, std::string_view command);

} // namespace qv
