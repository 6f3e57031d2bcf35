#pragma once

// One running copy per user: an advisory lock on a file in the user's runtime
// folder, a folder that only the user can enter ($XDG_RUNTIME_DIR when it is an
// absolute path to such a folder, else a private folder under the temporary
// folder, or in the user's cache folder when that one is taken). The lock lasts
// as long as the object.

#include <string>

namespace forms {

class SingleInstance {
public:
    explicit SingleInstance(const std::string& name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False when another holder (another process, or another object of this one)
    // has the lock. When no safe lock file can be made at all, the check is
    // skipped with a warning and this is true: the program still starts.
    bool acquired() const { return !heldElsewhere_; }
    // Empty when no safe lock file could be made.
    const std::string& lockPath() const { return lockPath_; }

private:
    std::string lockPath_;
    int fd_ = -1;
    bool heldElsewhere_ = false;
};

} // namespace forms
