/*
 * Shared support for the adapter library tests. Before any test runs, a global environment points
 * TESSEL_REGISTRY at a hive in a private temporary folder, and it removes that folder at the end.
 * testHivePath creates the folder once, and every helper puts its scratch files beside the hive.
 * runBeside starts a program built next to the test binary, waits for it and returns its exit code
 * and captured output. RunningProgram instead keeps a program running, with pipes to its input and
 * output. Qv12appTest resets forced results and the simulated clock before each test and offers
 * helpers to load a world, open an adapter by name and read the call log.
 */
#include "qv12app_fixture.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

class PrivateHive : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Unset so the built-in world is used unless a test loads one.
        unsetenv("QV12APP_WORLD");
        setenv("TESSEL_REGISTRY", testHivePath().c_str(), 1);
    }
    // Removes the whole temporary folder: the hive and any scratch files left in it.
    void TearDown() override { std::filesystem::remove_all(std::filesystem::path(testHivePath()).parent_path()); }
};

// Registered during static initialization, so it is in place before main runs the tests; gtest
// owns the environment object.
const auto* const privateHive = ::testing::AddGlobalTestEnvironment(new PrivateHive);

} // namespace

const std::string& testHivePath()
{
    // Built once, so every call returns the same path in the same folder.
    static const std::string path = [] {
        std::string folder = (std::filesystem::temp_directory_path() / "qv12app-tests-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place and creates the folder; without the folder no hive
        // can be placed, so the run stops.
        if (!mkdtemp(folder.data()))
            std::abort();
        return folder + "/registry.reg";
    }();
    return path;
}

namespace {

std::string readAll(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

} // namespace

namespace {

// Starts a program built beside this test binary with the file actions given;
// environment entries come before this process's own when inherit is set.
pid_t spawnBeside(const std::string& program, std::vector<std::string> arguments,
                  const std::vector<std::string>& environment, bool inherit, const posix_spawn_file_actions_t& files)
{
    namespace fs = std::filesystem;
    // Programs are looked up in the folder of this test binary, and argv[0] gets the full path.
    const std::string path = (fs::read_symlink("/proc/self/exe").parent_path() / program).string();
    arguments.insert(arguments.begin(), path);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // The given entries come first. argv and envp point into these strings, so neither vector may
    // change until posix_spawn returns.
    std::vector<std::string> variables(environment);
    for (char** entry = environ; inherit && *entry; ++entry)
        variables.emplace_back(*entry); // later entries do not override earlier ones
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_t child = -1;
    // Returns -1 when the spawn fails, which callers treat as no child.
    return posix_spawn(&child, path.c_str(), &files, nullptr, argv.data(), envp.data()) == 0 ? child : -1;
}

} // namespace

CommandRun runBeside(const std::string& program, std::vector<std::string> arguments,
                     const std::vector<std::string>& environment, bool inherit)
{
    namespace fs = std::filesystem;
    const fs::path scratch = fs::path(testHivePath()).parent_path();
    const fs::path out = scratch / (program + ".out");
    const fs::path err = scratch / (program + ".err");
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // Standard output and error are redirected in the child to files named after the program,
    // truncated on each run.
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    CommandRun run;
    if (const pid_t child = spawnBeside(program, std::move(arguments), environment, inherit, files); child > 0) {
        int status = 0;
        waitpid(child, &status, 0);
        // A child ended by a signal reports -1.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&files);
    // The files are read even after a failed spawn; a missing file gives an empty string.
    run.out = readAll(out);
    run.err = readAll(err);
    fs::remove(out);
    fs::remove(err);
    return run;
}

RunningProgram::RunningProgram(const std::string& program, std::vector<std::string> arguments,
                               const std::vector<std::string>& environment)
{
    int input[2], output[2];
    // O_CLOEXEC keeps the parent's pipe ends out of the child. The dup2 copies onto 0 and 1 do not
    // carry the flag, so only those descriptors survive in the child.
    if (pipe2(input, O_CLOEXEC) != 0)
        return;
    if (pipe2(output, O_CLOEXEC) != 0) {
        close(input[0]);
        close(input[1]);
        return;
    }
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, input[0], 0);
    posix_spawn_file_actions_adddup2(&files, output[1], 1);
    pid = spawnBeside(program, std::move(arguments), environment, true, files);
    posix_spawn_file_actions_destroy(&files);
    // The parent closes the child's ends so that reads from output_ see end of file once the child
    // exits, and the child sees end of input once input_ is closed.
    close(input[0]);
    close(output[1]);
    input_ = input[1];
    output_ = output[0];
}

RunningProgram::~RunningProgram()
{
    // Closing the input first ends the child's input, which lets a program that reads until end of
    // input exit before waitpid waits on it.
    if (input_ >= 0)
        close(input_);
    if (output_ >= 0)
        close(output_);
    if (pid > 0)
        waitpid(pid, nullptr, 0);
}

std::string RunningProgram::readOutput(std::size_t bytes)
{
    std::string text(bytes, '\0');
    std::size_t got = 0;
    // Reads until the requested count, end of file or an error, then shortens the result to what
    // arrived.
    while (output_ >= 0 && got < bytes) {
        const ssize_t count = read(output_, text.data() + got, bytes - got);
        if (count <= 0)
            break;
        got += static_cast<std::size_t>(count);
    }
    text.resize(got);
    return text;
}

std::string oneAdapterWorld(const std::string& networks, const std::string& stations)
{
    return R"({
      "adapters": [{ "name": "Sim0", "instance": "0003", "matchingDeviceId": "USB\\VID_0B3B&PID_1630",
                     "mac": "00:0B:3B:00:00:01", "eeprom": { "kind": "usb", "channelMask": 2047 },
                     "firmware": { "stationVersion": "1.2.3.4", "accessPointVersion": "5.6.7.8" },
                     "driverVersion": "1.2.10.0" }],
      "networks": [)" + networks + R"(],
      "stations": [)" + stations + "]}";
}

void Qv12appTest::SetUp()
{
    // Clears results forced by an earlier test, which would otherwise make calls fail here; the
    // simulated time starts at 0 ms.
    QvSimClearForcedResults();
    QvSimSetTimeMs(0);
}

void Qv12appTest::TearDown()
{
    QvSimClearForcedResults();
}

void Qv12appTest::loadWorld(const std::string& json)
{
    ASSERT_EQ(QvSimLoadWorldJson(json.c_str()), 1);
    // Cleared after loading, so callLog holds only the test's own calls.
    QvSimClearCallLog();
}

WLAdapterInfo Qv12appTest::open(const std::string& name)
{
    WLAdapterInfo info{};
    info.handle = -1;
    // Copies at most one byte less than the buffer, so the zeroed last byte keeps the name
    // terminated.
    std::strncpy(info.name, name.c_str(), sizeof info.name - 1);
    resetAdapterInfoTail(info);
    // Only the low 16 bits of the result are compared with 1.
    EXPECT_EQ(VBQvOpenAdapter(&info) & 0xFFFF, 1) << name;
    return info;
}

std::vector<std::string> Qv12appTest::callLog() const
{
    std::vector<std::string> entries;
    for (int32_t i = 0; i < QvSimCallLogCount(); ++i) {
        // The first call, with no buffer, gives the entry's length; the second writes the entry
        // with room for its NUL.
        std::string entry(static_cast<std::size_t>(QvSimCallLogEntry(i, nullptr, 0)), '\0');
        QvSimCallLogEntry(i, entry.data(), static_cast<int32_t>(entry.size() + 1));
        entries.push_back(entry);
    }
    return entries;
}
