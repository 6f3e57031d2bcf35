/*
 * Tests SingleInstance, which takes a per-name lock and reports acquired() and lockPath(). The
 * fixture points XDG_RUNTIME_DIR, TMPDIR and XDG_CACHE_HOME into a scratch folder, and each test
 * then breaks candidate folders to steer where the lock goes. The expected order is this: an
 * absolute runtime folder private to the user; else tmp/tessel-<uid>, made with mode 0700; else
 * tessel-runtime under the cache folder; else no lock at all, which still reports acquired.
 * childAcquires forks so that the lock can be tried from a second process, which is what stops a
 * second copy of the program.
 */
#include "platform/forms/single_instance.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace forms {
namespace {

namespace fs = std::filesystem;

// Points XDG_RUNTIME_DIR, TMPDIR and XDG_CACHE_HOME into a scratch folder of
// the test's own and puts them back afterwards.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedXdg_ = saved("XDG_RUNTIME_DIR");
        savedTmp_ = saved("TMPDIR");
        savedCache_ = saved("XDG_CACHE_HOME");
        // mkdtemp fills in the XXXXXX inside the buffer, so afterwards pattern holds the name of
        // the folder it created.
        std::string pattern = (fs::temp_directory_path() / "forms-single-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scratch_ = pattern;
        fs::create_directory(runtimeDir());
        // Mode 0700 lets the runtime folder pass as private, so by default the lock goes there.
        fs::permissions(runtimeDir(), fs::perms::owner_all);
        fs::create_directory(tempDir());
        // The last argument 1 overwrites any value the caller's environment already had.
        setenv("XDG_RUNTIME_DIR", runtimeDir().c_str(), 1);
        setenv("TMPDIR", tempDir().c_str(), 1);
        setenv("XDG_CACHE_HOME", cacheDir().c_str(), 1);
    }

    void TearDown() override
    {
        restore("XDG_RUNTIME_DIR", savedXdg_);
        restore("TMPDIR", savedTmp_);
        restore("XDG_CACHE_HOME", savedCache_);
        // The environment is put back before the scratch tree is deleted.
        fs::remove_all(scratch_);
    }

    fs::path runtimeDir() const { return scratch_ / "run"; }
    fs::path tempDir() const { return scratch_ / "tmp"; }
    // The uid is part of the name: uid 1000 gives tmp/tessel-1000.
    fs::path privateTempFolder() const { return tempDir() / ("tessel-" + std::to_string(getuid())); }
    fs::path cacheDir() const { return scratch_ / "cache"; }
    fs::path cacheFallback() const { return cacheDir() / "tessel-runtime"; }

    // With the temporary folder's name taken, the lock lands in the cache
    // folder, a second copy is still refused, and what holds the name is left
    // as it was.
    void expectFallbackToTheCacheFolder()
    {
        // With no runtime folder the next candidate is the temporary folder, which each caller has
        // already made unusable.
        unsetenv("XDG_RUNTIME_DIR");
        // This is held in an optional so the lock can be released partway through with reset().
        std::optional<SingleInstance> first(std::in_place, name_);
        EXPECT_TRUE(first->acquired());
        EXPECT_EQ(fs::path(first->lockPath()), cacheFallback() / (name_ + ".lock"));
        struct stat folder {};
        ASSERT_EQ(lstat(cacheFallback().c_str(), &folder), 0);
        EXPECT_EQ(folder.st_mode & 0777, 0700u);
        // The child is refused while first holds the lock, and succeeds once first has been
        // destroyed.
        EXPECT_FALSE(childAcquires(name_));
        first.reset();
        EXPECT_TRUE(childAcquires(name_));
    }

    // Whether a separate process gets the lock of this name.
    static bool childAcquires(const std::string& name)
    {
        const pid_t pid = fork();
        // The child uses _exit so it skips static destructors and stdio flushing inherited from
        // the test process, and reports only through its exit code.
        if (pid == 0) {
            const bool acquired = SingleInstance(name).acquired();
            _exit(acquired ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // A child that crashes or is killed counts as not having acquired the lock.
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    const std::string name_ = "tessel-test";
    fs::path scratch_;

private:
    // An unset variable gives nullopt rather than an empty string, so restore can unset it again
    // and not leave it set to empty.
    static std::optional<std::string> saved(const char* variable)
    {
        const char* value = std::getenv(variable);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void restore(const char* variable, const std::optional<std::string>& value)
    {
        if (value)
            setenv(variable, value->c_str(), 1);
        else
            unsetenv(variable);
    }

    std::optional<std::string> savedXdg_;
    std::optional<std::string> savedTmp_;
    std::optional<std::string> savedCache_;
};

TEST_F(SingleInstanceTest, RefusesOtherHoldersUntilTheFirstIsGone)
{
    std::optional<SingleInstance> first(std::in_place, name_);
    ASSERT_TRUE(first->acquired());
    EXPECT_FALSE(SingleInstance(name_).acquired());
    EXPECT_FALSE(childAcquires(name_));
    EXPECT_TRUE(SingleInstance("another-name").acquired());

    first.reset();
    EXPECT_TRUE(childAcquires(name_));
    SingleInstance second(name_);
    EXPECT_TRUE(second.acquired());
}

TEST_F(SingleInstanceTest, LockFileLiesInAFolderOfTheUsersOwn)
{
    const fs::path notAFolder = tempDir() / "plain-file";
    { std::ofstream(notAFolder) << "x"; }
    const fs::path openToOthers = scratch_ / "open";
    fs::create_directory(openToOthers);
    // Read access for group and others (0755) makes this folder not private.
    fs::permissions(openToOthers, fs::perms(0755));

    // Each case either sets XDG_RUNTIME_DIR to xdg or unsets it when xdg is nullopt, and names the
    // folder the lock should end up in.
    const struct {
        const char* what;
        std::optional<std::string> xdg;
        fs::path expectedFolder;
    } cases[] = {
        {"runtime folder", runtimeDir().string(), runtimeDir()},
        {"no runtime folder", std::nullopt, privateTempFolder()},
        {"empty runtime folder name", std::string(), privateTempFolder()},
        {"runtime folder names a file", notAFolder.string(), privateTempFolder()},
        {"runtime folder open to others", openToOthers.string(), privateTempFolder()},
        {"relative runtime folder", "run", privateTempFolder()},
    };
    for (const auto& c : cases) {
        if (c.xdg)
            setenv("XDG_RUNTIME_DIR", c.xdg->c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");

        // The instance is destroyed at the end of each pass, which frees the name for the next
        // case.
        SingleInstance instance(name_);
        EXPECT_TRUE(instance.acquired()) << c.what;
        EXPECT_EQ(fs::path(instance.lockPath()), c.expectedFolder / (name_ + ".lock")) << c.what;

        struct stat folder {}, file {};
        ASSERT_EQ(lstat(c.expectedFolder.c_str(), &folder), 0) << c.what;
        ASSERT_EQ(lstat(instance.lockPath().c_str(), &file), 0) << c.what;
        EXPECT_EQ(folder.st_uid, getuid()) << c.what;
        // The lock file must be 0600 in every case. The folder mode is checked only when the lock
        // falls back to the private temporary folder.
        EXPECT_EQ(file.st_mode & 0777, 0600u) << c.what;
        if (c.expectedFolder == privateTempFolder()) {
            EXPECT_EQ(folder.st_mode & 0777, 0700u) << c.what;
        }
    }
}

// A relative runtime folder would name another folder from every working
// folder, and so let a copy started elsewhere run beside the first.
TEST_F(SingleInstanceTest, RelativeRuntimeFolderStillRefusesASecondCopy)
{
    // The destructor restores the starting working folder even when an ASSERT returns early.
    struct BackToStartFolder {
        fs::path folder = fs::current_path();
        ~BackToStartFolder() { fs::current_path(folder); }
    } backToStart;
    fs::create_directory(scratch_ / "elsewhere");
    // This overload copies the attributes of scratch_/run, so elsewhere/run is 0700 as well and
    // would pass as private if relative names were used.
    fs::create_directory(scratch_ / "elsewhere" / "run", scratch_ / "run");
    setenv("XDG_RUNTIME_DIR", "run", 1);
    fs::current_path(scratch_);

    SingleInstance first(name_);
    ASSERT_TRUE(first.acquired());
    fs::current_path(scratch_ / "elsewhere");
    EXPECT_FALSE(childAcquires(name_));

    // The relative name is rejected, so the lock goes to the temporary folder and both run folders
    // stay empty.
    EXPECT_EQ(fs::path(first.lockPath()), privateTempFolder() / (name_ + ".lock"));
    EXPECT_TRUE(fs::is_empty(runtimeDir()));
    EXPECT_TRUE(fs::is_empty(scratch_ / "elsewhere" / "run"));
}

TEST_F(SingleInstanceTest, TakenTemporaryFolderGivesWayToTheCacheFolder)
{
    const fs::path elsewhere = scratch_ / "elsewhere";
    const struct {
        const char* what;
        std::function<void()> take;
    } cases[] = {
        {"symbolic link", [&] { fs::create_directory_symlink(elsewhere, privateTempFolder()); }},
        {"plain file", [&] { std::ofstream(privateTempFolder()) << "x"; }},
        {"folder open to others", [&] {
             // Mode 0777 makes the folder writable by anyone, which rules it out.
             fs::create_directory(privateTempFolder());
             fs::permissions(privateTempFolder(), fs::perms(0777));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // elsewhere is made again on each pass because the end of the previous pass removed it.
        fs::create_directory(elsewhere);
        c.take();
        expectFallbackToTheCacheFolder();
        EXPECT_TRUE(fs::is_empty(elsewhere));
        // Whatever held the name is left untouched: the link target stays empty, and so does the
        // folder if one exists.
        EXPECT_TRUE(!fs::is_directory(privateTempFolder()) || fs::is_empty(privateTempFolder()));
        fs::remove_all(privateTempFolder());
        fs::remove_all(elsewhere);
        // The cache folder is removed so the next case has to create tessel-runtime again.
        fs::remove_all(cacheDir());
    }
}

TEST_F(SingleInstanceTest, TemporaryFolderOfAnotherUserGivesWayToTheCacheFolder)
{
    // Only root can chown a folder to another owner.
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give the folder away";
    fs::create_directory(privateTempFolder());
    // This gives the folder to a uid and gid other than the test's, so the ownership check rejects
    // it.
    ASSERT_EQ(chown(privateTempFolder().c_str(), 65534, 65534), 0);

    expectFallbackToTheCacheFolder();
    EXPECT_TRUE(fs::is_empty(privateTempFolder()));
}

TEST_F(SingleInstanceTest, CacheFolderDefaultsToTheHomeFolder)
{
    // HOME is saved here because the fixture does not save it.
    const std::optional<std::string> savedHome = [] {
        const char* home = std::getenv("HOME");
        return home ? std::optional<std::string>(home) : std::nullopt;
    }();
    const fs::path home = scratch_ / "home";
    fs::create_directory(home);
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_CACHE_HOME");
    unsetenv("XDG_RUNTIME_DIR");
    // A plain file in place of the private temporary folder forces the fallback to the cache
    // folder.
    std::ofstream(privateTempFolder()) << "x";

    {
        SingleInstance instance(name_);
        EXPECT_TRUE(instance.acquired());
        EXPECT_EQ(fs::path(instance.lockPath()), home / ".cache/tessel-runtime" / (name_ + ".lock"));
        // A .cache folder created for the lock must get mode 0700.
        EXPECT_EQ(fs::status(home / ".cache").permissions(), fs::perms::owner_all);
    }
    if (savedHome)
        setenv("HOME", savedHome->c_str(), 1);
}

// Only when no private folder can be had at all is the check skipped: the
// program still starts.
TEST_F(SingleInstanceTest, NoPrivateFolderAnywhereSkipsTheCheck)
{
    unsetenv("XDG_RUNTIME_DIR");
    // Both candidates are made into plain files. With cacheDir a file, nothing can be created
    // beneath it.
    std::ofstream(privateTempFolder()) << "x";
    std::ofstream(cacheDir()) << "x";

    SingleInstance instance(name_);
    EXPECT_TRUE(instance.acquired());
    // An empty lockPath marks that no lock file was taken.
    EXPECT_TRUE(instance.lockPath().empty());
}

} // namespace
} // namespace forms
