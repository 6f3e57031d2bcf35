#pragma once

// Serves the control socket of this process on a thread of its own: each
// connection brings one command, which the handler answers.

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
    void answer(int client);

    std::string socketPath_;
    Handler handler_;
    int listenFd_;
    int wakeRead_;
    int wakeWrite_;
    std::thread thread_;
};

} // namespace qv
