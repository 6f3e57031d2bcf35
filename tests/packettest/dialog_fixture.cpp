#include "tests/packettest/dialog_fixture.h"

#include "tests/packettest/veth_stations.h"

#include <cstdlib>
#include <filesystem>

namespace {

class PrivateFolders : public ::testing::Environment {
public:
    void SetUp() override
    {
        for (const char* variable : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME"})
            setenv(variable, privateTestFolder().c_str(), 1);
        setenv("TESSEL_REGISTRY", (privateTestFolder() + "/registry.reg").c_str(), 1);
        unsetenv("QV12APP_WORLD");
    }
    void TearDown() override { std::filesystem::remove_all(privateTestFolder()); }
};

const auto* const privateFolders = ::testing::AddGlobalTestEnvironment(new PrivateFolders);

} // namespace

const std::string& privateTestFolder()
{
    static const std::string folder = [] {
        std::string path = (std::filesystem::temp_directory_path() / "packettest-XXXXXX").string();
        if (!mkdtemp(path.data()))
            std::abort();
        return path;
    }();
    return folder;
}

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
    sim.clearCallLog();
}

void DialogTest::TearDown()
{
    QvnWireDestroy(stationA.handle);
}
