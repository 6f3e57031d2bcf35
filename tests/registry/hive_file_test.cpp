// The hive file on disk: its text, sharing between hives, damaged files, and
// writes that fail or are cut short.

#include "platform/registry/hive.h"
#include "test_support.h"
#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <sched.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using registry::Hive;
using registry::Value;

namespace {

const std::string kKey = "HKEY_LOCAL_MACHINE\\Software\\Tessel";
const std::string kHeader = "Tessel registry hive, version 1\n";

std::vector<std::string> damagedFilesIn(const std::string& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with("registry.reg.damaged-"))
            found.push_back(entry.path().string());
    }
    return found;
}

mode_t modeOf(const std::string& path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// The expected text shows the written format. It starts with the header. Every key gets its own
// bracketed line after a blank line, and parent keys appear even though only their children were
// set. Values follow in the order they were set. The unnamed value is written as @. Byte 0xe9 in a
// key path becomes %e9, and a literal % becomes %25. In quoted text, quote and backslash are
// escaped and a newline becomes \x0a. A dword is eight lowercase hex digits, so 11 becomes
// 0000000b.
TEST(HiveFile, WritesEveryKeyWithItsFullPathAsPlainText)
{
    TempFolder folder;
    const std::string path = folder.file("registry.reg");
    Hive hive(path);
    // The leading space in " 1" must survive, so quoted text is written exactly as given, with no
    // trimming.
    ASSERT_TRUE(hive.setValue(kKey, "ProfileLinkNumber", Value::text(" 1")));
    ASSERT_TRUE(hive.setValue(kKey + "\\Profile\\Caf\xe9", "SSID", Value::text("say \"hi\"\\\n")));
    ASSERT_TRUE(hive.setValue(kKey + "\\Profile\\Caf\xe9", "Channel", Value::dword(11)));
    ASSERT_TRUE(hive.setValue(kKey + "\\Profile\\Caf\xe9", "", Value::text("default")));
    ASSERT_TRUE(hive.setValue(kKey + "\\Profile\\Caf\xe9", "Blob", Value{registry::REG_BINARY, "\x01\xff"}));
    // createKey on a key that has no values still produces a key line for it, and one for its new
    // parent SYSTEM.
    ASSERT_TRUE(hive.createKey("HKEY_LOCAL_MACHINE\\SYSTEM\\50%"));

    EXPECT_EQ(readFile(path), kHeader +
                                  "\n[HKEY_LOCAL_MACHINE]\n"
                                  "\n[HKEY_LOCAL_MACHINE\\Software]\n"
                                  "\n[HKEY_LOCAL_MACHINE\\Software\\Tessel]\n"
                                  "\"ProfileLinkNumber\"=\" 1\"\n"
                                  "\n[HKEY_LOCAL_MACHINE\\Software\\Tessel\\Profile]\n"
                                  "\n[HKEY_LOCAL_MACHINE\\Software\\Tessel\\Profile\\Caf%e9]\n"
                                  "\"SSID\"=\"say \\\"hi\\\"\\\\\\x0a\"\n"
                                  "\"Channel\"=dword:0000000b\n"
                                  "@=\"default\"\n"
                                  "\"Blob\"=hex(3):01,ff\n"
                                  "\n[HKEY_LOCAL_MACHINE\\SYSTEM]\n"
                                  "\n[HKEY_LOCAL_MACHINE\\SYSTEM\\50%25]\n");
}

// Reading accepts more than writing produces. All of these load without a reported problem: a ;
// comment line, CRLF endings, a lowercase root name, the plain hex: form (read as REG_BINARY),
// uppercase hex digits, and a raw 0xe9 byte inside quoted text.
TEST(HiveFile, ReadsHandEditedText)
{
    TempFolder folder;
    const std::string path = folder.file("registry.reg");
    writeFile(path, kHeader + "; written by hand\r\n"
                              "[hkey_local_machine\\Software\\Tessel]\r\n"
                              "\"Binary\"=hex:0A,0b\r\n"
                              "\"Number\"=dword:1E\r\n"
                              "\"Text\"=\"caf\xe9\"\r\n");
    Hive hive(path);
    EXPECT_EQ(dataOf(hive.getValue(kKey, "Binary")), "\x0a\x0b");
    EXPECT_EQ(hive.getValue(kKey, "Binary").value_or(Value{}).type, registry::REG_BINARY);
    // dword digits are hexadecimal, so 1E reads as 30.
    EXPECT_EQ(hive.getValue(kKey, "Number").value_or(Value{}).asDword(), 30u);
    EXPECT_EQ(dataOf(hive.getValue(kKey, "Text")), "caf\xe9");
    EXPECT_EQ(hive.takeProblem(), std::nullopt);
}

// Two Hive objects share one path. Each must notice when the other rewrote the file, and must
// merge its own change into the latest content rather than overwrite it.
TEST(HiveFile, TwoHivesOnOneFileSeeEachOthersChanges)
{
    TempFolder folder;
    const std::string path = folder.file("registry.reg");
    Hive first(path);
    Hive second(path);

    // Rewrites of equal size in quick succession must not look like the same file.
    for (int round = 0; round < 50; ++round) {
        // Both strings are four characters long, so every round writes a file of exactly the same
        // size as the last.
        const std::string text = round % 2 ? "odd." : "even";
        ASSERT_TRUE(first.setValue(kKey, "SSID", Value::text(text)));
        ASSERT_EQ(dataOf(second.getValue(kKey, "SSID")), text) << round;
    }
    // A change made through one hive is not lost when the other writes next.
    ASSERT_TRUE(first.setValue(kKey, "Channel", Value::dword(3)));
    ASSERT_TRUE(second.setValue(kKey, "TxRate", Value::dword(15)));
    // Names come back in the order they were first set. Channel survives because second read
    // first's write before saving TxRate.
    EXPECT_EQ(first.valueNames(kKey), (std::vector<std::string>{"SSID", "Channel", "TxRate"}));

    ASSERT_TRUE(second.deleteValue(kKey, "SSID"));
    EXPECT_EQ(first.getValue(kKey, "SSID"), std::nullopt);
    // The file is deleted behind both hives' backs.
    std::filesystem::remove(path);
    EXPECT_FALSE(second.keyExists(kKey)) << "a removed file reads as an empty hive";
}

TEST(HiveFile, FileAndFoldersAreMadePrivate)
{
    TempFolder folder;
    const std::string nested = folder.file("config/tessel");
    // With umask 0, any missing restriction on the created modes would show up. The mask is
    // restored before the assertions, so a failure cannot leave umask 0 for later tests.
    const mode_t savedMask = ::umask(0);
    Hive hive(nested + "/registry.reg");
    const bool written = hive.setValue(kKey, "SSID", Value::text("x"));
    ::umask(savedMask);

    ASSERT_TRUE(written);
    // Both missing folders, config and config/tessel, are created, each with mode 0700.
    EXPECT_EQ(modeOf(folder.file("config")), 0700u);
    EXPECT_EQ(modeOf(nested), 0700u);
    EXPECT_EQ(modeOf(nested + "/registry.reg"), 0600u);
    // Writing also creates a lock file next to the hive, named by appending .lock to the path.
    EXPECT_EQ(modeOf(nested + "/registry.reg.lock"), 0600u);
}

TEST(HiveFile, DefaultPathFollowsTheEnvironment)
{
    // Restores one environment variable when the test ends. A variable that was absent beforehand
    // is unset again rather than set to empty.
    struct SavedVariable {
        std::string name;
        std::optional<std::string> value;
        ~SavedVariable() { value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str()); }
    };
    // getenv's pointer may not survive a later setenv, so the value is copied into a std::string
    // at once.
    auto save = [](const char* name) {
        const char* value = std::getenv(name);
        return SavedVariable{name, value ? std::optional<std::string>(value) : std::nullopt};
    };
    const SavedVariable registryVariable = save("TESSEL_REGISTRY");
    const SavedVariable configVariable = save("XDG_CONFIG_HOME");
    const SavedVariable homeVariable = save("HOME");

    ::setenv("TESSEL_REGISTRY", "/srv/hive.reg", 1);
    ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
    ::setenv("HOME", "/home/user", 1);
    // When TESSEL_REGISTRY is set, it wins over XDG_CONFIG_HOME and HOME.
    EXPECT_EQ(Hive::defaultPath(), "/srv/hive.reg");
    ::unsetenv("TESSEL_REGISTRY");
    EXPECT_EQ(Hive::defaultPath(), "/cfg/tessel/registry.reg");
    ::setenv("XDG_CONFIG_HOME", "relative", 1);
    // A relative XDG_CONFIG_HOME is ignored, and the path falls back to
    // HOME/.config/tessel/registry.reg.
    EXPECT_EQ(Hive::defaultPath(), "/home/user/.config/tessel/registry.reg");
}

// name becomes the gtest parameter name, so it must be a valid test-name identifier. content is
// written to disk byte for byte.
struct DamagedCase {
    const char* name;
    std::string content;
    std::string expected; // part of the message
};

class DamagedHive : public ::testing::TestWithParam<DamagedCase> {};

// For each damaged input, the hive opens empty and reports exactly one problem. The message quotes
// both the original path and the path of the set-aside copy. The copy holds the original bytes,
// and a later write creates a fresh file without touching that copy.
TEST_P(DamagedHive, IsKeptAsideWithAClearMessageAndTheHiveStartsEmpty)
{
    TempFolder folder;
    const std::string path = folder.file("registry.reg");
    writeFile(path, GetParam().content);

    Hive hive(path);
    EXPECT_FALSE(hive.keyExists(kKey));
    std::optional<std::string> problem = hive.takeProblem();
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("\"" + path + "\""), std::string::npos) << *problem;
    EXPECT_NE(problem->find(GetParam().expected), std::string::npos) << *problem;
    // Several inputs are megabytes long, so a message under 400 bytes cannot contain them.
    EXPECT_LT(problem->size(), 400u) << "the message does not quote the damaged data";
    // takeProblem clears the problem it returns, so a second call yields nothing.
    EXPECT_EQ(hive.takeProblem(), std::nullopt);

    const std::vector<std::string> aside = damagedFilesIn(folder.path());
    // Exactly one aside copy is made, even though the hive was queried and its problem read.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_NE(problem->find("\"" + aside[0] + "\""), std::string::npos) << *problem;
    EXPECT_EQ(readFile(aside[0]), GetParam().content);

    ASSERT_TRUE(hive.setValue(kKey, "SSID", Value::text("fresh")));
    Hive reopened(path);
    EXPECT_EQ(dataOf(reopened.getValue(kKey, "SSID")), "fresh");
    EXPECT_EQ(reopened.takeProblem(), std::nullopt);
    // Saving the fresh hive rewrote only the main file; the aside copy still matches the damaged
    // input.
    EXPECT_EQ(readFile(aside[0]), GetParam().content);
}

const std::string kKeyLine = "[HKEY_LOCAL_MACHINE\\Software\\Tessel]\n";

// Sizes in these cases: 2 << 20 is 2097152 bytes of unclosed text. 17 << 20 is 17825792 bytes,
// above the 16777216-byte limit, even though every line is empty. The explicit lengths 13 and 5
// keep embedded zero bytes in the strings. The case expectations also pin down some rules:
// DwordTooLong shows nine digits are rejected for dword. HexBytesBad shows each hex byte needs two
// digits. UnclosedValueQuote shows a quote never continues onto the next line.
INSTANTIATE_TEST_SUITE_P(
    Inputs, DamagedHive,
    ::testing::Values(
        DamagedCase{"BinaryBytes", std::string("\x7f" "ELF\x02\x01\0\0\xff\xfe\n\0\0", 13), "line 1: the first line"},
        DamagedCase{"BinaryAfterHeader", kHeader + kKeyLine + std::string("\0\x01\xff\"\n", 5), "line 3: "},
        DamagedCase{"HugeUnclosedLine", kHeader + kKeyLine + "\"SSID\"=\"" + std::string(2 << 20, 'a'),
                    "line 3: quoted text is not closed"},
        DamagedCase{"TooLarge", kHeader + std::string(17 << 20, '\n'), "larger than 16777216 bytes"},
        DamagedCase{"UnknownType", kHeader + kKeyLine + "\"x\"=qword:1\n", "line 3: unknown value type"},
        DamagedCase{"DwordLetters", kHeader + kKeyLine + "\"x\"=dword:zz\n", "line 3: dword:"},
        DamagedCase{"DwordTooLong", kHeader + kKeyLine + "\"x\"=dword:123456789\n", "line 3: dword:"},
        DamagedCase{"HexTypeBad", kHeader + kKeyLine + "\"x\"=hex(q):00\n", "line 3: hex("},
        DamagedCase{"HexBytesBad", kHeader + kKeyLine + "\"x\"=hex(3):0,1\n", "line 3: hex data"},
        DamagedCase{"UnclosedValueQuote", kHeader + kKeyLine + "\"x\"=\"abc\n\"y\"=\"d\"\n",
                    "line 3: quoted text is not closed"},
        DamagedCase{"UnclosedNameQuote", kHeader + kKeyLine + "\"abc=dword:1\n", "line 3: quoted text is not closed"},
        DamagedCase{"UnknownEscape", kHeader + kKeyLine + "\"x\"=\"\\q\"\n", "line 3: unknown escape"},
        DamagedCase{"TrailingText", kHeader + kKeyLine + "\"x\"=dword:1 junk\n", "line 3: unexpected text"},
        DamagedCase{"ValueBeforeKey", kHeader + "\"x\"=dword:1\n", "line 2: a value comes before any key"},
        DamagedCase{"KeyLineOpen", kHeader + "[HKEY_LOCAL_MACHINE\\Software\n", "line 2: a key line"},
        DamagedCase{"DotDotInKey", kHeader + "[HKEY_LOCAL_MACHINE\\..\\Software]\n", "line 2: invalid key path"},
        DamagedCase{"NoRoot", kHeader + "[Software\\Tessel]\n", "line 2: invalid key path"},
        DamagedCase{"BadPercent", kHeader + "[HKEY_LOCAL_MACHINE\\50%]\n", "line 2: a key line holds a bad %"}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

// The same path is damaged twice, each time opened by a new hive. Each damaged file must be set
// aside under its own name, so the second does not overwrite the first.
TEST(HiveFile, ALaterDamagedFileDoesNotReplaceAnEarlierOne)
{
    TempFolder folder;
    const std::string path = folder.file("registry.reg");
    // Neither text has the header, so each fails on its first line.
    for (const char* content : {"first damage", "second damage"}) {
        writeFile(path, content);
        Hive hive(path);
        EXPECT_FALSE(hive.keyExists(kKey));
        EXPECT_TRUE(hive.takeProblem());
    }
    std::vector<std::string> contents;
    for (const std::string& aside : damagedFilesIn(folder.path()))
        contents.push_back(readFile(aside));
    // Directory iteration order is unspecified, so the contents are sorted before comparing.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first damage", "second damage"}));
}

// A killed writer is the real interruption: SIGKILL lands wherever the child
// happens to be (writing the temporary file, syncing, renaming), with no chance
// to clean up. The kills are spread over a few write cycles as measured here,
// and the rounds go on until several of them have landed inside a write.
TEST(HiveFile, AWriteKilledAtAnyMomentLeavesTheOldOrTheNewFile)
{
    TempFolder folder;
    const std::string path = folder.file("registry.reg");
    // The two texts differ in length and letter. A torn or mixed file cannot pass as either one,
    // because the read value must equal one of them exactly.
    const std::string oldText(60000, 'o');
    const std::string newText(40000, 'n');
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(Hive(path).setValue(kKey, "Big", Value::text(oldText)));
    // cycle is the time of one hive open plus one write here. It scales the kill delays to this
    // machine's speed.
    const auto cycle = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);

    // A fixed seed makes the sequence of delays repeat from run to run.
    std::mt19937 random(20240611);
    // Delays cover about four write cycles plus 100 µs. For example, a 2000 µs cycle gives delays
    // from 0 to 8100 µs.
    std::uniform_int_distribution<long> delay(0, 4 * cycle.count() + 100);
    int killedInsideAWrite = 0;
    // At least 20 rounds run, and more until three kills have landed inside a write, with a cap of
    // 200 rounds.
    for (int round = 0; round < 200 && (round < 20 || killedInsideAWrite < 3); ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The writer hive is built before the child signals, so the parent's delay counts from
            // the writes themselves. The loop never ends, so only SIGKILL stops the child.
            Hive writer(path);
            const char go = 1;
            [[maybe_unused]] ssize_t ignored = ::write(ready[1], &go, 1);
            for (unsigned i = 0;; ++i)
                writer.setValue(kKey, "Big", Value::text(i % 2 ? oldText : newText));
        }
        // The child's end alone stays open, so a child that dies unheard ends the read.
        ::close(ready[1]);
        // A one-byte read means the child reached its write loop.
        const bool started = readFromChild(ready[0], 1).size() == 1;
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(delay(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // This is checked only after the kill and wait, so a failing round never leaves a child
        // running.
        ASSERT_TRUE(started) << "round " << round << ": the writer never started";
        // A leftover path + ".tmp" file counts as a kill inside a write. The bool adds 0 or 1.
        killedInsideAWrite += std::filesystem::exists(path + ".tmp");

        Hive reader(path);
        std::optional<Value> value = reader.getValue(kKey, "Big");
        ASSERT_TRUE(value) << "round " << round;
        ASSERT_TRUE(value->data == oldText || value->data == newText) << "round " << round;
        // A clean read, with no problem, means the file was never treated as damaged.
        ASSERT_EQ(reader.takeProblem(), std::nullopt) << "round " << round;
    }
    EXPECT_GT(killedInsideAWrite, 0) << "no kill landed inside a write";

    // A leftover temporary file does not get in the way.
    EXPECT_TRUE(Hive(path).setValue(kKey, "Big", Value::text("after")));
    EXPECT_EQ(dataOf(Hive(path).getValue(kKey, "Big")), "after");
    // No round produced a file that the hive judged damaged.
    EXPECT_TRUE(damagedFilesIn(folder.path()).empty());
}

// Runs body in a child process that sees the folder read-only: as root through a
// private read-only bind mount (root ignores folder modes), otherwise through
// the folder's mode. Returns the child's exit code, or nullopt when the folder
// cannot be made read-only here.
std::optional<int> runWithReadOnlyFolder(const std::string& folder, const std::function<int()>& body)
{
    // An exit code reserved to mean "could not set up". The bodies passed in return bit sets below
    // 32, so they never produce it.
    constexpr int kCannot = 99;
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0) {
            // The mount steps run in order. A new mount namespace is made, and all mounts are
            // marked private so the bind does not reach the host. The folder is bound onto itself,
            // and then that bind is remounted read-only.
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
                || ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0
                || ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
                ::_exit(kCannot);
        } else if (::chmod(folder.c_str(), 0500) != 0) {
            ::_exit(kCannot);
        }
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::chmod(folder.c_str(), 0700);
    // A child killed by a signal, or one that could not set up, reads as "not possible here".
    if (!WIFEXITED(status) || WEXITSTATUS(status) == kCannot)
        return std::nullopt;
    return WEXITSTATUS(status);
}

TEST(HiveFile, AReadOnlyFolderFailsTheWriteAndKeepsTheOldFile)
{
    TempFolder folder;
    const std::string path = folder.file("registry.reg");
    ASSERT_TRUE(Hive(path).setValue(kKey, "SSID", Value::text("old")));
    const std::string before = readFile(path);

    std::optional<int> result = runWithReadOnlyFolder(folder.path(), [&] {
        Hive hive(path);
        // Each check sets its own bit, so the exit code shows which ones failed.
        int faults = 0;
        if (hive.setValue(kKey, "SSID", Value::text("new")))
            faults |= 1;
        if (dataOf(hive.getValue(kKey, "SSID")) != "old")
            faults |= 2;
        // The problem is taken before deleteValue, so the delete's failure must be silent, as bit
        // 16 checks.
        const std::optional<std::string> problem = hive.takeProblem();
        if (!problem || problem->find("\"" + path + "\" cannot be written") == std::string::npos)
            faults |= 8;
        if (hive.deleteValue(kKey, "SSID"))
            faults |= 4;
        if (hive.takeProblem())
            faults |= 16; // reported once
        return faults;
    });
    if (!result)
        GTEST_SKIP() << "the folder cannot be made read-only here";
    EXPECT_EQ(*result, 0);
    // The parent verifies the file on disk after the child's attempts.
    EXPECT_EQ(readFile(path), before);
}

TEST(HiveFile, ADamagedFileThatCannotBeMovedAsideIsNeverOverwritten)
{
    TempFolder folder;
    const std::string path = folder.file("registry.reg");
    const std::string damaged = kHeader + kKeyLine + "\"SSID\"=\"unclosed\n";
    writeFile(path, damaged);

    std::optional<int> result = runWithReadOnlyFolder(folder.path(), [&] {
        Hive hive(path);
        int faults = 0;
        if (hive.keyExists(kKey))
            faults |= 1;
        std::optional<std::string> problem = hive.takeProblem();
        if (!problem || problem->find("could not be moved aside") == std::string::npos)
            faults |= 2;
        // With the original not moved aside, writing is refused so the damaged data is never
        // replaced.
        if (hive.setValue(kKey, "SSID", Value::text("new")))
            faults |= 4;
        return faults;
    });
    if (!result)
        GTEST_SKIP() << "the folder cannot be made read-only here";
    EXPECT_EQ(*result, 0);
    EXPECT_EQ(readFile(path), damaged);
    // No aside copy was made in the read-only folder.
    EXPECT_TRUE(damagedFilesIn(folder.path()).empty());
}

TEST(HiveFile, AFullDiskFailsTheWriteAndKeepsTheOldFile)
{
    TempFolder folder;
    const std::string path = folder.file("registry.reg");
    Hive hive(path);
    ASSERT_TRUE(hive.setValue(kKey, "SSID", Value::text("old")));
    const std::string before = readFile(path);

    // A file-size limit makes writes fail the way a full disk does, even for root.
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // The limit leaves 16 bytes of room, while the new value alone is 4096 bytes.
    small.rlim_cur = before.size() + 16;
    // SIGXFSZ is ignored, so exceeding the limit makes the write fail with EFBIG instead of
    // killing the test process.
    const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = hive.setValue(kKey, "SSID", Value::text(std::string(4096, 'n')));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);

    EXPECT_FALSE(written);
    const std::optional<std::string> problem = hive.takeProblem();
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("\"" + path + "\" cannot be written (" + std::strerror(EFBIG) + ")"), std::string::npos)
        << *problem;
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(dataOf(hive.getValue(kKey, "SSID")), "old") << "the failed change is not kept in memory";
    // After one failure, a later change is tried again and saved.
    EXPECT_TRUE(hive.setValue(kKey, "SSID", Value::text("later")));
    EXPECT_EQ(dataOf(Hive(path).getValue(kKey, "SSID")), "later");
}

TEST(HiveFile, AChangeThatWouldOutgrowTheFileLimitFails)
{
    TempFolder folder;
    const std::string path = folder.file("registry.reg");
    Hive hive(path);
    ASSERT_TRUE(hive.setValue(kKey, "SSID", Value::text("old")));
    const std::string before = readFile(path);

    // 6 << 20 is 6291456 bytes. Binary data is written as two hex digits plus a comma per byte, so
    // roughly 18.9 MB of text, which exceeds 16777216 bytes before anything is written.
    EXPECT_FALSE(hive.setValue(kKey, "Blob", Value{registry::REG_BINARY, std::string(6 << 20, 'x')}));
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(hive.getValue(kKey, "Blob"), std::nullopt);
    std::optional<std::string> problem = hive.takeProblem();
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("\"" + path + "\" would grow beyond 16777216 bytes"), std::string::npos) << *problem;

    // A batch of values that each fit but together do not.
    Hive batchHive(path);
    batchHive.beginBatch();
    for (const char* name : {"Part1", "Part2", "Part3"})
        EXPECT_TRUE(batchHive.setValue(kKey, name, Value::text(std::string(6 << 20, 'x'))));
    EXPECT_FALSE(batchHive.endBatch());
    problem = batchHive.takeProblem();
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("would grow beyond 16777216 bytes"), std::string::npos) << *problem;
    EXPECT_EQ(readFile(path), before);
    // The whole batch is dropped, not just the part that went over the limit.
    EXPECT_EQ(batchHive.getValue(kKey, "Part1"), std::nullopt);
}

// Each way a change can fail to be saved: the first failure leaves a problem
// naming the file and the reason, later ones (single changes and batches) fail
// quietly, the file keeps what it held, and once the cause is gone changes are
// saved again; when the cause comes back after that, the first failure leaves
// its problem again. These work as root too, who ignores folder modes. (A
// folder that turned into a file cannot even be read, and says so.)
TEST(HiveFile, AChangeThatCannotBeSavedIsReportedOncePerRunOfFailuresWithTheFileAndTheReason)
{
    TempFolder folder;
    // The hive lives in its own subfolder, so the "folder is a file" case can replace that folder.
    const std::string sub = folder.file("sub");
    const std::string path = sub + "/registry.reg";
    const struct {
        const char* what;
        std::function<void()> obstruct;
        std::function<void()> clear;
        std::string reason;
    } cases[] = {
        {"lock file is a folder",
         [&] {
             // The lock file left by earlier writes is removed so a folder can take its name.
             std::filesystem::remove(path + ".lock");
             std::filesystem::create_directory(path + ".lock");
         },
         [&] { ::rmdir((path + ".lock").c_str()); },
         "cannot be written: its lock file \"" + path + ".lock\" cannot be opened (" + std::strerror(EISDIR)
             + "), and a change was not saved. Later changes are still tried; this is said again only if changes"
               " fail anew after one has been saved."},
        {"folder is a file",
         [&] {
             std::filesystem::rename(sub, sub + ".away");
             writeFile(sub, "x");
         },
         [&] {
             std::filesystem::remove(sub);
             std::filesystem::rename(sub + ".away", sub);
         },
         std::string("cannot be opened: ") + std::strerror(ENOTDIR)},
        {"temporary file name is a folder", [&] { ::mkdir((path + ".tmp").c_str(), 0700); },
         [&] { ::rmdir((path + ".tmp").c_str()); },
         std::string("cannot be written (") + std::strerror(EISDIR) + "), and a change was not saved."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A separate hive writes "kept" first. This recreates sub, which the end of the previous
        // case removed.
        ASSERT_TRUE(Hive(path).setValue(kKey, "kept", Value::dword(1)));
        // The hive is opened before the obstruction, so its failures come from saving rather than
        // from opening.
        Hive hive(path);
        c.obstruct();

        EXPECT_FALSE(hive.setValue(kKey, "first", Value::dword(2)));
        const std::optional<std::string> problem = hive.takeProblem();
        ASSERT_TRUE(problem);
        EXPECT_NE(problem->find("The registry file \"" + path + "\" "), std::string::npos) << *problem;
        EXPECT_NE(problem->find(c.reason), std::string::npos) << *problem;

        EXPECT_FALSE(hive.setValue(kKey, "second", Value::dword(3)));
        hive.beginBatch();
        const bool batched = hive.setValue(kKey, "batched", Value::dword(4));
        // Either the batched setValue or endBatch may be the step that reports the failure. The
        // test only requires that the two do not both succeed.
        EXPECT_FALSE(hive.endBatch() && batched);
        EXPECT_EQ(hive.takeProblem(), std::nullopt) << "nothing new to say";

        c.clear();
        EXPECT_TRUE(hive.setValue(kKey, "after", Value::dword(5)));
        Hive reader(path);
        // Only "kept" and "after" reach the file. The values set while saving failed were not kept
        // in memory and saved later.
        EXPECT_EQ(reader.valueNames(kKey), (std::vector<std::string>{"kept", "after"}));

        c.obstruct();
        EXPECT_FALSE(hive.setValue(kKey, "failing again", Value::dword(6)));
        // The repeated message must equal the first one word for word.
        EXPECT_EQ(hive.takeProblem(), problem) << "a new run of failures";
        EXPECT_FALSE(hive.setValue(kKey, "and again", Value::dword(7)));
        EXPECT_EQ(hive.takeProblem(), std::nullopt);
        c.clear();
        // Removing sub gives the next case a fresh folder. The "folder is a file" clear restored
        // sub before this.
        std::filesystem::remove_all(sub);
    }
}

// A real full disk: a small file system of its own in a private mount namespace
// (root only).
TEST(HiveFile, AFullFileSystemFailsTheWriteWithItsReason)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can mount a small file system";
    TempFolder folder;
    const std::string path = folder.file("registry.reg");
    // As in runWithReadOnlyFolder, 99 means setup failed. The fault bits stay below 32.
    constexpr int kCannot = 99;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A 64 KiB tmpfs is mounted over the test folder only inside the child's private
        // namespace. The parent never sees it.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("tmpfs", folder.path().c_str(), "tmpfs", 0, "size=64k") != 0)
            ::_exit(kCannot);
        Hive hive(path);
        int faults = 0;
        if (!hive.setValue(kKey, "kept", Value::dword(1)))
            faults |= 1;
        // Fill what is left.
        const int filler = ::open(folder.file("filler").c_str(), O_WRONLY | O_CREAT, 0600);
        const std::string block(4096, 'f');
        // Blocks are written until the file system reports it is full.
        while (::write(filler, block.data(), block.size()) > 0) {
        }
        if (hive.setValue(kKey, "lost", Value::text(std::string(8192, 'x'))))
            faults |= 2;
        const std::optional<std::string> problem = hive.takeProblem();
        if (!problem || problem->find(std::string("cannot be written (") + std::strerror(ENOSPC) + ")") == std::string::npos)
            faults |= 4;
        // The second failure in a row must be silent.
        if (hive.setValue(kKey, "lost again", Value::text(std::string(8192, 'y'))) || hive.takeProblem())
            faults |= 8;
        // A fresh hive reads the file back, and only "kept" must be there.
        if (Hive(path).valueNames(kKey) != std::vector<std::string>{"kept"})
            faults |= 16;
        ::_exit(faults);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that did not exit normally, for example one killed by a signal, fails the test
    // rather than being skipped.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kCannot)
        GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}


TEST(HiveFile, AFifoInPlaceOfTheFileIsRefusedWithoutWaiting)
{
    TempFolder folder;
    const std::string path = folder.file("registry.reg");
    // A FIFO takes the hive file's name.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    Hive hive(path);

    // No writer ever opens the FIFO: a blocking open would hang here.
    EXPECT_EQ(hive.getValue(kKey, "x"), std::nullopt);
    const std::optional<std::string> problem = hive.takeProblem();
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find(path), std::string::npos) << *problem;
    EXPECT_NE(problem->find("not a regular file"), std::string::npos) << *problem;

    // Writing is refused too, both alone and in a batch. The FIFO is never replaced by a regular
    // file.
    EXPECT_FALSE(hive.setValue(kKey, "x", Value::dword(1)));
    hive.beginBatch();
    EXPECT_FALSE(hive.setValue(kKey, "x", Value::dword(1)));
    hive.endBatch();
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the FIFO is left as it is";
}

TEST(HiveFile, ALockHeldTooLongFailsTheChangeWithAMessageNamingTheFile)
{
    TempFolder folder;
    const std::string path = folder.file("registry.reg");
    Hive hive(path);
    ASSERT_TRUE(hive.setValue(kKey, "kept", Value::dword(1)));
    const std::string before = readFile(path);
    // A zero lock wait makes a held lock fail the change at once rather than after a delay.
    hive.setLockWait(std::chrono::milliseconds(0));

    // The lock file already exists from the first setValue. The test opens it and holds an
    // exclusive flock on it, standing in for another writer.
    const int holder = ::open((path + ".lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    // Setting a value to what it already holds makes no change, so no lock is needed.
    EXPECT_TRUE(hive.setValue(kKey, "kept", Value::dword(1))) << "a change that changes nothing needs no lock";
    EXPECT_EQ(hive.takeProblem(), std::nullopt);
    EXPECT_FALSE(hive.setValue(kKey, "lost", Value::dword(2)));
    hive.beginBatch();
    hive.setValue(kKey, "lost in a batch", Value::dword(3));
    EXPECT_FALSE(hive.endBatch());
    // The problem is read while the lock is still held. Only one problem is checked for the two
    // failures above.
    const std::optional<std::string> problem = hive.takeProblem();
    ::close(holder);

    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find(path), std::string::npos) << *problem;
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(hive.getValue(kKey, "lost in a batch"), std::nullopt) << "reads show the file again";
    // Once the lock is released, changes are saved again.
    EXPECT_TRUE(hive.setValue(kKey, "after", Value::dword(4)));
    EXPECT_TRUE(Hive(path).getValue(kKey, "after"));
}

} // namespace
