/*
 * Runs the control socket server. start binds a non-blocking listening socket, limits it to the
 * owner, and gives it together with a wake pipe to a ControlServer whose thread runs serve. serve
 * polls the pipe, the listener and each connection, and moves each connection from reading its
 * command to writing the handler's answer to draining what the client still sends. It closes
 * connections that pass their deadline. The destructor wakes and joins the thread before removing
 * the socket and closing descriptors.
 */
#include "platform/qv12app/control_server.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <vector>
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
    // errno is saved first because building the message may change it.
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
    // Until the server takes it over, Closer closes the listening socket on every early return.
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
    // chmod narrows the bound file to the owner before listen starts taking clients; a backlog of
    // 4 queues clients that are not accepted yet.
    if (chmod(socketPath.c_str(), 0600) != 0 || listen(listenFd, 4) != 0) {
        problem = failure("cannot listen at", socketPath);
        unlink(socketPath.c_str());
        return nullptr;
    }
    int wake[2];
    // serve polls the read end; the destructor writes to the other end to stop the thread.
    if (pipe2(wake, O_CLOEXEC) != 0) {
        problem = failure("cannot make a pipe");
        unlink(socketPath.c_str());
        return nullptr;
    }
    std::unique_ptr<ControlServer> server(
        new ControlServer(socketPath, std::move(handler), listenFd, wake[0], wake[1]));
    // Cleared after the server owns the socket, so Closer no longer closes it.
    listenFd = -1;
    return server;
}

// thread_ is declared last, so every other member is set before the thread starts running serve.
ControlServer::ControlServer(std::string socketPath, Handler handler, int listenFd, int wakeRead, int wakeWrite)
    : socketPath_(std::move(socketPath)), handler_(std::move(handler)), listenFd_(listenFd), wakeRead_(wakeRead),
      wakeWrite_(wakeWrite), thread_([this] { serve(); })
{
}

ControlServer::~ControlServer()
{
    const char stop = 1;
    // The write is retried after EINTR; one byte makes serve leave its loop and close its
    // connections before join returns.
    while (write(wakeWrite_, &stop, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
    unlink(socketPath_.c_str());
    close(listenFd_);
    close(wakeRead_);
    close(wakeWrite_);
}

namespace {

using SteadyClock = std::chrono::steady_clock;

// Clients served at once; further ones wait in the listen queue.
constexpr std::size_t kMaxConnections = 16;

// One client: its command is read, then the answer written; what it still sends
// after that is read and dropped, so that closing the connection cannot discard
// the answer before the client has read it.
struct Connection {
    // Stages only move forward, Reading, Answering, Draining; Closed can follow any stage on a
    // fault or at the deadline.
    enum class Stage { Reading, Answering, Draining, Closed };

    int fd = -1;
    // Set at accept to kControlTimeoutMs ahead; it covers the whole exchange, not each stage.
    SteadyClock::time_point deadline;
    Stage stage = Stage::Reading;
    std::string received;
    std::string answer;
    bool clientDone = false; // the client has shut its side

    // fd is stale afterwards; serve erases Closed connections in the same pass.
    void close()
    {
        ::close(fd);
        stage = Stage::Closed;
    }
};

bool wouldBlock()
{
    return errno == EAGAIN || errno == EWOULDBLOCK;
}

// Reads what has arrived into received (or drops it); false on a fault.
bool readAvailable(Connection& connection, bool keep)
{
    char buffer[4096];
    for (;;) {
        // While keeping, reading stops at kMaxCommandBytes + 1 bytes held, one more than a command
        // may have; while dropping, any amount is read and discarded.
        const std::size_t room = keep ? std::min(sizeof buffer, kMaxCommandBytes + 1 - connection.received.size())
                                      : sizeof buffer;
        // A full buffer is not a fault; commandComplete then sees the oversize.
        if (room == 0)
            return true;
        const ssize_t got = recv(connection.fd, buffer, room, 0);
        if (got > 0) {
            if (keep)
                connection.received.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        if (got == 0) {
            connection.clientDone = true;
            return true;
        }
        if (errno == EINTR)
            continue;
        // EAGAIN means everything available was read; any other error counts as a fault and closes
        // the connection.
        return wouldBlock();
    }
}

// A command is whole at its newline or the end of the stream; one longer than
// kMaxCommandBytes is answered as soon as that shows.
bool commandComplete(const Connection& connection)
{
    // e.g. 5000 bytes without a newline: reading stops at 4097, which exceeds 4096, and answerTo
    // replies with the length error.
    return connection.clientDone || connection.received.find('\n') != std::string::npos
        || connection.received.size() > kMaxCommandBytes;
}

// Writes what the socket takes of the answer; false on a fault.
bool writeAvailable(Connection& connection)
{
    while (!connection.answer.empty()) {
        // MSG_DONTWAIT keeps a slow reader from blocking the thread; what is not sent stays in
        // answer until the next POLLOUT.
        const ssize_t sent = send(connection.fd, connection.answer.data(), connection.answer.size(),
                                  MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0)
            return wouldBlock();
        connection.answer.erase(0, static_cast<std::size_t>(sent));
    }
    return true;
}

int millisecondsUntil(SteadyClock::time_point deadline, SteadyClock::time_point now)
{
    if (deadline <= now)
        return 0;
    // Rounded up so poll wakes at or after the deadline, not just before it, which would cost an
    // extra pass with a zero timeout.
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count());
}

} // namespace

std::string ControlServer::answerTo(std::string_view received)
{
    // The command is the text before the first newline; with no newline it is all of received,
    // which may exceed the limit.
    const std::string_view command = received.substr(0, received.find('\n'));
    if (command.size() > kMaxCommandBytes)
        return controlAnswer(false, "command longer than " + std::to_string(kMaxCommandBytes) + " bytes");
    // An exception from the handler becomes an error answer; escaping the thread function it would
    // end the process through std::terminate.
    try {
        return handler_(command);
    } catch (const std::exception& e) {
        return controlAnswer(false, std::string("the command failed: ") + e.what());
    }
}

void ControlServer::serve()
{
    std::vector<Connection> connections;
    // Runs the stages in order as far as the socket allows, so a command that is whole, with an
    // answer that fits the socket buffer, finishes in one call.
    const auto advance = [this](Connection& connection) {
        using Stage = Connection::Stage;
        if (connection.stage == Stage::Reading) {
            if (!readAvailable(connection, true))
                return connection.close();
            if (!commandComplete(connection))
                return;
            connection.answer = answerTo(connection.received);
            connection.stage = Stage::Answering;
        }
        if (connection.stage == Stage::Answering) {
            if (!writeAvailable(connection))
                return connection.close();
            if (!connection.answer.empty())
                return;
            // Shutting the write side marks the end of the answer for the client while reading
            // stays possible.
            shutdown(connection.fd, SHUT_WR);
            connection.stage = Stage::Draining;
        }
        // Draining ends when the client closes its side or a read fails; otherwise it waits for
        // more input or the deadline.
        if (connection.stage == Stage::Draining && (!readAvailable(connection, false) || connection.clientDone))
            connection.close();
    };

    for (;;) {
        // With 16 connections held the listener is polled as -1, which poll ignores, so new
        // clients wait in the queue. Slots 0 and 1 are the pipe and the listener, so connection i
        // sits at i + 2.
        std::vector<pollfd> fds{{wakeRead_, POLLIN, 0}, {connections.size() < kMaxConnections ? listenFd_ : -1, POLLIN, 0}};
        const auto now = SteadyClock::now();
        // With no connections the timeout stays -1 and poll waits without limit for the pipe or a
        // client.
        int timeout = -1;
        for (const Connection& connection : connections) {
            // Answering waits for room to write; Reading and Draining wait for input.
            const short events = connection.stage == Connection::Stage::Answering ? POLLOUT : POLLIN;
            fds.push_back({connection.fd, events, 0});
            const int left = millisecondsUntil(connection.deadline, now);
            timeout = timeout < 0 ? left : std::min(timeout, left);
        }
        // A poll error other than EINTR ends serving; after EINTR every revents is still 0 and the
        // loop just starts over.
        if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR)
            break;
        // A wake byte stops the loop before anything more is served; the connections left are
        // closed below.
        if (fds[0].revents != 0)
            break;

        for (std::size_t i = 0; i < connections.size(); ++i) {
            // Any revents, POLLHUP and POLLERR included, advances the connection so that its read
            // or write meets the fault.
            if (fds[i + 2].revents != 0)
                advance(connections[i]);
        }
        const auto after = SteadyClock::now();
        for (Connection& connection : connections) {
            // Deadlines are checked after advancing, so a connection that finished in this pass is
            // already Closed and skipped.
            if (connection.stage != Connection::Stage::Closed && after >= connection.deadline) {
                if (connection.stage == Connection::Stage::Reading) {
                    const std::string late = controlAnswer(false, "the command did not arrive whole");
                    // The notice is sent once without waiting; if the socket cannot take it, the
                    // client only sees the connection close.
                    send(connection.fd, late.data(), late.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                }
                connection.close();
            }
        }
        // Closed connections go before accepting, so new clients fill the freed slots; the fds
        // indexes are rebuilt on the next pass.
        std::erase_if(connections, [](const Connection& c) { return c.stage == Connection::Stage::Closed; });

        // Accepts until the queue is empty, when accept4 fails, or the limit is reached.
        while (fds[1].revents != 0 && connections.size() < kMaxConnections) {
            const int client = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (client < 0)
                break;
            Connection& connection = connections.emplace_back();
            connection.fd = client;
            // Taken from the time after poll, so each client's kControlTimeoutMs starts at its
            // acceptance.
            connection.deadline = after + std::chrono::milliseconds(kControlTimeoutMs);
            ucred peer{};
            socklen_t size = sizeof peer;
            // A peer of another user, or one whose credentials cannot be read, gets a refusal as
            // its answer and never reaches the handler.
            if (getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != getuid()) {
                connection.answer = controlAnswer(false, "only the user running the program may control it");
                connection.stage = Connection::Stage::Answering;
            }
            // Advanced at once in case its command has already arrived; if it closed here it is
            // dropped before the next poll.
            advance(connection);
            if (connection.stage == Connection::Stage::Closed)
                connections.pop_back();
        }
    }
    for (Connection& connection : connections)
        connection.close();
}

} // namespace qv
