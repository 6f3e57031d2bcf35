#pragma once

// The client side of the control channel: finds the running copies of the
// adapter library of this user and sends each a command.

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace qv12sim {

struct Answer {
    bool ok = false;
    std::string text; // what the program said, or why it could not be asked
};

struct Program {
    pid_t pid;
    std::string socketPath;
};

struct Programs {
    std::vector<Program> running;
    std::string folder;
    std::optional<std::string> problem;
};

// The programs serving a control socket (only pid's, when given). Sockets left
// by programs that ended are removed on the way.
Programs findPrograms(std::optional<pid_t> pid);

Answer ask(const Program& program, const std::string& command);

} // namespace qv12sim
