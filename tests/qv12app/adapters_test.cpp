// Adapters as the program finds them: the default world, the lists, opening,
// plugging in and out, and the driver key in the hive.

#include <array>
#include <cstring>
#include <string>

#include "platform/registry/hive.h"
#include "qv12app_fixture.h"

namespace {

const std::string kNtClassKey =
    "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002bE10318}\\";

std::string adapterJson(int index, bool present = true)
{
    char instance[8];
    std::snprintf(instance, sizeof instance, "%04d", index);
    return R"({"name": "Sim)" + std::to_string(index) + R"(", "description": "Simulated adapter )" + std::to_string(index)
           + R"(", "instance": ")" + instance + R"(", "matchingDeviceId": "USB\\VID_0B3B&PID_1630",
              "mac": "00:0B:3B:00:00:01", "present": )" + (present ? "true" : "false") + "}";
}

std::string worldOf(int adapterCount)
{
    std::string adapters;
    for (int i = 0; i < adapterCount; ++i)
        adapters += (i ? "," : "") + adapterJson(i);
    return R"({"adapters": [)" + adapters + "]}";
}

class AdaptersTest : public Qv12appTest {};

TEST_F(AdaptersTest, DefaultWorldOffersOneAcceptedUsbAdapterNotHeldByTheService)
{
    ASSERT_EQ(QvSimLoadWorldFile(nullptr), 1);

    std::array<AdapterEntry, 10> list{};
    int32_t count = 10;
    ASSERT_EQ(VBCreateNICAdapterList(list.data(), &count), 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(VBQVGetOSVersion(), 7);
    EXPECT_EQ(VBQueryWLIsWindows95(), 0);

    registry::Hive hive(testHivePath());
    const auto id = hive.getValue(kNtClassKey + list[0].Instance, "MatchingDeviceId");
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(id->data, "USB\\VID_0B3B&PID_1630");

    WLAdapterInfo info = open(list[0].Name);
    EXPECT_EQ(VBQueryWLCheckWZCStatus(&info), 0);
    EXPECT_EQ(VBQueryWLFirmwareModeSTAAP(&info), 0);
}

TEST_F(AdaptersTest, WindowsNineXWorldKeysTheDriverByTheNamesFirstFourCharacters)
{
    loadWorld(R"({"system": {"windows9x": true, "versionCode": 4},
                  "adapters": [{"name": "0002 Tessel", "instance": "0009", "matchingDeviceId": "PCMCIA\\TESSEL-11B",
                                "mac": "00:0B:3B:00:00:02", "eeprom": {"kind": "pccard"}}]})");
    registry::Hive hive(testHivePath());
    const auto id =
        hive.getValue("HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\Class\\Net\\0002", "MatchingDeviceId");
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(id->data, "PCMCIA\\TESSEL-11B");
    EXPECT_EQ(VBQueryWLIsWindows95(), 1);
    EXPECT_EQ(VBQVGetOSVersion(), 4);
}

TEST_F(AdaptersTest, ListsNeverWritePastTheCountGiven)
{
    loadWorld(worldOf(12));
    struct Case {
        int32_t capacity;
        int32_t listed;
    };
    for (const Case c : {Case{10, 10}, Case{3, 3}, Case{0, 0}, Case{50, 12}}) {
        SCOPED_TRACE(c.capacity);
        std::array<AdapterEntry, 51> list;
        std::memset(list.data(), 0xAB, sizeof list);
        int32_t count = c.capacity;
        EXPECT_EQ(VBCreateNICAdapterList(list.data(), &count), c.listed);
        EXPECT_EQ(count, c.listed);
        const auto* bytes = reinterpret_cast<const unsigned char*>(list.data() + c.capacity);
        EXPECT_EQ(bytes[0], 0xAB);
        EXPECT_EQ(bytes[sizeof(AdapterEntry) - 1], 0xAB);
        if (c.listed > 0) {
            EXPECT_STREQ(list[0].Name, "Sim0");
            EXPECT_STREQ(list[0].Instance, "0000");
            EXPECT_STREQ(list[static_cast<std::size_t>(c.listed - 1)].Description,
                         ("Simulated adapter " + std::to_string(c.listed - 1)).c_str());
        }

        std::memset(list.data(), 0xAB, sizeof list);
        const int32_t all = VBCreateAllNICAdapterList(list.data(), c.capacity);
        EXPECT_GE(all, c.listed);
        EXPECT_LE(all, c.capacity);
        bytes = reinterpret_cast<const unsigned char*>(list.data() + c.capacity);
        EXPECT_EQ(bytes[0], 0xAB);
    }
}

TEST_F(AdaptersTest, OpenFindsPresentAdaptersByNameOnly)
{
    loadWorld(R"({"adapters": [)" + adapterJson(0) + "," + adapterJson(1, false) + "]}");
    WLAdapterInfo info = open("Sim0");
    EXPECT_GE(info.handle, 1);
    EXPECT_LE(info.handle, 0xFFFF);

    for (const char* name : {"Sim1", "NoSuchAdapter", ""}) {
        WLAdapterInfo other{};
        other.handle = -1;
        std::strncpy(other.name, name, sizeof other.name - 1);
        EXPECT_EQ(VBQvOpenAdapter(&other), 0) << name;
        EXPECT_EQ(other.handle, -1) << name;
    }
    WLAdapterInfo unterminated;
    std::memset(&unterminated, 'x', sizeof unterminated);
    unterminated.handle = -1;
    EXPECT_EQ(VBQvOpenAdapter(&unterminated), 0);
}

TEST_F(AdaptersTest, ClosedOrUnpluggedAdapterStopsAnswering)
{
    loadWorld(worldOf(2));
    WLAdapterInfo info = open("Sim0");
    EXPECT_NE(VBQueryWLChannel(&info), -1);

    VBQvCloseAdapter(&info);
    EXPECT_EQ(VBQueryWLChannel(&info), -1);

    info = open("Sim0");
    ASSERT_EQ(QvSimUnplugAdapter("Sim0"), 1);
    EXPECT_EQ(VBQueryWLChannel(&info), -1);
    std::array<AdapterEntry, 10> list{};
    int32_t count = 10;
    EXPECT_EQ(VBCreateNICAdapterList(list.data(), &count), 1);
    EXPECT_STREQ(list[0].Name, "Sim1");
    EXPECT_EQ(VBQvOpenAdapter(&info), 0);

    ASSERT_EQ(QvSimPlugAdapter("Sim0"), 1);
    EXPECT_EQ(VBQueryWLChannel(&info), -1) << "the old handle stays closed";
    info = open("Sim0");
    EXPECT_NE(VBQueryWLChannel(&info), -1);
    EXPECT_EQ(QvSimPlugAdapter("NoSuchAdapter"), 0);
}

TEST_F(AdaptersTest, CallsWithoutAnOpenedAdapterFail)
{
    loadWorld(worldOf(1));
    WLAdapterInfo never{};
    never.handle = -1;
    char ssid[33];
    EXPECT_EQ(VBQueryWLChannel(&never), -1);
    EXPECT_EQ(VBQueryWLSSID(&never, ssid), -1);
    EXPECT_EQ(VBSetWLChannel(&never, 6), -1);
    EXPECT_EQ(VBQueryWLChannel(nullptr), -1);
    never.handle = 0x7FFF;
    EXPECT_EQ(VBQueryWLPortStatus(&never), -1);
}

} // namespace
