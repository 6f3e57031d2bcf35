#pragma once

// A LAN instrument for tests: listens on 127.0.0.1 (ephemeral port), records
// every line it receives and answers the queries a test has set up. A query it
// does not know gets no answer. Answers can also be silence, a hang-up (after
// some bytes or none), or any bytes at all (garbage, a reply without its line
// feed, a flood).

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace scpisim {

struct Response {
    enum class Kind { Bytes, Silent, HangUp };
    Kind kind = Kind::Silent;
    std::string bytes;

    // A well-formed reply: the text and a line feed.
    static Response reply(const std::string& text) { return {Kind::Bytes, text + "\n"}; }
    // Exactly these bytes.
    static Response raw(std::string bytes) { return {Kind::Bytes, std::move(bytes)}; }
    static Response silent() { return {Kind::Silent, {}}; }
    static Response hangUp() { return {Kind::HangUp, {}}; }
    // These bytes, then a hang-up: a reply cut off by the instrument going away.
    static Response hangUpAfter(std::string bytes) { return {Kind::HangUp, std::move(bytes)}; }
};

class ScpiSimulator {
public:
    explicit ScpiSimulator(bool recordLines = true);
    ~ScpiSimulator();
    ScpiSimulator(const ScpiSimulator&) = delete;
    ScpiSimulator& operator=(const ScpiSimulator&) = delete;

    uint16_t port() const { return port_; }
    // "board:primary=127.0.0.1:port", an entry of GPIB_ADDRESSES.
    std::string addressEntry(int board, int primary) const;

    // Answers to the query line (given without its line feed), used in turn; the
    // last one is used again for every later query.
    void answer(const std::string& query, std::vector<Response> responses);
    void answer(const std::string& query, Response response) { answer(query, std::vector{std::move(response)}); }

    // Every line received so far, each with its line feed.
    std::vector<std::string> lines() const;
    // Waits (at most 5 s) until count lines have arrived, then returns them all.
    std::vector<std::string> waitForLines(std::size_t count) const;
    // Waits (at most 5 s) until exactly count clients are connected.
    bool waitForConnections(int count) const;

private:
    struct Client {
        int socket;
        std::string input;
        std::string output;
    };

    void run();
    // Handles the complete lines of the client's input; false when it hung up.
    bool handleLines(Client& client);
    bool receive(Client& client);
    bool send(Client& client);

    int listenSocket_ = -1;
    int wakeEvent_ = -1;
    uint16_t port_ = 0;
    const bool recordLines_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool stopping_ = false;
    std::map<std::string, std::vector<Response>> answers_;
    std::vector<std::string> received_;
    int connections_ = 0;

    std::vector<Client> clients_; // only the simulator's thread touches these
    std::thread thread_;
};

} // namespace scpisim
