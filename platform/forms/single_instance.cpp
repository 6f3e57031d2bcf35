/*
 * Takes a non-blocking exclusive flock on name.lock in the user's runtime folder and keeps the
 * descriptor open for the object's life; any failure other than another holder only warns, so the
 * program still starts.
 */
#include "platform/forms/single_instance.h"

#include "platform/runtime/private_folder.h"

#include <QtGlobal>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace forms {

SingleInstance::SingleInstance(const std::string& name)
{
    const runtime::PrivateFolder folder = runtime::userRuntimeFolder();
    if (folder.problem) {
        qWarning("No private folder for the single-instance lock (%s): the check is skipped",
                 folder.problem->c_str());
        return;
    }
    // The lock file is made through the folder opened without following a link,
    // so a folder swapped after the check is not used.
    const int folderFd = open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const std::string fileName = name + ".lock";
    // O_NOFOLLOW also refuses a link at the lock's own name; a new file is readable and writable
    // by the user alone.
    fd_ = folderFd < 0 ? -1 : openat(folderFd, fileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // Saved before close, which may change errno.
    const int openError = errno;
    if (folderFd >= 0)
        close(folderFd);
    if (fd_ < 0) {
        qWarning("Cannot open the single-instance lock %s/%s: %s: the check is skipped",
                 folder.path.c_str(), fileName.c_str(), std::strerror(openError));
        return;
    }
    lockPath_ = folder.path + "/" + fileName;
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        // Only EWOULDBLOCK means another holder; on any other failure the file is closed and the
        // check skipped.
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
