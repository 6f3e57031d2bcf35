#pragma once

// A program after start-up with the first accepted adapter opened, without the
// window load: the handlers under test run on a known window and state, whatever
// the load would select, activate or start.

#include "tests/core/form_fixture.h"

#include <cstring>
#include <string>
#include <vector>

class OpenedFormFixture : public FormFixture {
protected:
    static constexpr const char* kConfig = "[ADAPTER_INFORMATION]\nSignal_Strength_Max=0x50\nSignal_Strength_Min=0x0A\n"
                                           "Communication_Quality_Max=0x3C\nCommunication_Quality_Min=0x05\n"
                                           "MatchingDeviceId=USB\\VID_0B3B&PID_1630\n";

    // One adapter "TesselUSB0" as the default world has it; extra adapter fields
    // (JSON members, each followed by a comma) go in front of the fixed ones.
    static std::string worldWithAdapter(const std::string& extraFields = "")
    {
        return R"({"system": {"versionCode": 7}, "adapters": [{)" + extraFields
               + R"("name": "TesselUSB0", "instance": "0007", "matchingDeviceId": "USB\\VID_0B3B&PID_1630",
                    "mac": "00:0B:3B:4D:21:7A"}],
                  "networks": [{"bssid": "00:0B:3B:10:00:01", "ssid": "Office", "channel": 6, "signal": -55}]})";
    }

    void startOpened(const std::string& world = worldWithAdapter())
    {
        writeConfig(kConfig);
        loadWorld(world);
        ASSERT_EQ(Form_Initialize(program_, window_), StartOutcome::Continue);
        WLAdapterInfo& adapter = state().gCurAdapter;
        std::strcpy(adapter.name, "TesselUSB0");
        resetAdapterInfoTail(adapter);
        ASSERT_EQ(QV_CALL(adapters_, VBQvOpenAdapter, &adapter), 1);
        state().gStateFlags(kFlagAdapterOpened) = 1;
        sim_.clearCallLog();
    }

    // The calls that reached the library, by function name only.
    std::vector<std::string> calledFunctions()
    {
        std::vector<std::string> names;
        for (const std::string& entry : sim_.callLog())
            names.push_back(entry.substr(0, entry.find('(')));
        return names;
    }

    ProgramState& state() { return program_.state; }
};
