// Steering the simulated adapters of a running library from outside: the qv12sim
// command over the control socket, the socket's own answers to bad input, and
// edits of the world file the library was loaded from.

#include <array>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "qv12app_fixture.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// This test binary keeps its control socket in a runtime folder of its own, set
// before any world loads (the library opens its socket with the first world).
class PrivateRuntimeFolder : public ::testing::Environment {
public:
    static const fs::path& path()
    {
        static const fs::path folder = [] {
            std::string name = (fs::temp_directory_path() / "qv12app-runtime-XXXXXX").string();
            if (!mkdtemp(name.data()))
                std::abort();
            return fs::path(name);
        }();
        return folder;
    }
    void SetUp() override { setenv("XDG_RUNTIME_DIR", path().c_str(), 1); }
    void TearDown() override { fs::remove_all(path()); }
};

const auto* const privateRuntime = ::testing::AddGlobalTestEnvironment(new PrivateRuntimeFolder);

std::string readAll(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

sockaddr_un addressOf(const fs::path& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

struct CommandRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

const std::string kTwoAdapters = R"({"adapters": [
    {"name": "Sim0", "instance": "0003", "matchingDeviceId": "X", "mac": "00:0B:3B:00:00:01"},
    {"name": "Spare", "instance": "0004", "matchingDeviceId": "X", "mac": "00:0B:3B:00:00:02", "present": false}]})";

class SimControlTest : public Qv12appTest {
protected:
    void SetUp() override
    {
        Qv12appTest::SetUp();
        loadWorld(kTwoAdapters);
    }

    fs::path scratch(const std::string& name) const { return fs::path(testHivePath()).parent_path() / name; }

    // Runs qv12sim (beside this binary) with extra environment entries, and
    // collects its exit code and output.
    CommandRun qv12sim(std::vector<std::string> arguments, const std::vector<std::string>& environment = {})
    {
        const std::string program = (fs::read_symlink("/proc/self/exe").parent_path() / "qv12sim").string();
        arguments.insert(arguments.begin(), program);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::vector<std::string> variables(environment);
        for (char** entry = environ; *entry; ++entry)
            variables.emplace_back(*entry); // later entries do not override earlier ones
        std::vector<char*> envp;
        for (std::string& variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);

        const fs::path out = scratch("qv12sim.out");
        const fs::path err = scratch("qv12sim.err");
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t child = -1;
        CommandRun run;
        if (posix_spawn(&child, program.c_str(), &files, nullptr, argv.data(), envp.data()) == 0) {
            int status = 0;
            waitpid(child, &status, 0);
            run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&files);
        run.out = readAll(out);
        run.err = readAll(err);
        return run;
    }

    // qv12sim addressed to this process only.
    CommandRun control(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), {"--pid", std::to_string(getpid())});
        return qv12sim(std::move(arguments));
    }

    static fs::path socketPath()
    {
        return PrivateRuntimeFolder::path() / "qv12app" / (std::to_string(getpid()) + ".sock");
    }

    // Sends raw bytes to this process's control socket and reads the whole answer.
    static std::string sendRaw(const std::string& bytes)
    {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un address = addressOf(socketPath());
        std::string answer;
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            shutdown(fd, SHUT_WR);
            char buffer[512];
            for (ssize_t got; (got = recv(fd, buffer, sizeof buffer, 0)) > 0;)
                answer.append(buffer, static_cast<std::size_t>(got));
        }
        close(fd);
        return answer;
    }

    static int32_t listedAdapters()
    {
        std::array<AdapterEntry, 10> list{};
        int32_t count = 10;
        return VBCreateNICAdapterList(list.data(), &count);
    }
};

TEST_F(SimControlTest, UnplugClosesTheAdapterAndPlugBringsItBackWithItsSettings)
{
    WLAdapterInfo info = open("Sim0");
    ASSERT_EQ(VBSetWLChannel(&info, 3), 0);

    CommandRun run = control({"unplug", "Sim0"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Sim0: unplugged\n");
    EXPECT_EQ(VBQueryWLChannel(&info), -1);
    EXPECT_EQ(listedAdapters(), 0);
    EXPECT_EQ(control({"list"}).out, "world: not from a file\nSim0: unplugged\nSpare: unplugged\n");

    run = control({"plug", "Sim0"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Sim0: plugged in\n");
    EXPECT_EQ(control({"plug", "Spare"}).exitCode, 0);
    EXPECT_EQ(listedAdapters(), 2);
    info = open("Sim0");
    EXPECT_EQ(VBQueryWLChannel(&info), 3);
    EXPECT_EQ(control({"list"}).out, "world: not from a file\nSim0: plugged in, opened\nSpare: plugged in\n");
}

TEST_F(SimControlTest, BadCommandLinesAreExplainedAndChangeNothing)
{
    struct Case {
        std::vector<std::string> arguments;
        bool toThisProgram; // --pid of this process goes first
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {{}, true, 2, "no command given"},
        {{"frobnicate"}, true, 2, "unknown command \"frobnicate\""},
        {{"plug"}, true, 2, "wrong number of arguments for plug"},
        {{"unplug", "Sim0", "Spare"}, true, 2, "wrong number of arguments for unplug"},
        {{"list", "everything"}, true, 2, "wrong number of arguments for list"},
        {{"unplug", ""}, true, 2, "an adapter name is one line of text"},
        {{"unplug", "Sim0\nSpare"}, true, 2, "an adapter name is one line of text"},
        {{"unplug", "Nope"}, true, 1, "no adapter named \"Nope\": the world has \"Sim0\", \"Spare\""},
        {{"reload", "/nonexistent/world.json"}, true, 1, "cannot be opened; the world is kept as it was"},
        {{"--pid", "abc", "list"}, false, 2, "--pid needs a process id"},
        {{"--pid", "-4", "list"}, false, 2, "--pid needs a process id"},
        {{"--pid"}, false, 2, "--pid needs a process id"},
        {{"--pid", "999999999", "list"}, false, 1, "no running program 999999999 uses the simulated adapters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const CommandRun run = c.toThisProgram ? control(c.arguments) : qv12sim(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(listedAdapters(), 1);
    }
}

TEST_F(SimControlTest, SocketAnswersMalformedCommandsWithAnErrorAndKeepsServing)
{
    struct Case {
        const char* what;
        std::string bytes;
        const char* answer;
    };
    const Case cases[] = {
        {"empty line", "\n", "error\nempty command; expected list, plug NAME, unplug NAME or reload [FILE]\n"},
        {"nothing at all", "", "error\nempty command"},
        {"unknown verb", "eject Sim0\n", "error\nunknown command \"eject Sim0\""},
        {"list with an argument", "list Sim0\n", "error\nunknown command \"list Sim0\""},
        {"plug without a name", "plug\n", "error\nplug needs an adapter name\n"},
        {"unplug of a name with a trailing blank", "unplug Sim0 \n", "error\nno adapter named \"Sim0 \""},
        {"relative world path", "reload worlds/w.json\n", "error\nreload needs an absolute path"},
        {"NUL inside", std::string("unplug Sim0\0x\n", 14), "error\nthe command holds a NUL byte\n"},
        {"longer than 4096 bytes", "plug " + std::string(5000, 'x') + "\n", "error\ncommand longer than 4096 bytes\n"},
        {"binary bytes", "\xFF\xFE\x01\x02\n", "error\nunknown command"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string answer = sendRaw(c.bytes);
        EXPECT_EQ(answer.rfind(c.answer, 0), 0u) << answer;
    }
    EXPECT_EQ(sendRaw("list\n"), "ok\nworld: not from a file\nSim0: plugged in\nSpare: unplugged\n");
}

TEST_F(SimControlTest, ControlFilesArePrivateAndLeftBehindSocketsAreCleared)
{
    struct stat info {};
    ASSERT_EQ(lstat(socketPath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(lstat(socketPath().parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A socket whose program has ended: bound, then closed without removing it.
    const fs::path leftBehind = socketPath().parent_path() / "999999998.sock";
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = addressOf(leftBehind);
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(fd);

    const CommandRun run = qv12sim({"list"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "world: not from a file\nSim0: plugged in\nSpare: unplugged\n");
    EXPECT_FALSE(fs::exists(fs::symlink_status(leftBehind)));
}

TEST_F(SimControlTest, RuntimeFolderThatIsNotPrivateIsRefused)
{
    const fs::path elsewhere = scratch("elsewhere");
    fs::create_directories(elsewhere / "qv12app");
    struct Case {
        const char* what;
        fs::path runtime;
        const char* message;
    };
    const fs::path linked = scratch("linked");
    fs::create_directories(linked);
    fs::create_symlink(elsewhere / "qv12app", linked / "qv12app");
    const fs::path open = scratch("open");
    fs::create_directories(open / "qv12app");
    fs::permissions(open / "qv12app", fs::perms(0755));
    const fs::path file = scratch("file");
    fs::create_directories(file);
    std::ofstream(file / "qv12app") << "x";
    // Each runtime folder itself is private, as a runtime folder must be to be used.
    for (const fs::path& runtime : {linked, open, file})
        fs::permissions(runtime, fs::perms::owner_all);
    const Case cases[] = {
        {"symbolic link", linked, "is a symbolic link"},
        {"open to others", open, "is open to other users"},
        {"not a folder", file, "is not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CommandRun run = qv12sim({"list"}, {"XDG_RUNTIME_DIR=" + c.runtime.string()});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find((c.runtime / "qv12app").string() + " " + c.message), std::string::npos) << run.err;
    }
    fs::remove_all(elsewhere);
    fs::remove_all(linked);
    fs::remove_all(open);
    fs::remove_all(file);
}

// The world as a file on disk, with the edits a user makes to it.
class WorldFileEditTest : public SimControlTest {
protected:
    void SetUp() override
    {
        Qv12appTest::SetUp();
        path = scratch("edited_world.json").string();
        write(world("true", "Office"));
        ASSERT_EQ(QvSimLoadWorldFile(path.c_str()), 1);
        info = open("Sim0");
        ASSERT_EQ(VBSetWLSSID(&info, ""), 0);
        ASSERT_EQ(VBSetWLChannel(&info, 2), 0);
        ASSERT_EQ(VBSetWLRestartNIC(&info), 0);
        ASSERT_EQ(currentSsid(), "Office");
    }

    static std::string world(const std::string& present, const std::string& ssid)
    {
        return R"({"adapters": [{"name": "Sim0", "instance": "0003", "matchingDeviceId": "X",
                                 "mac": "00:0B:3B:00:00:01", "present": )" + present + R"(}],
                   "networks": [{"bssid": "00:0B:3B:10:00:01", "ssid": ")" + ssid + R"(", "channel": 6,
                                 "signal": -50}]})";
    }

    // Rewrites the file as an editor does: a new file in its place.
    void write(const std::string& content)
    {
        const std::string next = path + ".new";
        std::ofstream(next, std::ios::binary) << content;
        fs::rename(next, path);
    }

    std::string currentSsid()
    {
        char buffer[33];
        return VBQueryWLCurrentSSID(&info, buffer) == 0 ? std::string(buffer) : std::string("<none>");
    }

    std::string path;
    WLAdapterInfo info{};
};

TEST_F(WorldFileEditTest, PresentFlagEditsUnplugAndPlugAfterAtMostASecond)
{
    write(world("false", "Office"));
    QvSimAdvanceMs(999);
    EXPECT_EQ(VBQueryWLChannel(&info), 6) << "looked at again before a second passed";
    QvSimAdvanceMs(1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(VBQueryWLChannel(&info), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(path + " changed: loaded again"), std::string::npos);
    EXPECT_EQ(listedAdapters(), 0);

    write(world("true", "Office"));
    QvSimAdvanceMs(1000);
    EXPECT_EQ(listedAdapters(), 1);
    info = open("Sim0");
    EXPECT_EQ(VBQueryWLChannel(&info), 2) << "plugged in again: its settings, no link until a restart";
}

TEST_F(WorldFileEditTest, OtherEditsKeepTheOpenedAdapterAndItsPlugState)
{
    write(world("true", "Office 2"));
    QvSimAdvanceMs(1000);
    EXPECT_EQ(VBQueryWLChannel(&info), 6) << "the handle survives and the link follows the network";
    EXPECT_EQ(currentSsid(), "Office 2");

    // Unplugged from the terminal, the adapter stays out through an edit that leaves its flag alone.
    ASSERT_EQ(control({"unplug", "Sim0"}).exitCode, 0);
    write(world("true", "Office 3"));
    QvSimAdvanceMs(1000);
    EXPECT_EQ(listedAdapters(), 0);
    const CommandRun run = control({"list"});
    EXPECT_EQ(run.out, "world file: " + path + "\nSim0: unplugged\n");
}

TEST_F(WorldFileEditTest, DamagedEditKeepsTheWorldUntilTheFileIsMended)
{
    write(R"({"adapters": [{"name": "Sim0")");
    QvSimAdvanceMs(1000);
    testing::internal::CaptureStderr();
    EXPECT_EQ(VBQueryWLChannel(&info), 6);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find(path), std::string::npos) << message;
    EXPECT_NE(message.find("not valid JSON"), std::string::npos) << message;
    EXPECT_NE(message.find("the world is kept as it was"), std::string::npos) << message;

    QvSimAdvanceMs(1000);
    testing::internal::CaptureStderr();
    EXPECT_EQ(VBQueryWLChannel(&info), 6);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "an unchanged damaged file is reported once";

    write(world("false", "Office"));
    QvSimAdvanceMs(1000);
    EXPECT_EQ(VBQueryWLChannel(&info), -1);
}

TEST_F(WorldFileEditTest, RenamedAdapterCountsAsAnotherAdapter)
{
    std::string renamed = world("true", "Office");
    renamed.replace(renamed.find("Sim0"), 4, "Sim9");
    write(renamed);
    QvSimAdvanceMs(1000);
    EXPECT_EQ(VBQueryWLChannel(&info), -1) << "the old handle no longer opens anything";
    WLAdapterInfo renamedInfo = open("Sim9");
    EXPECT_EQ(VBQueryWLPortStatus(&renamedInfo), 1) << "a fresh adapter starts without a link";
}

TEST_F(WorldFileEditTest, ReloadCommandReadsTheFileOrAnotherOne)
{
    write(world("true", "Office 2"));
    CommandRun run = control({"reload"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "world loaded from " + path + "\n");
    EXPECT_EQ(currentSsid(), "Office 2");

    const fs::path other = scratch("other_world.json");
    std::ofstream(other) << world("false", "Office");
    const fs::path previous = fs::current_path();
    fs::current_path(other.parent_path());
    run = control({"reload", "other_world.json"});
    fs::current_path(previous);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "world loaded from " + other.string() + "\n");
    EXPECT_EQ(listedAdapters(), 0);
}

} // namespace
