#include "platform/forms/single_instance.h"

#include <QtGlobal>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace forms {

namespace {

struct OpenFolder {
    std::string path;
    int fd = -1;
};

// $XDG_RUNTIME_DIR when it names a folder; otherwise "tessel-<uid>" under the
// temporary folder, made private to the user. A folder there that is a symlink
// or belongs to someone else is refused (fd -1): another user could otherwise
// place or watch our lock file.
OpenFolder openRuntimeFolder()
{
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg != nullptr && *xdg != '\0') {
        const int fd = open(xdg, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0)
            return {xdg, fd};
    }

    std::error_code error;
    std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    if (error)
        temp = "/tmp";
    OpenFolder folder{(temp / ("tessel-" + std::to_string(getuid()))).string()};
    if (mkdir(folder.path.c_str(), 0700) != 0 && errno != EEXIST)
        return folder;
    folder.fd = open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {};
    if (folder.fd >= 0 && (fstat(folder.fd, &info) != 0 || info.st_uid != getuid())) {
        close(folder.fd);
        folder.fd = -1;
    }
    return folder;
}

} // namespace

SingleInstance::SingleInstance(const std::string& name)
{
    const OpenFolder folder = openRuntimeFolder();
    if (folder.fd < 0) {
        qWarning("No private folder for the single-instance lock (%s): the check is skipped",
                 folder.path.c_str());
        return;
    }
    const std::string fileName = name + ".lock";
    fd_ = openat(folder.fd, fileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    close(folder.fd);
    if (fd_ < 0) {
        qWarning("Cannot open the single-instance lock %s/%s: %s: the check is skipped",
                 folder.path.c_str(), fileName.c_str(), std::strerror(errno));
        return;
    }
    lockPath_ = folder.path + "/" + fileName;
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        heldElsewhere_ = errno == EWOULDBLOCK;
        if (!heldElsewhere_)
            qWarning("Cannot lock %s: %s: the check is skipped", lockPath_.c_str(), std::strerror(errno));
        close(fd_);
        fd_ = -1;
    }
}

SingleInstance::~SingleInstance()
{
    if (fd_ >= 0)
        close(fd_); // releases the lock
}

} // namespace forms
