#pragma once

// A tap device whose frames the test reads, or not, through fd. Made in the
// network namespace the process is in (a VethPair's own, once one exists).

#include <cstdint>
#include <string>

struct TapDevice {
    int fd = -1;  // -1 when the device could not be made
    std::string name;

    // Its queue holds queueLength frames; while it is full the kernel refuses sends.
    TapDevice(const std::string& tapName, int queueLength);
    ~TapDevice();
    TapDevice(const TapDevice&) = delete;
    TapDevice& operator=(const TapDevice&) = delete;

    // Frames the kernel refused to put on the device so far.
    uint64_t refusedSends() const;
    // Reads away every frame the device holds, making room in its queue;
    // returns how many it read.
    int drain() const;
};
