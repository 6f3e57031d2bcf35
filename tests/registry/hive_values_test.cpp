// What goes into the hive comes back out: types, names, order, paths and deletes.

#include "platform/registry/hive.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sys/stat.h>

using registry::Hive;
using registry::Value;

namespace {

// Every test writes under this path. Its first component is a root key name, and the hive treats
// root keys as always existing.
const std::string kOwnKey = "HKEY_LOCAL_MACHINE\\Software\\Morvane Corporation\\Tessel USB Utility\\1.00";

// Returns 256 bytes, each value 0..255 once and in order, including NUL and backslash. One value
// or name built from it covers every character the file format has to carry.
std::string allBytes()
{
    std::string bytes;
    for (int c = 0; c < 256; ++c)
        bytes += static_cast<char>(c);
    return bytes;
}

// Each test gets its own temporary folder, and the hive file in it does not exist yet. Member
// order matters: folder must be built before path, and path before hive.
class HiveValues : public ::testing::Test {
protected:
    TempFolder folder;
    std::string path = folder.file("registry.reg");
    Hive hive{path};

    // A second hive on the same file, so values are checked after the trip through it.
    Hive reopened() { return Hive(path); }
};

// Writes every case through one hive, then reads it back through a second Hive on the same file. A
// type or byte lost while writing or parsing the file then shows as a mismatch.
TEST_F(HiveValues, EveryTypeAndByteRoundTripsThroughTheFile)
{
    struct Case {
        std::string name;
        Value value;
    };
    // The cases cover edge data. These include empty strings, every byte, text that looks like
    // escapes, DWORD extremes, binary data with NULs, data whose length does not fit its type, an
    // unknown type number, the empty default-value name and a name made of every byte. Type and
    // data must come back byte for byte, not normalized.
    const std::vector<Case> cases = {
        {"plain text", Value::text("Default")},
        {"empty text", Value::text("")},
        {"every byte", Value::text(allBytes())},
        {"quotes and backslashes", Value::text("say \"hi\" \\ C:\\dir\\ \\x41 %41")},
        {"dword zero", Value::dword(0)},
        {"dword max", Value::dword(0xffffffffu)},
        {"binary with NULs", Value{registry::REG_BINARY, std::string("\0\x01\xff\0", 4)}},
        {"empty binary", Value{registry::REG_BINARY, ""}},
        {"multi text", Value{registry::REG_MULTI_SZ, std::string("a\0b\0\0", 5)}},
        {"expandable text", Value{registry::REG_EXPAND_SZ, std::string("%PATH%\0", 7)}},
        {"dword of the wrong size", Value{registry::REG_DWORD, "abc"}},
        {"unknown type", Value{0x12345678u, "z"}},
        {"", Value::text("the default value")},
        {allBytes(), Value::text("a name of every byte")},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(hive.setValue(kOwnKey, c.name, c.value)) << c.name;
    // A problem can be recorded even when every setValue returned true, so it is checked
    // separately.
    ASSERT_EQ(hive.takeProblem(), std::nullopt);

    Hive other = reopened();
    for (const Case& c : cases) {
        std::optional<Value> read = other.getValue(kOwnKey, c.name);
        ASSERT_TRUE(read) << c.name;
        EXPECT_EQ(read->type, c.value.type) << c.name;
        EXPECT_EQ(read->data, c.value.data) << c.name;
    }
    EXPECT_EQ(other.takeProblem(), std::nullopt);
}

TEST_F(HiveValues, SignedSixteenBitNumbersReadBackAsSigned)
{
    // Each int16 is stored sign-extended to 32 bits. For -1 the stored DWORD is 0xffffffff, which
    // casts back to int32 -1. Each read uses a fresh hive, so the sign must survive the file.
    for (int16_t number : {int16_t(-32768), int16_t(-1), int16_t(0), int16_t(2305), int16_t(32767)}) {
        ASSERT_TRUE(hive.setValue(kOwnKey, "Channel", Value::dword(static_cast<uint32_t>(int32_t(number)))));
        std::optional<Value> read = reopened().getValue(kOwnKey, "Channel");
        ASSERT_TRUE(read && read->asDword());
        EXPECT_EQ(static_cast<int32_t>(*read->asDword()), number);
    }
}

TEST_F(HiveValues, AsDwordOnlyForFourByteNumbers)
{
    // DWORD data is four bytes, least significant first: 0x01020304 is stored as 04 03 02 01.
    EXPECT_EQ(Value::dword(0x01020304).data, std::string("\x04\x03\x02\x01", 4));
    EXPECT_EQ(Value::dword(7).asDword(), 7u);
    EXPECT_EQ(Value::text("7").asDword(), std::nullopt);
    // asDword needs both the REG_DWORD type and exactly four bytes, so three bytes of REG_DWORD
    // give nullopt.
    EXPECT_EQ((Value{registry::REG_DWORD, "abc"}).asDword(), std::nullopt);
}

TEST_F(HiveValues, KeyAndValueNamesKeepTheirCaseAndMatchWithoutIt)
{
    ASSERT_TRUE(hive.setValue(kOwnKey + "\\Profile\\Home", "SSID", Value::text("one")));
    // This is the same key path and value name in other case. It overwrites the first value
    // instead of adding keys, and the first spellings are kept.
    ASSERT_TRUE(hive.setValue("hkey_local_machine\\SOFTWARE\\morvane corporation\\TESSEL usb UTILITY\\1.00\\profile\\HOME",
                              "ssid", Value::text("two")));

    Hive other = reopened();
    EXPECT_EQ(dataOf(other.getValue(kOwnKey + "\\Profile\\Home", "Ssid")), "two");
    // Names come back as first spelled: SSID, not the later ssid.
    EXPECT_EQ(other.valueNames(kOwnKey + "\\Profile\\Home"), std::vector<std::string>{"SSID"});
    EXPECT_EQ(other.subkeys(kOwnKey + "\\Profile"), std::vector<std::string>{"Home"});
    // Software appears once, even though two writes spelled it differently.
    EXPECT_EQ(other.subkeys("HKEY_LOCAL_MACHINE"), std::vector<std::string>{"Software"});

    // Only ASCII letters fold: Latin-1 "\xc4" and "\xe4" are two names.
    ASSERT_TRUE(hive.setValue(kOwnKey, "\xc4", Value::text("upper")));
    // other was opened before these writes and still sees them, so getValue reads the file's
    // current contents.
    ASSERT_TRUE(hive.setValue(kOwnKey, "\xe4", Value::text("lower")));
    EXPECT_EQ(dataOf(other.getValue(kOwnKey, "\xc4")), "upper");
    EXPECT_EQ(dataOf(other.getValue(kOwnKey, "\xe4")), "lower");
}

TEST_F(HiveValues, KeysAndValuesStayInCreationOrder)
{
    // The names mix case so that creation order differs from both case-sensitive order (Cafe,
    // Work, airport, home) and case-insensitive order (airport, Cafe, home, Work).
    for (const char* name : {"Work", "home", "Cafe", "airport"})
        ASSERT_TRUE(hive.createKey(kOwnKey + "\\Profile\\" + name));
    for (const char* name : {"SSID", "Channel", "NetworkType", "PSMode"})
        ASSERT_TRUE(hive.setValue(kOwnKey + "\\Profile\\Work", name, Value::dword(1)));
    // Rewriting a value leaves it in its place.
    ASSERT_TRUE(hive.setValue(kOwnKey + "\\Profile\\Work", "ssid", Value::text("x")));

    Hive other = reopened();
    EXPECT_EQ(other.subkeys(kOwnKey + "\\Profile"), (std::vector<std::string>{"Work", "home", "Cafe", "airport"}));
    EXPECT_EQ(other.valueNames(kOwnKey + "\\Profile\\Work"),
              (std::vector<std::string>{"SSID", "Channel", "NetworkType", "PSMode"}));
}

TEST_F(HiveValues, KeyNamesOfAnyByteRoundTrip)
{
    std::string oddName;
    // Holds bytes 1..255 except backslash. NUL is left out, and a backslash would split the name
    // into two keys.
    for (int c = 1; c < 256; ++c) {
        if (c != '\\')
            oddName += static_cast<char>(c);
    }
    for (const std::string& name : {std::string(" leading blank"), std::string("50% [off]"), oddName}) {
        ASSERT_TRUE(hive.setValue(kOwnKey + "\\Profile\\" + name, "SSID", Value::text(name)));
        EXPECT_EQ(dataOf(reopened().getValue(kOwnKey + "\\Profile\\" + name, "SSID")), name);
    }
    // Three distinct subkeys remain, so no name was merged with another or trimmed.
    EXPECT_EQ(reopened().subkeys(kOwnKey + "\\Profile").size(), 3u);
}

TEST_F(HiveValues, MissingThingsReadAsNothing)
{
    EXPECT_EQ(hive.getValue(kOwnKey, "SSID"), std::nullopt);
    EXPECT_FALSE(hive.keyExists(kOwnKey));
    EXPECT_TRUE(hive.subkeys(kOwnKey).empty());
    EXPECT_TRUE(hive.valueNames(kOwnKey).empty());
    // Root keys always exist.
    EXPECT_TRUE(hive.keyExists("HKEY_LOCAL_MACHINE"));
    EXPECT_TRUE(hive.keyExists("hkey_local_machine\\"));
    // Reads alone never create the hive file.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(HiveValues, DeleteValueRemovesOnlyThatValue)
{
    ASSERT_TRUE(hive.setValue(kOwnKey, "ProfileLink 1", Value::text("Home")));
    ASSERT_TRUE(hive.setValue(kOwnKey, "ProfileLink 2", Value::text("Work")));

    // Deletion matches the name without case. The second call finds nothing left to delete, and a
    // missing key also gives false.
    EXPECT_TRUE(hive.deleteValue(kOwnKey, "profilelink 1"));
    EXPECT_FALSE(hive.deleteValue(kOwnKey, "ProfileLink 1"));
    EXPECT_FALSE(hive.deleteValue(kOwnKey + "\\Missing", "ProfileLink 2"));

    Hive other = reopened();
    EXPECT_EQ(other.valueNames(kOwnKey), std::vector<std::string>{"ProfileLink 2"});
    EXPECT_TRUE(other.keyExists(kOwnKey));
}

TEST_F(HiveValues, DeleteKeyRemovesOnlyALeafAndNothingAboveIt)
{
    const std::string profiles = kOwnKey + "\\Profile";
    ASSERT_TRUE(hive.setValue(profiles + "\\Home", "SSID", Value::text("home")));
    ASSERT_TRUE(hive.setValue(profiles + "\\Work", "SSID", Value::text("work")));
    ASSERT_TRUE(hive.setValue(profiles, "kept", Value::dword(1)));

    EXPECT_FALSE(hive.deleteKey(profiles)) << "a key with subkeys is refused";
    EXPECT_FALSE(hive.deleteKey("HKEY_LOCAL_MACHINE"));
    EXPECT_FALSE(hive.deleteKey(profiles + "\\Missing"));
    // A different case and one trailing separator still name Home.
    EXPECT_TRUE(hive.deleteKey(profiles + "\\HOME\\"));

    Hive other = reopened();
    EXPECT_EQ(other.subkeys(profiles), std::vector<std::string>{"Work"});
    // value_or keeps the check from dereferencing an empty optional if the value was lost.
    EXPECT_EQ(other.getValue(profiles, "kept").value_or(Value{}).asDword(), 1u);
    EXPECT_EQ(other.getValue(profiles + "\\Home", "SSID"), std::nullopt);

    // Emptied of subkeys, the key can go; its parent stays.
    EXPECT_TRUE(hive.deleteKey(profiles + "\\Work"));
    EXPECT_TRUE(hive.deleteKey(profiles));
    EXPECT_TRUE(other.keyExists(kOwnKey));
    EXPECT_FALSE(other.keyExists(profiles));
}

TEST_F(HiveValues, InvalidPathsFindNothingAndChangeNothing)
{
    std::string tooDeep = "HKEY_LOCAL_MACHINE";
    // 513 levels below the root is one level past the deepest accepted path. The 512-level path at
    // the end must still work.
    for (int level = 0; level < 513; ++level)
        tooDeep += "\\k";
    // Refused paths include empty components, leading or doubled separators, dot and dot-dot
    // components, a path with no root and an unknown root name.
    const std::vector<std::string> invalidPaths = {
        "",
        "\\",
        "\\HKEY_LOCAL_MACHINE\\Software",
        "HKEY_LOCAL_MACHINE\\\\Software",
        "HKEY_LOCAL_MACHINE\\Software\\\\",
        "HKEY_LOCAL_MACHINE\\.",
        "HKEY_LOCAL_MACHINE\\..\\Software",
        "HKEY_LOCAL_MACHINE\\Software\\..",
        "Software\\Morvane Corporation",
        "HKEY_SOMEWHERE\\Software",
        tooDeep,
    };
    ASSERT_TRUE(hive.setValue(kOwnKey, "kept", Value::dword(1)));
    // The file's bytes must be identical afterwards, so a refused call writes nothing at all.
    const std::string before = readFile(path);

    for (const std::string& keyPath : invalidPaths) {
        SCOPED_TRACE(keyPath.substr(0, 60));
        EXPECT_FALSE(hive.setValue(keyPath, "x", Value::dword(1)));
        EXPECT_FALSE(hive.createKey(keyPath));
        EXPECT_FALSE(hive.deleteKey(keyPath));
        EXPECT_FALSE(hive.deleteValue(keyPath, "x"));
        EXPECT_FALSE(hive.keyExists(keyPath));
        EXPECT_EQ(hive.getValue(keyPath, "x"), std::nullopt);
        EXPECT_TRUE(hive.subkeys(keyPath).empty());
    }
    EXPECT_EQ(readFile(path), before);

    std::string deepest = "HKEY_LOCAL_MACHINE";
    for (int level = 0; level < 512; ++level)
        deepest += "\\k";
    EXPECT_TRUE(hive.setValue(deepest, "x", Value::dword(1)));
    EXPECT_TRUE(reopened().getValue(deepest, "x"));
}

TEST_F(HiveValues, NamesNeverReachTheFileSystem)
{
    const std::string outside = folder.path() + "-escaped";
    const std::vector<std::string> names = {"../escaped", outside, "a/b", "..\\..", "."};
    for (const std::string& name : names) {
        ASSERT_TRUE(hive.setValue(kOwnKey, name, Value::text(name)));
        // Names with a backslash would be nested paths as keys, and "." is a refused key
        // component, so only the other names also become keys.
        if (name.find('\\') == std::string::npos && name != ".") {
            ASSERT_TRUE(hive.createKey(kOwnKey + "\\" + name));
        }
    }
    EXPECT_EQ(reopened().valueNames(kOwnKey), names);

    std::set<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        entries.insert(entry.path().filename().string());
    // Only the hive file and its lock file exist, so no value or key name became a file or folder.
    EXPECT_EQ(entries, (std::set<std::string>{"registry.reg", "registry.reg.lock"}));
    EXPECT_FALSE(std::filesystem::exists(outside));
}

TEST_F(HiveValues, RewritingTheSameValueLeavesTheFileAlone)
{
    ASSERT_TRUE(hive.setValue(kOwnKey, "SSID", Value::text("home")));
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    EXPECT_TRUE(hive.setValue(kOwnKey, "ssid", Value::text("home")));
    EXPECT_TRUE(hive.createKey(kOwnKey));
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // A write that replaced the file would give it a new inode. An unchanged value or an existing
    // key must not cause one.
    EXPECT_EQ(before.st_ino, after.st_ino);
}

} // namespace
