// What the driver stores and answers: set/query pairs, rejected values, WEP
// keys kept out of the call log, versions, the EEPROM image, firmware reloads
// and forced results.

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/qv12app/nic_interfaces.h"
#include "qv12app_fixture.h"

namespace {

// One set/query pair. Each accepted value is set and read back; each rejected value must answer -1
// and leave the last accepted value in place.
struct RoundTrip {
    const char* name;
    std::function<int32_t(WLAdapterInfo*, int32_t)> set;
    std::function<int32_t(WLAdapterInfo*)> query;
    std::vector<int32_t> accepted;
    std::vector<int32_t> rejected;
};

const std::vector<RoundTrip>& roundTrips()
{
    // Built once, on first use; the plain functions convert into the std::function members.
    // Channels 12 and 14 are rejected because the world's adapter has channels 1 to 11.
    static const std::vector<RoundTrip> trips = {
        {"channel", VBSetWLChannel, VBQueryWLChannel, {1, 6, 11}, {0, 12, 14, -1}},
        {"rate mask", VBSetWLTxRateControl, VBQueryWLTxRateControl, {1, 4, 15}, {0, 16, -1}},
        {"network type", VBSetWLNetworkType, VBQueryWLNetworkType, {0, 1}, {2, -1}},
        {"preamble", VBSetWLPreambleMode, VBQueryWLPreambleMode, {1, 2, 3}, {0, 4}},
        {"authentication", VBSetWLAuthenticationMode, VBQueryWLAuthenticationMode, {1, 2, 3}, {0, 4}},
        {"default key", VBSetWLDefaultKeyID, VBQueryWLDefaultKeyID, {0, 3}, {4, -1}},
        {"WEP key size", VBSetWLWEPbit, VBQueryWLWEPbit, {0, 1}, {}},
        {"WEP", VBSetWLWEPStatus, VBQueryWLWEPStatus, {0, 1}, {}},
        {"basic rate", VBSetWLBasicRate, VBQueryWLBasicRate, {1, 15}, {0, 16}},
        {"MAC filter mode", VBSetWLAPFilterMode, VBQueryWLAPFilterMode, {0, 1, 2}, {3, -1}},
        {"packet test rate", SetWL_TxRateControl, QueryWL_TxRateControl, {8, 2}, {0}},
    };
    return trips;
}

class SettingsTest : public Qv12appTest {
protected:
    void SetUp() override
    {
        Qv12appTest::SetUp();
        loadWorld(oneAdapterWorld());
        info = open();
    }
    WLAdapterInfo info{};
};

TEST_F(SettingsTest, StoredValuesAreAnsweredAndOutOfRangeValuesRejected)
{
    for (const RoundTrip& trip : roundTrips()) {
        SCOPED_TRACE(trip.name);
        for (const int32_t value : trip.accepted) {
            EXPECT_EQ(trip.set(&info, value), 0) << value;
            EXPECT_EQ(trip.query(&info), value);
        }
        // This is the last accepted value, which every rejected set must leave unchanged.
        const int32_t kept = trip.query(&info);
        for (const int32_t value : trip.rejected) {
            EXPECT_EQ(trip.set(&info, value), -1) << value;
            EXPECT_EQ(trip.query(&info), kept);
        }
    }
}

TEST_F(SettingsTest, SetOnlyValuesAcceptTheirRangeAndRejectTheRest)
{
    struct Case {
        const char* name;
        std::function<int32_t(WLAdapterInfo*, int32_t)> set;
        int32_t value;
        int32_t result;
    };
    // These settings have no query, so only the result is checked. The edges shown are
    // fragmentation 256 to 2305, RTS/CTS below 2348 and access point power up to 3.
    const Case cases[] = {
        {"fragmentation 256", VBSetWLFragmentationThreshold, 256, 0},
        {"fragmentation 2305", VBSetWLFragmentationThreshold, 2305, 0},
        {"fragmentation 255", VBSetWLFragmentationThreshold, 255, -1},
        {"RTS/CTS 0", VBSetWLRTSCTSThreshold, 0, 0},
        {"RTS/CTS 2348", VBSetWLRTSCTSThreshold, 2348, -1},
        {"AP fragmentation 100", VBSetWLAPFragmentationThreshold, 100, -1},
        {"AP power 3", VBSetWLAPTxPowerLevel, 3, 0},
        {"AP power 4", VBSetWLAPTxPowerLevel, 4, -1},
        {"hide SSID", VBSetWLAPHideSSIDState, 1, 0},
        {"packet test short preamble", SetWL_PreambleMode, 1, 0},
        {"packet test preamble 2", SetWL_PreambleMode, 2, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.set(&info, c.value), c.result) << c.name;
}

TEST_F(SettingsTest, PowerSavingIsSentAsMinusOneAndAnsweredAsOne)
{
    // -1 is stored as power saving on and answered as 1; 0 is stored as off.
    EXPECT_EQ(VBSetWLPSMode(&info, -1), 0);
    EXPECT_EQ(VBQueryWLPSMode(&info), 1);
    EXPECT_EQ(VBSetWLPSMode(&info, 0), 0);
    EXPECT_EQ(VBQueryWLPSMode(&info), 0);
}

TEST_F(SettingsTest, PacketTestPreambleFlagMapsOntoTheDriverMode)
{
    // The packet test flag and the driver mode map crosswise. Flag 1 sets driver mode 2 and flag 0
    // sets mode 1; reading back turns driver mode 2 into 1 and mode 1 into 2, while mode 3 reads
    // as 3.
    SetWL_PreambleMode(&info, 1);
    EXPECT_EQ(VBQueryWLPreambleMode(&info), 2);
    EXPECT_EQ(QueryWL_PreambleMode(&info), 1);
    SetWL_PreambleMode(&info, 0);
    EXPECT_EQ(VBQueryWLPreambleMode(&info), 1);
    EXPECT_EQ(QueryWL_PreambleMode(&info), 2);
    VBSetWLPreambleMode(&info, 3);
    EXPECT_EQ(QueryWL_PreambleMode(&info), 3);
}

TEST_F(SettingsTest, SsidsComeBackInA33ByteBufferEndedByNuls)
{
    using Set = int32_t (*)(WLAdapterInfo*, const char*);
    using Query = int32_t (*)(WLAdapterInfo*, char*);
    const std::pair<Set, Query> pairs[] = {{VBSetWLSSID, VBQueryWLSSID}, {VBSetWLAPSSID, VBQueryWLAPSSID}};
    for (const auto& [set, query] : pairs) {
        // The empty SSID and the 32-character one are the edges; 32 characters leave room for
        // exactly one NUL, at index 32.
        for (const std::string& ssid : {std::string("Office"), std::string(), std::string(32, 'S')}) {
            ASSERT_EQ(set(&info, ssid.c_str()), 0) << ssid;
            // 34 bytes filled with 'x': byte 33 catches a write past the 33-byte answer, and every
            // byte after the SSID must be NUL.
            char buffer[34];
            std::memset(buffer, 'x', sizeof buffer);
            ASSERT_EQ(query(&info, buffer), 0);
            EXPECT_EQ(std::string(buffer), ssid);
            EXPECT_TRUE(std::all_of(buffer + ssid.size(), buffer + 33, [](char c) { return c == '\0'; }));
            EXPECT_EQ(buffer[33], 'x') << "wrote past 33 bytes";
        }
        // 33 characters cannot fit with their NUL, so the set is refused, and so is a null
        // pointer.
        EXPECT_EQ(set(&info, std::string(33, 'L').c_str()), -1);
        EXPECT_EQ(set(&info, nullptr), -1);
    }
}

TEST_F(SettingsTest, MacFilterListKeepsSixteenEntriesAndNeverWritesPastTheCount)
{
    std::array<MacListEntry, 16> filter{};
    // Setting the first and last of the 16 slots means a list cut short fails the comparison.
    filter[0] = {1, {0x00, 0x0B, 0x3B, 0x55, 0x10, 0x01}};
    filter[15] = {1, {0x00, 0x0B, 0x3B, 0x55, 0x10, 0x10}};
    ASSERT_EQ(VBSetWLAPFilterList(&info, filter.data(), 112), 0);

    // One entry more than the list holds, filled with 0xCD, shows the query stops at the 112 bytes
    // asked for.
    std::array<MacListEntry, 17> readBack;
    std::memset(readBack.data(), 0xCD, sizeof readBack);
    ASSERT_EQ(VBQueryWLAPFilterList(&info, readBack.data(), 112), 0);
    EXPECT_EQ(std::memcmp(readBack.data(), filter.data(), 112), 0);
    EXPECT_EQ(readBack[16].inUse, 0xCD);

    std::memset(readBack.data(), 0xCD, sizeof readBack);
    // 20 bytes hold two 7-byte entries with 6 bytes to spare; the spare bytes are not written.
    ASSERT_EQ(VBQueryWLAPFilterList(&info, readBack.data(), 20), 0);
    EXPECT_EQ(readBack[0].inUse, 1);
    EXPECT_EQ(readBack[1].inUse, 0);
    EXPECT_EQ(readBack[2].inUse, 0xCD) << "only whole entries that fit in 20 bytes";
    // A negative byte count is refused.
    EXPECT_EQ(VBQueryWLAPFilterList(&info, readBack.data(), -7), -1);
}

TEST_F(SettingsTest, WepKeysAreStoredButNeverLogged)
{
    const uint8_t key[13] = {'s', 'e', 'c', 'r', 'e', 't', 'k', 'e', 'y', '1', '2', '3', '4'};
    // Key index 2 written with -1 becomes the default key; index 4 is out of range, and a null key
    // is refused.
    EXPECT_EQ(VBSetWLWriteKey(&info, 2, 1, -1, key), 0);
    EXPECT_EQ(VBQueryWLDefaultKeyID(&info), 2);
    EXPECT_EQ(VBSetWLWriteKey(&info, 4, 0, 0, key), -1);
    EXPECT_EQ(VBSetWLWriteKey(&info, 0, 0, 0, nullptr), -1);

    // The five calls are the open in SetUp, the three key writes and the default key query, so
    // rejected calls are logged too.
    const auto log = callLog();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[1], "VBSetWLWriteKey(2, 1, -1, <key>)");
    for (const std::string& entry : log) {
        EXPECT_EQ(entry.find("secret"), std::string::npos) << entry;
        // "73" is the first key byte, 's', written in hex, so the key appears neither as text nor
        // as hex.
        EXPECT_EQ(entry.find("73"), std::string::npos) << entry;
    }
}

TEST_F(SettingsTest, CallLogRecordsCallsInOrderAndStaysBounded)
{
    VBSetWLChannel(&info, 6);
    // The UTF-8 é and the quotes show the escaping: the log writes bytes above 0x7F as \xHH and
    // puts a backslash before quotes.
    VBSetWLSSID(&info, "Caf\xC3\xA9 \"A\"");
    VBQueryWLChannel(&info);
    const auto log = callLog();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0], "VBQvOpenAdapter(\"Sim0\")");
    EXPECT_EQ(log[1], "VBSetWLChannel(6)");
    EXPECT_EQ(log[2], "VBSetWLSSID(\"Caf\\xC3\\xA9 \\\"A\\\"\")");
    EXPECT_EQ(log[3], "VBQueryWLChannel()");

    char small[8];
    // The call returns the full length, 17 for "VBSetWLChannel(6)", but copies only 7 characters
    // and the NUL into the 8-byte buffer.
    EXPECT_EQ(QvSimCallLogEntry(1, small, sizeof small), 17);
    EXPECT_STREQ(small, "VBSetWL");
    // An index past the end of the log answers -1.
    EXPECT_EQ(QvSimCallLogEntry(99, small, sizeof small), -1);

    // 5000 more calls on top of the four already logged stop at 4096 entries.
    for (int i = 0; i < 5000; ++i)
        VBQueryWLPortStatus(&info);
    EXPECT_EQ(QvSimCallLogCount(), 4096);
    QvSimClearCallLog();
    EXPECT_EQ(QvSimCallLogCount(), 0);
}

TEST_F(SettingsTest, VersionsComeMostSignificantByteFirst)
{
    // The driver version is packed with its most significant byte first, and the firmware bytes
    // come in the same order.
    EXPECT_EQ(VBQueryWLDriverVersion(&info), 0x01020A00);
    std::array<uint8_t, 4> version{};
    ASSERT_EQ(VBQueryWLFirmwareVersion(&info, version.data()), 0);
    EXPECT_EQ(version, (std::array<uint8_t, 4>{1, 2, 3, 4}));
    // Loading the access point firmware changes the firmware version answered.
    ASSERT_EQ(VBSetWLFirmwareReload(&info, 1), 0);
    ASSERT_EQ(VBQueryWLFirmwareVersion(&info, version.data()), 0);
    EXPECT_EQ(version, (std::array<uint8_t, 4>{5, 6, 7, 8}));
    std::array<uint8_t, 6> mac{};
    ASSERT_EQ(VBGetNICAdapterMAC(&info, mac.data()), 0);
    EXPECT_EQ(mac, (std::array<uint8_t, 6>{0x00, 0x0B, 0x3B, 0x00, 0x00, 0x01}));
}

TEST_F(SettingsTest, TheUtilitysAndThePacketTestsAddressQueriesAnswerAlike)
{
    // A copy whose handle opens nothing, to show that both names refuse a closed adapter the same
    // way.
    WLAdapterInfo closed = info;
    closed.handle = 0x7FFF;
    const struct {
        const char* name;
        int32_t (*query)(WLAdapterInfo*, uint8_t*);
    } queries[] = {{"VBGetNICAdapterMAC", VBGetNICAdapterMAC}, {"GetNICAdapterMAC", GetNICAdapterMAC}};
    for (const auto& q : queries) {
        SCOPED_TRACE(q.name);
        std::array<uint8_t, 6> mac{};
        ASSERT_EQ(q.query(&info, mac.data()), 0);
        EXPECT_EQ(mac, (std::array<uint8_t, 6>{0x00, 0x0B, 0x3B, 0x00, 0x00, 0x01}));
        EXPECT_EQ(q.query(&closed, mac.data()), -1);
        EXPECT_EQ(q.query(&info, nullptr), -1);
        // The null-buffer call is the last one logged, under the name it was called by, even
        // though it failed.
        EXPECT_EQ(callLog().back(), std::string(q.name) + "()");
    }
}

// The record walk the program does on the image: from the walk start, length
// byte L, code byte; 0xFF is a single filler; the mask record has L = 3, code 6.
std::optional<std::pair<uint8_t, uint8_t>> findChannelMask(const std::vector<uint8_t>& image, std::size_t walkStart)
{
    // For example, a record 03 06 FF 07 at p yields the mask bytes 0xFF and 0x07, which is mask
    // 0x07FF. The loop needs p + 1 in range to read the code byte, and p + 3 in range to read both
    // mask bytes.
    std::size_t p = walkStart;
    while (p + 1 < image.size()) {
        const uint8_t length = image[p];
        if (length == 3 && image[p + 1] == 6 && p + 3 < image.size())
            return std::make_pair(image[p + 2], image[p + 3]);
        // A 0xFF byte is skipped on its own; any other length byte skips itself and that many
        // bytes after it.
        p += length == 0xFF ? 1 : length + 1u;
    }
    return std::nullopt;
}

TEST_F(SettingsTest, EepromImageCarriesTheChannelMaskWhereTheKindPutsIt)
{
    struct Case {
        const char* kind;
        int32_t readType;
        int32_t length;
        std::size_t walkStart;
        int channelMask;
    };
    // Each kind needs its own read type and length, and its mask record lies past its own walk
    // start; "other" carries a mask of 0.
    const Case cases[] = {
        {"usb", 3, 2048, 0x700, 0x07FF},
        {"pccard", 1, 512, 0x100, 0x3FFF},
        {"other", 2, 512, 0x100, 0x0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        loadWorld(R"({"adapters": [{"name": "E", "instance": "0001", "matchingDeviceId": "X", "mac": "00:00:00:00:00:01",
                      "eeprom": {"kind": ")" + std::string(c.kind) + R"(", "channelMask": )"
                  + std::to_string(c.channelMask) + "}}]}");
        WLAdapterInfo eeprom = open("E");
        // The buffer is one byte longer than the largest length and filled with 0xEE, to catch a
        // write past the length asked for.
        std::vector<uint8_t> image(2049, 0xEE);
        ASSERT_EQ(VBWLReadEEPROM(&eeprom, 0x1201, c.readType, image.data(), c.length), 0);
        EXPECT_EQ(image[static_cast<std::size_t>(c.length)], 0xEE) << "wrote past the length";
        image.resize(static_cast<std::size_t>(c.length));
        const auto mask = findChannelMask(image, c.walkStart);
        ASSERT_TRUE(mask.has_value());
        // The mask is stored with its low byte first.
        EXPECT_EQ(mask->first, c.channelMask & 0xFF);
        EXPECT_EQ(mask->second, c.channelMask >> 8);

        // A read with another kind's read type fails, and so does a length one past the image;
        // neither may write a byte.
        const int32_t otherType = c.readType == 3 ? 2 : 3;
        std::vector<uint8_t> untouched(2048, 0xEE);
        EXPECT_EQ(VBWLReadEEPROM(&eeprom, 0x1201, otherType, untouched.data(), 512), -1);
        EXPECT_EQ(VBWLReadEEPROM(&eeprom, 0x1201, c.readType, untouched.data(), c.length + 1), -1);
        EXPECT_TRUE(std::all_of(untouched.begin(), untouched.end(), [](uint8_t b) { return b == 0xEE; }));
    }
}

TEST_F(SettingsTest, FirmwareReloadSwitchesFirmwareAndForcedFailureLeavesItAlone)
{
    ASSERT_EQ(VBSetWLFirmwareReload(&info, 1), 0);
    // Mode 1 also shows as port status 8.
    EXPECT_EQ(VBQueryWLFirmwareModeSTAAP(&info), 1);
    EXPECT_EQ(VBQueryWLPortStatus(&info), 8);

    // This forces -1 for the next call only; a count of -1, as below, forces every call until the
    // results are cleared.
    QvSimForceResult("VBSetWLFirmwareReload", -1, 1);
    EXPECT_EQ(VBSetWLFirmwareReload(&info, 0), -1);
    EXPECT_EQ(VBQueryWLFirmwareModeSTAAP(&info), 1);
    EXPECT_EQ(VBSetWLFirmwareReload(&info, 0), 0) << "forced for one call only";
    EXPECT_EQ(VBQueryWLFirmwareModeSTAAP(&info), 0);
    // Modes other than 0 and 1 are refused.
    EXPECT_EQ(VBSetWLFirmwareReload(&info, 2), -1);

    QvSimForceResult("VBQueryWLChannel", -1, -1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(VBQueryWLChannel(&info), -1);
    QvSimClearForcedResults();
    EXPECT_NE(VBQueryWLChannel(&info), -1);
}

TEST_F(SettingsTest, AdapterWithoutAccessPointFirmwareFailsTheReload)
{
    loadWorld(R"({"adapters": [{"name": "S", "instance": "0001", "matchingDeviceId": "X", "mac": "00:00:00:00:00:01",
                  "firmware": {"hasAccessPoint": false}}]})");
    WLAdapterInfo station = open("S");
    // An adapter whose firmware has no access point part cannot switch to it, and its mode stays
    // 0.
    EXPECT_EQ(VBSetWLFirmwareReload(&station, 1), -1);
    EXPECT_EQ(VBQueryWLFirmwareModeSTAAP(&station), 0);
}

TEST_F(SettingsTest, WirelessServiceHoldsTheAdapterUntilTakenAndGetsItBack)
{
    // The adapter starts out of the service's hands. Argument 0 hands it to the service (status
    // 1), and argument 1 takes it back (status 0).
    EXPECT_EQ(VBQueryWLCheckWZCStatus(&info), 0);
    VBSetWLDisableWirelessZeroConfiguration(&info, 0);
    EXPECT_EQ(VBQueryWLCheckWZCStatus(&info), 1);
    VBSetWLDisableWirelessZeroConfiguration(&info, 1);
    EXPECT_EQ(VBQueryWLCheckWZCStatus(&info), 0);
}

} // namespace
