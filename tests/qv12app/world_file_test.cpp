// World files: the documented example loads, QV12APP_WORLD is followed, and a
// damaged or hostile file leaves an empty world with a message, never a crash.

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "qv12app_fixture.h"

namespace {

// Fixture for world-file loading. It adds environment cleanup, a helper that writes a file to
// disk, and an adapter count that checks how much of a world survived a load.
class WorldFileTest : public Qv12appTest {
protected:
    void TearDown() override
    {
        // Clears the variable before the base teardown so that a world path set by one test cannot
        // decide the start world of a later test.
        unsetenv("QV12APP_WORLD");
        Qv12appTest::TearDown();
    }

    std::string writeFile(const std::string& name, const std::string& content)
    {
        // The file goes into the parent directory of the test hive. Every call with the same name
        // overwrites the previous file.
        const auto path = std::filesystem::path(testHivePath()).parent_path() / name;
        // Binary mode keeps bytes such as \xFF and embedded NULs exactly as given. The temporary
        // stream is flushed and closed at the end of this statement, so the file is complete
        // before its path is returned.
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    // Builds long multi-byte texts. For example, repeated("\xC3\xA9", 260) gives 520 bytes, which
    // make 260 two-byte characters.
    static std::string repeated(const std::string& text, int times)
    {
        std::string all;
        for (int i = 0; i < times; ++i)
            all += text;
        return all;
    }

    int32_t listedAdapters()
    {
        // Ten entries are room enough for every world used here, which lists at most three
        // adapters.
        std::array<AdapterEntry, 10> list{};
        // The capacity goes in by pointer, matching the list call's interface. Tests compare the
        // call's return value with the number of adapters the world should hold.
        int32_t count = 10;
        return VBCreateNICAdapterList(list.data(), &count);
    }
};

TEST_F(WorldFileTest, DocumentedExampleLoads)
{
    // A return of 1 means the file loaded. Every later step depends on this, hence ASSERT rather
    // than EXPECT.
    ASSERT_EQ(QvSimLoadWorldFile(TESSEL_SOURCE_DIR "/resources/worlds/example_world.jsonc"), 1);
    EXPECT_EQ(listedAdapters(), 1);
    WLAdapterInfo info = open("TesselUSB0");
    VBWLSiteSurveyStart(&info);
    NDIS_802_11_BSSID_LIST list{};
    VBWLRetrieveSiteSurveyData(&info, &list, 16);
    // The site survey of the example world is expected to return exactly three networks.
    EXPECT_EQ(list.NumberOfItems, 3u);
}

TEST_F(WorldFileTest, StartWorldComesFromTheFileNamedInTheEnvironment)
{
    const std::string path = writeFile("env_world.json", R"({"adapters": [
        {"name": "A", "instance": "0001", "matchingDeviceId": "X", "mac": "00:00:00:00:00:01"},
        {"name": "B", "instance": "0002", "matchingDeviceId": "X", "mac": "00:00:00:00:00:02"}]})");
    // The final argument 1 makes setenv overwrite any value already set.
    setenv("QV12APP_WORLD", path.c_str(), 1);
    // Passing nullptr makes the loader take its path from QV12APP_WORLD. The file written above
    // lists adapters A and B, hence the count of 2.
    ASSERT_EQ(QvSimLoadWorldFile(nullptr), 1);
    EXPECT_EQ(listedAdapters(), 2);
}

TEST_F(WorldFileTest, DamagedWorldFallsBackToAnEmptyWorldWithAMessage)
{
    // Leaves the first adapter object open after matchingDeviceId. Each case appends its own
    // remaining fields and the closing "}]}".
    const std::string adapterStart = R"({"adapters": [{"name": "A", "instance": "0001", "matchingDeviceId": "X", )";
    // Yields one complete adapter object. Names are spliced in unescaped, so a JSON escape written
    // as "Sim\\t0" reaches the parser as an escape sequence rather than a raw tab.
    const auto adapterNamed = [](const std::string& name, const std::string& instance = "0001") {
        return R"({"name": ")" + name + R"(", "instance": ")" + instance
               + R"(", "matchingDeviceId": "X", "mac": "00:00:00:00:00:01"})";
    };
    // Each case pairs a label with a file's content and a text that must appear in the message on
    // stderr. Several expected texts are prefixes only, such as "adapters[0].mac", so they match
    // whatever detail follows.
    struct Case {
        const char* what;
        std::string content;
        const char* message;
    };
    // The cases are ordered from damaged bytes, through wrong shapes and values, to duplicates,
    // control characters and size limits. In the "names alike once single-byte" case, two
    // different CJK names both come out as "?", and the second one is reported as a duplicate.
    const Case cases[] = {
        {"binary bytes", std::string("\x7F" "ELF\x02\x01\x01\0\0\xFF\xFE", 12), "not valid JSON"},
        {"invalid UTF-8 in a text", adapterStart + "\"mac\": \"00:00:00:00:00:01\", \"description\": \"\xFF\xFE\"}]}",
         "not valid JSON"},
        {"empty file", "", "not valid JSON"},
        {"not an object", "[1, 2, 3]", "expected an object"},
        {"adapters not a list", R"({"adapters": {"name": "A"}})", "adapters: expected a list"},
        {"missing MAC", adapterStart + "\"present\": true}]}", "adapters[0].mac: missing"},
        {"wrong type", adapterStart + "\"mac\": 17}]}", "adapters[0].mac: expected a text"},
        {"bad MAC", adapterStart + "\"mac\": \"00:00:00:00:00\"}]}", "adapters[0].mac"},
        {"huge number", R"({"system": {"versionCode": 184467440737095516150}})", "system.versionCode"},
        {"number past 64 bits", R"({"system": {"versionCode": 18446744073709551615}})", "system.versionCode"},
        {"negative channel mask",
         adapterStart + "\"mac\": \"00:00:00:00:00:01\", \"eeprom\": {\"channelMask\": -1}}]}", "channelMask"},
        {"channel out of range",
         R"({"networks": [{"bssid": "00:00:00:00:00:01", "ssid": "N", "channel": 15, "signal": -50}]})",
         "networks[0].channel"},
        {"SSID over 32 bytes",
         R"({"networks": [{"bssid": "00:00:00:00:00:01", "ssid": ")" + std::string(33, 'S')
             + R"(", "channel": 1, "signal": -50}]})",
         "networks[0].ssid: longer than 32"},
        {"name over 259 bytes",
         R"({"adapters": [{"name": ")" + std::string(300, 'n') + R"(", "instance": "0001", "matchingDeviceId": "X",
             "mac": "00:00:00:00:00:01"}]})",
         "adapters[0].name"},
        {"instance not four digits", R"({"adapters": [{"name": "A", "instance": "12", "matchingDeviceId": "X",
             "mac": "00:00:00:00:00:01"}]})",
         "adapters[0].instance"},
        {"text with a NUL", adapterStart + "\"mac\": \"00:00:00:00:00:01\", \"description\": \"a\\u0000b\"}]}",
         "NUL"},
        {"WEP key of 9 digits",
         R"({"networks": [{"bssid": "00:00:00:00:00:01", "ssid": "N", "channel": 1, "signal": -50, "wep": true,
             "wepKey": "012345678"}]})",
         "networks[0].wepKey: expected 10 or 26"},
        {"WEP key not hexadecimal",
         R"({"networks": [{"bssid": "00:00:00:00:00:01", "ssid": "N", "channel": 1, "signal": -50, "wep": true,
             "wepKey": "01234567xy"}]})",
         "networks[0].wepKey: expected 10 or 26"},
        {"WEP key without WEP",
         R"({"networks": [{"bssid": "00:00:00:00:00:01", "ssid": "N", "channel": 1, "signal": -50,
             "wepKey": "0123456789"}]})",
         "networks[0].wepKey: given for a network without WEP"},
        {"shared key without WEP",
         R"({"networks": [{"bssid": "00:00:00:00:00:01", "ssid": "N", "channel": 1, "signal": -50,
             "authentication": "sharedKey"}]})",
         "networks[0].authentication: shared-key authentication needs WEP"},
        {"unknown authentication",
         R"({"networks": [{"bssid": "00:00:00:00:00:01", "ssid": "N", "channel": 1, "signal": -50, "wep": true,
             "authentication": "wpa"}]})",
         "networks[0].authentication: expected"},
        {"unknown field", R"({"adapter": []})", "adapter: unknown field"},
        {"same name twice",
         R"({"adapters": [{"name": "A", "instance": "0001", "matchingDeviceId": "X", "mac": "00:00:00:00:00:01"},
                          {"name": "A", "instance": "0002", "matchingDeviceId": "X", "mac": "00:00:00:00:00:02"}]})",
         "listed twice"},
        {"list given twice", R"({"adapters": [], "networks": [], "adapters": []})", "adapters: given twice in one object"},
        {"field given twice", adapterStart + R"("mac": "00:00:00:00:00:01", "mac": "00:00:00:00:00:02"}]})",
         "adapters[0].mac: given twice in one object"},
        {"field given twice further down",
         R"({"adapters": [)" + adapterNamed("A") + R"(, {"name": "B", "instance": "0002", "matchingDeviceId": "X",
             "mac": "00:00:00:00:00:02", "eeprom": {"kind": "usb", "kind": "pccard"}}]})",
         "adapters[1].eeprom.kind: given twice in one object"},
        {"name with a tab", R"({"adapters": [)" + adapterNamed("Sim\\t0") + "]}", "adapters[0].name: holds a control character"},
        {"name with a line break", R"({"adapters": [)" + adapterNamed("Sim\\n0") + "]}",
         "adapters[0].name: holds a control character"},
        {"name with DEL", R"({"adapters": [)" + adapterNamed("Sim\\u007f") + "]}",
         "adapters[0].name: holds a control character"},
        {"name with a C1 control", R"({"adapters": [)" + adapterNamed("Sim\\u0085") + "]}",
         "adapters[0].name: holds a control character"},
        {"names alike once single-byte",
         R"({"adapters": [)" + adapterNamed("\\u540d") + "," + adapterNamed("\\u5b57", "0002") + "]}",
         "adapters[1].name: \"?\" is listed twice"},
        {"name over 259 characters once single-byte", R"({"adapters": [)" + adapterNamed(repeated("\xC3\xA9", 260)) + "]}",
         "adapters[0].name: longer than 259 characters"},
        {"deeply nested", std::string(5000, '[') + std::string(5000, ']'), "expected an object"},
        {"larger than a megabyte", "{\"adapters\": [" + std::string(1 << 20, ' ') + "]}", "larger than"},
    };
    // Each case starts from the loaded example world. A failing load therefore has to empty a
    // world that held adapters, not merely leave an empty one untouched.
    for (const Case& c : cases) {
        // Attaches the case label to any failure reported inside this iteration.
        SCOPED_TRACE(c.what);
        // If this reload fails, the ASSERT ends the whole test, including all remaining cases.
        ASSERT_EQ(QvSimLoadWorldFile(TESSEL_SOURCE_DIR "/resources/worlds/example_world.jsonc"), 1);
        // Every case reuses the name damaged.json, overwriting the previous case's file.
        const std::string path = writeFile("damaged.json", c.content);
        ::testing::internal::CaptureStderr();
        // stderr is captured around the failing load only, so the message checked below is the one
        // this load produced.
        EXPECT_EQ(QvSimLoadWorldFile(path.c_str()), 0);
        const std::string message = ::testing::internal::GetCapturedStderr();
        // The message must name the file path as well as the problem, and the captured text is
        // printed when either check fails.
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        // Zero adapters listed confirms the fallback to an empty world, not a partly loaded one.
        EXPECT_EQ(listedAdapters(), 0);
    }
}

TEST_F(WorldFileTest, MissingFileIsReportedByName)
{
    ::testing::internal::CaptureStderr();
    // A path in a directory that cannot exist must yield 0 and a message naming that path.
    EXPECT_EQ(QvSimLoadWorldFile("/nonexistent/world.json"), 0);
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("/nonexistent/world.json"), std::string::npos) << message;
    // After the failed load the world is empty, just as after a damaged file.
    EXPECT_EQ(listedAdapters(), 0);
}

} // namespace
