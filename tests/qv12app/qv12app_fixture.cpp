#include "qv12app_fixture.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

class PrivateHive : public ::testing::Environment {
public:
    void SetUp() override
    {
        unsetenv("QV12APP_WORLD");
        setenv("TESSEL_REGISTRY", testHivePath().c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(std::filesystem::path(testHivePath()).parent_path()); }
};

const auto* const privateHive = ::testing::AddGlobalTestEnvironment(new PrivateHive);

} // namespace

const std::string& testHivePath()
{
    static const std::string path = [] {
        std::string folder = (std::filesystem::temp_directory_path() / "qv12app-tests-XXXXXX").string();
        if (!mkdtemp(folder.data()))
            std::abort();
        return folder + "/registry.reg";
    }();
    return path;
}

std::string oneAdapterWorld(const std::string& networks, const std::string& stations)
{
    return R"({
      "adapters": [{ "name": "Sim0", "instance": "0003", "matchingDeviceId": "USB\\VID_0B3B&PID_1630",
                     "mac": "00:0B:3B:00:00:01", "eeprom": { "kind": "usb", "channelMask": 2047 },
                     "firmware": { "stationVersion": "1.2.3.4", "accessPointVersion": "5.6.7.8" },
                     "driverVersion": "1.2.10.0" }],
      "networks": [)" + networks + R"(],
      "stations": [)" + stations + "]}";
}

void Qv12appTest::SetUp()
{
    QvSimClearForcedResults();
    QvSimSetTimeMs(0);
}

void Qv12appTest::TearDown()
{
    QvSimClearForcedResults();
}

void Qv12appTest::loadWorld(const std::string& json)
{
    ASSERT_EQ(QvSimLoadWorldJson(json.c_str()), 1);
    QvSimClearCallLog();
}

WLAdapterInfo Qv12appTest::open(const std::string& name)
{
    WLAdapterInfo info{};
    info.handle = -1;
    std::strncpy(info.name, name.c_str(), sizeof info.name - 1);
    resetAdapterInfoTail(info);
    EXPECT_EQ(VBQvOpenAdapter(&info) & 0xFFFF, 1) << name;
    return info;
}

std::vector<std::string> Qv12appTest::callLog() const
{
    std::vector<std::string> entries;
    for (int32_t i = 0; i < QvSimCallLogCount(); ++i) {
        std::string entry(static_cast<std::size_t>(QvSimCallLogEntry(i, nullptr, 0)), '\0');
        QvSimCallLogEntry(i, entry.data(), static_cast<int32_t>(entry.size() + 1));
        entries.push_back(entry);
    }
    return entries;
}
