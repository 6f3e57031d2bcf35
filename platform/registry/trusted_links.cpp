#include "platform/registry/trusted_links.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace registry {

namespace {

// As many links as the system follows in one path.
constexpr int kMostLinks = 40;

bool trusted(uid_t owner)
{
    return owner == ::getuid() || owner == 0;
}

UniqueFd openFolder(const char* path)
{
    return UniqueFd(::open(path, O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// The text a link holds; empty, with errno set, when it cannot be read.
std::string targetOf(int link)
{
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlinkat(link, "", target.data(), target.size());
    if (length < 0)
        return {};
    if (static_cast<std::size_t>(length) == target.size()) {
        errno = ENAMETOOLONG;
        return {};
    }
    target.resize(static_cast<std::size_t>(length));
    return target;
}

} // namespace

TrustedOpening openThroughTrustedLinks(const std::string& path, int flags)
{
    TrustedOpening opening;
    // The path as far as it has been walked, each link met replaced by the
    // text it holds; the walk goes on at `next`, from `folder`.
    std::string walked = path;
    std::size_t next = 0;
    UniqueFd folder = openFolder(path.starts_with('/') ? "/" : ".");
    int links = 0;
    while (folder) {
        const std::size_t start = walked.find_first_not_of('/', next);
        if (start == std::string::npos) { // the path ends at a folder
            opening.file = UniqueFd(::openat(folder.get(), ".", flags | O_NOFOLLOW | O_CLOEXEC));
            break;
        }
        const std::size_t end = std::min(walked.find('/', start), walked.size());
        const std::string name = walked.substr(start, end - start);
        UniqueFd entry(::openat(folder.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat info {};
        if (!entry || ::fstat(entry.get(), &info) != 0)
            break;
        if (S_ISLNK(info.st_mode)) {
            if (!trusted(info.st_uid)) {
                opening.refusedLink = walked.substr(0, end);
                opening.refusedOwner = info.st_uid;
                return opening;
            }
            if (++links > kMostLinks) {
                errno = ELOOP;
                break;
            }
            const std::string target = targetOf(entry.get());
            if (target.empty())
                break;
            opening.throughLink = true;
            if (target.starts_with('/')) {
                walked = target + walked.substr(end);
                next = 0;
                folder = openFolder("/");
            } else {
                walked = walked.substr(0, start) + target + walked.substr(end);
                next = start;
            }
            continue;
        }
        if (walked.find_first_not_of('/', end) == std::string::npos) {
            // A link put here since is not followed: the open fails instead.
            opening.file = UniqueFd(::openat(folder.get(), name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC));
            break;
        }
        folder = std::move(entry); // the next open fails when it is no folder
        next = end;
    }
    if (!opening.file)
        opening.error = errno;
    return opening;
}

} // namespace registry
