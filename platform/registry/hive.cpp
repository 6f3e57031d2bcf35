#include "platform/registry/hive.h"

#include "platform/registry/atomic_file.h"
#include "platform/registry/hive_text.h"
#include "platform/registry/key_path.h"
#include "platform/registry/key_tree.h"
#include "platform/runtime/private_folder.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace registry {

namespace {

constexpr std::size_t kMaxHiveBytes = 16 * 1024 * 1024;
constexpr std::chrono::milliseconds kDefaultLockWait(5000);

// What identifies one version of the hive file. The hive keeps the file it
// loaded open, so its inode number cannot be handed to a newer file meanwhile.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified {};

    explicit FileIdentity(const struct stat& info)
        : device(info.st_dev), inode(info.st_ino), size(info.st_size), modified(info.st_mtim)
    {
    }
    bool operator==(const FileIdentity& other) const
    {
        return device == other.device && inode == other.inode && size == other.size
            && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};

std::string quoted(const std::string& path) { return "\"" + path + "\""; }

std::string timestampNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Moves the file to "<path>.damaged-<time>" (with a number added when that
// name is taken) and returns the new name.
std::optional<std::string> moveAside(const std::string& path)
{
    const std::string base = path + ".damaged-" + timestampNow();
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const std::string aside = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        if (renameNoReplace(path, aside)) {
            syncFolder(folderOf(path));
            return aside;
        }
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

struct Hive::State {
    struct PendingChange {
        std::vector<std::string> keyParts;
        Modification modify;
    };

    std::mutex mutex;
    KeyNode top;
    // The tree matches the file described by identity (nullopt: no file).
    bool synced = false;
    std::optional<FileIdentity> identity;
    UniqueFd loadedFile;
    // A file that could not be loaded is still in place: changes would destroy it.
    bool changesRefused = false;
    std::optional<std::string> problem;
    int batchDepth = 0;
    // The changes of the open batch, in the order they were made.
    std::vector<PendingChange> pending;
    std::chrono::milliseconds lockWait = kDefaultLockWait;
    // The last wait for the lock ran out: the next one does not wait again
    // until the lock has been got once, so a stuck holder costs one wait.
    bool lockStuck = false;
    // A failed write has been reported; later ones fail quietly until a change
    // is saved, and the next failure after that is reported again.
    bool writeFailureReported = false;
    // The problem left last: one that stays (a file that cannot be opened is
    // looked at again on every read) is left once, until the file is read or
    // a change is saved again.
    std::string lastProblem;
    std::function<void()> changeHook;

    bool fileUnchanged(const std::string& path) const;
    // Loads the file and makes the open batch's changes again on top.
    void sync(const std::string& path, bool mayMoveAside);
    void syncForReading(const std::string& path);
    FileLock lock(const std::string& path, bool createFolder);
    // The lock a change is written under; a failure to get it in time is a problem.
    std::optional<FileLock> lockForWriting(const std::string& path);
    void load(const std::string& path, bool mayMoveAside);
    void refuseChanges(std::string message);
    void damaged(const std::string& path, const std::string& what, bool mayMoveAside);
    bool store(const std::string& path);
    // Leaves the problem of a change that could not be saved, the first of a
    // run of failures only.
    void writeFailed(const std::string& path, const std::string& why);
    void leaveProblem(std::string message);
};

bool Hive::State::fileUnchanged(const std::string& path) const
{
    if (!synced)
        return false;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return errno == ENOENT && !identity;
    return identity && *identity == FileIdentity(info);
}

void Hive::State::sync(const std::string& path, bool mayMoveAside)
{
    load(path, mayMoveAside);
    if (changesRefused)
        return;
    for (PendingChange& change : pending)
        change.modify(top, change.keyParts);
}

void Hive::State::syncForReading(const std::string& path)
{
    if (fileUnchanged(path))
        return;
    // The lock is needed only to move a damaged file aside.
    const FileLock held = lock(path, false);
    sync(path, held.held());
}

FileLock Hive::State::lock(const std::string& path, bool createFolder)
{
    FileLock fileLock(path + ".lock", createFolder, lockStuck ? std::chrono::milliseconds(0) : lockWait);
    lockStuck = fileLock.busy();
    return fileLock;
}

std::optional<FileLock> Hive::State::lockForWriting(const std::string& path)
{
    std::optional<FileLock> held(lock(path, true));
    if (held->held())
        return held;
    const std::string lockPath = quoted(path + ".lock");
    if (held->busy())
        writeFailed(path, "is in use: another program kept its lock file " + lockPath + " longer than "
                              + std::to_string(lockWait.count()) + " ms");
    else
        writeFailed(path, "cannot be written: its lock file " + lockPath + " cannot be opened ("
                              + std::strerror(held->error()) + ")");
    return std::nullopt;
}

void Hive::State::load(const std::string& path, bool mayMoveAside)
{
    top = {};
    identity.reset();
    loadedFile = {};
    changesRefused = false;
    synced = true;

    // O_NONBLOCK: a FIFO named there must not hold the program until a writer comes.
    UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file) {
        if (errno != ENOENT)
            refuseChanges("The registry file " + quoted(path) + " cannot be opened: " + std::strerror(errno) + ".");
        return;
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        refuseChanges("The registry file " + quoted(path) + " cannot be examined: " + std::strerror(errno) + ".");
        return;
    }
    identity.emplace(info);
    if (!S_ISREG(info.st_mode)) {
        refuseChanges("The registry file " + quoted(path) + " is not a regular file; the registry reads as empty"
                      " and no change is saved until it is replaced by a regular file or removed.");
        return;
    }
    if (static_cast<std::size_t>(info.st_size) > kMaxHiveBytes) {
        damaged(path, "it is larger than " + std::to_string(kMaxHiveBytes) + " bytes", mayMoveAside);
        return;
    }
    std::optional<std::string> text = readAll(file.get(), kMaxHiveBytes);
    if (!text) {
        refuseChanges("The registry file " + quoted(path) + " cannot be read: " + std::strerror(errno) + ".");
        return;
    }
    if (std::optional<HiveTextError> error = parseHive(*text, top)) {
        top = {};
        damaged(path, "line " + std::to_string(error->line) + ": " + error->what, mayMoveAside);
        return;
    }
    loadedFile = std::move(file);
    lastProblem.clear();
}

void Hive::State::refuseChanges(std::string message)
{
    top = {};
    changesRefused = true;
    leaveProblem(std::move(message));
}

void Hive::State::leaveProblem(std::string message)
{
    if (message == lastProblem)
        return;
    lastProblem = message;
    problem = std::move(message);
}

void Hive::State::damaged(const std::string& path, const std::string& what, bool mayMoveAside)
{
    const std::string reason = "The registry file " + quoted(path) + " is damaged (" + what + ").";
    if (std::optional<std::string> aside = mayMoveAside ? moveAside(path) : std::nullopt) {
        identity.reset();
        leaveProblem(reason + " It was kept as " + quoted(*aside) + " and the registry starts empty.");
        return;
    }
    refuseChanges(reason + " It could not be moved aside; the registry reads as empty and no change is"
                           " saved until the file is mended or removed.");
}

bool Hive::State::store(const std::string& path)
{
    const std::string text = formatHive(top, identity ? static_cast<std::size_t>(identity->size) + 4096 : 0);
    UniqueFd file;
    if (text.size() > kMaxHiveBytes)
        writeFailed(path, "would grow beyond " + std::to_string(kMaxHiveBytes) + " bytes");
    else if (file = replaceFile(path, text); !file)
        writeFailed(path, std::string("cannot be written (") + std::strerror(errno) + ")");
    struct stat info {};
    if (!file || ::fstat(file.get(), &info) != 0) {
        // The file on disk is still the old one (or unknown): reread it next time.
        synced = false;
        return false;
    }
    identity.emplace(info);
    loadedFile = std::move(file);
    writeFailureReported = false;
    lastProblem.clear();
    return true;
}

void Hive::State::writeFailed(const std::string& path, const std::string& why)
{
    if (std::exchange(writeFailureReported, true))
        return;
    leaveProblem("The registry file " + quoted(path) + " " + why
                 + ", and a change was not saved. Later changes are still tried; this is said again only if"
                   " changes fail anew after one has been saved.");
}

Value Value::text(std::string_view s)
{
    return Value{REG_SZ, std::string(s)};
}

Value Value::dword(uint32_t v)
{
    std::string data(4, '\0');
    for (int i = 0; i < 4; ++i)
        data[static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
    return Value{REG_DWORD, std::move(data)};
}

std::optional<uint32_t> Value::asDword() const
{
    if (type != REG_DWORD || data.size() != 4)
        return std::nullopt;
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(data[static_cast<std::size_t>(i)]);
    return v;
}

Hive::Hive(std::string path) : path_(std::move(path)), state_(std::make_unique<State>()) {}
Hive::~Hive() = default;
Hive::Hive(Hive&&) noexcept = default;
Hive& Hive::operator=(Hive&&) noexcept = default;

std::string Hive::defaultPath()
{
    if (const char* path = std::getenv("TESSEL_REGISTRY"); path && *path)
        return path;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return std::string(config) + "/tessel/registry.reg";
    return runtime::userHomeFolder() + "/.config/tessel/registry.reg";
}

std::optional<std::string> Hive::takeProblem()
{
    std::lock_guard guard(state_->mutex);
    return std::exchange(state_->problem, std::nullopt);
}

namespace {

template <typename Items>
std::vector<std::string> namesOf(const Items& items)
{
    std::vector<std::string> names;
    for (const auto& item : items)
        names.push_back(item.name);
    return names;
}

} // namespace

// Runs read against the tree brought up to date with the file.
template <typename Read>
auto Hive::readTree(std::string_view keyPath, Read read)
{
    std::lock_guard guard(state_->mutex);
    state_->syncForReading(path_);
    static const KeyNode kUntouchedRoot;
    std::optional<std::vector<std::string>> parts = splitKeyPath(keyPath);
    const KeyNode* key = parts ? findKey(std::as_const(state_->top), *parts) : nullptr;
    if (!key && parts && parts->size() == 1)
        key = &kUntouchedRoot; // root keys always exist
    return read(key);
}

// Applies the change to the tree and writes the file when the tree changed,
// under the file lock; inside a batch the change is only kept for its end.
bool Hive::changeTree(std::string_view keyPath, Modification modify)
{
    std::optional<std::vector<std::string>> parts = splitKeyPath(keyPath);
    if (!parts)
        return false;
    std::lock_guard guard(state_->mutex);
    State& state = *state_;
    bool done = false;
    if (state.batchDepth > 0) {
        state.syncForReading(path_);
        const Change change = state.changesRefused ? Change::Failed : modify(state.top, *parts);
        if (change == Change::Made)
            state.pending.push_back({std::move(*parts), std::move(modify)});
        done = change != Change::Failed;
    } else {
        // A change that changes nothing needs neither the lock nor a write.
        state.syncForReading(path_);
        Change change = state.changesRefused ? Change::Failed : modify(state.top, *parts);
        if (change == Change::Made) {
            if (const std::optional<FileLock> lock = state.lockForWriting(path_)) {
                if (!state.fileUnchanged(path_)) {
                    state.load(path_, true);
                    change = state.changesRefused ? Change::Failed : modify(state.top, *parts);
                }
                done = change == Change::None || (change == Change::Made && state.store(path_));
            }
            if (!done)
                state.synced = false; // the tree may hold a change the file does not
        }
        done = done || change == Change::None;
    }
    if (state.changeHook)
        state.changeHook();
    return done;
}

void Hive::beginBatch()
{
    std::lock_guard guard(state_->mutex);
    ++state_->batchDepth;
}

bool Hive::endBatch()
{
    std::lock_guard guard(state_->mutex);
    State& state = *state_;
    if (state.batchDepth == 0 || --state.batchDepth > 0 || state.pending.empty())
        return true;
    bool stored = false;
    if (const std::optional<FileLock> lock = state.lockForWriting(path_)) {
        if (!state.fileUnchanged(path_))
            state.sync(path_, true);
        stored = !state.changesRefused && state.store(path_);
    }
    state.pending.clear();
    if (!stored)
        state.synced = false; // the tree holds changes the file does not
    return stored;
}

void Hive::setLockWait(std::chrono::milliseconds wait)
{
    std::lock_guard guard(state_->mutex);
    state_->lockWait = wait;
}

void Hive::setChangeHook(std::function<void()> hook)
{
    std::lock_guard guard(state_->mutex);
    state_->changeHook = std::move(hook);
}

bool Hive::keyExists(std::string_view keyPath)
{
    return readTree(keyPath, [](const KeyNode* key) { return key != nullptr; });
}

std::optional<Value> Hive::getValue(std::string_view keyPath, std::string_view valueName)
{
    return readTree(keyPath, [&](const KeyNode* key) -> std::optional<Value> {
        const Value* value = key ? key->findValue(valueName) : nullptr;
        return value ? std::optional<Value>(*value) : std::nullopt;
    });
}

std::vector<std::string> Hive::subkeys(std::string_view keyPath)
{
    return readTree(keyPath, [](const KeyNode* key) {
        return key ? namesOf(key->subkeys) : std::vector<std::string>();
    });
}

std::vector<std::string> Hive::valueNames(std::string_view keyPath)
{
    return readTree(keyPath, [](const KeyNode* key) {
        return key ? namesOf(key->values) : std::vector<std::string>();
    });
}

bool Hive::setValue(std::string_view keyPath, std::string_view valueName, const Value& value)
{
    return changeTree(keyPath, [valueName = std::string(valueName), value](KeyNode& top,
                                                                           const std::vector<std::string>& parts) {
        const bool existed = findKey(top, parts) != nullptr;
        const bool valueChanged = makeKey(top, parts).setValue(valueName, value);
        return existed && !valueChanged ? Change::None : Change::Made;
    });
}

bool Hive::createKey(std::string_view keyPath)
{
    return changeTree(keyPath, [](KeyNode& top, const std::vector<std::string>& parts) {
        if (findKey(top, parts))
            return Change::None;
        makeKey(top, parts);
        return Change::Made;
    });
}

bool Hive::deleteValue(std::string_view keyPath, std::string_view valueName)
{
    return changeTree(keyPath, [valueName = std::string(valueName)](KeyNode& top,
                                                                    const std::vector<std::string>& parts) {
        KeyNode* key = findKey(top, parts);
        return key && key->eraseValue(valueName) ? Change::Made : Change::Failed;
    });
}

bool Hive::deleteKey(std::string_view keyPath)
{
    return changeTree(keyPath, [](KeyNode& top, const std::vector<std::string>& parts) {
        if (parts.size() < 2)
            return Change::Failed; // a root key
        KeyNode* key = findKey(top, parts);
        if (!key || !key->subkeys.empty())
            return Change::Failed;
        const std::vector<std::string> parentParts(parts.begin(), parts.end() - 1);
        findKey(top, parentParts)->eraseSubkey(parts.back());
        return Change::Made;
    });
}

} // namespace registry
