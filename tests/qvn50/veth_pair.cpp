/*
 * Builds veth pairs inside a network namespace private to the process by running the ip command,
 * and maps their interface names to NIC handles. enterOwnNamespace unshares only once and keeps
 * the outcome, so every create after the first reuses that namespace or reports the same failure.
 * runProgram forks and execs a command with stdout captured through a pipe and stderr sent to
 * /dev/null. It is shared with the tap device code.
 */
#include "tests/qvn50/veth_pair.h"

#include "platform/qv12app/nic_handle.h"

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

// The calling thread (and the threads it starts later) leave the machine's
// network namespace once; IPv6 stays off there so the links carry only the
// tests' own frames.
bool enterOwnNamespace(std::string& whyNot)
{
    // A function-local static is initialised only on the first call, even when several threads
    // race to it. The failure text, or an empty string on success, is then returned to every later
    // caller.
    static const std::string failure = [] {
        if (unshare(CLONE_NEWNET) != 0)
            return std::string("unshare(CLONE_NEWNET) failed: ") + std::strerror(errno);
        for (const char* path : {"/proc/sys/net/ipv6/conf/all/disable_ipv6", "/proc/sys/net/ipv6/conf/default/disable_ipv6"})
            std::ofstream(path) << "1\n";
        return std::string();
    }();
    whyNot = failure;
    return failure.empty();
}

} // namespace

bool runProgram(const std::vector<std::string>& arguments, std::string* output)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return false;
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = fork();
    if (child == 0) {
        int devNull = open("/dev/null", O_WRONLY);
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        execvp(argv[0], argv.data());
        // 127 marks a failed exec. _exit skips the parent's atexit handlers and stream flushes in
        // the forked copy.
        _exit(127);
    }
    // The parent's write end must be closed, or read would never see end-of-file after the child
    // exits.
    close(pipeFds[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        if (output)
            output->append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    // Checked only after the pipe is closed, so a failed fork still releases both descriptors.
    if (child < 0)
        return false;
    int status = 0;
    // Retries only when a signal interrupts the wait.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::unique_ptr<VethPair> VethPair::create(const std::string& nameA, const std::string& nameB, std::string& whyNot)
{
    if (!enterOwnNamespace(whyNot))
        return nullptr;
    if (!runProgram({"ip", "link", "add", nameA, "type", "veth", "peer", "name", nameB})) {
        whyNot = "cannot create the veth pair " + nameA + "/" + nameB + " with ip link";
        return nullptr;
    }
    // Owned before the links are raised, so a failed raise deletes the pair through the
    // destructor.
    std::unique_ptr<VethPair> pair(new VethPair(nameA, nameB));
    if (!runProgram({"ip", "link", "set", nameA, "up"}) || !runProgram({"ip", "link", "set", nameB, "up"})) {
        whyNot = "cannot bring the veth pair up";
        return nullptr;
    }
    return pair;
}

VethPair::~VethPair()
{
    // Deleting one end of a veth pair also removes its peer.
    runProgram({"ip", "link", "del", nameA_});
}

int32_t VethPair::handleA() const
{
    return nicHandleForInterfaceIndex(if_nametoindex(nameA_.c_str()));
}

int32_t VethPair::handleB() const
{
    return nicHandleForInterfaceIndex(if_nametoindex(nameB_.c_str()));
}
