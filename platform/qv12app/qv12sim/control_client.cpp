/*
 * Finds the control sockets in the folder that qv::controlFolder names, removes those whose
 * program has ended, and exchanges one command and one answer with a chosen program. findPrograms
 * turns socket file names into pids through qv::controlSocketPid. ask connects over a Unix stream
 * socket, sends the command as one line, closes its writing side, then reads the whole answer,
 * whose first line must be "ok" or "error".
 */
#include "platform/qv12app/qv12sim/control_client.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/qv12app/control_channel.h"

namespace qv12sim {
namespace {

struct Socket {
    // The descriptor is opened at construction and closed on destruction; below 0 means socket
    // failed. SOCK_CLOEXEC keeps it out of child processes.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ~Socket()
    {
        if (fd >= 0)
            close(fd);
    }
};

enum class Reach { Connected, Ended, Failed };

Reach connectTo(const Socket& connection, const std::string& path)
{
    const auto address = qv::controlSocketAddress(path);
    if (connection.fd < 0 || !address)
        return Reach::Failed;
    if (connect(connection.fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0)
        return Reach::Connected;
    // ECONNREFUSED (a file with no listener) or ENOENT (no file) means the program ended; any
    // other error leaves the socket alone.
    return errno == ECONNREFUSED || errno == ENOENT ? Reach::Ended : Reach::Failed;
}

// A socket nobody listens at any more is left by a program that ended.
bool isLeftBehind(const std::string& path)
{
    struct stat info {};
    // lstat does not follow a symlink, and only a socket file owned by this user can count as left
    // behind.
    if (lstat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode) || info.st_uid != getuid())
        return false;
    Socket probe;
    return connectTo(probe, path) == Reach::Ended;
}

} // namespace

Programs findPrograms(std::optional<pid_t> pid)
{
    const qv::ControlFolder folder = qv::controlFolder();
    Programs programs{{}, folder.path, folder.problem};
    if (folder.problem)
        return programs;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path, error)) {
        const auto socketPid = qv::controlSocketPid(entry.path().filename().string());
        // Files that are not control sockets, and other pids when one is asked for, are skipped.
        if (!socketPid || (pid && *socketPid != *pid))
            continue;
        const std::string path = entry.path().string();
        if (isLeftBehind(path))
            unlink(path.c_str());
        else
            programs.running.push_back({*socketPid, path});
    }
    // The programs found before the listing failed are still returned.
    if (error)
        programs.problem = "cannot list " + folder.path + ": " + error.message();
    // Sorting by pid gives a stable order for asking and printing.
    std::sort(programs.running.begin(), programs.running.end(),
              [](const Program& a, const Program& b) { return a.pid < b.pid; });
    return programs;
}

Answer ask(const Program& program, const std::string& command)
{
    Socket connection;
    if (connectTo(connection, program.socketPath) != Reach::Connected)
        return {false, "cannot reach program " + std::to_string(program.pid) + ": " + std::strerror(errno)};
    // Closing the writing side tells the program the command is complete; errno is kept before
    // receiveText can change it.
    const bool sent = qv::sendText(connection.fd, command + "\n") && shutdown(connection.fd, SHUT_WR) == 0;
    const int sendError = errno;
    // A program that refuses a command may answer before it has read all of it.
    const auto answer = qv::receiveText(connection.fd, qv::kMaxAnswerBytes, false);
    // A failed send is reported only when nothing came back, since a program may answer a refused
    // command early.
    if (!sent && (!answer || answer->empty()))
        return {false, "cannot send to program " + std::to_string(program.pid) + ": " + std::strerror(sendError)};
    if (!answer)
        return {false, "program " + std::to_string(program.pid) + " did not answer"};
    const std::size_t lineEnd = answer->find('\n');
    const std::string status = answer->substr(0, lineEnd);
    // Example: "ok\nwlan0\n" gives ok with text "wlan0\n"; an answer without a newline, or with
    // another first line, is rejected.
    if (lineEnd == std::string::npos || (status != "ok" && status != "error") || answer->size() > qv::kMaxAnswerBytes)
        return {false, "program " + std::to_string(program.pid) + " gave an answer that is not one"};
    return {status == "ok", answer->substr(lineEnd + 1)};
}

} // namespace qv12sim
