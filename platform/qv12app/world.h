#pragma once

// The simulated world: the adapters plugged into the machine, the networks in
// radio range, the stations that join our access point, and the system itself.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qv {

using MacAddress = std::array<uint8_t, 6>;

// Which EEPROM image the adapter carries; it follows the bus the adapter sits on.
enum class EepromKind { Usb, PcCard, Other };

struct WorldAdapter {
    std::string name;
    std::string description;
    std::string instance; // four digits
    std::string matchingDeviceId;
    MacAddress mac{};
    EepromKind eepromKind = EepromKind::Usb;
    uint16_t channelMask = 0x07FF; // bit 0 = channel 1 ... bit 13 = channel 14
    bool accessPointFirmwareLoaded = false;
    bool hasAccessPointFirmware = true;
    std::array<uint8_t, 4> stationFirmwareVersion{1, 0, 0, 0};
    std::array<uint8_t, 4> accessPointFirmwareVersion{1, 0, 0, 0};
    uint32_t driverVersion = 0x01000000; // most significant byte first
    bool present = true;
    bool managedByWirelessService = false;
};

// A network that asks for 802.1X (EAP-MD5) logins, as libDot1xMD5.so simulates
// them: the right user and password are accepted, others refused, answerMs after
// the authentication starts.
struct WorldDot1x {
    bool required = false;
    std::string user;
    std::string password;
    int answerMs = 3000;
};

struct WorldNetwork {
    MacAddress bssid{};
    std::string ssid;
    int channel = 1;
    int signalDbm = -60;
    bool wep = false;
    // The WEP key the network uses (5 or 13 bytes); empty: a station joins
    // with any key. A station must use it as its transmit key.
    std::vector<uint8_t> wepKey;
    // Shared-key authentication: a station set to open system only is refused.
    bool sharedKey = false;
    bool infrastructure = true;
    WorldDot1x dot1x;
};

struct WorldStation {
    MacAddress mac{};
};

struct WorldSystem {
    int32_t versionCode = 7;
    bool windows9x = false;
};

struct World {
    WorldSystem system;
    std::vector<WorldAdapter> adapters;
    std::vector<WorldNetwork> networks;
    std::vector<WorldStation> stations;
};

} // namespace qv
