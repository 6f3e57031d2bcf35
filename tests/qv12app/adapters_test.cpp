// Adapters as the program finds them: the default world, the lists, opening,
// plugging in and out, and the driver key in the hive.

#include <array>
#include <cstring>
#include <net/if.h>
#include <set>
#include <string>

#include "platform/registry/hive.h"
#include "qv12app_fixture.h"

namespace {

// Key prefix under which the driver keys live in the default world; the adapter's four-digit
// instance is appended to it.
const std::string kNtClassKey =
    "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002bE10318}\\";

// Builds one adapter's JSON: name SimN, description "Simulated adapter N", instance zero-padded to
// four digits (index 7 gives 0007), and present as given. Every adapter shares the same device id
// and MAC.
std::string adapterJson(int index, bool present = true)
{
    char instance[8];
    std::snprintf(instance, sizeof instance, "%04d", index);
    return R"({"name": "Sim)" + std::to_string(index) + R"(", "description": "Simulated adapter )" + std::to_string(index)
           + R"(", "instance": ")" + instance + R"(", "matchingDeviceId": "USB\\VID_0B3B&PID_1630",
              "mac": "00:0B:3B:00:00:01", "present": )" + (present ? "true" : "false") + "}";
}

// worldOf(3) gives an adapters array of three comma-joined entries and no other world keys.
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
    // nullptr loads the built-in world.
    ASSERT_EQ(QvSimLoadWorldFile(nullptr), 1);

    std::array<AdapterEntry, 10> list{};
    int32_t count = 10;
    // count goes in as the capacity and comes back as the number listed.
    ASSERT_EQ(VBCreateNICAdapterList(list.data(), &count), 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(VBQVGetOSVersion(), 7);
    EXPECT_EQ(VBQueryWLIsWindows95(), 0);

    registry::Hive hive(testHivePath());
    // The driver key is the class key followed by the listed instance.
    const auto id = hive.getValue(kNtClassKey + list[0].Instance, "MatchingDeviceId");
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(id->data, "USB\\VID_0B3B&PID_1630");

    WLAdapterInfo info = open(list[0].Name);
    EXPECT_EQ(VBQueryWLCheckWZCStatus(&info), 0);
    EXPECT_EQ(VBQueryWLFirmwareModeSTAAP(&info), 0);
}

TEST_F(AdaptersTest, WindowsNineXWorldKeysTheDriverByTheNamesFirstFourCharacters)
{
    // In the 9x world the key is named from the first four characters of the adapter name (0002),
    // not from its instance (0009), and lives under the Services Class Net path.
    loadWorld(R"({"system": {"windows9x": true, "versionCode": 4},
                  "adapters": [{"name": "0002 Tessel", "instance": "0009", "matchingDeviceId": "PCMCIA\\TESSEL-11B",
                                "mac": "00:0B:3B:00:00:02", "eeprom": {"kind": "pccard"}}]})");
    std::array<AdapterEntry, 10> list{};
    int32_t count = 10;
    ASSERT_EQ(VBCreateNICAdapterList(list.data(), &count), 1);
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
    // Capacities below, at and above the 12 adapters; a capacity of 50 still lists only 12.
    for (const Case c : {Case{10, 10}, Case{3, 3}, Case{0, 0}, Case{50, 12}}) {
        SCOPED_TRACE(c.capacity);
        // 51 entries, so the entry at index capacity exists even for capacity 50.
        std::array<AdapterEntry, 51> list;
        // Fills every byte with 0xAB, so any write into the entry just past capacity shows as a
        // changed first or last byte.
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
        // The all-adapters list also takes the machine's interfaces. It may therefore list more
        // than the simulated adapters, but never more than the capacity, which it gets as a plain
        // value.
        const int32_t all = VBCreateAllNICAdapterList(list.data(), c.capacity);
        EXPECT_GE(all, c.listed);
        EXPECT_LE(all, c.capacity);
        bytes = reinterpret_cast<const unsigned char*>(list.data() + c.capacity);
        EXPECT_EQ(bytes[0], 0xAB);
    }
}

TEST_F(AdaptersTest, OpenFindsPresentAdaptersByNameOnly)
{
    // Sim1 is in the world but not present.
    loadWorld(R"({"adapters": [)" + adapterJson(0) + "," + adapterJson(1, false) + "]}");
    WLAdapterInfo info = open("Sim0");
    EXPECT_GE(info.handle, 1);
    EXPECT_LE(info.handle, 0xFFFF);

    // An absent adapter, an unknown name and an empty name all fail with 0 and leave the handle at
    // -1.
    for (const char* name : {"Sim1", "NoSuchAdapter", ""}) {
        WLAdapterInfo other{};
        other.handle = -1;
        std::strncpy(other.name, name, sizeof other.name - 1);
        EXPECT_EQ(VBQvOpenAdapter(&other), 0) << name;
        EXPECT_EQ(other.handle, -1) << name;
    }
    WLAdapterInfo unterminated;
    // A name with no NUL in it, with the whole struct filled with x, must not open anything.
    std::memset(&unterminated, 'x', sizeof unterminated);
    unterminated.handle = -1;
    EXPECT_EQ(VBQvOpenAdapter(&unterminated), 0);
}

TEST_F(AdaptersTest, ClosedOrUnpluggedAdapterStopsAnswering)
{
    loadWorld(worldOf(2));
    WLAdapterInfo info = open("Sim0");
    EXPECT_NE(VBQueryWLChannel(&info), -1);

    // After closing, the same struct's handle no longer answers.
    VBQvCloseAdapter(&info);
    EXPECT_EQ(VBQueryWLChannel(&info), -1);

    info = open("Sim0");
    // Unplugging drops Sim0 from the list, stops its open handle answering and makes opening it
    // fail until it is plugged in again.
    ASSERT_EQ(QvSimUnplugAdapter("Sim0"), 1);
    EXPECT_EQ(VBQueryWLChannel(&info), -1);
    std::array<AdapterEntry, 10> list{};
    int32_t count = 10;
    EXPECT_EQ(VBCreateNICAdapterList(list.data(), &count), 1);
    EXPECT_STREQ(list[0].Name, "Sim1");
    EXPECT_EQ(VBQvOpenAdapter(&info), 0);

    ASSERT_EQ(QvSimPlugAdapter("Sim0"), 1);
    // Plugging back in does not revive a handle opened before the unplug; only a new open works.
    EXPECT_EQ(VBQueryWLChannel(&info), -1) << "the old handle stays closed";
    info = open("Sim0");
    EXPECT_NE(VBQueryWLChannel(&info), -1);
    EXPECT_EQ(QvSimPlugAdapter("NoSuchAdapter"), 0);
}

TEST_F(AdaptersTest, WorldTextsReachTheProgramAsSingleByteText)
{
    struct Case {
        const char* utf8;
        std::string singleByte;
    };
    // Characters that fit in one byte become that byte; any other character, whether two, three or
    // four UTF-8 bytes long, becomes one question mark.
    const Case cases[] = {
        {"plain", "plain"},
        {"Caf\xC3\xA9", "Caf\xE9"},
        {"\xC3\x9C\xC3\xA4 \xC2\xB5\xC2\xBF \xC3\xBF", "\xDC\xE4 \xB5\xBF \xFF"},
        {"\xC2\xA0no-break", "\xA0no-break"},
        {"\xCE\xA9mega", "?mega"},
        {"5 \xE2\x82\xAC", "5 ?"},
        {"\xF0\x9F\x93\xB6 net", "? net"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        // The same text goes in as the adapter name (after "Sim0 "), the description and the one
        // network's SSID.
        loadWorld(R"({"adapters": [{"name": "Sim0 )" + std::string(c.utf8) + R"(", "description": ")" + c.utf8
                  + R"(", "instance": "0003", "matchingDeviceId": "X", "mac": "00:0B:3B:00:00:01"}],
                      "networks": [{"bssid": "00:0B:3B:10:00:01", "ssid": ")" + c.utf8
                  + R"(", "channel": 6, "signal": -50}]})");
        std::array<AdapterEntry, 10> list{};
        int32_t count = 10;
        ASSERT_EQ(VBCreateNICAdapterList(list.data(), &count), 1);
        EXPECT_EQ(std::string(list[0].Name), "Sim0 " + c.singleByte);
        EXPECT_EQ(std::string(list[0].Description), c.singleByte);

        WLAdapterInfo info = open(list[0].Name);
        NDIS_802_11_BSSID_LIST survey{};
        // The survey must report the converted SSID, and setting that single-byte SSID and
        // restarting must join the network. This shows both paths use the same conversion.
        VBWLSiteSurveyStart(&info);
        ASSERT_EQ(VBWLRetrieveSiteSurveyData(&info, &survey, 16), 0);
        ASSERT_EQ(survey.NumberOfItems, 1u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(survey.Bssid[0].Ssid.Ssid), survey.Bssid[0].Ssid.SsidLength),
                  c.singleByte);
        ASSERT_EQ(VBSetWLSSID(&info, c.singleByte.c_str()), 0);
        VBSetWLRestartNIC(&info);
        // 33 zeroed bytes: room for a 32-character SSID plus its NUL.
        char joined[33] = {};
        ASSERT_EQ(VBQueryWLCurrentSSID(&info, joined), 0) << "the SSID the program sets joins the network";
        EXPECT_EQ(std::string(joined), c.singleByte);
    }
}

TEST_F(AdaptersTest, InterfacesNeverTakeASimulatedAdaptersInstance)
{
    // The two simulated adapters take the loopback index and the next one as four-digit instances,
    // so an interface numbered by its own index would clash with them.
    const unsigned loopback = if_nametoindex("lo");
    ASSERT_NE(loopback, 0u);
    char first[8], second[8];
    std::snprintf(first, sizeof first, "%04u", loopback % 10000);
    std::snprintf(second, sizeof second, "%04u", (loopback + 1) % 10000);
    loadWorld(R"({"adapters": [
        {"name": "Sim0", "instance": ")" + std::string(first) + R"(", "matchingDeviceId": "X", "mac": "00:0B:3B:00:00:01"},
        {"name": "Out", "instance": ")" + std::string(second) + R"(", "matchingDeviceId": "X", "mac": "00:0B:3B:00:00:02",
         "present": false}]})");

    std::array<AdapterEntry, 50> list{};
    // Sim0 comes first. Out is not present and so not listed, yet its instance must still not be
    // given to an interface.
    const int32_t listed = VBCreateAllNICAdapterList(list.data(), static_cast<int32_t>(list.size()));
    ASSERT_GE(listed, 2);
    EXPECT_STREQ(list[0].Name, "Sim0");
    std::set<std::string> instances{first, second};
    bool loopbackListed = false;
    // Every later entry is an interface. Its instance must be four characters and must differ from
    // both simulated instances and from every other interface.
    for (int32_t i = 1; i < listed; ++i) {
        SCOPED_TRACE(list[static_cast<std::size_t>(i)].Name);
        loopbackListed = loopbackListed || std::string(list[static_cast<std::size_t>(i)].Name) == "lo";
        EXPECT_EQ(std::strlen(list[static_cast<std::size_t>(i)].Instance), 4u);
        EXPECT_TRUE(instances.insert(list[static_cast<std::size_t>(i)].Instance).second) << "instance taken twice";
    }
    EXPECT_TRUE(loopbackListed);
}

TEST_F(AdaptersTest, CallsWithoutAnOpenedAdapterFail)
{
    loadWorld(worldOf(1));
    WLAdapterInfo never{};
    // -1 is not a handle. The calls must also fail for nullptr and for 0x7FFF, a value that was
    // never issued in this test.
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
