#pragma once

// One running copy per user: an advisory lock on a file in the user's runtime
// folder ($XDG_RUNTIME_DIR, else a private folder under the temporary folder
// that only the user can enter). The lock lasts as long as the object.

#include <string>

namespace forms {

class SingleInstance {
public:
    explicit SingleInstance(const std::string& name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False when another live process holds the lock.
    bool acquired() const { return fd_ >= 0; }
    const std::string& lockPath() const { return lockPath_; }

private:
    std::string lockPath_;
    int fd_ = -1;
};

} // namespace forms
