#pragma once

// Key handles over the hive, with the statuses the registry reports, for the
// program's registry probes (opening a key, querying a value, enumerating and
// deleting subkeys) and for writing a key's default value. One KeyApi object
// owns its handles; it is used from one thread.

#include "platform/registry/hive.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace registry {

enum class Status : int32_t {
    Success = 0,
    Error = 1,        // any failure without a status of its own
    NotFound = 2,     // no such key or value (also: an invalid path, a deleted key)
    InvalidHandle = 6,
    NoMoreItems = 259,
};

struct KeyHandle {
    uint32_t id = 0;
    bool operator==(const KeyHandle&) const = default;
};

// The predefined handle of HKEY_LOCAL_MACHINE; it is always open.
inline constexpr KeyHandle kLocalMachine{0x80000002u};

struct OpenResult {
    Status status = Status::Error;
    KeyHandle handle; // valid only on success
};

struct QueryResult {
    Status status = Status::Error;
    uint32_t type = REG_NONE;
    // REG_SZ: the text without a terminating NUL; REG_DWORD: 4 bytes
    // little-endian; others: the raw bytes. Its size is the value's size.
    std::string data;
};

struct EnumResult {
    Status status = Status::Error;
    std::string name;
};

class KeyApi {
public:
    explicit KeyApi(Hive& hive);

    // Opens the key at subkeyPath below parent (an open key or kLocalMachine);
    // an empty path opens parent's key once more.
    OpenResult openKey(KeyHandle parent, std::string_view subkeyPath);
    QueryResult queryValue(KeyHandle key, std::string_view valueName);
    Status closeKey(KeyHandle key);
    // Deletes the subkey (a path below key is allowed; empty: the key itself)
    // with its values; fails with Error while it has subkeys. The handle stays
    // open until closed.
    Status deleteKey(KeyHandle key, std::string_view subkeyName);
    // The name of subkey number index (0-based, creation order); NoMoreItems past the last.
    EnumResult enumKey(KeyHandle key, uint32_t index);
    // Sets the default (unnamed) value of the subkey below parent, creating the
    // subkey when missing. Only REG_SZ is accepted.
    Status setDefaultValue(KeyHandle parent, std::string_view subkeyPath, uint32_t type, std::string_view text);

private:
    // The full path of an open handle, or nullptr.
    const std::string* pathOf(KeyHandle key) const;
    static std::string joinPath(const std::string& parentPath, std::string_view subkeyPath);

    Hive& hive_;
    std::map<uint32_t, std::string> openKeys_;
    uint32_t nextId_ = 1;
};

} // namespace registry
