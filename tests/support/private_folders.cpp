// Every test binary runs in folders of its own. Before main() starts, HOME, the
// configuration, runtime and temporary folders and the registry file all point
// into one fresh folder, which goes when the last test has run: no test reads
// the user's files, and lock files, sockets and hives made by the tests are
// removed with it, also when no test ran (a filter that matches none): gtest
// then skips the environment's TearDown. Fixtures may still point a variable
// elsewhere for a test.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

class PrivateFolders : public ::testing::Environment {
public:
    PrivateFolders()
    {
        std::string pattern = (fs::temp_directory_path() / "tessel-tests-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        root_ = pattern;
        const struct {
            const char* variable;
            const char* folder;
        } folders[] = {
            {"HOME", "home"},
            {"XDG_CONFIG_HOME", "home/.config"},
            {"XDG_RUNTIME_DIR", "runtime"},
            {"TMPDIR", "tmp"},
        };
        for (const auto& entry : folders) {
            const fs::path folder = root_ / entry.folder;
            fs::create_directories(folder);
            fs::permissions(folder, fs::perms::owner_all);
            setenv(entry.variable, folder.c_str(), 1);
        }
        setenv("TESSEL_REGISTRY", (root_ / "home/.config/tessel/registry.reg").c_str(), 1);
    }

    // A forked child that ends through exit() must not take its parent's folders.
    ~PrivateFolders() override
    {
        if (::getpid() != owner_)
            return;
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

private:
    fs::path root_;
    pid_t owner_ = ::getpid();
};

const auto* const privateFolders = ::testing::AddGlobalTestEnvironment(new PrivateFolders);

} // namespace
