#pragma once

// File-system steps that keep a small file whole across crashes and across
// processes: an advisory lock, replacement by rename, and creation of the folder.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace registry {

// Owns a file descriptor.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd();

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release();

private:
    int fd_ = -1;
};

// An exclusive flock on a lock file, held until destruction. The lock file
// (mode 0600) and, when createFolder is set, its folder (0700) are made when
// missing. Another holder is waited for at most `wait`.
class FileLock {
public:
    FileLock(const std::string& lockPath, bool createFolder, std::chrono::milliseconds wait);
    bool held() const { return static_cast<bool>(fd_); }
    // Not held because another holder kept it for the whole wait.
    bool busy() const { return busy_; }
    // Not held and not busy: why the lock file could not be opened or locked (an errno value).
    int error() const { return error_; }

private:
    UniqueFd fd_;
    bool busy_ = false;
    int error_ = 0;
};

// The folder part of a path ("." for a bare file name).
std::string folderOf(const std::string& path);

// Creates the folder and any missing parents with mode 0700.
bool createFolders(const std::string& folder);

// Replaces the file at path with content: writes "<path>.tmp" (mode 0600),
// fsyncs it, renames it over path and fsyncs the folder. The caller holds the
// lock that makes it the only writer. On failure the old file is untouched, the
// result is empty and errno tells why; on success it is an open descriptor of
// the new file.
UniqueFd replaceFile(const std::string& path, std::string_view content);

// Renames from to to, failing with EEXIST instead of replacing an existing file.
bool renameNoReplace(const std::string& from, const std::string& to);

// Makes renames and creations inside the folder durable.
bool syncFolder(const std::string& folder);

// Writes all of content to fd.
bool writeAll(int fd, std::string_view content);

// Reads the whole file behind fd, at most maxBytes; nullopt (with errno set) on
// a read error or when the file is larger.
std::optional<std::string> readAll(int fd, std::size_t maxBytes);

} // namespace registry
