/*
 * Opens a non-blocking TCP connection to an instrument and moves bytes over it, waiting with
 * poll() up to a Deadline built from the connection's timeout. open resolves the endpoint and
 * tries each address in turn under one deadline. write sends the whole command or stops at the
 * deadline. read hands out buffered bytes up to and including a line feed, and calls receive to
 * refill the fixed buffer only once it is empty. discardInput empties the buffer and drains the
 * socket without waiting. peerClosed_ records a hang-up, so that later reads, writes and discards
 * fail with ENOL without touching the socket.
 */
#include "platform/gpib/device_connection.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace gpib {
namespace {

// A flood of input is dropped only up to this much per discard, so a discard
// always ends; what follows is dropped by the next one.
constexpr std::size_t kMaxDiscardBytes = 1 << 20;

// A refused, reset, broken or unreachable connection counts as no listener (ENOL); any other errno
// becomes EDVR, with the errno kept in count.
CallOutcome systemFailure(int errorNumber)
{
    if (errorNumber == EPIPE || errorNumber == ECONNRESET || errorNumber == ECONNREFUSED
        || errorNumber == EHOSTUNREACH || errorNumber == ENETUNREACH)
        return CallOutcome::failed(ENOL);
    return CallOutcome::failed(EDVR, errorNumber);
}

// Waits until the socket is ready for events; false when the deadline passed.
bool waitFor(int socket, short events, const Deadline& deadline)
{
    pollfd entry{socket, events, 0};
    for (;;) {
        // The timeout is recomputed on each retry, so an interrupted poll does not restart the
        // full wait.
        const int ready = ::poll(&entry, 1, deadline.pollTimeoutMs());
        if (ready > 0)
            return true;
        if (ready == 0)
            return false;
        if (errno != EINTR)
            return true; // the failing socket call that follows reports it
    }
}

// True when the instrument has closed its end. A send to it would still be
// taken by the kernel, and only a later one would fail.
bool peerHungUp(int socket)
{
    // POLLRDHUP reports a shutdown by the peer without reading data that may still be queued.
    pollfd entry{socket, POLLRDHUP, 0};
    return ::poll(&entry, 1, 0) > 0 && (entry.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

std::variant<int, CallOutcome> connectTo(const addrinfo& address, const Deadline& deadline)
{
    const int socket = ::socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                                address.ai_protocol);
    if (socket < 0)
        return systemFailure(errno);
    // On a non-blocking socket, connect usually returns EINPROGRESS; the result is known only once
    // the socket becomes writable.
    if (::connect(socket, address.ai_addr, address.ai_addrlen) != 0 && errno != EINPROGRESS) {
        const int error = errno;
        ::close(socket);
        return systemFailure(error);
    }
    if (!waitFor(socket, POLLOUT, deadline)) {
        ::close(socket);
        return CallOutcome::failed(EABO, 0, TIMO);
    }
    int error = 0;
    socklen_t length = sizeof error;
    // SO_ERROR holds the outcome of the pending connect, for example ECONNREFUSED when nothing
    // listens at the port.
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        error = errno;
    if (error != 0) {
        ::close(socket);
        return systemFailure(error);
    }
    // Commands are short lines that each want to leave at once.
    const int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return socket;
}

} // namespace

// Each resolved address is tried in order; the first that connects wins, otherwise the outcome of
// the last attempt is returned (ENOL if none resolved).
std::variant<std::unique_ptr<DeviceConnection>, CallOutcome> DeviceConnection::open(const Endpoint& endpoint,
                                                                                    std::chrono::microseconds timeout)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* addresses = nullptr;
    if (::getaddrinfo(endpoint.host.c_str(), endpoint.port.c_str(), &hints, &addresses) != 0)
        return CallOutcome::failed(ENOL);

    // One deadline covers every address, so the whole open stays within the timeout however many
    // addresses resolve.
    const Deadline deadline(timeout);
    CallOutcome outcome = CallOutcome::failed(ENOL);
    for (const addrinfo* address = addresses; address; address = address->ai_next) {
        auto connected = connectTo(*address, deadline);
        if (const int* socket = std::get_if<int>(&connected)) {
            ::freeaddrinfo(addresses);
            return std::unique_ptr<DeviceConnection>(new DeviceConnection(*socket, timeout));
        }
        outcome = std::get<CallOutcome>(connected);
    }
    ::freeaddrinfo(addresses);
    return outcome;
}

DeviceConnection::~DeviceConnection()
{
    ::close(socket_);
}

CallOutcome DeviceConnection::write(const char* data, std::size_t count)
{
    // Once a hang-up is seen it sticks, and later writes fail at once.
    if (peerClosed_ || peerHungUp(socket_)) {
        peerClosed_ = true;
        return CallOutcome::failed(ENOL);
    }
    const Deadline deadline(timeout_);
    std::size_t sent = 0;
    while (sent < count) {
        // MSG_NOSIGNAL turns a send to a closed peer into EPIPE instead of SIGPIPE, and EPIPE maps
        // to ENOL.
        const ssize_t n = ::send(socket_, data + sent, count - sent, MSG_NOSIGNAL);
        if (n >= 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return systemFailure(errno);
        if (!waitFor(socket_, POLLOUT, deadline))
            return CallOutcome::failed(EABO, static_cast<long>(sent), TIMO);
    }
    return CallOutcome::completed(static_cast<long>(sent));
}

// read calls this only when pending_ is fully consumed, so overwriting the buffer from its start
// loses nothing.
bool DeviceConnection::receive(const Deadline& deadline, CallOutcome& outcome, long delivered)
{
    for (;;) {
        const ssize_t n = ::recv(socket_, pending_.data(), pending_.size(), 0);
        if (n > 0) {
            pendingStart_ = 0;
            pendingEnd_ = static_cast<std::size_t>(n);
            return true;
        }
        if (n == 0) {
            peerClosed_ = true;
            // A hang-up ends the message that was under way.
            outcome = delivered > 0 ? CallOutcome::completed(delivered, END) : CallOutcome::failed(ENOL);
            return false;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            outcome = systemFailure(errno);
            // For EDVR, count must keep the errno, so delivered is reported only for the other
            // errors.
            if (outcome.error != EDVR)
                outcome.count = delivered;
            return false;
        }
        if (!waitFor(socket_, POLLIN, deadline)) {
            outcome = CallOutcome::failed(EABO, delivered, TIMO);
            return false;
        }
    }
}

CallOutcome DeviceConnection::read(char* buffer, std::size_t count)
{
    const Deadline deadline(timeout_);
    std::size_t delivered = 0;
    for (;;) {
        // Example: with 'OK', a line feed and 'X' pending and count 10, three bytes are taken up
        // to the line feed, END is set and 'X' stays for the next read. With count 2, 'OK' is
        // returned without END and the line feed stays pending.
        const std::size_t available = std::min(pendingEnd_ - pendingStart_, count - delivered);
        const char* start = pending_.data() + pendingStart_;
        const auto* lineFeed = static_cast<const char*>(std::memchr(start, '\n', available));
        const std::size_t taken = lineFeed ? static_cast<std::size_t>(lineFeed - start) + 1 : available;
        std::memcpy(buffer + delivered, start, taken);
        delivered += taken;
        pendingStart_ += taken;
        if (lineFeed)
            return CallOutcome::completed(static_cast<long>(delivered), END);
        if (delivered == count)
            return CallOutcome::completed(static_cast<long>(delivered));
        // Reached with pending_ empty; after a hang-up, a partial message counts as ended.
        if (peerClosed_)
            return delivered > 0 ? CallOutcome::completed(static_cast<long>(delivered), END)
                                 : CallOutcome::failed(ENOL);
        CallOutcome outcome;
        if (!receive(deadline, outcome, static_cast<long>(delivered)))
            return outcome;
    }
}

CallOutcome DeviceConnection::discardInput()
{
    // Buffered bytes are dropped first, so they are gone even when the peer has already hung up.
    pendingStart_ = pendingEnd_ = 0;
    if (peerClosed_)
        return CallOutcome::failed(ENOL);
    std::size_t dropped = 0;
    while (dropped < kMaxDiscardBytes) {
        // MSG_DONTWAIT drains only what has already arrived and never waits for more.
        const ssize_t n = ::recv(socket_, pending_.data(), pending_.size(), MSG_DONTWAIT);
        if (n > 0) {
            dropped += static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0) {
            peerClosed_ = true;
            return CallOutcome::failed(ENOL);
        }
        if (errno == EINTR)
            continue;
        // An empty socket ends the discard successfully.
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            break;
        return systemFailure(errno);
    }
    return CallOutcome::completed();
}

} // namespace gpib
