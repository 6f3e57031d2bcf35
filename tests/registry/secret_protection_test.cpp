// The protected form of secrets and the machine key file behind it.

#include "platform/registry/atomic_file.h"
#include "platform/registry/base64.h"
#include "platform/registry/secret_protection.h"
#include "test_support.h"
#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <grp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// What a run makes of the key file: the stored secret opened, whether a new
// one could be protected, and the problems told, in order.
struct KeyFileUse {
    std::string plain;
    bool saved = false;
    std::vector<std::string> problems;
};

KeyFileUse useKeyFile(const std::string& hivePath, const std::string& stored)
{
    SecretProtection protection(hivePath);
    KeyFileUse use;
    use.plain = protection.unprotect(stored);
    use.saved = protection.protect("fghij").has_value();
    while (std::optional<std::string> problem = protection.takeProblem())
        use.problems.push_back(*problem);
    return use;
}

// More than a child's answer ever holds: the key text and a few messages.
constexpr std::size_t kMostToldByChild = 1 << 20;

// useKeyFile as user: in a child process that takes that user id, when it is
// not the test's own.
KeyFileUse useKeyFileAs(uid_t user, const std::string& hivePath, const std::string& stored)
{
    if (user == ::getuid())
        return useKeyFile(hivePath, stored);
    int answer[2];
    if (::pipe(answer) != 0) {
        ADD_FAILURE() << "no pipe: " << std::strerror(errno);
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(answer[0]);
        // A change of user leaves the process undumpable, which hides /proc/self
        // from it; a program the user started sees it.
        if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0
            || ::prctl(PR_SET_DUMPABLE, 1) != 0)
            ::_exit(1);
        const KeyFileUse use = useKeyFile(hivePath, stored);
        std::string told = use.plain + '\0' + (use.saved ? "saved" : "") + '\0';
        for (const std::string& problem : use.problems)
            told += problem + '\0';
        ::_exit(registry::writeAll(answer[1], told) ? 0 : 1);
    }
    ::close(answer[1]);
    const std::string told = readFromChild(answer[0], kMostToldByChild);
    ::close(answer[0]);
    const std::optional<int> status = waitForChild(child);
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
        << "the child as user " << user << " failed or never ended";
    std::vector<std::string> parts;
    for (std::size_t from = 0, nul; (nul = told.find('\0', from)) != std::string::npos; from = nul + 1)
        parts.push_back(told.substr(from, nul - from));
    if (parts.size() < 2)
        return {};
    return {parts[0], parts[1] == "saved", {parts.begin() + 2, parts.end()}};
}

// Lets every user through the folder and those above it, as a home folder lets
// its owner in, until destroyed: a test's temporary folders are private to it.
class PassableByOthers {
public:
    explicit PassableByOthers(std::filesystem::path folder)
    {
        for (;; folder = folder.parent_path()) {
            struct stat info {};
            if (::stat(folder.c_str(), &info) == 0 && (info.st_mode & S_IXOTH) == 0
                && ::chmod(folder.c_str(), (info.st_mode & 07777) | S_IXOTH) == 0)
                changed_.emplace_back(folder, info.st_mode & 07777);
            if (folder == folder.parent_path())
                break;
        }
    }
    ~PassableByOthers()
    {
        for (const auto& [folder, mode] : changed_)
            ::chmod(folder.c_str(), mode);
    }
    PassableByOthers(const PassableByOthers&) = delete;
    PassableByOthers& operator=(const PassableByOthers&) = delete;

private:
    std::vector<std::pair<std::filesystem::path, mode_t>> changed_;
};

// Made private, the file is said to be so whatever comes next: a secret that
// then fails to open (a key from another machine) is reported as well, each
// once. Of a link, the news names the file whose mode changed. Every link on
// the way must be the user's own or root's: past one of another user's nothing
// is read, made or changed.
TEST_F(SecretProtectionTest, AKeyFileMadePrivateIsSaidSoBesideWhatFollows)
{
    const std::string stored = protect("ABCDE");
    const std::string key = readFile(protection.keyPath());
    const std::string canonical = std::filesystem::canonical(folder.path()).string();
    const std::string linked = canonical + "/restored.key";
    const std::string made = "was open to other users (mode 0644); it is now private (mode 0600)";
    const std::string unopened = "cannot be opened with the machine key file \"" + protection.keyPath() + "\"";
    const std::string named = "\"" + protection.keyPath() + "\" ";
    const std::string madeThere = named + "leads to \"" + linked + "\", which " + made;
    const std::string notYours = "a link that belongs to another user (user id 65534; it must be yours or root's)";
    struct Case {
        const char* name;
        std::optional<std::string> content; // of the file the key path leads to, mode 0644; nullopt: missing
        // The owners of the links from the key path to "restored.key": the key
        // path, then "links/hop1.key" (reached by its full path), "links/hop2.key"...,
        // each further one reached by a relative path. None: the key path is the file.
        std::vector<uid_t> links;
        uid_t user;        // who uses the key file
        const char* plain; // what the stored secret opens to
        bool saves;        // a new secret is protected
        std::vector<std::string> problems; // in the order told
        mode_t modeAfter;
    };
    const uid_t me = ::getuid();
    constexpr uid_t kNobody = 65534;
    constexpr uid_t kUser = 54321; // a user that is neither root nor nobody
    const Case cases[] = {
        {"another key", std::string(32, 'k'), {}, me, "", true, {named + made, unopened}, 0600},
        {"a link to the key", key, {me}, me, "ABCDE", true, {madeThere}, 0600},
        {"a link to another key", std::string(32, 'k'), {me}, me, "", true, {madeThere, unopened}, 0600},
        {"own links, one relative, to the key", key, {me, me}, me, "ABCDE", true, {madeThere}, 0600},
        {"another user's link to the key", key, {kNobody}, me, "", false, {named + "is " + notYours}, 0644},
        {"an own link to another user's link to the key", key, {me, kNobody}, me, "", false,
         {named + "leads through \"" + canonical + "/links/hop1.key\", " + notYours}, 0644},
        {"an own link to another user's link to no file", std::nullopt, {me, kNobody}, me, "", false,
         {named + "leads through \"" + canonical + "/links/hop1.key\", " + notYours}, 0},
        {"a user's own link to root's link to the key", key, {kUser, 0}, kUser, "ABCDE", true, {madeThere}, 0600},
    };
    std::vector<std::string> leftOut;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool givesAway = c.user != me || std::any_of(c.links.begin(), c.links.end(), [&](uid_t owner) {
                                   return owner != me;
                               });
        if (givesAway && ::geteuid() != 0) {
            leftOut.push_back(c.name);
            continue;
        }
        std::filesystem::remove(protection.keyPath());
        std::filesystem::remove(linked);
        std::filesystem::remove_all(folder.file("links"));
        const std::string file = c.links.empty() ? protection.keyPath() : linked;
        if (c.content) {
            writeFile(file, *c.content);
            ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
            ASSERT_EQ(::chown(file.c_str(), c.user, static_cast<gid_t>(-1)), 0);
        }
        std::filesystem::create_directory(folder.file("links"));
        auto hop = [](std::size_t n) { return "hop" + std::to_string(n) + ".key"; };
        for (std::size_t n = 0; n < c.links.size(); ++n) {
            const std::string at = n == 0 ? protection.keyPath() : folder.file("links/" + hop(n));
            const bool last = n + 1 == c.links.size();
            const std::string target = last ? (n == 0 ? linked : "../restored.key")
                                            : (n == 0 ? canonical + "/links/" + hop(1) : hop(n + 1));
            ASSERT_EQ(::symlink(target.c_str(), at.c_str()), 0);
            ASSERT_EQ(::lchown(at.c_str(), c.links[n], static_cast<gid_t>(-1)), 0);
        }
        std::optional<PassableByOthers> passable;
        if (c.user != me)
            passable.emplace(folder.path());

        const KeyFileUse use = useKeyFileAs(c.user, hivePath, stored);

        EXPECT_EQ(use.plain, c.plain);
        EXPECT_EQ(use.saved, c.saves);
        ASSERT_EQ(use.problems.size(), c.problems.size()) << "each said once";
        for (std::size_t k = 0; k < c.problems.size(); ++k)
            EXPECT_NE(use.problems[k].find(c.problems[k]), std::string::npos) << use.problems[k];
        if (c.content) {
            EXPECT_EQ(modeOf(file), c.modeAfter);
            EXPECT_EQ(readFile(file), *c.content);
        } else {
            EXPECT_FALSE(std::filesystem::exists(file)) << "no key is made past another user's link";
        }
    }
    if (!leftOut.empty())
        GTEST_SKIP() << "only root can give a link or a key file away; left out: " << testing::PrintToString(leftOut);
}

// The folders on the way to the key file are held to the same rule: a link
// among them that another user made is not followed either.
TEST_F(SecretProtectionTest, AFolderLinkOnTheWayIsHeldToTheSameRule)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a link away";
    const std::string stored = protect("ABCDE");
    const std::string via = folder.file("via");
    ASSERT_EQ(::symlink(".", via.c_str()), 0);
    for (const uid_t owner : {::getuid(), static_cast<uid_t>(65534)}) {
        SCOPED_TRACE(owner);
        ASSERT_EQ(::lchown(via.c_str(), owner, static_cast<gid_t>(-1)), 0);

        const KeyFileUse use = useKeyFile(via + "/registry.reg", stored);

        const bool followed = owner == ::getuid();
        EXPECT_EQ(use.plain, followed ? "ABCDE" : "");
        EXPECT_EQ(use.saved, followed);
        const std::string refused = "The machine key file \"" + via + "/registry.reg.key\" leads through \"" + via
                                    + "\", a link that belongs to another user (user id 65534;";
        EXPECT_EQ(use.problems.size(), followed ? 0u : 1u);
        for (const std::string& problem : use.problems)
            EXPECT_TRUE(problem.starts_with(refused)) << problem;
    }
}

// Links that lead round in a circle are a clear error, and no key is made in
// their place.
TEST_F(SecretProtectionTest, LinksInACircleAreAClearError)
{
    const std::string stored = protect("ABCDE");
    const std::string keyPath = protection.keyPath();
    const std::vector<std::pair<std::string, std::string>> circles[] = {
        {{keyPath, keyPath}},
        {{keyPath, folder.file("links/a")}, {folder.file("links/a"), "b"}, {folder.file("links/b"), "a"}},
    };
    for (const auto& circle : circles) {
        SCOPED_TRACE(circle.size());
        std::filesystem::remove(keyPath);
        std::filesystem::remove_all(folder.file("links"));
        std::filesystem::create_directory(folder.file("links"));
        for (const auto& [at, target] : circle)
            ASSERT_EQ(::symlink(target.c_str(), at.c_str()), 0) << at;

        const KeyFileUse use = useKeyFile(hivePath, stored);

        EXPECT_EQ(use.plain, "");
        EXPECT_FALSE(use.saved);
        ASSERT_EQ(use.problems.size(), 1u);
        EXPECT_NE(use.problems[0].find("\"" + keyPath + "\" cannot be opened (" + std::strerror(ELOOP) + ")"),
                  std::string::npos)
            << use.problems[0];
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"links", "registry.reg.key"}));
        EXPECT_TRUE(std::filesystem::is_symlink(keyPath));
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
