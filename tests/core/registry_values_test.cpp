/*
 * Exercises RegEdit over a registry::Hive file in a fresh temporary folder per test, with
 * SecretProtection bound to that same hive path. Most tests write through RegEdit, then check both
 * RegEdit's text reads and the raw values in the hive, so the text form and the stored form are
 * verified together. Paths are built with the regpath helpers, except where a test checks a
 * helper's exact output or a case-insensitive lookup. The key-level functions regCheckValue and
 * regDeleteKeyTree are driven through registry_.keys(), which works on the same store RegEdit
 * writes to.
 */
#include "core/reg_edit.h"
#include "core/registry_paths.h"
#include "core/registry_probes.h"
#include "tests/registry/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdlib.h>

namespace {

class RegistryValuesTest : public testing::Test {
protected:
    // The initializers run in field declaration order: the folder exists before the hive file is
    // opened inside it, and secrets_ reads the path from the already built hive_.
    RegistryValuesTest()
        : folder_(makeFolder()), hive_((folder_ / "registry.reg").string()), secrets_(hive_.path()),
          registry_(hive_, secrets_)
    {
    }
    // Removing the whole folder takes the hive file with it, so no test sees another test's
    // values.
    ~RegistryValuesTest() override { std::filesystem::remove_all(folder_); }

    static std::filesystem::path makeFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessel-reg-XXXXXX").string();
        // mkdtemp fills in the trailing XXXXXX in place and creates the folder, so the pattern
        // must be a writable std::string buffer.
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a test folder");
        return pattern;
    }

    // The hive addresses keys by their absolute path, so direct hive checks need this form rather
    // than the relative one.
    std::string ownKey() const { return regpath::absolute(regpath::kOwnKeyRelative); }

    std::filesystem::path folder_;
    registry::Hive hive_;
    registry::SecretProtection secrets_;
    RegEdit registry_;
};

TEST_F(RegistryValuesTest, ValuesReadBackAsText)
{
    // The leading space is stored and read back unchanged; it is the same form signedNumberText
    // gives for a non-negative count.
    registry_.regWriteString(regpath::ownValue("ProfileLinkNumber"), " 3");
    registry_.regWriteDword(regpath::profileValue("Home", "FragmentThreshold"), 2305);
    // -1 is stored as a DWORD with all bits set, as the raw check below shows, yet regRead renders
    // it signed as "-1".
    registry_.regWriteDword(regpath::profileValue("Home", "Channel"), -1);
    // This goes straight into the hive, bypassing RegEdit, to show that regRead gives an empty
    // string for a type with no text form, the same as for a missing value.
    hive_.setValue(ownKey(), "Binary", registry::Value{registry::REG_BINARY, "\x01\x02"});

    EXPECT_EQ(registry_.regRead(regpath::ownValue("ProfileLinkNumber")), " 3");
    EXPECT_EQ(registry_.regRead(regpath::profileValue("Home", "FragmentThreshold")), "2305");
    EXPECT_EQ(registry_.regRead(regpath::profileValue("Home", "Channel")), "-1");
    EXPECT_EQ(hive_.getValue(ownKey() + "\\Profile\\Home", "Channel")->asDword(), 0xFFFFFFFFu);
    EXPECT_EQ(registry_.regRead(regpath::ownValue("Binary")), "");
    EXPECT_EQ(registry_.regRead(regpath::ownValue("Missing")), "");
    // Names are found without regard to case.
    EXPECT_EQ(registry_.regRead("hkey_local_machine\\SOFTWARE\\morvane corporation\\Tessel USB Utility\\1.00\\"
                                "PROFILELINKNUMBER"),
              " 3");

    // After a delete the read is empty again, so a caller cannot tell a deleted value from one
    // holding an empty string.
    registry_.regDelete(regpath::ownValue("ProfileLinkNumber"));
    EXPECT_EQ(registry_.regRead(regpath::ownValue("ProfileLinkNumber")), "");
}

TEST_F(RegistryValuesTest, ProfileNamesStayInsideTheirOwnKey)
{
    const std::string profiles = ownKey() + "\\Profile";
    registry_.regWriteString(regpath::profileValue("Office", "SSID"), "office");

    struct Case {
        const char* name;
        const char* keyName;
    };
    // A backslash, a name made only of dots, and the percent sign itself are percent-escaped, so
    // "Office\\Keys" becomes the single key "Office%5CKeys" rather than a Keys subkey of Office,
    // and ".." cannot climb to Profile. A leading space is kept as written.
    const Case cases[] = {
        {"Office\\Keys", "Office%5CKeys"},
        {"..", "%2E%2E"},
        {".", "%2E"},
        {"50% off", "50%25 off"},
        {" Lead", " Lead"},
    };
    for (const Case& c : cases) {
        registry_.regWriteString(regpath::profileValue(c.name, "SSID"), c.name);
        EXPECT_EQ(registry_.regRead(regpath::profileValue(c.name, "SSID")), c.name);
        EXPECT_TRUE(hive_.getValue(profiles + "\\" + c.keyName, "SSID")) << c.name;
    }
    // Office still has no subkeys, which proves the escaped name did not nest under it.
    EXPECT_EQ(hive_.subkeys(profiles + "\\Office"), std::vector<std::string>());
    EXPECT_EQ(registry_.regRead(regpath::profileValue("Office", "SSID")), "office");

    // An empty name names no key: nothing is written, nothing above is touched.
    registry_.regWriteString(regpath::profileValue("", "SSID"), "lost");
    // An empty name would otherwise resolve to the Profile key itself, so this checks that no
    // value landed there.
    EXPECT_FALSE(hive_.getValue(profiles, "SSID"));
    EXPECT_EQ(registry_.regRead(regpath::profileValue("", "SSID")), "");
}

TEST_F(RegistryValuesTest, SecretsAreStoredProtected)
{
    const std::string path = regpath::profileValue("Home", "NetworkKey1");
    registry_.regWriteSecret(path, "abcde");

    // The stored text carries the protection marker and does not contain the plaintext.
    EXPECT_NE(registry_.regRead(path).find("tessel-protected:v1:"), std::string::npos);
    EXPECT_EQ(registry_.regRead(path).find("abcde"), std::string::npos);
    EXPECT_EQ(registry_.regReadSecret(path), "abcde");

    // A value written in the clear (by hand, or before protection) still reads.
    registry_.regWriteString(path, "12345");
    // regReadSecret returns text without the marker as it stands.
    EXPECT_EQ(registry_.regReadSecret(path), "12345");
}

TEST_F(RegistryValuesTest, ABatchWritesItsValuesTogetherAtItsOutermostEnd)
{
    const std::string ssid = regpath::profileValue("Home", "SSID");
    const std::string channel = regpath::profileValue("Home", "Channel");
    const std::string count = regpath::ownValue("ProfileLinkNumber");
    registry_.regWriteString(count, " 1");
    // A second Hive over the same file acts as another writer. It sees only what has reached the
    // file.
    registry::Hive other(hive_.path());
    {
        // Batches nest. Writes made under the inner batch are held until this outer one ends, not
        // when the inner one closes.
        const auto batch = registry_.batch();
        registry_.regWriteString(ssid, "home");
        {
            const auto inner = registry_.batch();
            registry_.regWriteDword(channel, 11);
            registry_.regDelete(count);
        }
        // Reads through registry_ inside the batch already see its pending writes and its delete.
        EXPECT_EQ(registry_.regRead(ssid), "home");
        EXPECT_EQ(registry_.regRead(channel), "11");
        EXPECT_EQ(registry_.regRead(count), "");
        // The file still lacks the Home key and still holds the count, so nothing was written when
        // the inner batch closed.
        EXPECT_FALSE(other.keyExists(regpath::absolute(regpath::profileKeyRelative("Home"))));
        EXPECT_TRUE(other.getValue(ownKey(), "ProfileLinkNumber"));

        // Another writer meanwhile: its change stays, the batch's are laid over it.
        other.setValue(ownKey(), "DefaultProfileLink", registry::Value::text("1"));
        EXPECT_EQ(registry_.regRead(ssid), "home");
        EXPECT_EQ(registry_.regRead(regpath::ownValue("DefaultProfileLink")), "1");
    }
    // A fresh Hive over the file shows that the batch's writes and delete all landed. The other
    // writer's value also survived, so the batch is laid over the current file instead of
    // replacing it.
    registry::Hive reopened(hive_.path());
    const std::string home = regpath::absolute(regpath::profileKeyRelative("Home"));
    EXPECT_EQ(dataOf(reopened.getValue(home, "SSID")), "home");
    EXPECT_EQ(reopened.getValue(home, "Channel")->asDword(), 11u);
    EXPECT_FALSE(reopened.getValue(ownKey(), "ProfileLinkNumber"));
    EXPECT_EQ(dataOf(reopened.getValue(ownKey(), "DefaultProfileLink")), "1");
}

TEST_F(RegistryValuesTest, CheckValueFindsTextAndNumbersOnly)
{
    const std::string driverKey = regpath::driverKeyRelative(false, "0001");
    // The last part of the path is the value name, so this creates the key Keys holding an empty
    // string Key1.
    registry_.regWriteString(regpath::absolute(driverKey + "\\Keys\\Key1"), "");
    registry_.regWriteDword(regpath::absolute(driverKey + "\\Number"), 3);
    hive_.setValue(regpath::absolute(driverKey), "Binary", registry::Value{registry::REG_BINARY, "x"});

    registry::KeyApi& keys = registry_.keys();
    // regCheckValue gives 0 for a text or number value, matching the name without regard to case.
    // It gives 2 when the value or the key is missing, and -1 for another type such as binary.
    EXPECT_EQ(regCheckValue(keys, registry::kLocalMachine, driverKey + "\\Keys", "Key1"), 0);
    EXPECT_EQ(regCheckValue(keys, registry::kLocalMachine, driverKey + "\\Keys", "key1"), 0);
    EXPECT_EQ(regCheckValue(keys, registry::kLocalMachine, driverKey, "Number"), 0);
    EXPECT_EQ(regCheckValue(keys, registry::kLocalMachine, driverKey + "\\Keys", "Key3"), 2);
    EXPECT_EQ(regCheckValue(keys, registry::kLocalMachine, driverKey + "\\Missing", "Key1"), 2);
    EXPECT_EQ(regCheckValue(keys, registry::kLocalMachine, driverKey, "Binary"), -1);
}

TEST_F(RegistryValuesTest, KeyTreeDeleteStopsAtTheKeyGiven)
{
    const std::string profiles = std::string(regpath::kOwnKeyRelative) + "\\Profile";
    registry_.regWriteString(regpath::profileValue("Home", "SSID"), "home");
    registry_.regWriteString(regpath::absolute(profiles + "\\Home\\A\\Deep") + "\\V", "1");
    registry_.regWriteString(regpath::absolute(profiles + "\\Home\\B") + "\\V", "2");
    registry_.regWriteString(regpath::profileValue("Work", "SSID"), "work");
    registry_.regWriteString(regpath::ownValue("ProfileLinkNumber"), " 2");

    registry::KeyApi& keys = registry_.keys();
    // The whole subtree goes, including A\\Deep and B. The sibling Work and the values in the
    // parent key stay.
    EXPECT_TRUE(regDeleteKeyTree(keys, registry::kLocalMachine, regpath::profileKeyRelative("Home")));
    EXPECT_FALSE(hive_.keyExists(regpath::absolute(profiles + "\\Home")));
    EXPECT_EQ(registry_.regRead(regpath::profileValue("Work", "SSID")), "work");
    EXPECT_EQ(registry_.regRead(regpath::ownValue("ProfileLinkNumber")), " 2");

    // Neither a missing key nor an empty or climbing path deletes anything.
    EXPECT_FALSE(regDeleteKeyTree(keys, registry::kLocalMachine, regpath::profileKeyRelative("Home")));
    // An empty path would name the root itself, and it deletes nothing.
    EXPECT_FALSE(regDeleteKeyTree(keys, registry::kLocalMachine, ""));
    // A path ending in ".." is refused instead of being resolved to the Profile key, so Work
    // survives.
    EXPECT_FALSE(regDeleteKeyTree(keys, registry::kLocalMachine, profiles + "\\Work\\.."));
    EXPECT_EQ(registry_.regRead(regpath::profileValue("Work", "SSID")), "work");
}

TEST(RegistryPaths, TextForms)
{
    // A non-negative number gets a space where a minus sign would go, giving every count a sign
    // column.
    EXPECT_EQ(regpath::signedNumberText(3), " 3");
    EXPECT_EQ(regpath::signedNumberText(-3), "-3");
    EXPECT_EQ(regpath::profileLinkName(12), "ProfileLink 12");
    EXPECT_EQ(regpath::driverValue(false, "0007", "Preamble"),
              "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Class\\"
              "{4D36E972-E325-11CE-BFC1-08002bE10318}\\0007\\Preamble");
    EXPECT_EQ(regpath::ndiCopySubkey("0007", "RFChannel"),
              "System\\CurrentControlSet\\Services\\Class\\Net\\0007\\NDI\\params\\RFChannel");

    AdapterEntry adapter{};
    // Name starts with 0012 and Instance is 0003, so the two expected paths show which field each
    // form reads.
    std::snprintf(adapter.Name, sizeof adapter.Name, "0012 USB adapter");
    std::snprintf(adapter.Instance, sizeof adapter.Instance, "0003");
    // The true form takes its key number from the start of Name (0012). The false form uses
    // Instance (0003) under the class key.
    EXPECT_EQ(regpath::matchingDeviceIdPath(true, adapter),
              "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\Class\\Net\\0012\\MatchingDeviceId");
    EXPECT_EQ(regpath::matchingDeviceIdPath(false, adapter),
              "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Class\\"
              "{4D36E972-E325-11CE-BFC1-08002bE10318}\\0003\\MatchingDeviceId");
}

} // namespace
