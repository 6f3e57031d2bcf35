// The driver key the simulated driver writes for an adapter is the one the
// program reads at start-up, whatever the adapter's name holds.

#include "tests/core/adapter_world.h"
#include "tests/core/program_fixture.h"

namespace {

class DriverKeyPathTest : public ProgramFixture {};

TEST_F(DriverKeyPathTest, EveryAdapterNameLeadsToTheKeyTheDriverWrote)
{
    // On the Windows 9x family the key is named by the first four characters of
    // the adapter's name, as the program sees it.
    const std::vector<std::string> names
        = {"Ab\\cd", "..", ".", "%5C.", "Caf\xC3\xA9 USB", "\\\\..", "a/b. c", "Sim0"};
    std::string adapters;
    for (std::size_t i = 0; i < names.size(); ++i) {
        adapters += (i ? "," : "") + std::string(R"({"name": ")") + adapter_world::escaped(names[i])
                    + R"(", "instance": "000)" + std::to_string(i) + R"(", "matchingDeviceId": "PCMCIA\\TESSEL",
                         "mac": "00:0B:3B:00:00:0)" + std::to_string(i) + R"("})";
    }
    loadWorld(R"({"system": {"versionCode": 4, "windows9x": true}, "adapters": [)" + adapters + "]}");
    writeConfig("[ADAPTER_INFORMATION]\nMatchingDeviceId=PCMCIA\\TESSEL\n");

    ASSERT_EQ(Form_Initialize(program_, window_), StartOutcome::Continue);

    const ProgramState& state = program_.state;
    EXPECT_EQ(state.gAdapterMap(kAdapterMapListed), static_cast<int>(names.size()));
    EXPECT_EQ(state.gAdapterMap(kAdapterMapAccepted), static_cast<int>(names.size()));
    EXPECT_STREQ(state.gAdapterList(5).Name, "Caf\xE9 USB");
}

} // namespace
