#include "platform/forms/single_instance.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace forms {
namespace {

namespace fs = std::filesystem;

// Points XDG_RUNTIME_DIR and TMPDIR into a scratch folder of the test's own and
// puts both back afterwards.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedXdg_ = saved("XDG_RUNTIME_DIR");
        savedTmp_ = saved("TMPDIR");
        std::string pattern = (fs::temp_directory_path() / "forms-single-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scratch_ = pattern;
        fs::create_directory(runtimeDir());
        fs::permissions(runtimeDir(), fs::perms::owner_all);
        fs::create_directory(tempDir());
        setenv("XDG_RUNTIME_DIR", runtimeDir().c_str(), 1);
        setenv("TMPDIR", tempDir().c_str(), 1);
    }

    void TearDown() override
    {
        restore("XDG_RUNTIME_DIR", savedXdg_);
        restore("TMPDIR", savedTmp_);
        fs::remove_all(scratch_);
    }

    fs::path runtimeDir() const { return scratch_ / "run"; }
    fs::path tempDir() const { return scratch_ / "tmp"; }
    fs::path privateTempFolder() const { return tempDir() / ("tessel-" + std::to_string(getuid())); }

    // Whether a separate process gets the lock of this name.
    static bool childAcquires(const std::string& name)
    {
        const pid_t pid = fork();
        if (pid == 0) {
            const bool acquired = SingleInstance(name).acquired();
            _exit(acquired ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    const std::string name_ = "tessel-test";
    fs::path scratch_;

private:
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
    fs::permissions(openToOthers, fs::perms(0755));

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

        SingleInstance instance(name_);
        EXPECT_TRUE(instance.acquired()) << c.what;
        EXPECT_EQ(fs::path(instance.lockPath()), c.expectedFolder / (name_ + ".lock")) << c.what;

        struct stat folder {}, file {};
        ASSERT_EQ(lstat(c.expectedFolder.c_str(), &folder), 0) << c.what;
        ASSERT_EQ(lstat(instance.lockPath().c_str(), &file), 0) << c.what;
        EXPECT_EQ(folder.st_uid, getuid()) << c.what;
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
    struct BackToStartFolder {
        fs::path folder = fs::current_path();
        ~BackToStartFolder() { fs::current_path(folder); }
    } backToStart;
    fs::create_directory(scratch_ / "elsewhere");
    fs::create_directory(scratch_ / "elsewhere" / "run", scratch_ / "run");
    setenv("XDG_RUNTIME_DIR", "run", 1);
    fs::current_path(scratch_);

    SingleInstance first(name_);
    ASSERT_TRUE(first.acquired());
    fs::current_path(scratch_ / "elsewhere");
    EXPECT_FALSE(childAcquires(name_));

    EXPECT_EQ(fs::path(first.lockPath()), privateTempFolder() / (name_ + ".lock"));
    EXPECT_TRUE(fs::is_empty(runtimeDir()));
    EXPECT_TRUE(fs::is_empty(scratch_ / "elsewhere" / "run"));
}

TEST_F(SingleInstanceTest, NeverFollowsASymlinkedPrivateFolder)
{
    unsetenv("XDG_RUNTIME_DIR");
    const fs::path elsewhere = scratch_ / "elsewhere";
    fs::create_directory(elsewhere);
    fs::create_directory_symlink(elsewhere, privateTempFolder());

    SingleInstance instance(name_);
    EXPECT_TRUE(instance.acquired()); // the program still starts, without the check
    EXPECT_TRUE(instance.lockPath().empty());
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST_F(SingleInstanceTest, RefusesAPrivateFolderOwnedBySomeoneElse)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give the folder away";
    unsetenv("XDG_RUNTIME_DIR");
    fs::create_directory(privateTempFolder());
    ASSERT_EQ(chown(privateTempFolder().c_str(), 65534, 65534), 0);

    SingleInstance instance(name_);
    EXPECT_TRUE(instance.lockPath().empty());
    EXPECT_TRUE(fs::is_empty(privateTempFolder()));
}

} // namespace
} // namespace forms
