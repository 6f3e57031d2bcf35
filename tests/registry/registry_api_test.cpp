// Key handles over the hive, with the statuses the program's registry probes test.

#include "platform/registry/registry_api.h"
#include "test_support.h"

#include <gtest/gtest.h>

using registry::Hive;
using registry::kLocalMachine;
using registry::KeyApi;
using registry::KeyHandle;
using registry::Status;
using registry::Value;

namespace {

// Path relative to HKEY_LOCAL_MACHINE; direct hive calls need full() to prefix the root.
const std::string kDriverKey = "SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002bE10318}\\0001";

// Statuses are compared as raw integers, the numbers the program's probes check.
int32_t code(Status status) { return static_cast<int32_t>(status); }

class KeyApiTest : public ::testing::Test {
protected:
    TempFolder folder;
    Hive hive{folder.file("registry.reg")};
    // api works on hive, so data seeded through one is seen through the other.
    KeyApi api{hive};

    static std::string full(const std::string& path) { return "HKEY_LOCAL_MACHINE\\" + path; }

    // On failure this records a non-fatal failure and still returns the handle, so the test goes
    // on.
    KeyHandle open(const std::string& path)
    {
        registry::OpenResult opened = api.openKey(kLocalMachine, path);
        EXPECT_EQ(opened.status, Status::Success) << path;
        return opened.handle;
    }

    // Deletes a key and everything below it the way the program's tree delete
    // does: try the key, else delete its first subkey over and over, then retry.
    bool deleteTree(KeyHandle parent, const std::string& path)
    {
        registry::OpenResult opened = api.openKey(parent, path);
        if (opened.status != Status::Success)
            return false;
        // An empty subkey name deletes the key behind the handle itself. This fails while the key
        // has subkeys.
        Status status = api.deleteKey(opened.handle, "");
        if (status != Status::Success) {
            while (true) {
                // The index is always 0. Each deletion shifts the remaining subkeys down, so a
                // growing index would skip some. The loop ends on a failed enumeration or a failed
                // nested delete.
                registry::EnumResult first = api.enumKey(opened.handle, 0);
                if (first.status != Status::Success || !deleteTree(opened.handle, first.name))
                    break;
            }
            status = api.deleteKey(opened.handle, "");
        }
        // The handle is closed on every path after a successful open.
        api.closeKey(opened.handle);
        return status == Status::Success;
    }
};

TEST_F(KeyApiTest, QueryGivesTypeAndDataOrTheRegistryStatus)
{
    ASSERT_TRUE(hive.setValue(full(kDriverKey) + "\\Keys", "Key1", Value::text("abcde")));
    ASSERT_TRUE(hive.setValue(full(kDriverKey), "Preamble", Value::dword(3)));
    ASSERT_TRUE(hive.setValue(full(kDriverKey), "Blob", Value{registry::REG_BINARY, std::string("\0\1", 2)}));

    const KeyHandle keys = open(kDriverKey + "\\keys");
    registry::QueryResult text = api.queryValue(keys, "KEY1");
    // 0 is success. 2 means a missing value or key.
    EXPECT_EQ(code(text.status), 0);
    EXPECT_EQ(text.type, registry::REG_SZ);
    EXPECT_EQ(text.data, "abcde");

    const KeyHandle driver = open(kDriverKey);
    registry::QueryResult number = api.queryValue(driver, "Preamble");
    EXPECT_EQ(number.type, registry::REG_DWORD);
    EXPECT_EQ(number.data, std::string("\3\0\0\0", 4));
    EXPECT_EQ(api.queryValue(driver, "Blob").type, registry::REG_BINARY);
    EXPECT_EQ(code(api.queryValue(driver, "Missing").status), 2);

    EXPECT_EQ(code(api.openKey(kLocalMachine, kDriverKey + "\\Missing").status), 2);
    // Dot-dot is not resolved to a parent; the path is reported as missing.
    EXPECT_EQ(code(api.openKey(kLocalMachine, kDriverKey + "\\..\\0001").status), 2);
    // An empty path opens the root itself.
    EXPECT_EQ(code(api.openKey(kLocalMachine, "").status), 0);
    // Relative to an open key.
    registry::OpenResult relative = api.openKey(driver, "Keys");
    ASSERT_EQ(relative.status, Status::Success);
    // Every open yields a new handle, even for a key that is already open.
    EXPECT_NE(relative.handle, keys);
    EXPECT_EQ(api.queryValue(relative.handle, "Key1").data, "abcde");
}

TEST_F(KeyApiTest, ClosedOrUnknownHandlesAreInvalid)
{
    ASSERT_TRUE(hive.createKey(full(kDriverKey)));
    const KeyHandle driver = open(kDriverKey);
    EXPECT_EQ(api.closeKey(driver), Status::Success);

    // A closed handle, the default handle and a number never issued all give 6 from every call.
    for (KeyHandle handle : {driver, KeyHandle{}, KeyHandle{12345}}) {
        EXPECT_EQ(code(api.closeKey(handle)), 6);
        EXPECT_EQ(code(api.queryValue(handle, "Preamble").status), 6);
        EXPECT_EQ(code(api.openKey(handle, "Keys").status), 6);
        EXPECT_EQ(code(api.enumKey(handle, 0).status), 6);
        EXPECT_EQ(code(api.deleteKey(handle, "")), 6);
        EXPECT_EQ(code(api.setDefaultValue(handle, "Keys", registry::REG_SZ, "x")), 6);
    }
    // Closing the predefined root handle succeeds and leaves it usable.
    EXPECT_EQ(api.closeKey(kLocalMachine), Status::Success);
    EXPECT_EQ(api.openKey(kLocalMachine, kDriverKey).status, Status::Success);
}

TEST_F(KeyApiTest, EnumerationListsSubkeysInCreationOrderThenNoMoreItems)
{
    for (const char* name : {"Keys", "NDI", "Linkage"})
        ASSERT_TRUE(hive.createKey(full(kDriverKey) + "\\" + name));
    const KeyHandle driver = open(kDriverKey);
    EXPECT_EQ(api.enumKey(driver, 0).name, "Keys");
    EXPECT_EQ(api.enumKey(driver, 1).name, "NDI");
    EXPECT_EQ(api.enumKey(driver, 2).name, "Linkage");
    // Past the last subkey the status is 259; a key without subkeys gives it at index 0.
    EXPECT_EQ(code(api.enumKey(driver, 3).status), 259);
    EXPECT_EQ(code(api.enumKey(open(kDriverKey + "\\Keys"), 0).status), 259);
}

TEST_F(KeyApiTest, DeleteKeyRefusesAKeyWithSubkeys)
{
    const std::string profiles = "Software\\Morvane Corporation\\Tessel USB Utility\\1.00\\Profile";
    ASSERT_TRUE(hive.setValue(full(profiles) + "\\Home", "SSID", Value::text("home")));
    const KeyHandle key = open(profiles);

    // 1 while the key has subkeys, and 2 for a missing subkey. Once home is gone, the key itself
    // can be deleted.
    EXPECT_EQ(code(api.deleteKey(key, "")), 1);
    EXPECT_EQ(code(api.deleteKey(key, "Missing")), 2);
    EXPECT_EQ(code(api.deleteKey(key, "home")), 0);
    EXPECT_EQ(code(api.deleteKey(key, "")), 0);
    EXPECT_FALSE(hive.keyExists(full(profiles)));
    EXPECT_TRUE(hive.keyExists(full("Software\\Morvane Corporation\\Tessel USB Utility\\1.00")));

    // The handle of a deleted key stays open but finds nothing.
    EXPECT_EQ(code(api.enumKey(key, 0).status), 2);
    EXPECT_EQ(code(api.queryValue(key, "SSID").status), 2);
    EXPECT_EQ(api.closeKey(key), Status::Success);
}

TEST_F(KeyApiTest, ATreeDeleteRemovesEverythingBelowAndNothingBeside)
{
    const std::string own = "Software\\Morvane Corporation\\Tessel USB Utility\\1.00";
    ASSERT_TRUE(hive.setValue(full(own) + "\\Profile\\Home", "SSID", Value::text("home")));
    ASSERT_TRUE(hive.setValue(full(own) + "\\Profile\\Home\\Deeper\\Still", "x", Value::dword(1)));
    ASSERT_TRUE(hive.createKey(full(own) + "\\Profile\\Home\\Second"));
    ASSERT_TRUE(hive.createKey(full(own) + "\\Profile\\Home Office"));

    EXPECT_TRUE(deleteTree(kLocalMachine, own + "\\Profile\\Home"));
    EXPECT_FALSE(hive.keyExists(full(own) + "\\Profile\\Home"));
    EXPECT_EQ(hive.subkeys(full(own) + "\\Profile"), std::vector<std::string>{"Home Office"});
    // Nothing is left to open, so the repeated tree delete returns false.
    EXPECT_FALSE(deleteTree(kLocalMachine, own + "\\Profile\\Home"));
}

TEST_F(KeyApiTest, SetDefaultValueWritesTheUnnamedValueOfTheSubkey)
{
    const std::string params = "System\\CurrentControlSet\\Services\\Class\\Net\\0001\\NDI\\params";
    // The RFChannel subkey does not exist yet; the call creates it and writes its value with the
    // empty name.
    EXPECT_EQ(api.setDefaultValue(kLocalMachine, params + "\\RFChannel", registry::REG_SZ, "11"), Status::Success);
    EXPECT_EQ(dataOf(hive.getValue(full(params) + "\\RFChannel", "")), "11");
    EXPECT_EQ(hive.getValue(full(params) + "\\RFChannel", "").value_or(Value{}).type, registry::REG_SZ);

    // Here REG_DWORD is refused with 1, and a dot-dot path also gives 1 rather than 2. Neither
    // call changes the stored "11".
    EXPECT_EQ(code(api.setDefaultValue(kLocalMachine, params + "\\RFChannel", registry::REG_DWORD, "1")), 1);
    EXPECT_EQ(code(api.setDefaultValue(kLocalMachine, params + "\\..", registry::REG_SZ, "1")), 1);
    EXPECT_EQ(dataOf(hive.getValue(full(params) + "\\RFChannel", "")), "11");

    const KeyHandle key = open(params + "\\RFChannel");
    // An empty subkey name writes the default value of the open key itself.
    EXPECT_EQ(api.setDefaultValue(key, "", registry::REG_SZ, "6"), Status::Success);
    EXPECT_EQ(api.queryValue(key, "").data, "6");
}

} // namespace
