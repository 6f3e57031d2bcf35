/*
 * Builds a simulated world of two USB adapters, opens both and wires station A to station B;
 * TearDown removes the wire through station A.
 */
#include "tests/packettest/dialog_fixture.h"

#include "tests/packettest/veth_stations.h"

void DialogTest::SetUp()
{
    ASSERT_TRUE(sim.loadWorld(R"({"adapters": [
        {"name": "StationA", "instance": "0001", "matchingDeviceId": "USB\\VID_0B3B&PID_1630", "mac": "00:0B:3B:4D:21:10",
         "eeprom": {"kind": "usb", "channelMask": 2047}},
        {"name": "StationB", "instance": "0002", "matchingDeviceId": "USB\\VID_0B3B&PID_1630", "mac": "00:0B:3B:4D:21:11",
         "eeprom": {"kind": "usb", "channelMask": 2047}}]})"));
    ASSERT_TRUE(openAdapterByName(stationA, "StationA"));
    ASSERT_TRUE(openAdapterByName(stationB, "StationB"));
    ASSERT_EQ(QvnWireCreate(stationA.handle, kMacA, stationB.handle, kMacB), 1);
    // Cleared so each test sees only its own calls.
    sim.clearCallLog();
}

void DialogTest::TearDown()
{
    QvnWireDestroy(stationA.handle);
}
