// The capture log's exact bytes and the report conditions and capacities.

#include "packettest/capture_reporter.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

using namespace quadrel;

namespace {

// Reads the whole file in binary mode, so carriage returns reach the comparison unchanged.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Adds the process id to the name so concurrent runs of the tests do not share a file.
std::filesystem::path tempPath(const char* name)
{
    return std::filesystem::temp_directory_path() / (std::string(name) + "." + std::to_string(getpid()));
}

} // namespace

TEST(CaptureLogTest, HeaderPerCondition)
{
    std::tm utc{};
    // tm_year counts from 1900 and tm_mon from zero; the header prints the month one higher and
    // pads no field with zeros.
    utc.tm_year = 2024 - 1900;
    utc.tm_mon = 2;
    utc.tm_mday = 5;
    utc.tm_hour = 7;
    utc.tm_min = 8;
    utc.tm_sec = 9;
    const std::string start = "Data Captured by Quadrel start at 2024:3:5:7:8:9\r\n";
    const std::string rule = "-----------------------------------------------\r\n";
    EXPECT_EQ(formatLogHeader(0, utc), start + "Report Condition: REPORT_ALL\r\n" + rule);
    EXPECT_EQ(formatLogHeader(1, utc), start + "Report Condition: REPORT_ONLY_BAD\r\n" + rule);
    EXPECT_EQ(formatLogHeader(2, utc), start + "Report Condition: REPORT_ONLY_LOST\r\n" + rule);
    // A condition without a name gets no Report Condition line at all.
    EXPECT_EQ(formatLogHeader(7, utc), start + rule);
}

TEST(CaptureLogTest, FrameLines)
{
    EXPECT_EQ(formatFrameLines(1514, {true, 12, 3, false}),
              "Frame Number: 12\r\nIsGood: 1\r\nFrame Size: 1514\r\nHave Lost: 3\r\n");
    // A bad frame's number prints as XXX even though the verdict carries 12.
    EXPECT_EQ(formatFrameLines(60, {false, 12, 0, false}),
              "Frame Number: XXX\r\nIsGood: 0\r\nFrame Size: 60\r\nHave Lost: 0\r\n");
}

TEST(CaptureLogTest, DumpOfA60ByteFrame)
{
    std::vector<uint8_t> frame(60);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<uint8_t>(0x20 + i);
    // Bytes 12 and 13 form the big-endian length 0x6000, printed as 24576; 0x00 and 0x7F show as
    // dots in the text column.
    frame[12] = 0x60;
    frame[13] = 0x00;
    frame[14] = 0x7F;
    // 60 bytes make three full rows of 16 and one row of 12. That last row's hex is padded with
    // spaces and its text with dots.
    const std::string expected =
        "802.3    Dest: 20.21.22.23.24.25   Src:  26.27.28.29.2A.2B    Length: 24576\r\n"
        "000000:  20 21 22 23 24 25 26 27 : 28 29 2A 2B 60 00 7F 2F     !\"#$%&'()*+`../\r\n"
        "000010:  30 31 32 33 34 35 36 37 : 38 39 3A 3B 3C 3D 3E 3F    0123456789:;<=>?\r\n"
        "000020:  40 41 42 43 44 45 46 47 : 48 49 4A 4B 4C 4D 4E 4F    @ABCDEFGHIJKLMNO\r\n"
        "000030:  50 51 52 53 54 55 56 57 : 58 59 5A 5B                PQRSTUVWXYZ[....\r\n"
        "\r\n";
    EXPECT_EQ(formatFrameDump(frame.data(), frame.size()), expected);
}

TEST(CaptureLogTest, FileStoresEachLineFeedAsCarriageReturnLineFeed)
{
    const auto path = tempPath("quadrel-log");
    {
        CaptureLog log;
        ASSERT_TRUE(log.open(path.c_str()));
        log.write("IsGood: 1\r\n\r\n");
    }
    // Every line feed gains a carriage return before it, even one already preceded by a carriage
    // return.
    EXPECT_EQ(readFile(path), "IsGood: 1\r\r\n\r\r\n");
    std::filesystem::remove(path);
    CaptureLog nowhere;
    EXPECT_FALSE(nowhere.open("/nonexistent-folder/log.txt"));
}

namespace {

struct ReportCounter {
    // The count is atomic and is read only after callbacks.waitAll().
    static inline std::atomic<int> calls{0};
    static unsigned int callback(void*)
    {
        ++calls;
        return 0;
    }
};

class ReporterTest : public ::testing::Test {
protected:
    void SetUp() override { ReportCounter::calls = 0; }
    // Waiting here keeps callbacks started by a test from running after the test ends.
    void TearDown() override { callbacks.waitAll(); }

    std::vector<uint8_t> frame = std::vector<uint8_t>(60, 0x41);
    CallbackThreads callbacks;
    // Declared after callbacks, so callbacks is constructed before the reporter that is given it.
    CaptureReporter reporter{callbacks};
};

TEST_F(ReporterTest, ConditionsChooseTheFramesReported)
{
    const FrameVerdict good{true, 1, 0, false};
    const FrameVerdict bad{false, 1, 0, false};
    const FrameVerdict goodAfterGap{true, 2, 1, true};
    struct Case {
        int32_t condition;
        int reported;
    } cases[] = {{REPORT_ALL, 3}, {REPORT_ONLY_BAD, 1}, {REPORT_ONLY_LOST, 1}, {42, 3}};
    for (const Case& c : cases) {
        std::vector<_Rx_Frame_Report_Quiet> records(10);
        reporter.begin({c.condition, ReportCounter::callback, records.data(), 10}, nullptr);
        for (const FrameVerdict& verdict : {good, bad, goodAfterGap})
            reporter.reportFrame(frame.data(), frame.size(), verdict);
        callbacks.waitAll();
        // exchange(0) reads the count and resets it for the next case.
        EXPECT_EQ(ReportCounter::calls.exchange(0), c.reported) << "condition " << c.condition;
    }
}

TEST_F(ReporterTest, RecordsAreFilledInOrderAndTheCallerWordIsLeftAlone)
{
    std::vector<_Rx_Frame_Report_Quiet> quiet(2);
    std::vector<_Rx_Frame_Report_Dump> dump(1);
    int marker = 0;
    quiet[0].Caller = quiet[1].Caller = dump[0].Report.Caller = &marker;
    const auto path = tempPath("quadrel-report");
    reporter.begin({REPORT_ALL, ReportCounter::callback, quiet.data(), 2, ReportCounter::callback, dump.data(), 1},
                   path.c_str());
    // Marks the last byte so the test can check that the dump record holds the whole frame.
    frame[59] = 0x7A;
    reporter.reportFrame(frame.data(), 60, {true, 1, 0, false});
    reporter.reportFrame(frame.data(), 60, {false, 1, 4, false});
    reporter.reportFrame(frame.data(), 60, {true, 2, 4, false});
    // The log is closed before the file is read back.
    reporter.closeLog();
    callbacks.waitAll();
    EXPECT_EQ(ReportCounter::calls, 3) << "two quiet and one dump record; the rest were full";
    EXPECT_EQ(quiet[0].IsGood, 1);
    EXPECT_EQ(quiet[1].IsGood, 0);
    EXPECT_EQ(quiet[1].Lost, 4u);
    EXPECT_EQ(quiet[1].FrameSize, 60u);
    EXPECT_EQ(dump[0].Frame[59], 0x7A);
    EXPECT_EQ(quiet[0].Caller, &marker);
    EXPECT_EQ(dump[0].Report.Caller, &marker);

    const std::string log = readFile(path);
    std::filesystem::remove(path);
    size_t frames = 0;
    for (size_t at = log.find("Frame Size: 60"); at != std::string::npos; at = log.find("Frame Size: 60", at + 1))
        ++frames;
    EXPECT_EQ(frames, 6u) << "each frame is written once per report kind, full arrays or not";
    // Log lines end in \r\r\n because the log turns each line feed into a carriage return and line
    // feed.
    EXPECT_NE(log.find("Frame Number: 2\r\r\nIsGood: 1"), std::string::npos);
    EXPECT_NE(log.find("Frame Number: XXX\r\r\n"), std::string::npos);
    EXPECT_NE(log.find("Frame DATA:\r\r\n802.3"), std::string::npos);
}

TEST_F(ReporterTest, OnlyBadLogOfGoodFramesHoldsTheHeaderAlone)
{
    const auto path = tempPath("quadrel-onlybad");
    std::vector<_Rx_Frame_Report_Quiet> quiet(4);
    reporter.begin({REPORT_ONLY_BAD, ReportCounter::callback, quiet.data(), 4}, path.c_str());
    reporter.reportFrame(frame.data(), 60, {true, 1, 0, false});
    reporter.closeLog();
    const std::string log = readFile(path);
    std::filesystem::remove(path);
    // A good frame under REPORT_ONLY_BAD adds nothing after the header.
    EXPECT_EQ(log.find("Frame"), std::string::npos);
    EXPECT_NE(log.find("Report Condition: REPORT_ONLY_BAD\r\r\n---"), std::string::npos);
}

TEST_F(ReporterTest, MissingArrayHoldsNoRecords)
{
    // A null array with capacity 100 takes no records, so no callback runs.
    reporter.begin({REPORT_ALL, ReportCounter::callback, nullptr, 100}, nullptr);
    reporter.reportFrame(frame.data(), 60, {true, 1, 0, false});
    callbacks.waitAll();
    EXPECT_EQ(ReportCounter::calls, 0);
}

} // namespace
