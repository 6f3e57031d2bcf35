#include "platform/runtime/private_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace runtime {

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
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return "cannot create " + path + ": " + std::strerror(errno);
    return checkPrivateFolder(path);
}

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
    PrivateFolder folder{(temp / ("tessel-" + std::to_string(getuid()))).string(), std::nullopt};
    folder.problem = makePrivateFolder(folder.path);
    return folder;
}

} // namespace runtime
