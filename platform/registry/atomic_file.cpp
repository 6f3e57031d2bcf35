/*
 * Small POSIX file helpers for the registry. UniqueFd owns one descriptor and closes it when
 * replaced or destroyed. FileLock takes an exclusive flock on a lock file, retrying with growing
 * pauses until a deadline. replaceFile writes a whole file through a sibling ".tmp" file that is
 * synced and then renamed over the target, so readers see either the old or the new content. The
 * remaining functions loop over partial reads and writes, create missing folders parent first, and
 * rename without overwriting.
 */
#include "platform/registry/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace registry {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        // The old descriptor is closed before the other's is taken; release leaves the other at
        // -1, so it never closes the same descriptor.
        fd_ = other.release();
    }
    return *this;
}

UniqueFd::~UniqueFd()
{
    if (fd_ >= 0)
        ::close(fd_);
}

int UniqueFd::release()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

namespace {

UniqueFd openLockFile(const std::string& lockPath)
{
    // O_NOFOLLOW makes the open fail on a symlink at the lock path, and O_NONBLOCK keeps it from
    // blocking on a FIFO there.
    return UniqueFd(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600));
}

} // namespace

FileLock::FileLock(const std::string& lockPath, bool createFolder, std::chrono::milliseconds wait)
{
    UniqueFd fd = openLockFile(lockPath);
    // Only a missing folder (ENOENT) leads to creating folders and a single retry of the open.
    if (!fd && errno == ENOENT && createFolder && createFolders(folderOf(lockPath)))
        fd = openLockFile(lockPath);
    if (!fd) {
        error_ = errno;
        return;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + wait;
    // Pauses double from 1 ms up to a cap of 50 ms (1, 2, 4, 8, 16, 32, then 50 each time), and
    // each sleep is clipped to the time left.
    std::chrono::milliseconds pause(1);
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EINTR)
            continue;
        const Clock::time_point now = Clock::now();
        // A lock still held at the deadline sets busy_ with error_ 0; any other error sets error_.
        // With a zero wait, only one try is made.
        if (error != EWOULDBLOCK || now >= deadline) {
            busy_ = error == EWOULDBLOCK;
            error_ = busy_ ? 0 : error;
            return;
        }
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
    fd_ = std::move(fd);
}

std::string folderOf(const std::string& path)
{
    // For example, "a/b/c" gives "a/b", "/x" gives "/", and "x" gives ".".
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

bool createFolders(const std::string& folder)
{
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode))
            errno = ENOTDIR;
        return S_ISDIR(info.st_mode);
    }
    if (errno != ENOENT)
        return false;
    const std::string parent = folderOf(folder);
    // The recursion stops where the parent equals the folder, as it does for "/" and ".".
    if (parent != folder && !createFolders(parent))
        return false;
    // EEXIST counts as success, since another process may create the folder between the stat and
    // the mkdir.
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

bool writeAll(int fd, std::string_view content)
{
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::optional<std::string> readAll(int fd, std::size_t maxBytes)
{
    std::string content;
    char buffer[65536];
    while (true) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (count == 0)
            return content;
        // The size is checked before appending, so content never exceeds maxBytes, and EFBIG marks
        // this case apart from read errors.
        if (content.size() + static_cast<std::size_t>(count) > maxBytes) {
            errno = EFBIG;
            return std::nullopt;
        }
        content.append(buffer, static_cast<std::size_t>(count));
    }
}

bool syncFolder(const std::string& folder)
{
    UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd && ::fsync(fd.get()) == 0;
}

UniqueFd replaceFile(const std::string& path, std::string_view content)
{
    const std::string temporary = path + ".tmp";
    // O_NONBLOCK: a FIFO left at that name fails at once instead of waiting for a reader.
    UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600));
    if (!fd)
        return {};
    // A leftover of an interrupted write may carry another mode.
    if (::fchmod(fd.get(), 0600) != 0 || !writeAll(fd.get(), content) || ::fsync(fd.get()) != 0
        || ::rename(temporary.c_str(), path.c_str()) != 0) {
        // errno is saved because unlink may overwrite it.
        const int error = errno;
        ::unlink(temporary.c_str());
        errno = error;
        return {};
    }
    // The new file is in place; a failed folder sync only weakens durability.
    syncFolder(folderOf(path));
    // The returned descriptor stays open on the file now at path.
    return fd;
}

bool renameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // Only these two errors fall back to the link route; any other, such as an existing target, is
    // final.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without RENAME_NOREPLACE: a hard link fails on an existing name too.
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink(from.c_str());
    // A failed unlink of the source is ignored, so both names may remain.
    return true;
}

} // namespace registry
