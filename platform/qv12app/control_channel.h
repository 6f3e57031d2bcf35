#pragma once

// The control channel of a running copy of the library, shared by the library
// and qv12sim: the private folder that holds one socket per process, how those
// sockets are named, and what crosses them.
//
// One command per connection: a line of text, at most kMaxCommandBytes, then
// the answer: "ok" or "error" on its first line, the text to show after it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <sys/un.h>

namespace qv {

inline constexpr std::size_t kMaxCommandBytes = 4096;
inline constexpr std::size_t kMaxAnswerBytes = 1 << 20;
// How long either side waits for the other over one connection.
inline constexpr int kControlTimeoutMs = 5000;

struct ControlFolder {
    std::string path;
    std::optional<std::string> problem; // set when the folder cannot be used safely
};

// "qv12app" in the user's runtime folder, made 0700; one that is a symbolic
// link, belongs to another user or is open to others is refused.
ControlFolder controlFolder();

// "<folder>/<pid>.sock"
std::string controlSocketPath(const std::string& folder, pid_t pid);
// The process id a socket file name stands for ("4711.sock"), if it is one of ours.
std::optional<pid_t> controlSocketPid(const std::string& fileName);
// The address of a socket at path; nothing when the path is too long for one.
std::optional<sockaddr_un> controlSocketAddress(const std::string& path);

// An answer as it crosses the socket.
std::string controlAnswer(bool ok, std::string_view text);

// Reads from a connected socket until the end of the stream (or a newline, when
// untilNewline), taking at most maxBytes + 1 bytes so that a caller sees an
// oversized message. Nothing on a fault or after kControlTimeoutMs.
std::optional<std::string> receiveText(int fd, std::size_t maxBytes, bool untilNewline);
// Writes all of text within kControlTimeoutMs.
bool sendText(int fd, std::string_view text);

} // namespace qv
