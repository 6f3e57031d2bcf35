// The security-profile file: its exact text, the reader's rules, the stored
// form of passwords, what is written reading back unchanged, and what becomes
// of files that give no records and of values a line cannot hold.

#include "platform/forms/random_generator.h"
#include "platform/forms/text_helpers.h"
#include "platform/registry/atomic_file.h"
#include "security/password_scrambler.h"
#include "security/security_profile.h"
#include "tests/core/program_fixture.h"

#include <QString>

#include <algorithm>
#include <array>
#include <fcntl.h>
#include <iterator>
#include <linux/capability.h>
#include <optional>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Tests how security::saveProfiles writes the security-profile file and how security::loadProfiles
// reads it, using a fixture whose folder_ holds the file and whose dialogs_ records each message
// box. Each test fills program_.state.gSecProfiles or writes raw text, then saves or loads, and
// compares the list, the file's bytes and the messages shown. Element 0 of the list is a default
// SecProfile that is kept out of the file. A seeded generator drives a write-then-read round trip
// over random records. Damaged or unreadable files are checked for their message, for whether they
// are moved aside, and for staying untouched by a later save.
std::string readFile(const std::filesystem::path& path)
{
    // Binary mode keeps CR LF pairs and NUL bytes exactly, so comparisons see the writer's real
    // bytes; a missing file yields an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// EAP is always "MD5"; permit is -1 for permitted and 0 for not, which the writer turns into True
// and False.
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
    // The draws after seeding are pinned to exact values, so any change to the generator or to
    // seedFromKey shows up here before it alters every stored password.
    EXPECT_FLOAT_EQ(generator.draw(1.0f), 0.661855102f);
    EXPECT_FLOAT_EQ(generator.draw(1.0f), 0.344371855f);
    // An argument of 0.0f repeats the previous draw instead of making a new one, as the expected
    // value shows.
    EXPECT_FLOAT_EQ(generator.draw(0.0f), 0.344371855f);
    EXPECT_EQ(security::seedFromKey("TesselDot1X"), 425474896);

    // The stored form of a known password is pinned in both directions, so files already on disk
    // keep reading back.
    EXPECT_EQ(security::scramblePassword("secret"), "S'~!2~");
    EXPECT_EQ(security::unscramblePassword("S'~!2~"), "secret");
}

TEST(PasswordScrambler, EveryKeptCharacterRoundTripsAndOthersAreDropped)
{
    std::string printable;
    // Collects all 94 non-blank printable ASCII characters, from '!' (33) to '~' (126).
    for (int c = 33; c <= 126; ++c)
        printable.push_back(static_cast<char>(c));
    const std::string stored = security::scramblePassword(printable);
    EXPECT_EQ(security::unscramblePassword(stored), printable);
    // Scrambling is deterministic: the same input gives the same stored text on every call.
    EXPECT_EQ(security::scramblePassword(printable), stored);
    // Stored characters stay within 33 to 126, so a password can never carry a blank, tab or line
    // break into its line.
    for (const char c : stored)
        EXPECT_TRUE(c >= 33 && c <= 126);

    // The space, the tab and the high byte 0xE9 are dropped on the way through, which leaves only
    // "ab".
    EXPECT_EQ(security::unscramblePassword(security::scramblePassword("a b\t\xe9")), "ab");
    EXPECT_EQ(security::scramblePassword(""), "");
}

class ProfileFile : public ProgramFixture {
protected:
    // The helpers pass only the bare file name, and the written bytes are compared at folder_ /
    // "SCProfile.dat", so the file resolves inside the fixture's folder.
    ProfileFile() { setStartValues(program_.state); }

    std::filesystem::path path() const { return folder_ / "SCProfile.dat"; }
    void write(const std::string& text) { std::ofstream(path(), std::ios::binary) << text; }
    // Gives 1 when at least one record was read and 0 otherwise, as every test below expects.
    int16_t load() { return security::loadProfiles(program_, "SCProfile.dat"); }
    bool save() { return security::saveProfiles(program_, "SCProfile.dat"); }
    std::vector<SecProfile>& profiles() { return program_.state.gSecProfiles; }
};

TEST_F(ProfileFile, RecordIsWrittenAsNineLinesAtomicallyAndReadsBack)
{
    // The writer skips element 0; the second record checks that a login containing '=' and a
    // non-empty password survive the trip.
    profiles() = {SecProfile{}, profile("lab", "Office", "anna", -1, "2", ""),
                  profile("home", "Den", "a=b", 0, "3", "secret")};
    ASSERT_TRUE(save());
    // Each record is a header, then seven "Key = value" lines in a fixed order, then a blank line,
    // all ending in CR LF. -1 is written as True, and the password appears only in its scrambled
    // form.
    EXPECT_EQ(readFile(path()), "[SecurityProfile]\r\nSSID = lab\r\nProfileName = Office\r\nEAP = MD5\r\n"
                                "LoginName = anna\r\nPermitPassword = True\r\nPasswordStatus = 2\r\nPassword = \r\n\r\n"
                                "[SecurityProfile]\r\nSSID = home\r\nProfileName = Den\r\nEAP = MD5\r\n"
                                "LoginName = a=b\r\nPermitPassword = False\r\nPasswordStatus = 3\r\nPassword = S'~!2~\r\n"
                                "\r\n");
    // The saved file has mode 0600, so only its owner can read it, and no ".tmp" companion is left
    // after the atomic write.
    struct stat info {};
    ASSERT_EQ(stat(path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);
    EXPECT_FALSE(std::filesystem::exists(path().string() + ".tmp"));

    // load rebuilds the list with its own default element 0, so the reloaded list must equal the
    // saved one exactly.
    const auto written = profiles();
    profiles().clear();
    EXPECT_EQ(load(), 1);
    EXPECT_EQ(profiles(), written);
    EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(ProfileFile, ReaderRules)
{
    // head and tail form one complete record; each case's extra lines re-set fields of that same
    // record, so each case tests one reader rule on its own.
    const std::string tail = "EAP = MD5\r\nLoginName = x\r\nPermitPassword = False\r\nPasswordStatus = 2\r\nPassword = \r\n";
    const std::string head = "[SecurityProfile]\r\nSSID = s\r\nProfileName = p\r\n";
    struct Case {
        std::string extra; // key lines after a complete record, so they overwrite its fields
        SecProfile expected;
    };
    // PermitPassword is True only for "true" in any case, so "yes" and "1" read as 0. Values lose
    // their outer blanks. Key names match case-sensitively, so "ssid" is ignored, as are keyless
    // lines and blank lines. A header that appears as a value does not start a new record, and a
    // password ended by a lone LF is still unscrambled.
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
        // In every case exactly one record follows the default element 0.
        ASSERT_EQ(profiles().size(), 2u);
        EXPECT_EQ(profiles()[1], c.expected);
    }
    EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(ProfileFile, MissingFileOrNoHeaderLoadsNothingButTheUnnamedProfile)
{
    // With no file, load returns 0 yet appends the current profile, whose name is "(null)", after
    // element 0.
    program_.state.gCurSecProfile.ProfileName = "(null)";
    EXPECT_EQ(load(), 0);
    ASSERT_EQ(profiles().size(), 2u);
    EXPECT_EQ(profiles()[1], program_.state.gCurSecProfile);

    program_.state.gCurSecProfile.ProfileName = "";
    // Key lines before any header fill element 0; with the current profile's name empty, nothing
    // is appended.
    write("SSID = before\r\n");
    EXPECT_EQ(load(), 0);
    ASSERT_EQ(profiles().size(), 1u);
    EXPECT_EQ(profiles()[0].SSID, "before");
}

TEST_F(ProfileFile, UnnamedAndDeletedRecordsAreNotWritten)
{
    // Names that trim to "(NULL)", or to nothing, are left out of the file. The lower-case
    // "(null)" is not matched by the writer, so only record c is written.
    profiles() = {SecProfile{}, profile("a", "(NULL)", "x", 0, "2", ""), profile("b", "", "x", 0, "2", ""),
                  profile("c", "(null)", "x", 0, "2", ""), profile("d", " (NULL) ", "x", 0, "2", ""),
                  profile("e", "   ", "x", 0, "2", "")};
    ASSERT_TRUE(save());
    EXPECT_EQ(load(), 1);
    ASSERT_EQ(profiles().size(), 2u);
    EXPECT_EQ(profiles()[1].SSID, "c");
}

TEST_F(ProfileFile, ContentTheReaderTakes)
{
    struct Case {
        const char* name;
        std::string text;
        // Only elements 1 to n are listed; the default element 0 is put in front before comparing.
        std::vector<SecProfile> records; // elements 1 to n
    };
    // A 3000-byte login checks that a line that long is read whole.
    const std::string login(3000, 'l');
    const std::vector<Case> cases = {
        {"a record without some key lines keeps those fields empty",
         "[SecurityProfile]\r\nSSID = s\r\nProfileName = p\r\n[SecurityProfile]\r\nProfileName = q\r\nEAP = MD5\r\n",
         {{"s", "p", "", "", 0, "", ""}, {"", "q", "MD5", "", 0, "", ""}}},
        {"a line far over 1 KiB",
         "[SecurityProfile]\r\nProfileName = p\r\nLoginName = " + login + "\r\n",
         {{"", "p", "", login, 0, "", ""}}},
        {"a lone CR ends a line as LF and CR LF do",
         "[SecurityProfile]\rSSID = a\rb\nProfileName = p\r\n",
         {{"a", "p", "", "", 0, "", ""}}},
    };
    // The cases show that keys absent from a record leave their fields empty, and that a lone CR
    // ends a line just as LF and CR LF do. In the third case "b" is a keyless line and is ignored.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.text);
        EXPECT_EQ(load(), 1);
        std::vector<SecProfile> expected = {SecProfile{}};
        expected.insert(expected.end(), c.records.begin(), c.records.end());
        EXPECT_EQ(profiles(), expected);
        // What was read can be written again.
        EXPECT_TRUE(save());
    }
    EXPECT_TRUE(dialogs_.shown.empty());
}

// Any byte the writer may meet, most of them text, with runs that make lines
// over 1 KiB.
class RecordGenerator {
public:
    SecProfile record()
    {
        // PermitPassword is -1 or 0 with equal chance; only the name comes from name(), which now
        // and then gives a name the writer skips.
        return {text(), name(), text(), text(), static_cast<int16_t>(pick(2) ? -1 : 0), text(), text()};
    }

private:
    std::string text()
    {
        // Separators, headers, key text, line ends, NUL, control and high bytes, and skip-worthy
        // names: the fragments most likely to upset a line-based reader.
        static const std::vector<std::string> pieces = {
            "=", " ", "  ", "\t", "[SecurityProfile]", "Password", "SSID = ", "\r", "\n", "\r\n", std::string(1, '\0'),
            "\x1b", "\x7f", "\xe9\xff\x80", "(NULL)", "TRUE"};
        std::string out;
        // One text in four is empty; the rest have 0 to 11 pieces.
        const int count = pick(4) == 0 ? 0 : static_cast<int>(pick(12));
        for (int i = 0; i < count; ++i) {
            // One piece in eight is a run of 1000 to 1499 copies of a single lower-case letter, so
            // a line can exceed 1 KiB.
            if (pick(8) == 0)
                out += std::string(1000 + pick(500), static_cast<char>('a' + pick(26)));
            else if (pick(3) == 0)
                out += pieces[pick(pieces.size())];
            else
                out += static_cast<char>(32 + pick(224)); // blanks, printable and high bytes
        }
        // Control characters are rare, so that most records are written.
        if (pick(10) != 0)
            std::erase_if(out, [](char c) { return static_cast<unsigned char>(c) < 32 && c != '\t'; });
        return out;
    }

    std::string name()
    {
        static const std::vector<std::string> special = {"(NULL)", "", " (NULL) ", "(null)", "   "};
        // One call in six picks a special name; otherwise a trailing "n" keeps the name from being
        // blank or "(NULL)".
        return pick(6) == 0 ? special[pick(special.size())] : text() + "n";
    }

    // Draws uniformly from 0 to count - 1; count must be at least 1.
    std::size_t pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_); }

    // A fixed seed makes every run generate the same records, so a failing round repeats.
    std::mt19937 random_{20260517};
};

// What reading back gives for a value: no outer blanks; for the password only
// the characters 33 to 126.
std::string readBack(const std::string& value)
{
    // The reader strips outer blanks from each value, so that is all this applies.
    return forms::trimBlanks(value);
}

SecProfile readBack(const SecProfile& written)
{
    // Keeps only the characters scrambling keeps; any nonzero PermitPassword reads back as -1.
    std::string password;
    std::copy_if(written.Password.begin(), written.Password.end(), std::back_inserter(password),
                 [](char c) { return c >= 33 && c <= 126; });
    return {readBack(written.SSID),      readBack(written.ProfileName),    readBack(written.EAP),
            readBack(written.LoginName), written.PermitPassword ? int16_t(-1) : int16_t(0),
            readBack(written.PasswordStatus), password};
}

// A control byte other than tab in these values would break or forge a line. Password is not
// checked because scrambling drops such bytes.
bool fitsOnALine(const SecProfile& r)
{
    for (const std::string* value : {&r.SSID, &r.ProfileName, &r.EAP, &r.LoginName, &r.PasswordStatus}) {
        if (std::any_of(value->begin(), value->end(),
                        [](char c) { return static_cast<unsigned char>(c) < 32 && c != '\t'; }))
            return false;
    }
    return true;
}

TEST_F(ProfileFile, WhateverIsWrittenReadsBackUnchanged)
{
    RecordGenerator generate;
    std::string before;
    int writtenFiles = 0;
    int refusedFiles = 0;
    // Round r saves r % 4 + 1 random records after the default element 0.
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        std::vector<SecProfile> records = {SecProfile{}};
        for (int n = round % 4; n >= 0; --n)
            records.push_back(generate.record());
        profiles() = records;
        // Messages are cleared so that each round counts only its own.
        dialogs_.shown.clear();

        // The save should succeed only when every record is either skipped for its name or has
        // values that fit on a line.
        const bool storable = std::all_of(records.begin() + 1, records.end(), [](const SecProfile& r) {
            const std::string name = forms::trimBlanks(r.ProfileName);
            return name == "(NULL)" || name.empty() || fitsOnALine(r);
        });
        ASSERT_EQ(save(), storable);
        if (!storable) {
            ++refusedFiles;
            // A refused save shows exactly one message and leaves the previous file's bytes
            // unchanged.
            ASSERT_EQ(dialogs_.shown.size(), 1u);
            EXPECT_TRUE(dialogs_.shown[0].text.contains("holds a line break or control character"));
            EXPECT_EQ(readFile(path()), before);
            continue;
        }
        ++writtenFiles;
        before = readFile(path());
        std::vector<SecProfile> expected = {SecProfile{}};
        for (auto it = records.begin() + 1; it != records.end(); ++it) {
            // A record vanishes if its name reads back as "(NULL)" or empty; " (NULL) " and "   "
            // trim to those, so they vanish as well.
            const SecProfile stored = readBack(*it);
            if (stored.ProfileName != "(NULL)" && !stored.ProfileName.empty())
                expected.push_back(stored);
        }
        // load reports 1 only when some record was read.
        EXPECT_EQ(load(), expected.size() > 1 ? 1 : 0);
        ASSERT_EQ(profiles(), expected);
        EXPECT_TRUE(dialogs_.shown.empty());
        // Written again, the file is the same.
        ASSERT_TRUE(save());
        // Saving the loaded list reproduces the file byte for byte.
        EXPECT_EQ(readFile(path()), before);
    }
    // The generator reaches both outcomes.
    EXPECT_GT(writtenFiles, 50);
    EXPECT_GT(refusedFiles, 5);
}

TEST_F(ProfileFile, ValuesThatWouldForgeLinesAreRefusedAndTheFileKept)
{
    profiles() = {SecProfile{}, profile("lab", "Office", "anna", -1, "2", "")};
    ASSERT_TRUE(save());
    const std::string before = readFile(path());
    // Each forged value holds a CR LF, LF, NUL, lone CR or escape byte that could add or split
    // lines; each save is refused in full.
    for (const auto& forged : {profile("lab\r\n[SecurityProfile]", "X", "a", 0, "2", ""),
                               profile("lab", "X\nPassword = 1", "a", 0, "2", ""),
                               profile("lab", "X", std::string("a\0b", 3), 0, "2", ""),
                               profile("lab", "X", "a\rb", 0, "2", ""), profile("lab", "X", "a\x1b", 0, "2", "")}) {
        profiles() = {SecProfile{}, forged};
        EXPECT_FALSE(save());
        // The earlier good file keeps its bytes after each refusal.
        EXPECT_EQ(readFile(path()), before);
    }
    ASSERT_EQ(dialogs_.shown.size(), 5u);
    // The first message names the field, the profile's name and the file's full path.
    EXPECT_TRUE(dialogs_.shown[0].text.contains("SSID of profile 'X' holds a line break"));
    EXPECT_TRUE(dialogs_.shown[0].text.contains(QString::fromStdString(path().string())));
}

// Root reads any file whatever its mode. For its lifetime this gives up, on the
// calling thread, the capabilities that let it, as an ordinary user has none.
class WithoutPermissionOverride {
public:
    WithoutPermissionOverride()
    {
        // Reads the calling thread's capability sets. If that fails nothing is lowered, and the
        // destructor restores nothing.
        if (syscall(SYS_capget, &header_, saved_.data()) != 0)
            return;
        auto lowered = saved_;
        // Only the effective set is lowered, and only in the first 32-bit word, which holds both
        // capability numbers. The permitted set is kept, so the destructor can raise them again.
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        lowered_ = syscall(SYS_capset, &header_, lowered.data()) == 0;
    }
    ~WithoutPermissionOverride()
    {
        if (lowered_)
            syscall(SYS_capset, &header_, saved_.data());
    }

private:
    // Version 3 header with pid 0, which addresses the calling thread.
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3> saved_{};
    bool lowered_ = false;
};

TEST_F(ProfileFile, FileThatGivesNoRecordsIsReportedAndOnlyDamagedContentMovedAside)
{
    // One complete, valid record, so each failure comes from what follows it.
    const std::string complete = "[SecurityProfile]\r\nSSID = s\r\nProfileName = p\r\nEAP = MD5\r\nLoginName = x\r\n"
                                 "PermitPassword = False\r\nPasswordStatus = 2\r\nPassword = \r\n\r\n";
    std::string manyRecords;
    // 32768 headers, one more than the 32767 the message names as the limit.
    for (int n = 0; n <= 32767; ++n)
        manyRecords += "[SecurityProfile]\r\n";
    enum Kind { Text, Fifo, Folder, Unreadable };
    struct Case {
        const char* name;
        Kind kind;
        std::string text;
        std::string reason; // after the file's name
        bool movedAside;
    };
    const std::vector<Case> cases = {
        {"binary data", Text, complete + std::string("\x01\x02\0", 3),
         "is damaged: it holds binary data (byte " + std::to_string(complete.size() + 1) + ")", true},
        {"FIFO", Fifo, "", "cannot be read: it is not a regular file", false},
        {"folder", Folder, "", "cannot be read: it is a folder", false},
        {"too large", Text, complete + std::string(16 * 1024 * 1024, ' '), "is larger than 16777216 bytes", false},
        {"too many records", Text, manyRecords, "holds more than 32767 profiles", false},
        // Last: where even this process reads such a file, the case is skipped.
        {"no permission", Unreadable, complete, "cannot be read: Permission denied", false},
    };
    const QString file = QString::fromStdString(path().string());
    const std::string aside = path().string() + ".damaged";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all is needed because the folder case leaves a directory at the path.
        std::filesystem::remove_all(path());
        std::filesystem::remove(aside);
        dialogs_.shown.clear();
        switch (c.kind) {
        case Text: write(c.text); break;
        case Fifo: ASSERT_EQ(mkfifo(path().c_str(), 0600), 0); break;
        case Folder: ASSERT_TRUE(std::filesystem::create_directory(path())); break;
        case Unreadable:
            write(c.text);
            ASSERT_EQ(chmod(path().c_str(), 0), 0);
            break;
        }
        // Capabilities are dropped only for the unreadable case; reset restores them before the
        // test reads the file itself.
        std::optional<WithoutPermissionOverride> asUser;
        if (c.kind == Unreadable) {
            asUser.emplace();
            // If the mode-0 file still opens, this process can read it regardless of mode, so the
            // case cannot be tested.
            if (registry::UniqueFd(::open(path().c_str(), O_RDONLY)))
                GTEST_SKIP() << "this process reads files of mode 0 even without its permission override";
        }

        EXPECT_EQ(load(), 0);
        EXPECT_EQ(profiles().size(), 1u);
        ASSERT_EQ(dialogs_.shown.size(), 1u);
        // Compares the message only up to its first CR, where further explanation begins.
        EXPECT_EQ(dialogs_.shown[0].text.left(dialogs_.shown[0].text.indexOf(u'\r')),
                  "The security-profile file " + file + " " + QString::fromStdString(c.reason) + ".");
        EXPECT_EQ(std::filesystem::exists(aside), c.movedAside);
        EXPECT_EQ(std::filesystem::exists(path()), !c.movedAside);
        if (c.kind == Text || c.kind == Unreadable) {
            asUser.reset();
            // Whether moved or left in place, the file keeps exactly its original bytes.
            EXPECT_EQ(readFile(c.movedAside ? aside : path().string()), c.text);
        }

        // What is left in its place is never overwritten.
        if (c.movedAside)
            write(c.text);
        if (c.kind == Unreadable)
            asUser.emplace();
        profiles() = {SecProfile{}, profile("lab", "Office", "anna", -1, "2", "")};
        // The save is refused with the same reason, and the path keeps its fifo, folder or bytes.
        EXPECT_FALSE(save());
        ASSERT_EQ(dialogs_.shown.size(), 2u);
        EXPECT_TRUE(dialogs_.shown[1].text.contains(file + " " + QString::fromStdString(c.reason)));
        asUser.reset();
        if (c.kind == Fifo)
            EXPECT_TRUE(std::filesystem::is_fifo(path()));
        else if (c.kind == Folder)
            EXPECT_TRUE(std::filesystem::is_directory(path()));
        else
            EXPECT_EQ(readFile(path()), c.text);
    }
}

TEST(ProfileNames, CompareTrimmedWithoutCaseAndCutAtNul)
{
    // Element 0 is not searched, so "Scratch" is not found. Names are matched trimmed and without
    // case, so "office" finds " Office ".
    const std::vector<SecProfile> records = {profile("", "Scratch", "", 0, "", ""), profile("", " Office ", "", 0, "", "")};
    EXPECT_TRUE(security::profileNameExists(records, "office"));
    EXPECT_FALSE(security::profileNameExists(records, "Scratch"));
    EXPECT_TRUE(security::isUnnamedProfileName(" (null) "));
    // The text before the first NUL is kept.
    EXPECT_EQ(security::cutAtNul(std::string("ab\0c", 4)), "ab");
    EXPECT_EQ(security::cutAtNul("abc"), "");
}

} // namespace
