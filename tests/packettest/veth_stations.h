#pragma once

// Station A and station B on the two ends of a veth pair in the test's own
// network namespace, opened by interface name through the adapter library.

#include "platform/qv12app/qv12app.h"
#include "tests/qvn50/tap_device.h"
#include "tests/qvn50/veth_pair.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

// Opens the adapter of that name (an interface or a simulated adapter) into info.
inline bool openAdapterByName(WLAdapterInfo& info, const char* name)
{
    info = {};
    info.handle = -1;
    std::snprintf(info.name, sizeof info.name, "%s", name);
    return (VBQvOpenAdapter(&info) & 0xFFFF) == 1;
}

// A tap device whose queue holds 8 frames and which nobody reads, so that it
// stays full once frames come, and the adapter it is as a station.
struct FullDevice {
    static constexpr const char* kCannotBeMade = "no tap device can be made here (/dev/net/tun)";
    TapDevice tap;
    WLAdapterInfo station{};

    explicit FullDevice(const char* name) : tap(name, 8) {}
    bool made() const { return tap.fd >= 0; }
    // Opens the device as station through the adapter library.
    bool open() { return openAdapterByName(station, tap.name.c_str()); }
};

class VethStationsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pair = VethPair::create("qdl0", "qdl1", whyNot).release(); }
    static void TearDownTestSuite()
    {
        delete pair;
        pair = nullptr;
    }
    void SetUp() override
    {
        if (!pair)
            GTEST_SKIP() << "no veth pair in a namespace of our own (" << whyNot << "); link cases skipped";
        ASSERT_TRUE(openAdapterByName(stationA, "qdl0"));
        ASSERT_TRUE(openAdapterByName(stationB, "qdl1"));
    }

    static inline VethPair* pair = nullptr;
    static inline std::string whyNot;
    WLAdapterInfo stationA{}, stationB{};
};
