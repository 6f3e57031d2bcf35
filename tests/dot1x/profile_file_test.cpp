// The security-profile file: its exact text, the reader's rules, the stored
// form of passwords, and what becomes of damaged files and unsafe values.

#include "platform/forms/random_generator.h"
#include "security/password_scrambler.h"
#include "security/security_profile.h"
#include "tests/core/program_fixture.h"

#include <sys/stat.h>

namespace {

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

SecProfile profile(std::string ssid, std::string name, std::string login, int16_t permit, std::string source,
                   std::string password)
{
    return {std::move(ssid), std::move(name), "MD5", std::move(login), permit, std::move(source), std::move(password)};
}

TEST(PasswordScrambler, StoredFormIsFixedAcrossBuilds)
{
    forms::RandomGenerator generator;
    generator.draw(-1.0f);
    generator.seed(security::seedFromKey("TesselDot1X"));
    EXPECT_FLOAT_EQ(generator.draw(1.0f), 0.661855102f);
    EXPECT_FLOAT_EQ(generator.draw(1.0f), 0.344371855f);
    EXPECT_FLOAT_EQ(generator.draw(0.0f), 0.344371855f);
    EXPECT_EQ(security::seedFromKey("TesselDot1X"), 425474896);

    EXPECT_EQ(security::scramblePassword("secret"), "S'~!2~");
    EXPECT_EQ(security::unscramblePassword("S'~!2~"), "secret");
}

TEST(PasswordScrambler, EveryKeptCharacterRoundTripsAndOthersAreDropped)
{
    std::string printable;
    for (int c = 33; c <= 126; ++c)
        printable.push_back(static_cast<char>(c));
    const std::string stored = security::scramblePassword(printable);
    EXPECT_EQ(security::unscramblePassword(stored), printable);
    EXPECT_EQ(security::scramblePassword(printable), stored);
    for (const char c : stored)
        EXPECT_TRUE(c >= 33 && c <= 126);

    EXPECT_EQ(security::unscramblePassword(security::scramblePassword("a b\t\xe9")), "ab");
    EXPECT_EQ(security::scramblePassword(""), "");
}

class ProfileFile : public ProgramFixture {
protected:
    ProfileFile() { setStartValues(program_.state); }

    std::filesystem::path path() const { return folder_ / "SCProfile.dat"; }
    void write(const std::string& text) { std::ofstream(path(), std::ios::binary) << text; }
    int16_t load() { return security::loadProfiles(program_, "SCProfile.dat"); }
    bool save() { return security::saveProfiles(program_, "SCProfile.dat"); }
    std::vector<SecProfile>& profiles() { return program_.state.gSecProfiles; }
};

TEST_F(ProfileFile, RecordIsWrittenAsNineLinesAtomicallyAndReadsBack)
{
    profiles() = {SecProfile{}, profile("lab", "Office", "anna", -1, "2", ""),
                  profile("home", "Den", "a=b", 0, "3", "secret")};
    ASSERT_TRUE(save());
    EXPECT_EQ(readFile(path()), "[SecurityProfile]\r\nSSID = lab\r\nProfileName = Office\r\nEAP = MD5\r\n"
                                "LoginName = anna\r\nPermitPassword = True\r\nPasswordStatus = 2\r\nPassword = \r\n\r\n"
                                "[SecurityProfile]\r\nSSID = home\r\nProfileName = Den\r\nEAP = MD5\r\n"
                                "LoginName = a=b\r\nPermitPassword = False\r\nPasswordStatus = 3\r\nPassword = S'~!2~\r\n"
                                "\r\n");
    struct stat info {};
    ASSERT_EQ(stat(path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);
    EXPECT_FALSE(std::filesystem::exists(path().string() + ".tmp"));

    const auto written = profiles();
    profiles().clear();
    EXPECT_EQ(load(), 1);
    EXPECT_EQ(profiles(), written);
    EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(ProfileFile, ReaderRules)
{
    const std::string tail = "EAP = MD5\r\nLoginName = x\r\nPermitPassword = False\r\nPasswordStatus = 2\r\nPassword = \r\n";
    const std::string head = "[SecurityProfile]\r\nSSID = s\r\nProfileName = p\r\n";
    struct Case {
        std::string extra; // key lines after a complete record, so they overwrite its fields
        SecProfile expected;
    };
    const std::vector<Case> cases = {
        {"PermitPassword = true\r\n", profile("s", "p", "x", -1, "2", "")},
        {"PermitPassword = yes\r\n", profile("s", "p", "x", 0, "2", "")},
        {"PermitPassword = 1\r\n", profile("s", "p", "x", 0, "2", "")},
        {"SSID =  lab \r\n", profile("lab", "p", "x", 0, "2", "")},
        {"LoginName = EAPuser\r\n", profile("s", "p", "EAPuser", 0, "2", "")},
        {"ProfileName = MySSID\r\n", profile("s", "MySSID", "x", 0, "2", "")},
        {"ProfileName = [SecurityProfile]\r\n", profile("s", "[SecurityProfile]", "x", 0, "2", "")},
        {"ssid = lower\r\nnoise line\r\n\r\n", profile("s", "p", "x", 0, "2", "")},
        {"Password = S'~!2~\n", profile("s", "p", "x", 0, "2", "secret")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra);
        write(head + tail + c.extra);
        EXPECT_EQ(load(), 1);
        ASSERT_EQ(profiles().size(), 2u);
        EXPECT_EQ(profiles()[1], c.expected);
    }
    EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(ProfileFile, MissingFileOrNoHeaderLoadsNothingButTheUnnamedProfile)
{
    program_.state.gCurSecProfile.ProfileName = "(null)";
    EXPECT_EQ(load(), 0);
    ASSERT_EQ(profiles().size(), 2u);
    EXPECT_EQ(profiles()[1], program_.state.gCurSecProfile);

    program_.state.gCurSecProfile.ProfileName = "";
    write("SSID = before\r\n");
    EXPECT_EQ(load(), 0);
    ASSERT_EQ(profiles().size(), 1u);
    EXPECT_EQ(profiles()[0].SSID, "before");
}

TEST_F(ProfileFile, UnnamedAndDeletedRecordsAreNotWritten)
{
    profiles() = {SecProfile{}, profile("a", "(NULL)", "x", 0, "2", ""), profile("b", "", "x", 0, "2", ""),
                  profile("c", "(null)", "x", 0, "2", "")};
    ASSERT_TRUE(save());
    EXPECT_EQ(load(), 1);
    ASSERT_EQ(profiles().size(), 2u);
    EXPECT_EQ(profiles()[1].SSID, "c");
}

TEST_F(ProfileFile, ValuesThatWouldForgeLinesAreRefusedAndTheFileKept)
{
    profiles() = {SecProfile{}, profile("lab", "Office", "anna", -1, "2", "")};
    ASSERT_TRUE(save());
    const std::string before = readFile(path());
    for (const auto& forged : {profile("lab\r\n[SecurityProfile]", "X", "a", 0, "2", ""),
                               profile("lab", "X\nPassword = 1", "a", 0, "2", ""),
                               profile("lab", "X", std::string("a\0b", 3), 0, "2", "")}) {
        profiles() = {SecProfile{}, forged};
        EXPECT_FALSE(save());
        EXPECT_EQ(readFile(path()), before);
    }
    ASSERT_EQ(dialogs_.shown.size(), 3u);
    EXPECT_TRUE(dialogs_.shown[0].text.contains("SSID of profile 'X' holds a line break"));
    EXPECT_TRUE(dialogs_.shown[0].text.contains(QString::fromStdString(path().string())));
}

TEST_F(ProfileFile, DamagedFileIsReportedByNameAndKeptAside)
{
    const std::string complete = "[SecurityProfile]\r\nSSID = s\r\nProfileName = p\r\nEAP = MD5\r\nLoginName = x\r\n"
                                 "PermitPassword = False\r\nPasswordStatus = 2\r\nPassword = \r\n\r\n";
    struct Case {
        std::string text;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {complete + std::string("\x01\x02\0", 3), "binary data"},
        {complete + "SSID = " + std::string(2000, 'x') + "\r\n", "line 10 is longer than 1024 bytes"},
        {"[SecurityProfile]\r\nSSID = s\r\nProfileName = p\r\n", "record 1 lacks EAP, LoginName"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        dialogs_.shown.clear();
        std::filesystem::remove(path().string() + ".damaged");
        write(c.text);
        EXPECT_EQ(load(), 0);
        EXPECT_EQ(profiles().size(), 1u);
        ASSERT_EQ(dialogs_.shown.size(), 1u);
        EXPECT_TRUE(dialogs_.shown[0].text.contains(QString::fromStdString(path().string()) + " is damaged"));
        EXPECT_TRUE(dialogs_.shown[0].text.contains(c.reason));
        EXPECT_FALSE(std::filesystem::exists(path()));
        EXPECT_EQ(readFile(path().string() + ".damaged"), c.text);
    }

    // A damaged file that could not be moved is never overwritten.
    write(cases[0].text);
    profiles() = {SecProfile{}, profile("lab", "Office", "anna", -1, "2", "")};
    EXPECT_FALSE(save());
    EXPECT_EQ(readFile(path()), cases[0].text);
}

TEST(ProfileNames, CompareTrimmedWithoutCaseAndCutAtNul)
{
    const std::vector<SecProfile> records = {profile("", "Scratch", "", 0, "", ""), profile("", " Office ", "", 0, "", "")};
    EXPECT_TRUE(security::profileNameExists(records, "office"));
    EXPECT_FALSE(security::profileNameExists(records, "Scratch"));
    EXPECT_TRUE(security::isUnnamedProfileName(" (null) "));
    EXPECT_EQ(security::cutAtNul(std::string("ab\0c", 4)), "ab");
    EXPECT_EQ(security::cutAtNul("abc"), "");
}

} // namespace
