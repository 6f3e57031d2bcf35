// The radio around the adapter: association at restart, the link figures that
// move with time, the site survey as the program reads it, and the stations
// of the access point.

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "qv12app_fixture.h"

namespace {

// The five networks every radio test sees unless it loads its own. "Far" on channel 13 lies
// outside the adapter's channels 1 to 11, the second "Office" needs WEP, and "Party" is ad hoc, so
// each restart case below meets a different rule.
const std::string kNetworks = R"(
    {"bssid": "00:0B:3B:10:00:01", "ssid": "Office", "channel": 6, "signal": -50},
    {"bssid": "00:0B:3B:10:00:02", "ssid": "Office", "channel": 1, "signal": -40, "wep": true},
    {"bssid": "00:0B:3B:10:00:03", "ssid": "Lab", "channel": 11, "signal": -45},
    {"bssid": "00:0B:3B:10:00:04", "ssid": "Far", "channel": 13, "signal": -30},
    {"bssid": "02:1C:44:7E:90:05", "ssid": "Party", "channel": 3, "signal": -70, "mode": "adhoc"})";

class RadioTest : public Qv12appTest {
protected:
    void SetUp() override
    {
        Qv12appTest::SetUp();
        // Two stations are put in the world for the access point test, and the filter there names
        // the second one.
        loadWorld(oneAdapterWorld(kNetworks, R"({"mac": "00:0B:3B:55:10:01"}, {"mac": "00:0B:3B:55:10:02"})"));
        info = open();
    }

    std::string currentSsid()
    {
        // 33 bytes hold a 32-byte SSID and its ending NUL.
        char buffer[33];
        return VBQueryWLCurrentSSID(&info, buffer) == 0 ? std::string(buffer) : std::string("<none>");
    }

    WLAdapterInfo info{};
};

TEST_F(RadioTest, RestartJoinsTheNetworkThatAgreesWithTheSettings)
{
    const uint8_t key[5] = {1, 2, 3, 4, 5};
    struct Case {
        const char* what;
        const char* ssid;
        int32_t networkType;
        bool wep;
        bool key;
        std::string joined;
        int32_t port;
        int32_t channel;
    };
    // Channel 9 is set before each restart, so a case that joins nothing still answers 9, while a
    // join moves the channel to the network's. For the empty SSID, the WEP "Office" at -40 is not
    // open and "Far" at -30 is on channel 13 outside the mask. "Lab" at -45 then beats the open
    // "Office" at -50, so "Lab" on channel 11 is joined. With WEP and a key, "Office" is joined on
    // channel 1, where the WEP network is, not on 6.
    const Case cases[] = {
        {"matching SSID, open", "Office", 1, false, false, "Office", 3, 6},
        {"matching SSID, WEP with a key", "Office", 1, true, true, "Office", 3, 1},
        {"WEP on but no key", "Office", 1, true, false, "<none>", 1, 9},
        {"WEP mismatch", "Lab", 1, true, true, "<none>", 1, 9},
        {"empty SSID: strongest open network the adapter hears", "", 1, false, false, "Lab", 3, 11},
        {"network on a channel outside the mask", "Far", 1, false, false, "<none>", 1, 9},
        {"ad hoc network needs ad hoc mode", "Party", 1, false, false, "<none>", 1, 9},
        {"ad hoc", "Party", 0, false, false, "Party", 4, 3},
        {"unknown SSID", "Nowhere", 1, false, false, "<none>", 1, 9},
        {"ad hoc, new SSID: a cell of its own on the channel set", "Garage", 0, false, false, "Garage", 4, 9},
        {"ad hoc, new SSID, WEP without a key", "Garage", 0, true, false, "<none>", 1, 9},
        {"ad hoc, any SSID and no ad hoc network to join", "", 0, true, true, "<none>", 1, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The world is loaded again and the adapter reopened for each case, so no setting or link
        // carries over from the case before.
        loadWorld(oneAdapterWorld(kNetworks));
        info = open();
        VBSetWLChannel(&info, 9);
        VBSetWLSSID(&info, c.ssid);
        VBSetWLNetworkType(&info, c.networkType);
        VBSetWLWEPStatus(&info, c.wep ? 1 : 0);
        // This writes key 0 at the 5-byte size (flag 0), and -1 makes it the transmit key; the
        // settings test shows -1 also sets the default key ID.
        if (c.key)
            VBSetWLWriteKey(&info, 0, 0, -1, key);
        EXPECT_EQ(currentSsid(), "<none>") << "nothing happens before the restart";
        // Settings take effect only here; the query before this shows they are stored but not
        // acted on.
        VBSetWLRestartNIC(&info);
        EXPECT_EQ(currentSsid(), c.joined);
        EXPECT_EQ(VBQueryWLPortStatus(&info), c.port);
        EXPECT_EQ(VBQueryWLChannel(&info), c.channel);
    }
}

TEST_F(RadioTest, WepNetworkWithAKeyIsJoinedOnlyWithThatTransmitKey)
{
    // "Harbour" takes a 5-byte key with open system, and "Vault" a 13-byte key with shared-key
    // authentication.
    const std::string networks = R"(
        {"bssid": "00:0B:3B:10:00:02", "ssid": "Harbour", "channel": 1, "signal": -40, "wep": true,
         "wepKey": "0A1B2C3D4E"},
        {"bssid": "00:0B:3B:10:00:06", "ssid": "Vault", "channel": 6, "signal": -45, "wep": true,
         "wepKey": "00112233445566778899AABBCC", "authentication": "sharedKey"})";
    const std::vector<uint8_t> harbourKey = {0x0A, 0x1B, 0x2C, 0x3D, 0x4E};
    const std::vector<uint8_t> vaultKey = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC};
    // This key differs from the Harbour key only in its last byte, so it shows whether the whole
    // key is compared.
    const std::vector<uint8_t> otherKey = {0x0A, 0x1B, 0x2C, 0x3D, 0x4F};
    struct Case {
        const char* what;
        const char* ssid;
        std::vector<uint8_t> transmitKey; // written as key 2, the transmit key
        std::vector<uint8_t> key1;        // written as key 1
        int32_t authMode;
        std::string joined;
    };
    // Only the key written with -1 counts. In the last case the Vault key sits as key 1 and
    // "Vault" is not joined, so "Harbour" is. "Vault" joins with authentication modes 3 and 2 but
    // not 1, as the case names tell.
    const Case cases[] = {
        {"the network's key", "Harbour", harbourKey, otherKey, 1, "Harbour"},
        {"a wrong key", "Harbour", otherKey, harbourKey, 1, "<none>"},
        {"the right key of the other size", "Harbour", vaultKey, harbourKey, 1, "<none>"},
        {"shared key with the key, auto", "Vault", vaultKey, otherKey, 3, "Vault"},
        {"shared key with the key, shared key", "Vault", vaultKey, otherKey, 2, "Vault"},
        {"shared key refused to open system", "Vault", vaultKey, otherKey, 1, "<none>"},
        {"any SSID: the network whose key fits", "", harbourKey, vaultKey, 3, "Harbour"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadWorld(oneAdapterWorld(networks));
        info = open();
        VBSetWLSSID(&info, c.ssid);
        VBSetWLWEPStatus(&info, 1);
        VBSetWLAuthenticationMode(&info, c.authMode);
        // The size flag is 1 for a 13-byte key and 0 for a 5-byte one. The 0 in the third argument
        // writes key 1 without making it the transmit key.
        VBSetWLWriteKey(&info, 0, c.key1.size() == 13 ? 1 : 0, 0, c.key1.data());
        VBSetWLWriteKey(&info, 1, c.transmitKey.size() == 13 ? 1 : 0, -1, c.transmitKey.data());
        VBSetWLRestartNIC(&info);
        EXPECT_EQ(currentSsid(), c.joined);
        // A join answers port status 3 and no link answers 1, the same pair the restart test
        // expects for infrastructure networks.
        EXPECT_EQ(VBQueryWLPortStatus(&info), c.joined == "<none>" ? 1 : 3);
    }
}

TEST_F(RadioTest, LinkFiguresMoveWithTimeOnlyWhileJoined)
{
    std::array<uint32_t, 2> counts{};
    int32_t quality = 0, signal = 0, samples = 0;
    // Before any join there is no current network: the link figures fail with -1 and the rate
    // reads 0.
    EXPECT_EQ(VBQueryWLCQSLCurrBSS(&info, &quality, &signal, &samples), -1);
    EXPECT_EQ(VBQueryWLCurrentTxRate(&info), 0);
    // Ten simulated seconds without a link must leave both frame counters at zero.
    QvSimAdvanceMs(10'000);
    ASSERT_EQ(VBGetTxRxFrameCount(&info, counts.data()), 0);
    EXPECT_EQ(counts, (std::array<uint32_t, 2>{0, 0}));

    VBSetWLSSID(&info, "Office");
    VBSetWLRestartNIC(&info);
    ASSERT_EQ(VBQueryWLCQSLCurrBSS(&info, &quality, &signal, &samples), 0);
    EXPECT_GT(quality, 0);
    EXPECT_GT(samples, 0);
    // The reported signal is the network's -50 raised by 105, within 2 because the simulated
    // signal wanders.
    EXPECT_NEAR(signal - 105, -50, 2);
    EXPECT_EQ(VBQueryWLCurrentTxRate(&info), 11);

    QvSimAdvanceMs(2'000);
    std::array<uint32_t, 2> later{};
    ASSERT_EQ(VBGetTxRxFrameCount(&info, later.data()), 0);
    // Two simulated seconds joined make both counters grow past the zeros read while unjoined.
    EXPECT_GT(later[0], counts[0]);
    EXPECT_GT(later[1], counts[1]);

    int32_t signalLater = signal;
    // The loop stops at the first change or after eight simulated seconds, so a signal that never
    // moves fails the check below instead of looping forever.
    for (int second = 0; second < 8 && signalLater == signal; ++second) {
        QvSimAdvanceMs(1'000);
        VBQueryWLCQSLCurrBSS(&info, &quality, &signalLater, &samples);
    }
    EXPECT_NE(signalLater, signal) << "the signal wanders over time";

    // Setting rate control to 2 replaces the rate of 11 that the join gave.
    VBSetWLTxRateControl(&info, 2);
    EXPECT_EQ(VBQueryWLCurrentTxRate(&info), 2);
}

TEST_F(RadioTest, SiteSurveyFillsTheScanListAtThePublishedOffsets)
{
    NDIS_802_11_BSSID_LIST list;
    // The 0xEE fill makes any byte the library leaves alone stand out, and the preset count of 16
    // shows the query itself writes the 0.
    std::memset(&list, 0xEE, sizeof list);
    list.NumberOfItems = 16;
    ASSERT_EQ(VBWLRetrieveSiteSurveyData(&info, &list, 16), 0);
    EXPECT_EQ(list.NumberOfItems, 0u) << "nothing before a scan";

    ASSERT_EQ(VBWLSiteSurveyStart(&info), 0);
    ASSERT_EQ(VBWLRetrieveSiteSurveyData(&info, &list, 16), 0);
    // "Far" on channel 13 is left out, so the entries are the other four in world order, and index
    // 3 is "Party".
    ASSERT_EQ(list.NumberOfItems, 4u) << "channel 13 is outside the adapter's channels";

    // Entries follow the 4-byte count and are 104 bytes each, as NDIS_WLAN_BSSID. The fourth one
    // starts at 4 + 104 × 3 = 316.
    const auto* entry = reinterpret_cast<const unsigned char*>(&list) + 4 + 104 * 3;
    auto word = [&](std::size_t offset) {
        int32_t value;
        std::memcpy(&value, entry + offset, 4);
        return value;
    };
    // The offsets read here are 0 Length, 4 MAC, 12 SSID length, 16 SSID, 48 Privacy, 52 Rssi, 60
    // Configuration (its DSConfig 12 bytes further in), 92 InfrastructureMode and 96 the rates.
    EXPECT_EQ(word(0), 104);
    EXPECT_EQ(std::memcmp(entry + 4, "\x02\x1C\x44\x7E\x90\x05", 6), 0);
    EXPECT_EQ(word(12), 5);
    EXPECT_EQ(std::memcmp(entry + 16, "Party", 5), 0);
    EXPECT_EQ(entry[21], 0);
    EXPECT_EQ(word(48), 0);
    EXPECT_NEAR(word(52), -70 + 105, 2) << "the signal in the adapter's units";
    // This is channel 3 as a frequency in kilohertz, the 2422 MHz centre that 802.11 gives channel
    // 3.
    EXPECT_EQ(word(60 + 12), 2422000);
    // The ad hoc network reports infrastructure mode 0; the WEP "Office" below reports 1, with
    // privacy 1.
    EXPECT_EQ(word(92), 0);
    EXPECT_EQ(entry[96], 0x82);

    // Entry index 1 is the "Office" that needs WEP.
    const auto* wepEntry = reinterpret_cast<const unsigned char*>(&list) + 4 + 104;
    int32_t privacy, infrastructure;
    std::memcpy(&privacy, wepEntry + 48, 4);
    std::memcpy(&infrastructure, wepEntry + 92, 4);
    EXPECT_EQ(privacy, 1);
    EXPECT_EQ(infrastructure, 1);

    NDIS_802_11_BSSID_LIST small;
    std::memset(&small, 0xEE, sizeof small);
    // A capacity of 2 limits both the count and the bytes written, so entry 2 must still hold the
    // 0xEE fill.
    ASSERT_EQ(VBWLRetrieveSiteSurveyData(&info, &small, 2), 0);
    EXPECT_EQ(small.NumberOfItems, 2u);
    EXPECT_EQ(small.Bssid[2].Length, 0xEEEEEEEEu) << "wrote past the capacity given";
}

TEST_F(RadioTest, SiteSurveyNeverReportsMoreThanSixteen)
{
    // Twenty networks on channel 1, all heard by the adapter, named N0 to N19, with BSSIDs ending
    // 00 to 13 in hex.
    std::string many;
    for (int i = 0; i < 20; ++i) {
        char bssid[18];
        std::snprintf(bssid, sizeof bssid, "00:0B:3B:20:00:%02X", i);
        many += std::string(i ? "," : "") + R"({"bssid": ")" + bssid + R"(", "ssid": "N)" + std::to_string(i)
                + R"(", "channel": 1, "signal": -60})";
    }
    loadWorld(oneAdapterWorld(many));
    info = open();
    NDIS_802_11_BSSID_LIST list{};
    VBWLSiteSurveyStart(&info);
    // A capacity of 100 does not raise the limit: the count stops at 16.
    ASSERT_EQ(VBWLRetrieveSiteSurveyData(&info, &list, 100), 0);
    EXPECT_EQ(list.NumberOfItems, 16u);
}

TEST_F(RadioTest, AccessPointListsTheStationsTheFilterLetsIn)
{
    std::array<MacListEntry, 16> stations{};
    // 112 bytes are 16 entries of 7 bytes each, a use flag and a six-byte MAC; the settings test
    // shows that 20 bytes hold 2 of them.
    ASSERT_EQ(VBWLRetrieveStationList(&info, stations.data(), 112), 0);
    EXPECT_EQ(stations[0].inUse, 0) << "no access point is running";

    // Mode 1 loads the access point firmware; without it no station is listed.
    ASSERT_EQ(VBSetWLFirmwareReload(&info, 1), 0);
    std::array<MacListEntry, 16> filter{};
    // Slot 3 of the filter names the second station, the one ending 0x02.
    filter[3] = {1, {0x00, 0x0B, 0x3B, 0x55, 0x10, 0x02}};
    VBSetWLAPFilterList(&info, filter.data(), 112);
    struct Case {
        int32_t mode;
        int listed;
        uint8_t firstLastByte;
    };
    // Mode 0 lists both stations, the one ending 0x01 first. Mode 1 lists only the station named
    // in the filter, and mode 2 lists only the one not named.
    for (const Case c : {Case{0, 2, 0x01}, Case{1, 1, 0x02}, Case{2, 1, 0x01}}) {
        SCOPED_TRACE(c.mode);
        VBSetWLAPFilterMode(&info, c.mode);
        // Each pass refills the list with 0xEE, so a last slot that reads 0 shows the query clears
        // the slots it does not use.
        stations.fill({0xEE, {}});
        ASSERT_EQ(VBWLRetrieveStationList(&info, stations.data(), 112), 0);
        int inUse = 0;
        for (const auto& station : stations)
            inUse += station.inUse == 1;
        EXPECT_EQ(inUse, c.listed);
        EXPECT_EQ(stations[0].mac[5], c.firstLastByte);
        EXPECT_EQ(stations[15].inUse, 0);
    }
}

} // namespace
