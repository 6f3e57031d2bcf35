#pragma once

// One instrument on the bus: a TCP connection to its SCPI socket. Replies are
// messages ending at a line feed; bytes that arrive beyond the end of the message
// being read wait for the next read in a buffer of fixed size, so no amount of
// input grows memory.

#include "platform/gpib/address_table.h"
#include "platform/gpib/bus_timeout.h"
#include "platform/gpib/gpib.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <memory>
#include <variant>

namespace gpib {

// What one call leaves in user_ibsta, user_iberr and user_ibcntl.
struct CallOutcome {
    int status = 0;
    int error = 0;
    long count = 0;

    static CallOutcome completed(long count = 0, int extraStatus = 0) { return {CMPL | extraStatus, 0, count}; }
    static CallOutcome failed(int error, long count = 0, int extraStatus = 0) { return {ERR | extraStatus, error, count}; }
};

class DeviceConnection {
public:
    // Connects within the time limit (0: none).
    static std::variant<std::unique_ptr<DeviceConnection>, CallOutcome> open(const Endpoint& endpoint,
                                                                             std::chrono::microseconds timeout);
    ~DeviceConnection();
    DeviceConnection(const DeviceConnection&) = delete;
    DeviceConnection& operator=(const DeviceConnection&) = delete;

    CallOutcome write(const char* data, std::size_t count);
    // Copies up to count bytes of the current message; END is set when its line
    // feed (or the instrument hanging up) ended the read.
    CallOutcome read(char* buffer, std::size_t count);
    // Drops buffered input and whatever the instrument has sent so far.
    CallOutcome discardInput();

private:
    DeviceConnection(int socket, std::chrono::microseconds timeout) : socket_(socket), timeout_(timeout) {}
    // Fills the empty buffer with what arrives next; outcome set on failure or hang-up.
    bool receive(const Deadline& deadline, CallOutcome& outcome, long delivered);

    int socket_;
    std::chrono::microseconds timeout_;
    bool peerClosed_ = false;
    std::array<char, 4096> pending_{};
    std::size_t pendingStart_ = 0;
    std::size_t pendingEnd_ = 0;
};

} // namespace gpib
