/*
 * Reads a network interface's six-byte hardware address by turning its index into a name and
 * asking the kernel through an ioctl on a short-lived datagram socket.
 */
#pragma once

// The hardware address of a network interface, by its index.

#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

inline bool readInterfaceMac(unsigned interfaceIndex, uint8_t mac[6])
{
    ifreq request{};
    if (!if_indextoname(interfaceIndex, request.ifr_name))
        return false;
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool ok = ioctl(fd, SIOCGIFHWADDR, &request) == 0;
    close(fd);
    // mac is written only when the ioctl succeeded, so on failure it keeps its old bytes.
    if (ok)
        std::memcpy(mac, request.ifr_hwaddr.sa_data, 6);
    return ok;
}
