#include "platform/qv12app/control_server.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/qv12app/control_channel.h"

namespace qv {
namespace {

// What failed, on what, and the system's reason (errno as the failed call left it).
std::string failure(const char* what, const std::string& path = {})
{
    const int error = errno;
    return what + (path.empty() ? "" : " " + path) + ": " + std::strerror(error);
}

// Descriptors closed when the server cannot start.
struct Closer {
    int fds[3] = {-1, -1, -1};
    ~Closer()
    {
        for (int fd : fds) {
            if (fd >= 0)
                close(fd);
        }
    }
};

} // namespace

std::unique_ptr<ControlServer> ControlServer::start(const std::string& socketPath, Handler handler,
                                                    std::string& problem)
{
    const auto address = controlSocketAddress(socketPath);
    if (!address) {
        problem = socketPath + ": path too long for a socket";
        return nullptr;
    }
    Closer fds;
    int& listenFd = fds.fds[0];
    listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listenFd < 0) {
        problem = failure("cannot make a socket");
        return nullptr;
    }
    // A file of this name can only be left by an ended process that had our id.
    unlink(socketPath.c_str());
    if (bind(listenFd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
        problem = failure("cannot bind", socketPath);
        return nullptr;
    }
    if (chmod(socketPath.c_str(), 0600) != 0 || listen(listenFd, 4) != 0) {
        problem = failure("cannot listen at", socketPath);
        unlink(socketPath.c_str());
        return nullptr;
    }
    int wake[2];
    if (pipe2(wake, O_CLOEXEC) != 0) {
        problem = failure("cannot make a pipe");
        unlink(socketPath.c_str());
        return nullptr;
    }
    std::unique_ptr<ControlServer> server(
        new ControlServer(socketPath, std::move(handler), listenFd, wake[0], wake[1]));
    listenFd = -1;
    return server;
}

ControlServer::ControlServer(std::string socketPath, Handler handler, int listenFd, int wakeRead, int wakeWrite)
    : socketPath_(std::move(socketPath)), handler_(std::move(handler)), listenFd_(listenFd), wakeRead_(wakeRead),
      wakeWrite_(wakeWrite), thread_([this] { serve(); })
{
}

ControlServer::~ControlServer()
{
    const char stop = 1;
    while (write(wakeWrite_, &stop, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
    unlink(socketPath_.c_str());
    close(listenFd_);
    close(wakeRead_);
    close(wakeWrite_);
}

void ControlServer::serve()
{
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents != 0)
            return;
        const int client = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) {
            answer(client);
            close(client);
        }
    }
}

void ControlServer::answer(int client)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != getuid()) {
        sendText(client, controlAnswer(false, "only the user running the program may control it"));
        return;
    }
    const auto received = receiveText(client, kMaxCommandBytes, true);
    if (!received) {
        sendText(client, controlAnswer(false, "the command did not arrive whole"));
        return;
    }
    std::string_view command(*received);
    command = command.substr(0, command.find('\n'));
    if (command.size() > kMaxCommandBytes) {
        sendText(client, controlAnswer(false, "command longer than " + std::to_string(kMaxCommandBytes) + " bytes"));
        return;
    }
    std::string reply;
    try {
        reply = handler_(command);
    } catch (const std::exception& e) {
        reply = controlAnswer(false, std::string("the command failed: ") + e.what());
    }
    sendText(client, reply);
}

} // namespace qv
