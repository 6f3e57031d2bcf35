/*
 * Finds or makes a folder that only the current user can enter. checkPrivateFolder inspects a path
 * with lstat, so a link is reported, not followed. makePrivateFolder creates with mode 0700 and
 * then runs the same check, so a folder that already exists passes only if it meets the rules.
 * userRuntimeFolder tries $XDG_RUNTIME_DIR, then a per-uid folder in the temporary folder, then
 * one in the cache folder.
 */
#include "platform/runtime/private_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace runtime {

std::string userHomeFolder()
{
    // An empty HOME counts as unset; "." is the last resort when the account entry gives no folder
    // either.
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return ".";
}

std::optional<std::string> checkPrivateFolder(const std::string& path)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0)
        return "cannot inspect " + path + ": " + std::strerror(errno);
    if (S_ISLNK(info.st_mode))
        return path + " is a symbolic link";
    if (!S_ISDIR(info.st_mode))
        return path + " is not a folder";
    if (info.st_uid != getuid())
        return path + " belongs to another user";
    if ((info.st_mode & 077) != 0)
        return path + " is open to other users";
    return std::nullopt;
}

std::optional<std::string> makePrivateFolder(const std::string& path)
{
    // EEXIST is not an error: whatever already exists at path is judged by the check below.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return "cannot create " + path + ": " + std::strerror(errno);
    return checkPrivateFolder(path);
}

namespace {

// "tessel-runtime" in the user's cache folder ($XDG_CACHE_HOME when absolute,
// else ~/.cache, made 0700 when missing).
PrivateFolder cacheRuntimeFolder()
{
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    const std::string cache = xdg != nullptr && xdg[0] == '/' ? std::string(xdg) : userHomeFolder() + "/.cache";
    // The result is ignored: when the cache folder cannot be made, the mkdir inside
    // makePrivateFolder fails and reports it.
    mkdir(cache.c_str(), 0700);
    PrivateFolder folder{cache + "/tessel-runtime", std::nullopt};
    folder.problem = makePrivateFolder(folder.path);
    return folder;
}

} // namespace

PrivateFolder userRuntimeFolder()
{
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg != nullptr && xdg[0] == '/') {
        if (!checkPrivateFolder(xdg))
            return {xdg, std::nullopt};
    }
    std::error_code error;
    std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    if (error || !temp.is_absolute())
        temp = "/tmp";
    // For uid 1000 and a temporary folder "/tmp" this gives "/tmp/tessel-1000".
    PrivateFolder folder{(temp / ("tessel-" + std::to_string(getuid()))).string(), std::nullopt};
    folder.problem = makePrivateFolder(folder.path);
    if (!folder.problem)
        return folder;
    // Someone else got to the shared temporary folder first (or left something
    // there): a folder inside the user's own home is beyond their reach.
    PrivateFolder fallback = cacheRuntimeFolder();
    // The temporary folder's reason comes first, then the cache folder's, joined by "; ".
    if (fallback.problem)
        fallback.problem = *folder.problem + "; " + *fallback.problem;
    return fallback;
}

} // namespace runtime
