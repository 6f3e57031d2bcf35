#pragma once

// Opening a file by a path on which every symbolic link met belongs to the
// user or to root: the links the path names, those in its folders, and those
// that the links lead through. A link of another user's could lead to a file
// of the user's whose content that user knows; root's are followed, as login
// services do, so that an administrator's link does not lock the user out.
// The path is walked one name at a time from a folder held open, so a link
// changed meanwhile is never followed unchecked.

#include "platform/registry/atomic_file.h"

#include <string>
#include <sys/types.h>

namespace registry {

struct TrustedOpening {
    UniqueFd file;            // the file the path leads to; empty when it was not opened
    int error = 0;            // why it was not (an errno value; ELOOP for a circle of links)
    std::string refusedLink;  // or the link of another user's met, named as the path leads to it
    uid_t refusedOwner = 0;   // and that user
    bool throughLink = false; // a link was followed
};

// Opens the file at path with flags (O_NOFOLLOW and O_CLOEXEC are added),
// following only links of the user's or root's, and at most as many as the
// system would. A relative link leads on from the folder that holds it.
TrustedOpening openThroughTrustedLinks(const std::string& path, int flags);

} // namespace registry
