#pragma once

// Serves the control socket of this process on a thread of its own: each
// connection brings one command, which the handler answers. Connections are
// served side by side, so a client that connects and stays silent keeps no one
// else waiting; each gets kControlTimeoutMs in all.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace qv {

class ControlServer {
public:
    // Takes one command line (newline removed) and returns the whole answer.
    using Handler = std::function<std::string(std::string_view command)>;

    // Listens at socketPath (made 0600); nullptr and a problem when it cannot.
    static std::unique_ptr<ControlServer> start(const std::string& socketPath, Handler handler,
                                                std::string& problem);
    // Stops serving, waits for the command in hand, and removes the socket.
    ~ControlServer();

    ControlServer(const ControlServer&) = delete;
    ControlServer& operator=(const ControlServer&) = delete;

private:
    ControlServer(std::string socketPath, Handler handler, int listenFd, int wakeRead, int wakeWrite);
    void serve();
    // The answer to what a client sent: its first line as a command.
    std::string answerTo(std::string_view received);

    std::string socketPath_;
    Handler handler_;
    int listenFd_;
    int wakeRead_;
    int wakeWrite_;
    std::thread thread_;
};

} // namespace qv
