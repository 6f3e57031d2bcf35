/*
 * Implements the parts of the control socket that both sides share. It finds and creates the
 * private folder, maps process ids to socket file names and back, and builds answers. It also
 * provides blocking send and receive. receiveText and sendText compute one deadline up front and
 * poll again with the time that is left, so kControlTimeoutMs bounds the whole transfer rather
 * than each chunk.
 */
#include "platform/qv12app/control_channel.h"

#include "platform/runtime/private_folder.h"

#include <cerrno>
#include <chrono>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qv {
namespace {

constexpr std::string_view kSocketSuffix = ".sock";

// Waits until fd is ready for events or the deadline passes.
bool waitReady(int fd, short events, std::chrono::steady_clock::time_point deadline)
{
    // After EINTR, poll is retried with the remaining time worked out again, so an interrupted
    // wait does not stretch the deadline.
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // A deadline that has passed, or less than a whole millisecond left, counts as a timeout
        // without polling.
        if (left.count() <= 0)
            return false;
        pollfd entry{fd, events, 0};
        const int ready = poll(&entry, 1, static_cast<int>(left.count()));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

std::chrono::steady_clock::time_point controlDeadline()
{
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(kControlTimeoutMs);
}

} // namespace

ControlFolder controlFolder()
{
    const runtime::PrivateFolder base = runtime::userRuntimeFolder();
    // A problem with the runtime folder is passed on with its path before any subfolder is made.
    if (base.problem)
        return {base.path, base.problem};
    ControlFolder folder{base.path + "/qv12app", std::nullopt};
    folder.problem = runtime::makePrivateFolder(folder.path);
    return folder;
}

std::string controlSocketPath(const std::string& folder, pid_t pid)
{
    return folder + "/" + std::to_string(pid) + std::string(kSocketSuffix);
}

std::optional<pid_t> controlSocketPid(const std::string& fileName)
{
    // There must be digits before ".sock": "4711.sock" gives 4711, while ".sock", "12x.sock" and
    // "0.sock" give nothing, because from_chars must consume everything up to the suffix and the
    // id must be positive.
    if (fileName.size() <= kSocketSuffix.size() || !fileName.ends_with(kSocketSuffix))
        return std::nullopt;
    const char* end = fileName.data() + fileName.size() - kSocketSuffix.size();
    pid_t pid = 0;
    const auto [stop, error] = std::from_chars(fileName.data(), end, pid);
    if (error != std::errc() || stop != end || pid <= 0)
        return std::nullopt;
    return pid;
}

std::optional<sockaddr_un> controlSocketAddress(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must keep room for the terminating NUL, which the zeroed address supplies, so a
    // path exactly its size is refused.
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return std::nullopt;
    std::memcpy(address.sun_path, path.data(), path.size());
    return address;
}

std::string controlAnswer(bool ok, std::string_view text)
{
    std::string answer = ok ? "ok\n" : "error\n";
    answer += text;
    // Empty text yields only the status line; otherwise a missing trailing newline is added.
    if (!text.empty() && !text.ends_with('\n'))
        answer += '\n';
    return answer;
}

std::optional<std::string> receiveText(int fd, std::size_t maxBytes, bool untilNewline)
{
    const auto deadline = controlDeadline();
    std::string text;
    char buffer[4096];
    // Stops once more than maxBytes are held or, with untilNewline, once a newline has arrived;
    // bytes after that newline from the same recv are kept.
    while (text.size() <= maxBytes && !(untilNewline && text.find('\n') != std::string::npos)) {
        if (!waitReady(fd, POLLIN, deadline))
            return std::nullopt;
        // room never exceeds maxBytes + 1 minus what is held, so the result is at most maxBytes +
        // 1 bytes; e.g. maxBytes 4096 ends at 4097.
        const std::size_t room = std::min(sizeof buffer, maxBytes + 1 - text.size());
        const ssize_t got = recv(fd, buffer, room, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        // A peer that closed ends reading with whatever has arrived, which may be empty.
        if (got == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

bool sendText(int fd, std::string_view text)
{
    const auto deadline = controlDeadline();
    while (!text.empty()) {
        if (!waitReady(fd, POLLOUT, deadline))
            return false;
        // MSG_NOSIGNAL turns a closed peer into an error return rather than SIGPIPE; a partial
        // send continues from where it stopped.
        const ssize_t sent = send(fd, text.data(), text.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

} // namespace qv
