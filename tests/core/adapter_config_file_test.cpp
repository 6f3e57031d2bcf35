/*
 * Tests readAdapterConfigFile on in-memory texts. Each ConfigCase gives a file and what it should
 * leave in a fresh ProgramState: gSignalMax, gQualityMin, the device identifiers and the number of
 * problems reported. readConfig starts from setStartValues, reads from an istringstream and
 * returns the state, handing back the problem list when asked. The cases cover the section header,
 * byte order marks, key matching, hex values, line and size limits, and binary bytes; a separate
 * test checks that the problem list is capped.
 */
#include "core/adapter_config_file.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace std::string_literals;

namespace {

// name becomes the test's name through the lambda of INSTANTIATE_TEST_SUITE_P, so it must be a
// unique identifier.
struct ConfigCase {
    const char* name;
    std::string file;
    int32_t signalMax;
    int32_t qualityMin;
    std::vector<std::string> deviceIds;
    std::size_t problems;
};

ProgramState readConfig(const std::string& text, std::vector<std::string>* problems = nullptr)
{
    ProgramState state;
    setStartValues(state);
    std::istringstream in(text);
    auto found = readAdapterConfigFile(in, state);
    if (problems)
        *problems = found;
    return state;
}

// Identifiers sit at 1 up to gDeviceIdNext minus 1, so a file with no identifiers gives an empty
// list.
std::vector<std::string> deviceIds(const ProgramState& state)
{
    std::vector<std::string> ids;
    for (int i = 1; i < state.gDeviceIdNext; ++i)
        ids.push_back(state.gDeviceIdList(i));
    return ids;
}

// Four lines which, with the ten of tenIds, make the fourteen section lines that are read.
const std::string kFourCalibrations = "Signal_Strength_Max=0x64\n"
                                      "Signal_Strength_Min=0x01\n"
                                      "Communication_Quality_Max=0x40\n"
                                      "Communication_Quality_Min=0x02\n";

std::string tenIds()
{
    std::string lines;
    for (int i = 1; i <= 10; ++i)
        lines += "MatchingDeviceId=ID" + std::to_string(i) + "\n";
    return lines;
}

class ConfigFileTest : public testing::TestWithParam<ConfigCase> {};

TEST_P(ConfigFileTest, ReadsTheSection)
{
    const ConfigCase& c = GetParam();
    std::vector<std::string> problems;
    const ProgramState state = readConfig(c.file, &problems);
    EXPECT_EQ(state.gSignalMax, c.signalMax);
    EXPECT_EQ(state.gQualityMin, c.qualityMin);
    EXPECT_EQ(deviceIds(state), c.deviceIds);
    // On a mismatch the first problem is printed, which usually names what went wrong.
    EXPECT_EQ(problems.size(), c.problems) << (problems.empty() ? "" : problems.front());
}

// The section, then comment lines up to the first MiB and one identifier beyond it.
std::string sectionPastTheFirstMiB()
{
    std::string text = "[ADAPTER_INFORMATION]\nMatchingDeviceId=A\n";
    // Each added line is 1001 bytes (';', 999 'c', newline), added until the text reaches 1 MiB,
    // so identifier B lies beyond the part that is read; the case expects only A and one problem.
    while (text.size() < 1024 * 1024)
        text += ";" + std::string(999, 'c') + "\n";
    return text + "MatchingDeviceId=B\n";
}

std::vector<std::string> idsUpTo(int n)
{
    std::vector<std::string> ids;
    for (int i = 1; i <= n; ++i)
        ids.push_back("ID" + std::to_string(i));
    return ids;
}

// Expected values follow the cases as given: 0x64 reads as 100 and 0x20 as 32, 0xFFFFFFFF gives
// -1, and a key that is unknown or has a blank before it leaves the start value. In
// FifteenthLineNotRead, the fifteenth line (Signal_Strength_Max=0x01) is ignored, so 100 stays. In
// HugeLineCut, "MatchingDeviceId=" is 17 characters, so a line cut at 4096 bytes leaves 4079 X's.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigFileTest,
    testing::Values(
        ConfigCase{"HeaderFirstLine", "[ADAPTER_INFORMATION]\nSignal_Strength_Max=0x64\nMatchingDeviceId=USB\\X\n",
                   100, 0, {"USB\\X"}, 0},
        ConfigCase{"LinesBeforeHeaderIgnored",
                   "Signal_Strength_Max=0x10\n[OTHER]\nMatchingDeviceId=A\n[ADAPTER_INFORMATION]\nMatchingDeviceId=B\n",
                   0, 0, {"B"}, 0},
        ConfigCase{"ByteOrderMarkBeforeHeader", "\xEF\xBB\xBF[ADAPTER_INFORMATION]\r\nMatchingDeviceId=A\r\n", 0, 0,
                   {"A"}, 0},
        ConfigCase{"ByteOrderMarkBeforeOtherLines",
                   "\xEF\xBB\xBF; accepted adapters\n[ADAPTER_INFORMATION]\nSignal_Strength_Max=0x64\n", 100, 0, {}, 0},
        ConfigCase{"AnythingBeforeHeaderIgnored",
                   "\x01\x02" "binary\0junk\n"s + std::string(100000, 'X') + "\n[ADAPTER_INFORMATION]\nMatchingDeviceId=A\n",
                   0, 0, {"A"}, 0},
        ConfigCase{"ByteOrderMarkOnlyAtTheStart", "[ADAPTER_INFORMATION]\n\xEF\xBB\xBFMatchingDeviceId=A\n", 0, 0, {}, 0},
        ConfigCase{"NoSection", "Signal_Strength_Max=0x64\nMatchingDeviceId=A\n", 0, 0, {}, 0},
        ConfigCase{"LowerCaseKeyNotRecognised", "[ADAPTER_INFORMATION]\nsignal_strength_max=0x64\n", 0, 0, {}, 0},
        ConfigCase{"BlankBeforeKeyNotRecognised", "[ADAPTER_INFORMATION]\n Signal_Strength_Max=0x64\n", 0, 0, {}, 0},
        ConfigCase{"BlankAfterEqualsGivesZero", "[ADAPTER_INFORMATION]\nSignal_Strength_Max= 0x64\n", 0, 0, {}, 0},
        ConfigCase{"LaterValueWins", "[ADAPTER_INFORMATION]\nSignal_Strength_Max=0x10\nSignal_Strength_Max=0x20\n",
                   32, 0, {}, 0},
        ConfigCase{"EightDigitsAreSigned", "[ADAPTER_INFORMATION]\nSignal_Strength_Max=0xFFFFFFFF\n", -1, 0, {}, 0},
        ConfigCase{"ShortValueGivesZero", "[ADAPTER_INFORMATION]\nCommunication_Quality_Min=0\n", 0, 0, {}, 0},
        ConfigCase{"OverlongHexIsRefused",
                   "[ADAPTER_INFORMATION]\nSignal_Strength_Max=0x123456789ABCDEF0123\nCommunication_Quality_Min=0x2\n",
                   0, 2, {}, 1},
        ConfigCase{"IdKeptAsWritten", "[ADAPTER_INFORMATION]\nMatchingDeviceId=usb\\vid_1 \n", 0, 0, {"usb\\vid_1 "}, 0},
        ConfigCase{"EmptyId", "[ADAPTER_INFORMATION]\nMatchingDeviceId=\n", 0, 0, {""}, 0},
        ConfigCase{"IdWithoutEquals", "[ADAPTER_INFORMATION]\nMatchingDeviceIdXYZ\n", 0, 0, {"MatchingDeviceIdXYZ"}, 0},
        ConfigCase{"CommentsDoNotEndSection", "[ADAPTER_INFORMATION]\n; note\n\nOther=1\nMatchingDeviceId=A\n", 0, 0,
                   {"A"}, 0},
        ConfigCase{"NextSectionEnds", "[ADAPTER_INFORMATION]\nMatchingDeviceId=A\n[NEXT]\nMatchingDeviceId=B\n", 0, 0,
                   {"A"}, 0},
        ConfigCase{"FourteenLinesRead", "[ADAPTER_INFORMATION]\n" + kFourCalibrations + tenIds(), 100, 2, idsUpTo(10),
                   0},
        ConfigCase{"FifteenthLineNotRead",
                   "[ADAPTER_INFORMATION]\n" + kFourCalibrations + tenIds() + "Signal_Strength_Max=0x01\n", 100, 2,
                   idsUpTo(10), 0},
        ConfigCase{"EleventhIdNeverStored", "[ADAPTER_INFORMATION]\n" + tenIds() + "MatchingDeviceId=ID11\n", 0, 0,
                   idsUpTo(10), 1},
        ConfigCase{"CrLfReadLikeLf", "[ADAPTER_INFORMATION]\r\nSignal_Strength_Max=0x64\r\nMatchingDeviceId=A\r\n", 100,
                   0, {"A"}, 0},
        ConfigCase{"EndInsideSection", "[ADAPTER_INFORMATION]\nMatchingDeviceId=A", 0, 0, {"A"}, 0},
        ConfigCase{"EndRightAfterHeader", "[ADAPTER_INFORMATION]", 0, 0, {}, 0},
        ConfigCase{"EmptyFile", "", 0, 0, {}, 0},
        ConfigCase{"NulBytesOnly", std::string(100000, '\0'), 0, 0, {}, 0},
        ConfigCase{"OnlyTheFirstMiBIsRead", sectionPastTheFirstMiB(), 0, 0, {"A"}, 1},
        ConfigCase{"BinaryBytesReported",
                   "[ADAPTER_INFORMATION]\nMatchingDeviceId=A\0\x01\xff\n"s, 0, 0,
                   {std::string("A\0\x01\xff", 4)}, 1},
        ConfigCase{"HugeLineCut", "[ADAPTER_INFORMATION]\nMatchingDeviceId=" + std::string(100000, 'X') + "\n", 0, 0,
                   {std::string(4096 - 17, 'X')}, 1}),
    [](const testing::TestParamInfo<ConfigCase>& info) { return std::string(info.param.name); });

TEST(ConfigFileTest, GarbageFileListsOnlyTheFirstProblems)
{
    std::string garbage = "[ADAPTER_INFORMATION]\n";
    // A thousand lines of control bytes give far more problems than are listed.
    for (int i = 0; i < 1000; ++i)
        garbage += std::string("\x01\x02\x03\n");
    std::vector<std::string> problems;
    readConfig(garbage, &problems);
    // Eleven entries: ten problems, then the closing note checked below.
    EXPECT_EQ(problems.size(), 11u);
    EXPECT_EQ(problems.back(), "further problems are not listed");
}

} // namespace
