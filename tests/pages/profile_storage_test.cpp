// What Create and Activate leave in the registry when the machine key file is
// not as it should be, and when the program is killed in the middle of Create.

#include "tests/pages/pages_fixture.h"

#include "core/adapter_setup.h"
#include "platform/registry/secret_protection.h"
#include "tests/registry/test_support.h"
#include "tests/support/keyboard.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class ProfileStorageTest : public PagesFixture {
protected:
    std::string keyPath() const { return hivePath_ + ".key"; }
    std::string ownValue(const std::string& name) { return registry_.regRead(regpath::ownValue(name)); }
    std::string profileValue(const std::string& profile, const char* name)
    {
        return registry_.regRead(regpath::profileValue(profile, name));
    }

    void create(const std::string& name)
    {
        conf().Profilename->setEditText(QString::fromLatin1(name));
        form_.configuration.cmdConfCreate_Click();
    }

    // The profile "Home" with WEP key 1 "abcde", listed and active, as an
    // earlier run of the program left it under its own machine key.
    void storeHomeInAnEarlierRun()
    {
        registry::SecretProtection earlierKey(hivePath_);
        RegEdit earlier(hive_, earlierKey);
        earlier.regWriteString(regpath::ownValue("ProfileLinkNumber"), " 1");
        earlier.regWriteString(regpath::ownValue("ProfileLink 1"), "Home");
        earlier.regWriteString(regpath::ownValue("DefaultProfileLink"), " 1");
        const std::pair<const char*, int16_t> numbers[] = {
            {"Channel", 1},   {"NetworkType", 1},  {"PSMode", 0},          {"TxRate", 15},
            {"KeyLength", 1}, {"KeyType", 1},      {"KeyMaxLength", 5},    {"KeyInUse", 1},
            {"Ieee8021x", 0}, {"KeyGenerate", 0},  {"FragmentThreshold", 2305}, {"RTSCTSThreshold", 2305},
            {"Authentication Mode", 3}, {"Pramble", 3}};
        for (const auto& [name, number] : numbers)
            earlier.regWriteDword(regpath::profileValue("Home", name), number);
        earlier.regWriteString(regpath::profileValue("Home", "SSID"), "Harbour");
        earlier.regWriteSecret(regpath::profileValue("Home", "NetworkKey1"), "abcde");
    }

    // The key file as a test can see it without reading a FIFO.
    std::string keyFileState() const
    {
        struct stat info {};
        if (::lstat(keyPath().c_str(), &info) != 0)
            return "missing";
        return S_ISREG(info.st_mode) ? readFile(keyPath()) : "not a regular file";
    }

    void activate(int position)
    {
        conf().Profilename->setCurrentIndex(position);
        sim_.clearCallLog();
        form_.configuration.CmdConfActivate_Click();
    }

    int keyWrites()
    {
        int writes = 0;
        for (const std::string& call : sim_.callLog())
            writes += call.rfind("VBSetWLWriteKey", 0) == 0;
        return writes;
    }
};

struct KeyFileCase {
    const char* name;
    std::function<void(const std::string& keyPath)> change;
    bool opens; // the stored secrets are read
    std::vector<const char*> reasons; // one message box each, in this order
    bool newKeyStored;
    bool needsRoot = false;
};

void PrintTo(const KeyFileCase& c, std::ostream* out)
{
    *out << c.name;
}

class MachineKeyFile : public ProfileStorageTest, public testing::WithParamInterface<KeyFileCase> {
protected:
    void SetUp() override
    {
        if (GetParam().needsRoot && ::geteuid() != 0)
            GTEST_SKIP() << "only root can give the key file to another user";
    }
};

TEST_P(MachineKeyFile, SecretsAreStoredOrReportedOnceAndNeverReadFromTheStoredForm)
{
    const KeyFileCase& c = GetParam();
    storeHomeInAnEarlierRun();
    const std::string storedKey = profileValue("Home", "NetworkKey1");
    c.change(keyPath());
    const std::string keyFileBefore = keyFileState();
    startWith();
    loadProfileList(form_);
    testing::internal::CaptureStderr();

    activate(0);

    AdapterConfig& config = program_.state.gCurConfig;
    const bool opens = c.opens;
    EXPECT_EQ(config.NetworkKey1.trimmed(), opens ? "abcde" : "");
    EXPECT_EQ(program_.state.gstrWepKeys(1), opens ? "abcde" : "");
    EXPECT_EQ(keyWrites(), opens ? 1 : 0) << "no key reaches the adapter from a value that does not open";
    EXPECT_EQ(profileValue("Home", "NetworkKey1"), storedKey) << "the stored value is left as it is";
    EXPECT_EQ(keyFileState(), keyFileBefore) << "reading never makes or replaces the key file";

    config.NetworkKey1 = "fghij";
    create("Work");
    create("Travel"); // a second secret write in the same run

    EXPECT_EQ(profileValue("Work", "SSID"), "Harbour") << "the profile's other values are written";
    EXPECT_EQ(readFile(hivePath_).find("fghij"), std::string::npos) << "nothing is written in clear";
    if (c.newKeyStored)
        EXPECT_EQ(registry::SecretProtection(hivePath_).unprotect(profileValue("Work", "NetworkKey1")), "fghij");
    else
        EXPECT_EQ(profileValue("Work", "NetworkKey1"), "");

    const std::string stderrText = testing::internal::GetCapturedStderr();
    ASSERT_EQ(dialogs_.shown.size(), c.reasons.size()) << "each told once per run";
    std::string lines;
    for (std::size_t k = 0; k < c.reasons.size(); ++k) {
        const std::string shown = dialogs_.shown[k].text.toStdString();
        EXPECT_NE(shown.find(keyPath()), std::string::npos) << shown;
        EXPECT_NE(shown.find(c.reasons[k]), std::string::npos) << shown;
        lines += "tessel: " + shown + "\n";
    }
    EXPECT_EQ(stderrText, lines);
}

// A key file with the mode the program gives its own.
void writeKeyFile(const std::string& path, const std::string& content)
{
    std::filesystem::remove(path);
    writeFile(path, content);
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

void giveToAnotherUser(const std::string& path)
{
    ASSERT_EQ(::chown(path.c_str(), 65534, static_cast<gid_t>(-1)), 0);
}

constexpr const char* kMadePrivate = "was open to other users (mode 0644); it is now private (mode 0600)";

const KeyFileCase kKeyFileCases[] = {
    {"Fine", [](const std::string&) {}, true, {}, true},
    {"WrongSize", [](const std::string& path) { writeKeyFile(path, std::string(31, 'k')); }, false,
     {"does not hold 32 bytes"}, false},
    {"Missing", [](const std::string& path) { std::filesystem::remove(path); }, false, {"is missing"}, true},
    {"MadeUnderAnotherKey", [](const std::string& path) { writeKeyFile(path, std::string(32, 'k')); }, false,
     {"made under another machine key"}, true},
    // The user's own key file, left open to others by a copy or a restore, is
    // made private and used.
    {"OpenToOthers",
     [](const std::string& path) {
         std::filesystem::permissions(path, std::filesystem::perms::others_read, std::filesystem::perm_options::add);
     },
     true, {"was open to other users (mode 0604); it is now private (mode 0600)"}, true},
    {"AnotherUsers", giveToAnotherUser, false, {"belongs to another user"}, false, true},
    {"Fifo",
     [](const std::string& path) {
         std::filesystem::remove(path);
         ::mkfifo(path.c_str(), 0600);
     },
     false, {"not a regular file"}, false},
    // Restored from another machine: made private, and its key opens nothing stored here.
    {"AnotherKeyOpenToOthers",
     [](const std::string& path) {
         writeKeyFile(path, std::string(32, 'k'));
         std::filesystem::permissions(path, std::filesystem::perms::group_read | std::filesystem::perms::others_read,
                                      std::filesystem::perm_options::add);
     },
     false, {kMadePrivate, "made under another machine key"}, true},
};

INSTANTIATE_TEST_SUITE_P(States, MachineKeyFile, testing::ValuesIn(kKeyFileCases),
                         [](const testing::TestParamInfo<KeyFileCase>& info) { return std::string(info.param.name); });

// The stored secrets of an earlier run that this one cannot read.
class UnreadableSecrets : public MachineKeyFile {
protected:
    // Home's four keys and passphrase, the access point's, and the driver's
    // plain copies, as an earlier run's Applies left them.
    void storeSecretsInAnEarlierRun()
    {
        storeHomeInAnEarlierRun();
        registry::SecretProtection earlierKey(hivePath_);
        RegEdit earlier(hive_, earlierKey);
        const char* const keys[] = {"abcde", "fghij", "klmno", "pqrst"};
        const char* const apKeys[] = {"ABCDE", "FGHIJ", "KLMNO", "PQRST"};
        for (int n = 1; n <= 4; ++n) {
            const std::string number = std::to_string(n);
            earlier.regWriteSecret(regpath::profileValue("Home", "NetworkKey" + number), keys[n - 1]);
            earlier.regWriteSecret(regpath::securityValue("AP_NetworkKey" + number), apKeys[n - 1]);
            earlier.regWriteString(regpath::driverValue(false, kInstance, "Keys\\Key" + number), keys[n - 1]);
            earlier.regWriteString(regpath::driverValue(false, kInstance, "Keys\\AP_Key" + number), apKeys[n - 1]);
        }
        earlier.regWriteSecret(regpath::profileValue("Home", "PassPhrase"), "harbour");
        earlier.regWriteSecret(regpath::securityValue("AP_PassPhrase"), "lighthouse");
        for (const auto& [name, number] : {std::pair{"AP_KeyLength", 1}, std::pair{"AP_KeyType", 1},
                                           std::pair{"AP_KeyMaxLength", 5}, std::pair{"AP_KeyInUse", 1}})
            earlier.regWriteDword(regpath::securityValue(name), static_cast<int16_t>(number));
    }

    // Every secret as the registry file holds it, and the driver's copies of the keys.
    std::vector<std::string> secretsInTheFile()
    {
        registry::Hive file(hivePath_);
        auto text = [&](const std::string& valuePath) {
            const auto split = valuePath.rfind('\\');
            const auto value = file.getValue(valuePath.substr(0, split), valuePath.substr(split + 1));
            return value ? value->data : "(missing)";
        };
        std::vector<std::string> texts;
        for (int n = 1; n <= 4; ++n) {
            const std::string number = std::to_string(n);
            for (const std::string& path : {regpath::profileValue("Home", "NetworkKey" + number),
                                            regpath::securityValue("AP_NetworkKey" + number),
                                            regpath::driverValue(false, kInstance, "Keys\\Key" + number),
                                            regpath::driverValue(false, kInstance, "Keys\\AP_Key" + number)})
                texts.push_back(text(path));
        }
        texts.push_back(text(regpath::profileValue("Home", "PassPhrase")));
        texts.push_back(text(regpath::securityValue("AP_PassPhrase")));
        return texts;
    }

    // The same, each opened with the key file as it is now: "=" and the secret
    // for a value that opens, the stored text for one that does not.
    std::vector<std::string> secretsAsRead()
    {
        registry::SecretProtection key(hivePath_);
        std::vector<std::string> texts = secretsInTheFile();
        for (std::string& text : texts) {
            if (key.opens(text))
                text = "=" + key.unprotect(text);
        }
        return texts;
    }

    std::vector<std::string> boxesNamingTheKeyFile()
    {
        std::vector<std::string> texts;
        for (const auto& box : dialogs_.shown) {
            if (box.text.contains(QString::fromStdString(keyPath())))
                texts.push_back(box.text.toStdString());
        }
        return texts;
    }
};

// Whatever keeps them from being read, nothing the program does on its own
// (activation, a mode switch each way, OK) and no Apply without new keys puts
// an empty key or passphrase in the place of a stored one: not under the
// program's key, not in the driver's plain copies, not into the adapter.
TEST_P(UnreadableSecrets, StayAsTheyAreUntilNewOnesAreGiven)
{
    storeSecretsInAnEarlierRun();
    GetParam().change(keyPath());
    const std::vector<std::string> before = secretsInTheFile();
    startWith();
    loadProfileList(form_);
    LinkInfoPage& info = *window_.linkInfoPage;
    testing::internal::CaptureStderr();

    activate(0);
    window_.Submit->click();
    info.APOption->setChecked(true);
    window_.Submit->click();
    info.StationOption->setChecked(true);
    window_.Submit->click();
    // WEP turned off on the Security page, no key given: Apply writes the keys it holds.
    window_.show();
    window_.SSTab1->setCurrentIndex(4);
    window_.securityPage->KeyLength->setCurrentIndex(0);
    window_.Submit->click();
    const std::string stderrText = testing::internal::GetCapturedStderr();

    EXPECT_EQ(driverValue("WEPStatus"), "0") << "the Security page's Apply ran";
    EXPECT_EQ(keyWrites(), 0) << "no key reaches the adapter";
    EXPECT_EQ(secretsInTheFile(), before);
    const std::vector<std::string> boxes = boxesNamingTheKeyFile();
    const std::vector<const char*>& reasons = GetParam().reasons;
    ASSERT_EQ(boxes.size(), reasons.size()) << stderrText;
    for (std::size_t k = 0; k < reasons.size(); ++k) {
        EXPECT_NE(boxes[k].find(reasons[k]), std::string::npos) << boxes[k];
        EXPECT_NE(stderrText.find("tessel: " + boxes[k] + "\n"), std::string::npos) << stderrText;
    }
}

INSTANTIATE_TEST_SUITE_P(States, UnreadableSecrets,
                         testing::Values(kKeyFileCases[1], kKeyFileCases[2], kKeyFileCases[3], kKeyFileCases[5],
                                         kKeyFileCases[7]),
                         [](const testing::TestParamInfo<KeyFileCase>& info) { return std::string(info.param.name); });

using RestoreDefaults = UnreadableSecrets;

// Restore Defaults and then Apply on the Security page is the user's own
// request to empty the keys: those of the mode shown are emptied under the
// program's key and in the driver's plain copies as on a machine whose key file
// works, also where the stored ones cannot be read (unless no secret can be
// saved at all); passphrases and the other mode's keys stay. A Restore Defaults
// taken back before Apply, or an Apply refused for want of keys, empties nothing.
TEST_P(RestoreDefaults, ThenApplyEmptiesTheKeysOfTheModeShown)
{
    storeSecretsInAnEarlierRun();
    GetParam().change(keyPath());
    startWith();
    loadProfileList(form_);
    activate(0);
    window_.show();
    SecurityPage& page = *window_.securityPage;
    window_.SSTab1->setCurrentWidget(&page);
    const std::vector<std::string> before = secretsAsRead();

    // Taken back before an Apply that turns WEP off.
    const std::pair<const char*, std::function<void()>> takenBack[] = {
        {"undone", [&] { page.cmdSecUndo->click(); }},
        {"the profile activated again", [&] { activate(0); }},
    };
    for (const auto& [name, takeBack] : takenBack) {
        registry_.regWriteDword(regpath::profileValue("Home", "KeyLength"), 1);
        page.cmdSecRestore->click();
        takeBack();
        page.KeyLength->setCurrentIndex(0);
        page.cmdSecApply->click();
        EXPECT_FALSE(page.cmdSecApply->isEnabled()) << name << ": applied";
        EXPECT_EQ(secretsAsRead(), before) << "restored, then " << name;
    }

    // One new key typed of the four that WEP then needs.
    page.cmdSecRestore->click();
    page.KeyLength->setCurrentIndex(1);
    page.ManualEntryOpt->setChecked(true);
    page.NetworkKey1->selectAll();
    keyboard::type(*page.NetworkKey1, QStringLiteral("vwxyz"));
    page.cmdSecApply->click();
    ASSERT_FALSE(dialogs_.shown.empty());
    EXPECT_EQ(dialogs_.shown.back().text.toStdString(), "You must key in four key value.");
    EXPECT_EQ(secretsAsRead(), before) << "refused with one key of four";

    // What the emptied keys read as: empty, or as they were where no secret can be saved.
    std::vector<std::string> expected = before;
    // secretsInTheFile() lists, for each key number, the stored station key, the
    // stored access-point key, then the driver's copies of both, in that order.
    auto emptied = [&](std::size_t accessPoint) {
        for (std::size_t n = 0; n < 4; ++n) {
            const std::size_t stored = 4 * n + accessPoint;
            const std::size_t driverCopy = stored + 2;
            if (GetParam().newKeyStored)
                expected[stored] = "=";
            expected[driverCopy] = "=";
        }
    };
    page.cmdSecRestore->click();
    page.cmdSecApply->click();
    emptied(0);
    EXPECT_EQ(secretsAsRead(), expected) << "station";

    window_.linkInfoPage->APOption->setChecked(true);
    window_.SSTab1->setCurrentWidget(&page);
    page.cmdSecRestore->click();
    window_.Submit->click();
    emptied(1);
    EXPECT_EQ(secretsAsRead(), expected) << "access point";
}

INSTANTIATE_TEST_SUITE_P(States, RestoreDefaults,
                         testing::Values(kKeyFileCases[0], kKeyFileCases[1], kKeyFileCases[2], kKeyFileCases[3],
                                         kKeyFileCases[5], kKeyFileCases[7]),
                         [](const testing::TestParamInfo<KeyFileCase>& info) { return std::string(info.param.name); });

// Create runs in a child that ends at once after its n-th registry change, as a
// kill or a power cut would end it.
TEST_F(ProfileStorageTest, CreateKilledBetweenItsWritesLeavesAllOrNoneOfThem)
{
    startWith();
    constexpr int kNeverStopped = 0;
    for (const int stopAfter : {1, 2, 3, 4, 14, 25, kNeverStopped}) {
        SCOPED_TRACE("stopped after change " + std::to_string(stopAfter));
        std::filesystem::remove(hivePath_);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::alarm(60); // a child that hangs ends instead of holding the test
            int changes = 0;
            hive_.setChangeHook([&changes, stopAfter] {
                if (++changes == stopAfter)
                    ::_exit(0);
            });
            create("Default");
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);

        registry::Hive after(hivePath_);
        const std::string own = regpath::absolute(regpath::kOwnKeyRelative);
        const std::vector<std::string> stored = after.valueNames(own + "\\Profile\\Default");
        if (stopAfter == kNeverStopped) {
            EXPECT_EQ(stored.size(), 22u);
            EXPECT_EQ(after.valueNames(own),
                      (std::vector<std::string>{"DefaultProfileLink", "ProfileLinkNumber", "ProfileLink 1"}));
        } else {
            EXPECT_TRUE(stored.empty()) << stored.size() << " of 22 values";
            EXPECT_TRUE(after.valueNames(own).empty());
        }
    }
}

} // namespace
