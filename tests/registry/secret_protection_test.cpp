// The protected form of secrets and the machine key file behind it.

#include "platform/registry/base64.h"
#include "platform/registry/secret_protection.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <sys/stat.h>

using registry::SecretProtection;

namespace {

class SecretProtectionTest : public ::testing::Test {
protected:
    TempFolder folder;
    std::string hivePath = folder.file("registry.reg");
    SecretProtection protection{hivePath};

    std::string protect(const std::string& plain)
    {
        std::optional<std::string> stored = protection.protect(plain);
        EXPECT_TRUE(stored) << protection.takeProblem().value_or("");
        return stored.value_or("");
    }
};

TEST_F(SecretProtectionTest, SecretsRoundTripAndNeverShowInTheStoredForm)
{
    std::string everyByte;
    for (int c = 0; c < 256; ++c)
        everyByte += static_cast<char>(c);
    for (const std::string& plain : {std::string(), std::string("ABCDE"), std::string("0123456789abcdef0123456789"),
                                     std::string("a passphrase of 32 characters!!!"), everyByte,
                                     std::string(10000, 'k')}) {
        const std::string stored = protect(plain);
        EXPECT_TRUE(stored.starts_with("tessel-protected:v1:"));
        EXPECT_EQ(stored.find_first_not_of(
                      "tesl-protcd:v1ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos);
        if (plain.size() >= 5) {
            EXPECT_EQ(stored.find(plain), std::string::npos);
        }
        EXPECT_EQ(protection.unprotect(stored), plain);
        EXPECT_EQ(SecretProtection(hivePath).unprotect(stored), plain) << "the key outlives the object";
    }
}

TEST_F(SecretProtectionTest, EveryProtectUsesAFreshNonce)
{
    const std::string first = protect("ABCDE");
    const std::string second = protect("ABCDE");
    EXPECT_NE(first, second);
    EXPECT_NE(first.substr(20, 16), second.substr(20, 16));
    EXPECT_EQ(protection.unprotect(second), "ABCDE");
}

TEST_F(SecretProtectionTest, OnlyTextWithoutTheMarkerIsPlainText)
{
    protect("make the key");
    SecretProtection elsewhere(folder.file("other/registry.reg"));
    const std::string foreign = elsewhere.protect("other machine").value();
    for (const std::string& text : {std::string(), std::string("1234567890"),
                                    "TESSEL-PROTECTED:v1:" + foreign.substr(20),
                                    "tessel-protected:v2:" + foreign.substr(20)}) {
        EXPECT_EQ(protection.unprotect(text), text);
        EXPECT_EQ(protection.takeProblem(), std::nullopt) << text;
    }

    // A stored form that does not open is never taken as the secret itself.
    const std::string stored = protect("0123456789");
    std::vector<std::string> unopenable = {
        "tessel-protected:v1:",
        "tessel-protected:v1:not base64!",
        "tessel-protected:v1:QUJD",
        "tessel-protected:v1:" + registry::encodeBase64(std::string(40, 'x')),
        foreign,
        stored.substr(0, stored.size() - 4),
    };
    // Positions inside the nonce, the ciphertext and the tag.
    for (std::size_t position : {std::size_t(20), std::size_t(36), std::size_t(40), stored.size() - 3}) {
        unopenable.push_back(stored);
        unopenable.back()[position] = stored[position] == 'A' ? 'B' : 'A';
    }
    for (const std::string& text : unopenable) {
        EXPECT_EQ(protection.unprotect(text), "") << text;
        const std::optional<std::string> problem = protection.takeProblem();
        ASSERT_TRUE(problem) << text;
        EXPECT_NE(problem->find(protection.keyPath()), std::string::npos) << *problem;
    }
}

TEST_F(SecretProtectionTest, TheMachineKeyFileIsMadeOnceAndPrivate)
{
    EXPECT_EQ(protection.keyPath(), hivePath + ".key");
    EXPECT_EQ(protection.unprotect("plain"), "plain");
    EXPECT_FALSE(std::filesystem::exists(protection.keyPath())) << "reading alone makes no key";

    SecretProtection nested(folder.file("config/tessel/registry.reg"));
    const std::string stored = nested.protect("ABCDE").value();
    struct stat info {};
    ASSERT_EQ(::stat(nested.keyPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(info.st_size, 32);
    EXPECT_EQ(std::filesystem::status(folder.file("config/tessel")).permissions(), std::filesystem::perms::owner_all);

    const std::string key = readFile(nested.keyPath());
    SecretProtection another(folder.file("config/tessel/registry.reg"));
    EXPECT_TRUE(another.protect("more"));
    EXPECT_EQ(readFile(nested.keyPath()), key);
    EXPECT_EQ(another.unprotect(stored), "ABCDE");
}

TEST_F(SecretProtectionTest, AKeyFileOfTheWrongSizeIsAClearErrorAndStaysAsItIs)
{
    const std::string stored = protect("ABCDE");
    for (const std::string& content : {std::string(31, 'k'), std::string(33, 'k'), std::string()}) {
        writeFile(protection.keyPath(), content);
        SecretProtection damaged(hivePath);
        EXPECT_EQ(damaged.protect("secret"), std::nullopt);
        std::optional<std::string> problem = damaged.takeProblem();
        ASSERT_TRUE(problem);
        EXPECT_NE(problem->find(protection.keyPath()), std::string::npos) << *problem;
        EXPECT_NE(problem->find("32 bytes"), std::string::npos) << *problem;
        EXPECT_EQ(damaged.unprotect(stored), "");
        EXPECT_EQ(readFile(protection.keyPath()), content);
    }
}

mode_t modeOf(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

// The user's own key file left open to others (a copy, a restore) is made
// private and used, and the user hears of it once.
TEST_F(SecretProtectionTest, TheUsersKeyFileOpenToOthersIsMadePrivateAndUsed)
{
    const std::string stored = protect("ABCDE");
    const std::string key = readFile(protection.keyPath());
    for (const mode_t mode : {0644, 0620, 0606}) {
        char modeText[8];
        std::snprintf(modeText, sizeof modeText, "%04o", static_cast<unsigned>(mode));
        SCOPED_TRACE(modeText);
        ASSERT_EQ(::chmod(protection.keyPath().c_str(), mode), 0);
        SecretProtection opening(hivePath);

        EXPECT_EQ(opening.unprotect(stored), "ABCDE");
        const std::optional<std::string> news = opening.takeProblem();
        ASSERT_TRUE(news);
        EXPECT_NE(news->find("\"" + protection.keyPath() + "\" was open to other users (mode " + modeText
                             + "); it is now private (mode 0600)"),
                  std::string::npos)
            << *news;
        EXPECT_EQ(modeOf(protection.keyPath()), 0600u);
        EXPECT_EQ(readFile(protection.keyPath()), key);

        EXPECT_EQ(opening.unprotect(opening.protect("fghij").value_or("")), "fghij");
        EXPECT_EQ(opening.takeProblem(), std::nullopt) << "said once";
    }
}

// Made private, the file is said to be so whatever comes next: a secret that
// then fails to open (a key from another machine) is reported as well, each
// once. Of a link, the news names the file whose mode changed; a link that
// another user made is not followed, and the file it leads to keeps its mode.
TEST_F(SecretProtectionTest, AKeyFileMadePrivateIsSaidSoBesideWhatFollows)
{
    const std::string stored = protect("ABCDE");
    const std::string key = readFile(protection.keyPath());
    const std::string linked = (std::filesystem::canonical(folder.path()) / "restored.key").string();
    const std::string made = "was open to other users (mode 0644); it is now private (mode 0600)";
    const std::string unopened = "cannot be opened with the machine key file \"" + protection.keyPath() + "\"";
    const std::string named = "\"" + protection.keyPath() + "\" ";
    struct Case {
        const char* name;
        std::string content; // of the file the key path leads to, mode 0644
        bool link;           // the key path is a link to the file "restored.key"
        uid_t linkOwner;
        const char* plain;   // what the stored secret opens to
        std::vector<std::string> problems; // in the order told
        mode_t modeAfter;
    };
    const uid_t me = ::getuid();
    const Case cases[] = {
        {"another key", std::string(32, 'k'), false, me, "", {named + made, unopened}, 0600},
        {"a link to the key", key, true, me, "ABCDE", {named + "is a link to \"" + linked + "\", which " + made}, 0600},
        {"a link to another key", std::string(32, 'k'), true, me, "",
         {named + "is a link to \"" + linked + "\", which " + made, unopened}, 0600},
        {"another user's link to the key", key, true, 65534, "",
         {named + "is a link that belongs to another user (user id 65534; it must be yours)"}, 0644},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.linkOwner != me && ::geteuid() != 0)
            continue; // only root can give a link away
        std::filesystem::remove(protection.keyPath());
        const std::string file = c.link ? linked : protection.keyPath();
        writeFile(file, c.content);
        ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
        if (c.link) {
            ASSERT_EQ(::symlink(linked.c_str(), protection.keyPath().c_str()), 0);
            ASSERT_EQ(::lchown(protection.keyPath().c_str(), c.linkOwner, static_cast<gid_t>(-1)), 0);
        }
        SecretProtection opening(hivePath);

        EXPECT_EQ(opening.unprotect(stored), c.plain);
        for (const std::string& expected : c.problems) {
            const std::optional<std::string> problem = opening.takeProblem();
            ASSERT_TRUE(problem) << expected;
            EXPECT_NE(problem->find(expected), std::string::npos) << *problem;
        }
        EXPECT_EQ(opening.takeProblem(), std::nullopt) << "each said once";
        EXPECT_EQ(modeOf(file), c.modeAfter);
        EXPECT_EQ(readFile(file), c.content);
        std::filesystem::remove(linked);
    }
}

// A key file of another user's is not used, and is left as it is: another
// user could have replaced it.
TEST_F(SecretProtectionTest, AnotherUsersKeyFileIsRefusedUntilMended)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give the key file away";
    const std::string stored = protect("ABCDE");
    const std::string key = readFile(protection.keyPath());
    for (const mode_t mode : {0600, 0644}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(protection.keyPath().c_str(), mode), 0);
        ASSERT_EQ(::chown(protection.keyPath().c_str(), 65534, static_cast<gid_t>(-1)), 0);
        SecretProtection refusing(hivePath);
        EXPECT_EQ(refusing.unprotect(stored), "");
        std::optional<std::string> problem = refusing.takeProblem();
        ASSERT_TRUE(problem);
        EXPECT_NE(problem->find("\"" + protection.keyPath() + "\" belongs to another user"), std::string::npos)
            << *problem;
        EXPECT_EQ(refusing.protect("secret"), std::nullopt) << "nothing is saved under a key others may know";
        EXPECT_TRUE(refusing.takeProblem());
        EXPECT_EQ(readFile(protection.keyPath()), key) << "the file is left as it is";
        EXPECT_EQ(modeOf(protection.keyPath()), mode);

        ASSERT_EQ(::chown(protection.keyPath().c_str(), ::getuid(), static_cast<gid_t>(-1)), 0);
        ASSERT_EQ(::chmod(protection.keyPath().c_str(), 0600), 0);
        EXPECT_EQ(SecretProtection(hivePath).unprotect(stored), "ABCDE");
    }
}

TEST(Base64, EncodesAndDecodesTheStandardForm)
{
    const std::vector<std::pair<std::string, std::string>> vectors = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\0\xff\xfe", 3), "AP/+"},
    };
    for (const auto& [bytes, text] : vectors) {
        EXPECT_EQ(registry::encodeBase64(bytes), text);
        EXPECT_EQ(registry::decodeBase64(text), bytes) << text;
    }
    for (const char* bad : {"Zg=", "Z===", "====", "Zm=v", "Zm9v\n", "Zm9 ", "Zm9v-_==", "=Zm9"})
        EXPECT_EQ(registry::decodeBase64(bad), std::nullopt) << bad;
}

} // namespace
