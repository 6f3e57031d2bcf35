/*
 * Tests the GPIB address table. parseAddressEntry turns one "n:n=host:port" entry into either an
 * AddressEntry or a non-empty reason string. AddressTable::fromList parses a comma-separated list,
 * keeps the valid entries with the first one winning for each address, and reports the rest on
 * stderr. AddressTable::fromEnvironment takes the list from GPIB_ADDRESSES, or else reads one
 * entry per line from the regular file named by GPIB_ADDRESSES_FILE. The fixture removes both
 * variables around each test and deletes the file.
 */
#include "platform/gpib/address_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace gpib {
namespace {

struct GoodEntry {
    const char* text;
    AddressEntry expected;
};

TEST(AddressEntry, AcceptsEveryFormOfEndpoint)
{
    // IPv6 hosts are written in brackets, and the brackets are dropped from the host. A port with
    // leading zeros is stored without them: "05025" gives "5025".
    const GoodEntry cases[] = {
        {"0:20=127.0.0.1:5025", {{0, 20}, {"127.0.0.1", "5025"}}},
        {"0:13=127.0.0.1:5026", {{0, 13}, {"127.0.0.1", "5026"}}},
        {"31:30=analyzer-2.lab.example:5025", {{31, 30}, {"analyzer-2.lab.example", "5025"}}},
        {"0:0=[::1]:1", {{0, 0}, {"::1", "1"}}},
        {"1:7=[fe80::1]:65535", {{1, 7}, {"fe80::1", "65535"}}},
        {"0:20=h:05025", {{0, 20}, {"h", "5025"}}},
    };
    for (const GoodEntry& c : cases) {
        auto parsed = parseAddressEntry(c.text);
        ASSERT_TRUE(std::holds_alternative<AddressEntry>(parsed)) << c.text << ": " << std::get<std::string>(parsed);
        EXPECT_EQ(std::get<AddressEntry>(parsed), c.expected) << c.text;
    }
}

TEST(AddressEntry, RejectsMalformedEntriesWithAReason)
{
    // Rejected inputs include a first number outside 0..31, a second outside 0..30, and a port
    // outside 1..65535. Signs or blanks in numbers are rejected, as are blanks, ';' or a leading
    // '-' in a host, brackets around anything but an IPv6 literal, and an embedded newline.
    const char* cases[] = {
        "",
        "0:20",
        "0=127.0.0.1:5025",
        "x:20=127.0.0.1:5025",
        "-1:20=127.0.0.1:5025",
        "32:20=127.0.0.1:5025",
        "0:31=127.0.0.1:5025",
        "0: 20=127.0.0.1:5025",
        "0:+20=127.0.0.1:5025",
        "0:20=127.0.0.1",
        "0:20=:5025",
        "0:20=127.0.0.1:0",
        "0:20=127.0.0.1:65536",
        "0:20=127.0.0.1:+5025",
        "0:20=127.0.0.1:5025x",
        "0:20=127.0.0.1:99999999999999999999",
        "0:20=host name:5025",
        "0:20=host;reboot:5025",
        "0:20=-host:5025",
        "0:20=host:1:5025",
        "0:20=[::1:5025",
        "0:20=[::1]5025",
        "0:20=[]:5025",
        "0:20=[example.com]:5025",
        "0:20=127.0.0.1:50\n25",
    };
    for (const char* text : cases) {
        auto parsed = parseAddressEntry(text);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << "accepted: " << text;
        EXPECT_FALSE(std::get<std::string>(parsed).empty()) << text;
    }
    // A host of 254 characters is too long.
    const std::string longHost = "0:20=" + std::string(254, 'a') + ":5025";
    EXPECT_TRUE(std::holds_alternative<std::string>(parseAddressEntry(longHost)));
}

TEST(AddressTable, KeepsGoodEntriesAndReportsTheOthers)
{
    testing::internal::CaptureStderr();
    // Blanks around items are trimmed and empty items are skipped; bad entries are reported and
    // left out.
    const AddressTable table = AddressTable::fromList(" 0:20=127.0.0.1:5025 ,0:13=bad,0:20=10.0.0.1:1,,0:13=127.0.0.1:5026,");
    const std::string messages = testing::internal::GetCapturedStderr();

    EXPECT_EQ(table.find({0, 20}), (Endpoint{"127.0.0.1", "5025"})) << "the first of two entries for one address wins";
    EXPECT_EQ(table.find({0, 13}), (Endpoint{"127.0.0.1", "5026"}));
    EXPECT_FALSE(table.find({1, 20}));
    EXPECT_EQ(table.entries().size(), 2u);
    EXPECT_NE(messages.find("\"0:13=bad\""), std::string::npos) << messages;
    EXPECT_NE(messages.find("\"0:20=10.0.0.1:1\": the address is already in the table"), std::string::npos) << messages;
}

TEST(AddressTable, ShowsOnlyPrintableTextOfABadEntry)
{
    testing::internal::CaptureStderr();
    // The escape byte is printed as '?', so a bad entry cannot send control codes to the terminal.
    AddressTable::fromList("0:20=\x1b[2Jhost:1");
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(messages.find('\x1b'), std::string::npos);
    EXPECT_NE(messages.find("\"0:20=?[2Jhost:1\""), std::string::npos) << messages;
}

class AddressEnvironment : public testing::Test {
protected:
    void SetUp() override
    {
        // The pid in the file name keeps parallel test processes from sharing a file.
        path_ = std::filesystem::temp_directory_path() / ("gpib_addresses_" + std::to_string(::getpid()) + ".txt");
        unsetenv("GPIB_ADDRESSES");
        unsetenv("GPIB_ADDRESSES_FILE");
    }
    void TearDown() override
    {
        std::filesystem::remove(path_);
        unsetenv("GPIB_ADDRESSES");
        unsetenv("GPIB_ADDRESSES_FILE");
    }
    void writeFile(const std::string& content) { std::ofstream(path_, std::ios::binary) << content; }

    std::filesystem::path path_;
};

TEST_F(AddressEnvironment, ReadsTheFileOneEntryALine)
{
    // CRLF endings, '#' comment lines, blank lines and blanks around entries are all accepted.
    writeFile("# bench 3\r\n0:20=127.0.0.1:5025\r\n\n   \n  0:13=127.0.0.1:5026  \n");
    setenv("GPIB_ADDRESSES_FILE", path_.c_str(), 1);
    const AddressTable table = AddressTable::fromEnvironment();
    EXPECT_EQ(table.find({0, 20}), (Endpoint{"127.0.0.1", "5025"}));
    EXPECT_EQ(table.find({0, 13}), (Endpoint{"127.0.0.1", "5026"}));
    EXPECT_EQ(table.entries().size(), 2u);
}

TEST_F(AddressEnvironment, TheVariableComesBeforeTheFile)
{
    writeFile("0:20=127.0.0.1:5025\n");
    setenv("GPIB_ADDRESSES_FILE", path_.c_str(), 1);
    setenv("GPIB_ADDRESSES", "0:20=127.0.0.1:6000", 1);
    EXPECT_EQ(AddressTable::fromEnvironment().find({0, 20}), (Endpoint{"127.0.0.1", "6000"}));
}

TEST_F(AddressEnvironment, AFileTooLargeOrMissingGivesAnEmptyTable)
{
    std::string huge;
    // Whole lines are appended until the text is just over 64 KiB.
    while (huge.size() <= 64 * 1024)
        huge += "0:20=127.0.0.1:5025\n";
    writeFile(huge);
    setenv("GPIB_ADDRESSES_FILE", path_.c_str(), 1);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(AddressTable::fromEnvironment().entries().empty());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("larger than"), std::string::npos);

    setenv("GPIB_ADDRESSES_FILE", (path_.string() + ".missing").c_str(), 1);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(AddressTable::fromEnvironment().entries().empty());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot read"), std::string::npos);
}

TEST_F(AddressEnvironment, OnlyARegularFileIsRead)
{
    // Nobody ever writes to the FIFO: reading it would wait forever.
    ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
    // A FIFO, a character device and a folder are each refused before any read is tried.
    for (const std::string& notAFile : {path_.string(), std::string("/dev/zero"), path_.parent_path().string()}) {
        setenv("GPIB_ADDRESSES_FILE", notAFile.c_str(), 1);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(AddressTable::fromEnvironment().entries().empty()) << notAFile;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("is not a regular file"), std::string::npos) << notAFile;
    }
}

} // namespace
} // namespace gpib
