/*
 * Creates a tap interface through /dev/net/tun and raises it with a chosen transmit queue length.
 * It reads the interface's drop counter from /proc/net/dev and empties its queue with nonblocking
 * reads. The constructor leaves fd at -1 if the open, the TUNSETIFF ioctl or the ip command fails,
 * so callers check fd before using the device.
 */
#include "tests/qvn50/tap_device.h"

#include "tests/qvn50/veth_pair.h"

#include <fcntl.h>
#include <linux/if_tun.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

TapDevice::TapDevice(const std::string& tapName, int queueLength) : name(tapName)
{
    fd = open("/dev/net/tun", O_RDWR | O_CLOEXEC | O_NONBLOCK);
    ifreq request{};
    // IFF_NO_PI makes each read return a bare Ethernet frame, with no packet-information header in
    // front.
    request.ifr_flags = IFF_TAP | IFF_NO_PI;
    // snprintf cuts a long name to fit ifr_name and always ends it with a terminator.
    std::snprintf(request.ifr_name, sizeof request.ifr_name, "%s", name.c_str());
    if (fd >= 0 && ioctl(fd, TUNSETIFF, &request) != 0) {
        close(fd);
        fd = -1;
    }
    if (fd >= 0 && !runProgram({"ip", "link", "set", name, "txqueuelen", std::to_string(queueLength), "up"})) {
        close(fd);
        fd = -1;
    }
}

TapDevice::~TapDevice()
{
    if (fd >= 0)
        close(fd);  // the device goes with its last descriptor
}

uint64_t TapDevice::refusedSends() const
{
    std::ifstream table("/proc/net/dev");
    for (std::string line; std::getline(table, line);) {
        const auto colon = line.find(':');
        if (colon == std::string::npos || line.substr(0, colon).find(name) == std::string::npos)
            continue;
        std::istringstream fields(line.substr(colon + 1));
        uint64_t field = 0;
        // Received: 8 fields; sent: bytes, frames, errors, then dropped.
        for (int i = 0; i < 12 && fields >> field; ++i) {
        }
        // Twelfth number after the colon. A line with fewer numbers returns the last one that
        // parsed.
        return field;
    }
    // 0 when no line of the table names the device.
    return 0;
}

int TapDevice::drain() const
{
    uint8_t frame[2048];
    int frames = 0;
    // With O_NONBLOCK, read returns -1 (EAGAIN) once the queue is empty, and that ends the loop.
    // It also ends at once when fd is -1.
    while (read(fd, frame, sizeof frame) > 0)
        ++frames;
    return frames;
}
