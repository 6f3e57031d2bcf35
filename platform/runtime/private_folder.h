#pragma once

// Folders that only the user can reach, for lock files and sockets: nobody else
// may place, replace or watch what lies in them.

#include <optional>
#include <string>

namespace runtime {

struct PrivateFolder {
    std::string path;
    std::optional<std::string> problem; // set when the folder cannot be used safely
};

// A problem when path is not a folder of the user's own that only the user can
// enter: a symbolic link, something else than a folder, another owner, or a
// mode open to others.
std::optional<std::string> checkPrivateFolder(const std::string& path);

// Makes path (mode 0700) when it is missing, then checks it as above.
std::optional<std::string> makePrivateFolder(const std::string& path);

// $HOME, or the home folder of the user's account entry when HOME is unset.
std::string userHomeFolder();

// The user's runtime folder: $XDG_RUNTIME_DIR when it is an absolute path to a
// private folder of the user's, otherwise "tessel-<uid>" in the temporary
// folder, made private. When that name is taken by something that is not such
// a folder (another user made it first), "tessel-runtime" in the user's cache
// folder ($XDG_CACHE_HOME, else ~/.cache), made private. A relative
// $XDG_RUNTIME_DIR or $XDG_CACHE_HOME is never used: it would name another
// folder from every working folder. The problem names every place refused.
PrivateFolder userRuntimeFolder();

} // namespace runtime
