#pragma once

// The registry kept as one text file (the hive). Keys and values keep the case
// they were written with and are found without regard to case. Every change is
// written through at once (temporary file, fsync, rename, under an advisory lock
// on "<hive>.lock", file mode 0600), or, inside a batch, at the batch's end
// together with the batch's other changes. Several Hive objects, in one process
// or in several, may use the same file: each operation rereads the file when it
// changed. The file is read only when it is a regular file: a FIFO or a device
// named there reads as empty, with a problem, and is never waited for.
//
// Key paths are full paths from the root key, components separated by "\"
// ("HKEY_LOCAL_MACHINE\Software\Morvane Corporation"). One trailing "\" is
// ignored. A path with an empty component, or a component "." or "..", is
// invalid: reads find nothing and writes and deletes do nothing and fail. The
// first component must be a registry root (HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER,
// HKEY_CLASSES_ROOT, HKEY_USERS, HKEY_CURRENT_CONFIG, in any case); a root key
// always exists and cannot be deleted. Keys nest at most 512 deep.
//
// A file that does not parse is never overwritten. When it cannot even be moved
// aside (read-only folder), the hive reads as empty and every change fails until
// the file is mended or removed. Writes that would make the file larger than
// 16 MiB fail. One Hive object may be used from several threads.
//
// A change waits for the lock at most a few seconds; when another holder keeps
// it longer, the change fails. A change that cannot be saved (lock held too
// long, lock file that cannot be opened, file that cannot be replaced, size
// limit) leaves a problem naming the file and the reason, the first of a run of
// failures only: later changes are still tried, and fail quietly until one is
// saved; a failure after that starts a new run. A problem that stays (a file
// that cannot be opened) is left once, not on every read.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace registry {

// Value types, numbered as the registry numbers them.
enum ValueType : uint32_t {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_EXPAND_SZ = 2,
    REG_BINARY = 3,
    REG_DWORD = 4,
    REG_MULTI_SZ = 7,
};

struct Value {
    uint32_t type = REG_SZ;
    std::string data; // REG_SZ: the text without NUL; REG_DWORD: 4 bytes little-endian; others: raw bytes

    static Value text(std::string_view s);
    static Value dword(uint32_t v);
    // The number of a REG_DWORD value; nullopt for any other type or size.
    std::optional<uint32_t> asDword() const;
};

struct KeyNode;

class Hive {
public:
    // Uses the file at path; it is created on the first write.
    explicit Hive(std::string path);
    ~Hive();
    Hive(Hive&&) noexcept;
    Hive& operator=(Hive&&) noexcept;

    // TESSEL_REGISTRY when set, else "$XDG_CONFIG_HOME/tessel/registry.reg"
    // (or "~/.config/tessel/registry.reg").
    static std::string defaultPath();

    const std::string& path() const { return path_; }

    // A file that could not be parsed is renamed to "<hive>.damaged-<time>"
    // and the hive starts empty; the message names the file and what is wrong.
    // A file that cannot be read, or the first change that cannot be saved,
    // leaves a message too. Returns and forgets the last message, if any.
    std::optional<std::string> takeProblem();

    // Changes made from beginBatch to the matching endBatch are held in memory,
    // where reads see them, and written at the outermost endBatch in one
    // replacement of the file: after a crash the file holds all of them or none.
    // Batches nest. A batch gathers the changes of every thread that uses this
    // object. endBatch is false when the changes could not be written; they are
    // then lost, and reads show the file again.
    void beginBatch();
    bool endBatch();

    // How long a change waits for another holder of the lock.
    void setLockWait(std::chrono::milliseconds wait);
    // Runs at the end of each change call, made or failed (inside a batch the
    // change is in memory only), so that a test can end the process between two.
    void setChangeHook(std::function<void()> hook);

    bool keyExists(std::string_view keyPath);
    std::optional<Value> getValue(std::string_view keyPath, std::string_view valueName);
    // Creates missing keys on the way. The empty value name is the key's default value.
    // Setting a value to what it already holds succeeds without touching the file.
    bool setValue(std::string_view keyPath, std::string_view valueName, const Value& value);
    bool createKey(std::string_view keyPath);
    // False when the value does not exist.
    bool deleteValue(std::string_view keyPath, std::string_view valueName);
    // Deletes the key (with its values) only when it has no subkeys; never
    // anything above it. False when the key does not exist.
    bool deleteKey(std::string_view keyPath);
    // Names of the direct subkeys, in the order they were created.
    std::vector<std::string> subkeys(std::string_view keyPath);
    // Names of the values of the key, in the order they were created.
    std::vector<std::string> valueNames(std::string_view keyPath);

private:
    struct State;

    template <typename Read>
    auto readTree(std::string_view keyPath, Read read);
    enum class Change { Failed, None, Made };
    // A change to the tree, kept with what it needs so that it can be made
    // again when the file changed under an open batch.
    using Modification = std::function<Change(KeyNode& top, const std::vector<std::string>& keyParts)>;
    bool changeTree(std::string_view keyPath, Modification modify);

    std::string path_;
    std::unique_ptr<State> state_; // cached tree, file identity, problem text
};

} // namespace registry
