#pragma once

// A started program whose accepted adapter is open and selected, as adapter
// selection leaves it, with the channels 1 to 11 in both channel lists. The
// selection's own handler is not run, so these tests see only the calls of the
// handlers they drive.

#include "core/link_info_page.h"
#include "core/pending_edits.h"
#include "core/registry_paths.h"
#include "pages/access_point_page.h"
#include "pages/advanced_page.h"
#include "pages/configuration_page.h"
#include "security/security_page.h"
#include "tests/core/form_fixture.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include <cstring>
#include <string>
#include <vector>

inline constexpr const char* kPagesConfig = "[ADAPTER_INFORMATION]\nSignal_Strength_Max=0x50\n"
                                            "Signal_Strength_Min=0x0A\nCommunication_Quality_Max=0x3C\n"
                                            "Communication_Quality_Min=0x05\n"
                                            "MatchingDeviceId=USB\\VID_0B3B&PID_1630\n";

struct WorldOptions {
    bool accessPointFirmware = false;
    bool windows9x = false;
    std::string harbourWepKey{}; // the key of the WEP network "Harbour"; empty: any key joins
};

// One USB adapter (instance "0007", channels 1 to 11), three networks and three
// stations that join its access point.
inline std::string pagesWorld(WorldOptions options = {})
{
    return std::string(R"({"system": {"versionCode": 7, "windows9x": )") + (options.windows9x ? "true" : "false")
           + R"(}, "adapters": [{"name": "TesselUSB0", "description": "Tessel 802.11b USB Wireless LAN Adapter",
             "instance": "0007", "matchingDeviceId": "USB\\VID_0B3B&PID_1630", "mac": "00:0B:3B:4D:21:7A",
             "eeprom": {"kind": "usb", "channelMask": 2047},
             "firmware": {"loaded": ")"
           + (options.accessPointFirmware ? "accessPoint" : "station") + R"("}}],
           "networks": [
             {"bssid": "00:0B:3B:10:00:01", "ssid": "Morvane-Office", "channel": 6, "signal": -48, "wep": false, "mode": "infrastructure"},
             {"bssid": "00:0B:3B:10:00:02", "ssid": "Harbour", "channel": 1, "signal": -63, "wep": true,)"
           + (options.harbourWepKey.empty() ? "" : R"( "wepKey": ")" + options.harbourWepKey + R"(",)") + R"(
              "mode": "infrastructure"},
             {"bssid": "02:1C:44:7E:90:05", "ssid": "Workshop", "channel": 3, "signal": -81, "wep": false, "mode": "adhoc"}],
           "stations": [{"mac": "00:0B:3B:55:10:01"}, {"mac": "00:0B:3B:55:10:02"}, {"mac": "00:1C:44:7E:90:0A"}]})";
}

class PagesFixture : public FormFixture {
protected:
    using FormFixture::FormFixture;

    static constexpr const char* kInstance = "0007";

    void startWith(WorldOptions options = {})
    {
        writeConfig(kPagesConfig);
        loadWorld(pagesWorld(options));
        ASSERT_EQ(Form_Initialize(program_, window_), StartOutcome::Continue);
        ASSERT_EQ(program_.state.gAdapterMap(kAdapterMapAccepted), 1);
        selectAdapter();
        // Window load ends with no edit pending on any page.
        leavePagesUnedited(window_);
        sim_.clearCallLog();
    }

    // The calls that set something on the adapter, in order.
    std::vector<std::string> setCalls()
    {
        std::vector<std::string> calls;
        for (const std::string& call : sim_.callLog()) {
            if (call.rfind("VBSet", 0) == 0)
                calls.push_back(call);
        }
        return calls;
    }

    // Every call, without the system questions asked before each driver value.
    std::vector<std::string> adapterCalls()
    {
        std::vector<std::string> calls;
        for (const std::string& call : sim_.callLog()) {
            if (call != "VBQueryWLIsWindows95()")
                calls.push_back(call);
        }
        return calls;
    }

    int32_t portStatus() { return QV_CALL(adapters_, VBQueryWLPortStatus, &program_.state.gCurAdapter); }

    std::string driverValue(const char* name, bool windows9x = false)
    {
        return registry_.regRead(regpath::driverValue(windows9x, kInstance, name));
    }

    ConfigurationPage& conf() { return *window_.configurationPage; }

private:
    void selectAdapter()
    {
        ProgramState& state = program_.state;
        LinkInfoPage& info = *window_.linkInfoPage;
        {
            const QSignalBlocker quiet(info.AdapterList);
            info.AdapterList->addItem(QStringLiteral("Tessel 802.11b USB Wireless LAN Adapter"));
            info.AdapterList->setCurrentRow(0);
        }
        const AdapterEntry& entry = state.gAdapterList(state.gAdapterMap(1));
        std::memcpy(state.gCurAdapter.name, entry.Name, sizeof entry.Name);
        std::memcpy(state.gCurAdapter.description, entry.Description, sizeof entry.Description);
        std::memcpy(state.gCurAdapter.instance, entry.Instance, sizeof entry.Instance);
        state.gCurAdapter.handle = -1;
        resetAdapterInfoTail(state.gCurAdapter);
        ASSERT_EQ(QV_CALL(adapters_, VBQvOpenAdapter, &state.gCurAdapter), 1);
        state.gStateFlags(kFlagAdapterOpened) = 1;

        for (QComboBox* list : {conf().Channel, window_.accessPointPage->AP_CHANNEL}) {
            const QSignalBlocker quiet(list);
            list->clear();
            for (int channel = 1; channel <= 11; ++channel)
                list->addItem(QStringLiteral("Ch%1").arg(channel));
            list->setCurrentIndex(-1);
        }
        for (int k = 1; k <= 11; ++k)
            state.gChannelTable(k) = k;
    }
};
