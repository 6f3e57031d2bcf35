// Steering the simulated adapters of a running library from outside: the qv12sim
// command over the control socket, the socket's own answers to bad input, and
// edits of the world file the library was loaded from.

#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "qv12app_fixture.h"

namespace {

namespace fs = std::filesystem;

// The runtime folder this test binary runs with (a private one of its own).
fs::path runtimeFolder()
{
    // The variable's value becomes the path as it is; every socket path below is built on it.
    return std::getenv("XDG_RUNTIME_DIR");
}

sockaddr_un addressOf(const fs::path& path)
{
    // The address is zero-filled, and strncpy copies at most one byte less than sun_path holds, so
    // the path always ends with a NUL; a longer path is cut short.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

// Sim0 is present and Spare is not, so only one adapter is listed until Spare is plugged in.
const std::string kTwoAdapters = R"({"adapters": [
    {"name": "Sim0", "instance": "0003", "matchingDeviceId": "X", "mac": "00:0B:3B:00:00:01"},
    {"name": "Spare", "instance": "0004", "matchingDeviceId": "X", "mac": "00:0B:3B:00:00:02", "present": false}]})";

class SimControlTest : public Qv12appTest {
protected:
    void SetUp() override
    {
        Qv12appTest::SetUp();
        loadWorld(kTwoAdapters);
        listedAdapters(); // a program's first call, which opens the control socket
    }

    // Scratch files go beside the test hive.
    fs::path scratch(const std::string& name) const { return fs::path(testHivePath()).parent_path() / name; }

    static CommandRun qv12sim(std::vector<std::string> arguments, const std::vector<std::string>& environment = {})
    {
        return runBeside("qv12sim", std::move(arguments), environment);
    }

    // qv12sim addressed to this process only.
    CommandRun control(std::vector<std::string> arguments)
    {
        // --pid comes before the command, so qv12sim speaks to this process and not to another
        // program that uses the adapters.
        arguments.insert(arguments.begin(), {"--pid", std::to_string(getpid())});
        return qv12sim(std::move(arguments));
    }

    static fs::path socketPath()
    {
        // Each process has one socket, named by its process id, under qv12app in the runtime
        // folder.
        return runtimeFolder() / "qv12app" / (std::to_string(getpid()) + ".sock");
    }

    // Sends raw bytes to this process's control socket and reads the whole answer.
    // A connection to this process's control socket; -1 when it cannot be made.
    static int connectToSocket()
    {
        // The socket is closed on exec, so programs started by the tests do not inherit it.
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un address = addressOf(socketPath());
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return fd;
        close(fd);
        return -1;
    }

    // Sends bytes over a connection, then reads the whole answer and closes it.
    static std::string exchange(int fd, const std::string& bytes)
    {
        std::string answer;
        if (fd < 0)
            return answer;
        // MSG_NOSIGNAL turns a send to a connection the library has already closed, as in the
        // megabyte case, into an error instead of a SIGPIPE that ends the test.
        send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        // Shutting the write side marks the end of the command, so bytes without a newline still
        // get an answer.
        shutdown(fd, SHUT_WR);
        char buffer[512];
        // The loop reads until the library closes the connection.
        for (ssize_t got; (got = recv(fd, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, static_cast<std::size_t>(got));
        close(fd);
        return answer;
    }

    static std::string sendRaw(const std::string& bytes) { return exchange(connectToSocket(), bytes); }

    static int32_t listedAdapters()
    {
        // The count goes in as the room for 10 entries; the result the tests compare is the number
        // of adapters listed.
        std::array<AdapterEntry, 10> list{};
        int32_t count = 10;
        return VBCreateNICAdapterList(list.data(), &count);
    }
};

TEST_F(SimControlTest, UnplugClosesTheAdapterAndPlugBringsItBackWithItsSettings)
{
    WLAdapterInfo info = open("Sim0");
    ASSERT_EQ(VBSetWLChannel(&info, 3), 0);

    // Unplugging closes the open handle: its queries fail and the adapter is no longer listed.
    CommandRun run = control({"unplug", "Sim0"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Sim0: unplugged\n");
    EXPECT_EQ(VBQueryWLChannel(&info), -1);
    EXPECT_EQ(listedAdapters(), 0);
    // The world was loaded from JSON text, not from a file, so list says "not from a file".
    EXPECT_EQ(control({"list"}).out, "world: not from a file\nSim0: unplugged\nSpare: unplugged\n");

    run = control({"plug", "Sim0"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Sim0: plugged in\n");
    EXPECT_EQ(control({"plug", "Spare"}).exitCode, 0);
    EXPECT_EQ(listedAdapters(), 2);
    // Plugged in again, the adapter keeps the channel 3 set before the unplug, and once opened it
    // is listed as "opened".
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
    // A faulty command line exits with 2; a well-formed command that fails exits with 1. Every
    // case must leave only Sim0 listed.
    const Case cases[] = {
        {{}, true, 2, "no command given"},
        {{"frobnicate"}, true, 2, "unknown command \"frobnicate\""},
        {{"plug"}, true, 2, "wrong number of arguments for plug"},
        {{"unplug", "Sim0", "Spare"}, true, 2, "wrong number of arguments for unplug"},
        {{"list", "everything"}, true, 2, "wrong number of arguments for list"},
        {{"unplug", ""}, true, 2, "an adapter name is one line of text"},
        {{"unplug", "Sim0\nSpare"}, true, 2, "an adapter name is one line of text"},
        {{"unplug", "Nope"}, true, 1, "no adapter named \"Nope\": the world has \"Sim0\", \"Spare\""},
        {{"plug", std::string(5000, 'x')}, true, 1, "command longer than 4096 bytes"},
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
        // Only part of the message is checked, so other wording around it still passes.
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
    // Each case opens a fresh connection. A trailing blank stays part of the name, a relative
    // reload path is refused, and the NUL case is 14 bytes long with the NUL inside.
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
        {"a megabyte without a newline", std::string(1 << 20, 'x'), "error\ncommand longer than 4096 bytes\n"},
        {"binary bytes", "\xFF\xFE\x01\x02\n", "error\nunknown command"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string answer = sendRaw(c.bytes);
        // rfind at position 0 tests for a prefix, so only the start of each answer is compared.
        EXPECT_EQ(answer.rfind(c.answer, 0), 0u) << answer;
    }
    // After all the bad input, the same socket still answers a list with "ok".
    EXPECT_EQ(sendRaw("list\n"), "ok\nworld: not from a file\nSim0: plugged in\nSpare: unplugged\n");
}

TEST_F(SimControlTest, SilentClientKeepsNoOtherClientWaiting)
{
    // This client connects but sends nothing, and it must not hold up the exchange that follows.
    const int silent = connectToSocket();
    ASSERT_GE(silent, 0);
    EXPECT_EQ(sendRaw("list\n"), "ok\nworld: not from a file\nSim0: plugged in\nSpare: unplugged\n");
    // The silent connection is still open and gets its answer once it sends.
    EXPECT_EQ(exchange(silent, "list\n"), "ok\nworld: not from a file\nSim0: plugged in\nSpare: unplugged\n")
        << "the silent client is still served once it speaks";
}

TEST_F(SimControlTest, ReloadOfAFifoIsRefusedAndTheAdaptersKeepAnswering)
{
    // Opening a FIFO for reading waits for a writer, so the refusal is checked, and so is that the
    // adapters keep answering afterwards.
    const fs::path fifo = scratch("world.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const CommandRun run = control({"reload", fifo.string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(fifo.string() + ": is not a regular file; the world is kept as it was"), std::string::npos)
        << run.err;
    EXPECT_EQ(listedAdapters(), 1);
    EXPECT_EQ(control({"list"}).out, "world: not from a file\nSim0: plugged in\nSpare: unplugged\n");
    fs::remove(fifo);
}

TEST_F(SimControlTest, AdapterNamesCrossTheTerminalAsUtf8)
{
    loadWorld(R"({"adapters": [{"name": "Caf\u00e9 USB", "instance": "0003", "matchingDeviceId": "X",
                                "mac": "00:0B:3B:00:00:01"}]})");
    EXPECT_EQ(control({"list"}).out, "world: not from a file\nCaf\xC3\xA9 USB: plugged in\n");
    const CommandRun run = control({"unplug", "Caf\xC3\xA9 USB"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Caf\xC3\xA9 USB: unplugged\n");
    EXPECT_EQ(listedAdapters(), 0);
}

TEST_F(SimControlTest, ControlFilesArePrivateAndLeftBehindSocketsAreCleared)
{
    struct stat info {};
    // lstat is used so that a symbolic link cannot pass for the socket.
    ASSERT_EQ(lstat(socketPath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(lstat(socketPath().parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A socket whose program has ended: bound, then closed without removing it.
    const fs::path leftBehind = socketPath().parent_path() / "999999998.sock";
    // Binding creates the socket file, and closing it leaves the file behind with no program
    // serving it.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = addressOf(leftBehind);
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(fd);

    // Without --pid, qv12sim still finds this process, and it removes the socket file whose
    // program is gone.
    const CommandRun run = qv12sim({"list"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "world: not from a file\nSim0: plugged in\nSpare: unplugged\n");
    // symlink_status makes a dangling entry still count as existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(leftBehind)));
}

TEST_F(SimControlTest, RuntimeFolderThatIsNotPrivateIsRefused)
{
    // The link below points to a real qv12app folder, so the link itself is the only thing wrong.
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
    // Each runtime folder holds a qv12app entry that is wrong in one way: a link, a folder open to
    // others (0755), or a plain file.
    const Case cases[] = {
        {"symbolic link", linked, "is a symbolic link"},
        {"open to others", open, "is open to other users"},
        {"not a folder", file, "is not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The environment entry comes first, so it takes the place of this process's own
        // XDG_RUNTIME_DIR.
        const CommandRun run = qv12sim({"list"}, {"XDG_RUNTIME_DIR=" + c.runtime.string()});
        EXPECT_EQ(run.exitCode, 1);
        // The message names the qv12app entry, followed by the reason.
        EXPECT_NE(run.err.find((c.runtime / "qv12app").string() + " " + c.message), std::string::npos) << run.err;
    }
    fs::remove_all(elsewhere);
    fs::remove_all(linked);
    fs::remove_all(open);
    fs::remove_all(file);
}

// When the shared temporary folder's "tessel-<uid>" is taken, a program using
// the library and qv12sim both move to the user's cache folder and still meet.
void expectQv12simReachesAProgramWhenTheTemporaryFolderIsTaken(const std::function<void(const fs::path&)>& take)
{
    // A short name of its own, so the socket path below stays short.
    std::string folder = (fs::temp_directory_path() / "t-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so folder holds the name it made.
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const fs::path root = folder;
    const fs::path temp = root / "tmp", cache = root / "cache";
    // The program's control socket there, with the longest process number
    // Linux gives (below 2^22), must fit a Unix socket address.
    const fs::path socket = cache / "tessel-runtime" / "qv12app" / "4194303.sock";
    // sun_path holds one character less than its size, for the ending NUL, so a name this long or
    // longer cannot be used; the test removes its folder and is skipped.
    if (socket.string().size() >= sizeof(sockaddr_un::sun_path)) {
        fs::remove_all(root);
        GTEST_SKIP() << "a control socket in " << cache << " would be named by " << socket.string().size()
                     << " characters, more than a Unix socket address holds (" << sizeof(sockaddr_un::sun_path) - 1
                     << "): the temporary folder (TMPDIR) is too long for this test";
    }
    fs::create_directories(temp);
    // take puts something at tessel-<uid> in the temporary folder, so the programs must move to
    // the cache folder.
    take(temp / ("tessel-" + std::to_string(getuid())));
    // XDG_RUNTIME_DIR and QV12APP_WORLD are set empty, TMPDIR and XDG_CACHE_HOME point into this
    // test's folder, and the hive is its own.
    const std::vector<std::string> environment = {"XDG_RUNTIME_DIR=", "TMPDIR=" + temp.string(),
                                                  "XDG_CACHE_HOME=" + cache.string(),
                                                  "TESSEL_REGISTRY=" + (root / "registry.reg").string(),
                                                  "QV12APP_WORLD="};

    CommandRun run;
    {
        // The block ends the server before the checks: its destructor closes the server's input
        // and waits for it, so the folder can be removed afterwards.
        RunningProgram server("interface_user", {"serve"}, environment);
        ASSERT_GT(server.pid, 0);
        // Reading "ready\n" waits until the program has printed it, before qv12sim runs.
        ASSERT_EQ(server.readOutput(6), "ready\n");
        run = runBeside("qv12sim", {"--pid", std::to_string(server.pid), "list"}, environment);
    }
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("plugged in"), std::string::npos) << run.out;
    // The socket folder was made under the cache folder, as a real folder and not a link.
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(cache / "tessel-runtime" / "qv12app")));
    fs::remove_all(root);
}

TEST(RuntimeFolderFallback, TakenByAFileOfThatName)
{
    expectQv12simReachesAProgramWhenTheTemporaryFolderIsTaken([](const fs::path& taken) { std::ofstream(taken) << "x"; });
}

TEST(RuntimeFolderFallback, TakenByAnotherUsersFolder)
{
    // Giving a folder to another user takes chown rights, so this case runs only as root.
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give the folder away";
    expectQv12simReachesAProgramWhenTheTemporaryFolderIsTaken([](const fs::path& taken) {
        fs::create_directory(taken);
        ASSERT_EQ(chown(taken.c_str(), 65534, 65534), 0);
    });
}

// The world as a file on disk, with the edits a user makes to it.
class WorldFileEditTest : public SimControlTest {
protected:
    void SetUp() override
    {
        // This calls the base fixture's SetUp directly, skipping SimControlTest's two-adapter
        // world and its first adapter list; this world comes from a file.
        Qv12appTest::SetUp();
        path = scratch("edited_world.json").string();
        write(world("true", "Office"));
        // A result of 1 means the file was loaded.
        ASSERT_EQ(QvSimLoadWorldFile(path.c_str()), 1);
        info = open("Sim0");
        // An empty SSID on channel 2 lets the restart join the strongest open network, "Office" on
        // channel 6.
        ASSERT_EQ(VBSetWLSSID(&info, ""), 0);
        ASSERT_EQ(VBSetWLChannel(&info, 2), 0);
        ASSERT_EQ(VBSetWLRestartNIC(&info), 0);
        ASSERT_EQ(currentSsid(), "Office");
    }

    static std::string world(const std::string& present, const std::string& ssid,
                             const std::string& managedByService = "false")
    {
        // The world has one adapter and one network. present and managedByService go in as raw
        // JSON, so "true" and "false" stay booleans.
        return R"({"adapters": [{"name": "Sim0", "instance": "0003", "matchingDeviceId": "X",
                                 "mac": "00:0B:3B:00:00:01", "present": )" + present
               + R"(, "managedByWirelessService": )" + managedByService + R"(}],
                   "networks": [{"bssid": "00:0B:3B:10:00:01", "ssid": ")" + ssid + R"(", "channel": 6,
                                 "signal": -50}]})";
    }

    // Rewrites the file as an editor does: a new file in its place.
    void write(const std::string& content)
    {
        // Writing a new file and renaming it over the old one swaps the content in one step, so
        // the library never reads a half-written file.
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
    // After 999 ms the file has not been looked at again, so Sim0 still answers the channel 6 it
    // joined on.
    QvSimAdvanceMs(999);
    EXPECT_EQ(VBQueryWLChannel(&info), 6) << "looked at again before a second passed";
    // With the full second passed, the next call loads the file again and reports that on stderr.
    QvSimAdvanceMs(1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(VBQueryWLChannel(&info), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(path + " changed: loaded again"), std::string::npos);
    EXPECT_EQ(listedAdapters(), 0);

    write(world("true", "Office"));
    QvSimAdvanceMs(1000);
    EXPECT_EQ(listedAdapters(), 1);
    info = open("Sim0");
    // The channel set before the join, 2, comes back, and not the 6 of the old link.
    EXPECT_EQ(VBQueryWLChannel(&info), 2) << "plugged in again: its settings, no link until a restart";
}

TEST_F(WorldFileEditTest, OtherEditsKeepTheOpenedAdapterAndItsPlugState)
{
    write(world("true", "Office 2"));
    QvSimAdvanceMs(1000);
    // Only the network's SSID changed, so the link follows it to "Office 2" on the same channel.
    EXPECT_EQ(VBQueryWLChannel(&info), 6) << "the handle survives and the link follows the network";
    EXPECT_EQ(currentSsid(), "Office 2");

    // Unplugged from the terminal, the adapter stays out through an edit that leaves its flag alone.
    ASSERT_EQ(control({"unplug", "Sim0"}).exitCode, 0);
    write(world("true", "Office 3"));
    QvSimAdvanceMs(1000);
    // The file still says present, yet the adapter unplugged from the terminal stays out.
    EXPECT_EQ(listedAdapters(), 0);
    const CommandRun run = control({"list"});
    // Now the listing names the world file.
    EXPECT_EQ(run.out, "world file: " + path + "\nSim0: unplugged\n");
}

TEST_F(WorldFileEditTest, ServiceFlagEditsTakeAndLetGoOfTheAdapter)
{
    write(world("true", "Office", "true"));
    QvSimAdvanceMs(1000);
    // Marking the adapter as managed by the service hands it over, and the open handle keeps
    // working.
    EXPECT_EQ(VBQueryWLCheckWZCStatus(&info), 1) << "the service takes the adapter";
    EXPECT_EQ(VBQueryWLChannel(&info), 6) << "the handle survives";

    // The program takes the adapter from the service; an edit that leaves the flag alone keeps it so.
    ASSERT_EQ(VBSetWLDisableWirelessZeroConfiguration(&info, 1), 0);
    write(world("true", "Office 2", "true"));
    QvSimAdvanceMs(1000);
    // The file's flag did not change, so the program's taking of the adapter stands.
    EXPECT_EQ(VBQueryWLCheckWZCStatus(&info), 0);

    ASSERT_EQ(VBSetWLDisableWirelessZeroConfiguration(&info, 0), 0);
    write(world("true", "Office 2", "false"));
    QvSimAdvanceMs(1000);
    // After the adapter is given back, clearing the flag in the file leaves it out of the
    // service's hands.
    EXPECT_EQ(VBQueryWLCheckWZCStatus(&info), 0) << "the service lets go";
}

TEST_F(WorldFileEditTest, DamagedEditKeepsTheWorldUntilTheFileIsMended)
{
    // A JSON text cut short.
    write(R"({"adapters": [{"name": "Sim0")");
    QvSimAdvanceMs(1000);
    testing::internal::CaptureStderr();
    // The world stays as it was, and the failure is reported on stderr with the file's path.
    EXPECT_EQ(VBQueryWLChannel(&info), 6);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find(path), std::string::npos) << message;
    EXPECT_NE(message.find("not valid JSON"), std::string::npos) << message;
    EXPECT_NE(message.find("the world is kept as it was"), std::string::npos) << message;

    QvSimAdvanceMs(1000);
    testing::internal::CaptureStderr();
    EXPECT_EQ(VBQueryWLChannel(&info), 6);
    // The same damaged file checked a second later produces no new message.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "an unchanged damaged file is reported once";

    write(world("false", "Office"));
    QvSimAdvanceMs(1000);
    // A valid file is loaded again, and it unplugs Sim0.
    EXPECT_EQ(VBQueryWLChannel(&info), -1);
}

TEST_F(WorldFileEditTest, RenamedAdapterCountsAsAnotherAdapter)
{
    std::string renamed = world("true", "Office");
    // Only the adapter's name changes, from Sim0 to Sim9.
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
    // Without a path, reload reads the world file again at once, with no simulated time passing.
    CommandRun run = control({"reload"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "world loaded from " + path + "\n");
    EXPECT_EQ(currentSsid(), "Office 2");

    const fs::path other = scratch("other_world.json");
    std::ofstream(other) << world("false", "Office");
    const fs::path previous = fs::current_path();
    // The relative path is given from the scratch folder, which qv12sim inherits as its working
    // folder. The socket refuses relative paths, yet the reload succeeds and its answer names the
    // absolute path.
    fs::current_path(other.parent_path());
    run = control({"reload", "other_world.json"});
    // The working folder is set back at once, so the checks and later tests run from the folder
    // they started in.
    fs::current_path(previous);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "world loaded from " + other.string() + "\n");
    // In the other world Sim0 is not present, so nothing is listed.
    EXPECT_EQ(listedAdapters(), 0);
}

} // namespace
