/*
 * Simulates SCPI instruments on loopback TCP for the tests. One background thread accepts
 * connections, splits each client's input into lines, records them and queues the configured
 * replies back. The test thread sets answers and waits on lines and connection counts through
 * mutex_ and changed_, while clients_ and their buffers are touched only by the background thread.
 * The destructor stops that thread through the eventfd before closing any socket.
 */
#include "tests/instruments/scpi_simulator.h"

#include <arpa/inet.h>
#include <chrono>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace scpisim {
namespace {

// The longest time waitForLines and waitForConnections wait before giving up.
constexpr auto kWaitLimit = std::chrono::seconds(5);

} // namespace

ScpiSimulator::ScpiSimulator(bool recordLines) : recordLines_(recordLines)
{
    listenSocket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    wakeEvent_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // Port 0 in the zeroed address lets the system pick a free port, which getsockname then reads
    // back into port_.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listenSocket_ < 0 || wakeEvent_ < 0
        || ::bind(listenSocket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(listenSocket_, 16) != 0
        || ::getsockname(listenSocket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("the instrument simulator cannot listen on 127.0.0.1");
    port_ = ntohs(address.sin_port);
    // The thread starts last, once every descriptor it polls exists.
    thread_ = std::thread([this] { run(); });
}

ScpiSimulator::~ScpiSimulator()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    const uint64_t one = 1;
    // The eventfd write wakes poll so run sees stopping_ and returns; only after the join may the
    // sockets be closed.
    [[maybe_unused]] auto written = ::write(wakeEvent_, &one, sizeof one);
    thread_.join();
    for (const Client& client : clients_)
        ::close(client.socket);
    ::close(listenSocket_);
    ::close(wakeEvent_);
}

std::string ScpiSimulator::addressEntry(int board, int primary) const
{
    return std::to_string(board) + ":" + std::to_string(primary) + "=127.0.0.1:" + std::to_string(port_);
}

void ScpiSimulator::answer(const std::string& query, std::vector<Response> responses)
{
    std::lock_guard lock(mutex_);
    // This replaces any earlier responses for the same query; queries are matched without their
    // line feed.
    answers_[query] = std::move(responses);
}

std::vector<std::string> ScpiSimulator::lines() const
{
    std::lock_guard lock(mutex_);
    return received_;
}

std::vector<std::string> ScpiSimulator::waitForLines(std::size_t count) const
{
    {
        std::unique_lock lock(mutex_);
        // On timeout this still returns whatever lines there are, so the caller's comparison shows
        // the shortfall.
        changed_.wait_for(lock, kWaitLimit, [&] { return received_.size() >= count; });
    }
    return lines();
}

bool ScpiSimulator::waitForConnections(int count) const
{
    std::unique_lock lock(mutex_);
    // It waits for an exact count, so it also serves to wait for connections to drop to 0.
    return changed_.wait_for(lock, kWaitLimit, [&] { return connections_ == count; });
}

void ScpiSimulator::run()
{
    for (;;) {
        // Entry 0 is the wake event, entry 1 the listening socket, and entry i + 2 the client at
        // index i; POLLOUT is requested only while a client has output pending.
        std::vector<pollfd> watched{{wakeEvent_, POLLIN, 0}, {listenSocket_, POLLIN, 0}};
        for (const Client& client : clients_)
            watched.push_back({client.socket, static_cast<short>(POLLIN | (client.output.empty() ? 0 : POLLOUT)), 0});
        if (::poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR)
            return;
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
        }
        if (watched[1].revents & POLLIN) {
            const int socket = ::accept4(listenSocket_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (socket >= 0) {
                clients_.push_back({socket, {}, {}});
                std::lock_guard lock(mutex_);
                ++connections_;
                changed_.notify_all();
            }
        }
        // Clients accepted just now have no poll entry yet; they are served next round.
        std::vector<Client> kept;
        for (std::size_t i = 0; i + 2 < watched.size(); ++i) {
            Client& client = clients_[i];
            const short events = watched[i + 2].revents;
            const bool writable = events & POLLOUT;
            const bool readable = events & (POLLIN | POLLHUP | POLLERR);
            // send runs before receive, and a client is dropped when either one reports the peer
            // gone or a hang-up response.
            const bool alive = (!writable || send(client)) && (!readable || receive(client));
            if (alive) {
                kept.push_back(std::move(client));
                continue;
            }
            ::close(client.socket);
            std::lock_guard lock(mutex_);
            --connections_;
            changed_.notify_all();
        }
        // Clients accepted in this round sit after the polled ones and are kept unchanged.
        for (std::size_t i = watched.size() - 2; i < clients_.size(); ++i)
            kept.push_back(std::move(clients_[i]));
        clients_ = std::move(kept);
    }
}

bool ScpiSimulator::receive(Client& client)
{
    char buffer[4096];
    const ssize_t n = ::recv(client.socket, buffer, sizeof buffer, 0);
    if (n < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    // Zero bytes means the peer closed its end.
    if (n == 0)
        return false;
    client.input.append(buffer, static_cast<std::size_t>(n));
    // Replies queued for the new lines go out at once; any bytes that do not fit wait for POLLOUT.
    return handleLines(client) && send(client);
}

bool ScpiSimulator::handleLines(Client& client)
{
    // Each complete line is recorded with its line feed; bytes after the last line feed stay in
    // input until a later receive completes them.
    for (auto lineFeed = client.input.find('\n'); lineFeed != std::string::npos; lineFeed = client.input.find('\n')) {
        std::string line = client.input.substr(0, lineFeed + 1);
        client.input.erase(0, lineFeed + 1);

        std::lock_guard lock(mutex_);
        if (recordLines_)
            received_.push_back(line);
        changed_.notify_all();
        line.pop_back();
        const auto found = answers_.find(line);
        // An unknown query, or one with no responses, gets no reply.
        if (found == answers_.end() || found->second.empty())
            continue;
        std::vector<Response>& inTurn = found->second;
        const Response response = inTurn.front();
        // The last response of a sequence stays and repeats for every later query, e.g. {a, b}
        // answers a, then b, b, and so on.
        if (inTurn.size() > 1)
            inTurn.erase(inTurn.begin());
        client.output += response.bytes;
        if (response.kind == Response::Kind::HangUp) {
            // Corked, the last bytes and the hang-up leave in one segment: the
            // library sees the instrument gone as soon as it has the reply.
            const int cork = 1;
            ::setsockopt(client.socket, IPPROTO_TCP, TCP_CORK, &cork, sizeof cork);
            send(client);
            return false;
        }
    }
    return true;
}

bool ScpiSimulator::send(Client& client)
{
    while (!client.output.empty()) {
        // MSG_NOSIGNAL turns a send to a closed peer into an error instead of SIGPIPE; on a full
        // socket buffer the rest stays in output.
        const ssize_t n = ::send(client.socket, client.output.data(), client.output.size(), MSG_NOSIGNAL);
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        client.output.erase(0, static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace scpisim
