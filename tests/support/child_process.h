#pragma once

// Bounded waits for a forked child: a child that dies, or hangs, costs the
// test a few seconds at most, never the whole run.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

inline constexpr std::chrono::seconds kChildTimeout{10};

// What the child writes into fd, the read end of a pipe whose write end the
// parent has closed: up to most bytes, less when the child closes its end
// (by ending) or timeout passes first.
inline std::string readFromChild(int fd, size_t most, std::chrono::milliseconds timeout = kChildTimeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string text;
    char buffer[512];
    while (text.size() < most) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd readable{fd, POLLIN, 0};
        const int ready = poll(&readable, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        const ssize_t count = read(fd, buffer, std::min(sizeof buffer, most - text.size()));
        if (count <= 0)
            break;
        text.append(buffer, static_cast<size_t>(count));
    }
    return text;
}

// The child's wait status once it has ended; nullopt when it was still running
// after timeout, and then it is killed.
inline std::optional<int> waitForChild(pid_t child, std::chrono::milliseconds timeout = kChildTimeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child)
            return status;
        if (ended < 0 && errno != EINTR)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return std::nullopt;
}
