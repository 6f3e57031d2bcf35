/*
 * Polls one file's stat stamp (device, inode, size and modification time) and hands back its path
 * when the stamp differs from the last one seen. follow records the current stamp and time, and
 * changedFile looks at most once per kIntervalMs. A failed stat leaves the remembered stamp as it
 * was, so a briefly missing file is reported only once it reappears changed.
 */
#include "platform/qv12app/world_file_watch.h"

#include <sys/stat.h>

namespace qv {

bool WorldFileWatch::Stamp::operator==(const Stamp& other) const
{
    return device == other.device && inode == other.inode && size == other.size
        && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

std::optional<WorldFileWatch::Stamp> WorldFileWatch::stampOf(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return Stamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

void WorldFileWatch::follow(std::string path, int64_t nowMs)
{
    // A path that cannot be stat'ed now leaves seen_ empty, so its first successful stat counts as
    // a change.
    seen_ = stampOf(path);
    path_ = std::move(path);
    lastLookMs_ = nowMs;
}

void WorldFileWatch::stop()
{
    path_.reset();
    seen_.reset();
}

std::optional<std::string> WorldFileWatch::changedFile(int64_t nowMs)
{
    // A clock set back counts as time passed.
    if (!path_ || (nowMs >= lastLookMs_ && nowMs - lastLookMs_ < kIntervalMs))
        return std::nullopt;
    lastLookMs_ = nowMs;
    const auto stamp = stampOf(*path_);
    if (!stamp || stamp == seen_)
        return std::nullopt;
    seen_ = stamp;
    return path_;
}

} // namespace qv
