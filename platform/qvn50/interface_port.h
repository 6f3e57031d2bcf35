#pragma once

// A port on a Linux network interface: one AF_PACKET socket bound to it and a
// receiver thread that hands arriving frames to the queued reads.

#include "platform/qvn50/packet_port.h"

#include <memory>
#include <thread>

namespace qvn {

class InterfacePort : public PacketPort {
public:
    // Null when the interface does not exist or no packet socket can be had.
    static std::unique_ptr<InterfacePort> open(unsigned interfaceIndex);
    ~InterfacePort() override;

    bool send(const uint8_t* frame, uint32_t length) override;
    // Promiscuous reception is this socket's own membership of the interface,
    // released by the kernel when the socket closes; the interface's own
    // settings are never switched.
    bool setFilter(uint32_t filter) override;

private:
    InterfacePort(const MacAddress& address, unsigned interfaceIndex, int socketFd, int stopFd);
    void receiveLoop();

    unsigned interfaceIndex_;
    int socket_;
    int stop_;
    std::thread receiver_;
};

} // namespace qvn
