/*
 * Builds the JSON world the simulated adapter library loads from a list of Adapter records, and
 * keeps a configuration whose MatchingDeviceId accepts the default Adapter. It also offers lookups
 * over the simulator's call log and over which SSTab1 tabs are visible. Tests fill Adapter fields,
 * pass them to json, act on the window, then inspect the log with countOf and contains.
 */
#pragma once

// Worlds for the simulated adapter library in the window tests, the
// configuration file that accepts their adapters, reading the call log, and
// the tabs the window offers.

#include "core/main_window.h"

#include <QTabWidget>

#include <algorithm>
#include <string>
#include <vector>

namespace adapter_world {

// The defaults describe one station-firmware USB adapter whose deviceId matches kConfig, so tests
// change only the fields a case needs.
struct Adapter {
    std::string name = "TesselUSB0";
    std::string instance = "0007";
    std::string deviceId = "USB\\VID_0B3B&PID_1630";
    std::string eepromKind = "usb";
    int channelMask = 2047;
    bool accessPointFirmware = false;
    bool managedByWirelessService = false;
};

// Accepts the default adapter's identifier.
inline const std::string kConfig = "[ADAPTER_INFORMATION]\nSignal_Strength_Max=0x50\nSignal_Strength_Min=0x0A\n"
                                   "Communication_Quality_Max=0x3C\nCommunication_Quality_Min=0x05\n"
                                   "MatchingDeviceId=USB\\VID_0B3B&PID_1630\n";

// Puts a backslash before each backslash and double quote so the text can sit inside a JSON
// string; the deviceId's single backslash is written doubled.
inline std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out;
}

// Each adapter's MAC ends in a decimal number counted up from 16, because std::to_string turns
// 0x10 into "16": the first adapter's MAC ends :16 and the second's :17. The instance and eeprom
// kind go in unescaped, so they must hold no quote or backslash.
inline std::string json(const std::vector<Adapter>& adapters, int versionCode = 7)
{
    std::string list;
    int macSuffix = 0x10;
    for (const Adapter& a : adapters) {
        if (!list.empty())
            list += ",";
        list += R"({"name": ")" + escaped(a.name) + R"(", "instance": ")" + a.instance + R"(", "matchingDeviceId": ")"
                + escaped(a.deviceId) + R"(", "mac": "00:0B:3B:4D:21:)" + std::to_string(macSuffix++)
                + R"(", "eeprom": {"kind": ")" + a.eepromKind + R"(", "channelMask": )"
                + std::to_string(a.channelMask) + R"(}, "firmware": {"loaded": ")"
                + (a.accessPointFirmware ? "accessPoint" : "station") + R"("}, "managedByWirelessService": )"
                + (a.managedByWirelessService ? "true" : "false") + "}";
    }
    return R"({"system": {"versionCode": )" + std::to_string(versionCode) + R"(}, "adapters": [)" + list + "]}";
}

// Matches by prefix, so a bare call name counts every logged call of it whatever its arguments.
inline long countOf(const std::vector<std::string>& log, const std::string& call)
{
    return std::count_if(log.begin(), log.end(), [&](const std::string& entry) { return entry.starts_with(call); });
}

// Only an exact match of the whole logged entry, arguments included, counts.
inline bool contains(const std::vector<std::string>& log, const std::string& entry)
{
    return std::find(log.begin(), log.end(), entry) != log.end();
}

// Returns tab indexes in SSTab1 order with hidden tabs left out, so a layout compares as a list
// such as {0, 3, 7}.
inline std::vector<int> visibleTabs(const MainWindow& window)
{
    std::vector<int> tabs;
    for (int i = 0; i < window.SSTab1->count(); ++i) {
        if (window.SSTab1->isTabVisible(i))
            tabs.push_back(i);
    }
    return tabs;
}

} // namespace adapter_world
