// qv12sim: steers the simulated adapters of a running program from a terminal.

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/qv12app/qv12sim/control_client.h"

namespace {

// Exit status for a bad command line; 1 means a program could not be found or asked or answered
// "error", 0 that all answered "ok".
constexpr int kUsageError = 2;

constexpr const char* kUsage =
    "usage: qv12sim [--pid PID] COMMAND\n"
    "  list               the simulated adapters, plugged in or not\n"
    "  plug NAME          plugs the adapter NAME in\n"
    "  unplug NAME        unplugs the adapter NAME\n"
    "  reload [WORLD]     loads the world file WORLD, or again the one in use\n"
    "Without --pid, every running program of yours that uses the simulated\n"
    "adapters receives the command.\n";

int usage(const std::string& problem)
{
    // The problem comes first, then the usage text.
    std::fprintf(stderr, "qv12sim: %s\n%s", problem.c_str(), kUsage);
    return kUsageError;
}

std::optional<pid_t> parsePid(std::string_view text)
{
    pid_t pid = 0;
    // Example: "12x" stops at 'x', so end falls short and nothing is returned; zero and negative
    // numbers are refused too.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pid);
    if (error != std::errc() || end != text.data() + text.size() || pid <= 0)
        return std::nullopt;
    return pid;
}

// The command line to send, or a usage problem.
struct Command {
    // The text sent to each program, without its newline.
    std::string line;
    // Non-empty means the words are a usage error and line is unused.
    std::string problem;
};

// Each verb needs its exact count of words; a known verb with the wrong count gets its own
// message.
Command commandOf(const std::vector<std::string_view>& words)
{
    if (words.empty())
        return {"", "no command given"};
    const std::string verb(words[0]);
    if (verb == "list" && words.size() == 1)
        return {verb, ""};
    if ((verb == "plug" || verb == "unplug") && words.size() == 2) {
        // The command travels as one newline-ended line, so a name holding a newline would split
        // it.
        if (words[1].empty() || words[1].find('\n') != std::string_view::npos)
            return {"", "an adapter name is one line of text"};
        return {verb + " " + std::string(words[1]), ""};
    }
    if (verb == "reload" && words.size() <= 2) {
        if (words.size() == 1)
            return {verb, ""};
        std::error_code error;
        // A relative path is made absolute against this tool's working directory before it is
        // sent.
        const std::string path = std::filesystem::absolute(std::string(words[1]), error).string();
        // An empty argument is refused even when absolute gives no error.
        if (error || words[1].empty() || path.find('\n') != std::string::npos)
            return {"", "cannot use \"" + std::string(words[1]) + "\" as a world file path"};
        return {verb + " " + path, ""};
    }
    if (verb == "list" || verb == "plug" || verb == "unplug" || verb == "reload")
        return {"", "wrong number of arguments for " + verb};
    return {"", "unknown command \"" + verb + "\""};
}

} // namespace

int main(int argc, char** argv)
{
    // The program's own name is left out.
    std::vector<std::string_view> words(argv + 1, argv + argc);
    // --help and -h count only as the first word.
    if (!words.empty() && (words[0] == "--help" || words[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    std::optional<pid_t> pid;
    // --pid must come before the command; both words are removed before commandOf sees the rest.
    if (!words.empty() && words[0] == "--pid") {
        if (words.size() < 2 || !(pid = parsePid(words[1])))
            return usage("--pid needs a process id");
        words.erase(words.begin(), words.begin() + 2);
    }
    const Command command = commandOf(words);
    if (!command.problem.empty())
        return usage(command.problem);

    // The folder is read only after the command is valid, so a usage error never removes sockets.
    const qv12sim::Programs programs = qv12sim::findPrograms(pid);
    if (programs.problem) {
        std::fprintf(stderr, "qv12sim: %s\n", programs.problem->c_str());
        return 1;
    }
    if (programs.running.empty()) {
        std::fprintf(stderr, "qv12sim: no running program%s uses the simulated adapters (looked in %s)\n",
                     pid ? (" " + std::to_string(*pid)).c_str() : "", programs.folder.c_str());
        return 1;
    }
    bool allOk = true;
    for (const qv12sim::Program& program : programs.running) {
        const qv12sim::Answer answer = qv12sim::ask(program, command.line);
        // A header appears only with several programs, so a single program's answer prints
        // unchanged.
        if (programs.running.size() > 1)
            std::printf("program %d:\n", static_cast<int>(program.pid));
        if (answer.ok) {
            std::fputs(answer.text.c_str(), stdout);
        } else {
            // stdout is flushed first so the error lands after the output already written on a
            // shared terminal.
            std::fflush(stdout);
            // A newline is added only when the text lacks one.
            std::fprintf(stderr, "qv12sim: %s%s", answer.text.c_str(), answer.text.ends_with('\n') ? "" : "\n");
        }
        // Every program is asked even after a failure; one failure makes the exit status 1.
        allOk = allOk && answer.ok;
    }
    return allOk ? 0 : 1;
}
