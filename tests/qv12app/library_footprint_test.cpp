// What the adapter library leaves on the machine: nothing for a program that
// only opens Linux interfaces; the driver keys and the control socket once a
// program is handed the simulated adapters.

#include <filesystem>
#include <string>
#include <vector>

#include "qv12app_fixture.h"

namespace {

namespace fs = std::filesystem;

bool isEmptyFolder(const fs::path& folder)
{
    return fs::is_directory(folder) && fs::is_empty(folder);
}

TEST(LibraryFootprint, OnlyAProgramHandedTheSimulatedAdaptersWritesAnything)
{
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        bool simulatorStarts;
    };
    const Case cases[] = {
        {"opens a Linux interface only", {}, false},
        {"lists the adapters first", {"list"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path root = fs::path(testHivePath()).parent_path() / "footprint";
        const fs::path home = root / "home", runtime = root / "runtime", temp = root / "tmp";
        for (const fs::path& folder : {home, runtime, temp}) {
            fs::create_directories(folder);
            fs::permissions(folder, fs::perms::owner_all);
        }
        // Empty values count as unset: the hive goes to its place under HOME, the
        // world is the built-in one with its adapter plugged in.
        const CommandRun run = runBeside("interface_user", c.arguments,
                                         {"HOME=" + home.string(), "XDG_RUNTIME_DIR=" + runtime.string(),
                                          "TMPDIR=" + temp.string(), "XDG_CONFIG_HOME=", "TESSEL_REGISTRY=",
                                          "QV12APP_WORLD="});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(isEmptyFolder(temp), true);
        EXPECT_EQ(isEmptyFolder(home), !c.simulatorStarts);
        EXPECT_EQ(isEmptyFolder(runtime), !c.simulatorStarts);
        EXPECT_EQ(fs::exists(home / ".config/tessel/registry.reg"), c.simulatorStarts);
        EXPECT_EQ(fs::is_directory(runtime / "qv12app"), c.simulatorStarts);
        fs::remove_all(root);
    }
}

} // namespace
