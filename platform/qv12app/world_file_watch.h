#pragma once

// Notices when the world file changes on disk: looked at no more than once a
// second of the library's time, by the file's identity, size and modification time.

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <time.h>

namespace qv {

class WorldFileWatch {
public:
    static constexpr int64_t kIntervalMs = 1000;

    // Watches path from now on, as it is now.
    void follow(std::string path, int64_t nowMs);
    void stop();
    const std::optional<std::string>& path() const { return path_; }

    // The watched file's path when it has changed since it was last seen. A file
    // that is missing for the moment (an editor saving it) is waited for.
    std::optional<std::string> changedFile(int64_t nowMs);

private:
    struct Stamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = -1;
        timespec modified{};
        bool operator==(const Stamp& other) const;
    };
    static std::optional<Stamp> stampOf(const std::string& path);

    std::optional<std::string> path_;
    std::optional<Stamp> seen_;
    int64_t lastLookMs_ = 0;
};

} // namespace qv
