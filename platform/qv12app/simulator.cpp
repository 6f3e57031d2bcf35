/*
 * Keeps the one simulated machine behind mutex_: each public entry point locks, and the private
 * helpers expect the lock already held. ensureCurrent loads the world lazily, from QV12APP_WORLD
 * or the built-in default, and reloads it when the watched file changes. install rebuilds driver
 * state for every world adapter, while replaceWorld keeps the state of adapters that keep their
 * name and place, plugging or unplugging those whose present flag flipped. adapters_ runs parallel
 * to world_.adapters. Driver keys and the control socket wait until beginUse marks the simulator
 * in use.
 */
#include "platform/qv12app/simulator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <utility>

#include "platform/qv12app/control_channel.h"
#include "platform/qv12app/control_commands.h"
#include "platform/qv12app/default_world.h"

namespace qv {

Simulator& Simulator::instance()
{
    static Simulator simulator;
    return simulator;
}

// The world is brought up to date before the call is logged; whatever forced_.take yields for this
// name makes adapterCall and libraryCall return it without running their body.
std::optional<int32_t> Simulator::beginCall(std::string_view name, std::string description)
{
    ensureCurrent();
    log_.add(std::move(description));
    return forced_.take(name);
}

AdapterState* Simulator::adapterFor(const WLAdapterInfo* info)
{
    // Handles run from 1 to the adapter count. Example: with three adapters, handle 3 picks
    // adapters_[2], while handle 4, 0 or a negative handle gives null.
    if (!info || info->handle < 1 || info->handle > static_cast<int32_t>(adapters_.size()))
        return nullptr;
    AdapterState& adapter = adapters_[static_cast<std::size_t>(info->handle - 1)];
    // A closed or unplugged adapter answers as an unknown handle does, so adapterCall returns -1.
    return adapter.open && adapter.present ? &adapter : nullptr;
}

std::vector<std::size_t> Simulator::presentAdapters() const
{
    std::vector<std::size_t> present;
    for (std::size_t i = 0; i < adapters_.size(); ++i) {
        if (adapters_[i].present)
            present.push_back(i);
    }
    return present;
}

bool Simulator::isWorldAdapter(std::string_view name) const
{
    return std::any_of(world_.adapters.begin(), world_.adapters.end(),
                       [&](const WorldAdapter& adapter) { return adapter.name == name; });
}

std::vector<std::string> Simulator::worldInstances() const
{
    std::vector<std::string> instances;
    for (const WorldAdapter& adapter : world_.adapters)
        instances.push_back(adapter.instance);
    return instances;
}

void Simulator::beginUse()
{
    // Runs once: the control server starts and keys are written for the adapters present now;
    // later plug-ins install their own key.
    if (inUse_)
        return;
    inUse_ = true;
    startControl();
    for (std::size_t i = 0; i < adapters_.size(); ++i) {
        if (adapters_[i].present)
            installDriverKey(i);
    }
}

void Simulator::installDriverKey(std::size_t index)
{
    // Before beginUse nothing is written; beginUse then installs the keys of every present
    // adapter.
    if (inUse_)
        driverKeys_.install(world_.adapters[index], world_.system);
}

int32_t Simulator::openByName(WLAdapterInfo& info)
{
    // The name field need not end in NUL; strnlen caps the view at the field's size.
    const std::string_view name(info.name, strnlen(info.name, sizeof info.name));
    for (std::size_t i = 0; i < adapters_.size(); ++i) {
        // The first present adapter with that name wins; an absent adapter cannot be opened.
        if (world_.adapters[i].name == name && adapters_[i].present) {
            adapters_[i].open = true;
            info.handle = static_cast<int32_t>(i + 1);
            return 1;
        }
    }
    return 0;
}

void Simulator::close(const WLAdapterInfo& info)
{
    // Out-of-range handles are ignored; closing clears only the open flag, not presence or link.
    if (info.handle >= 1 && info.handle <= static_cast<int32_t>(adapters_.size()))
        adapters_[static_cast<std::size_t>(info.handle - 1)].open = false;
}

namespace {

std::optional<std::string> startWorldFile()
{
    // An unset variable and an empty one both mean the built-in default world.
    const char* path = std::getenv("QV12APP_WORLD");
    return path && *path ? std::optional<std::string>(path) : std::nullopt;
}

} // namespace

void Simulator::ensureLoaded()
{
    // Only the first call reads; loadStartWorld clears loaded_ to force a fresh read.
    if (loaded_)
        return;
    WorldFileWatch watch;
    const WorldLoad load = readSource(startWorldFile(), watch, clock_.nowMs());
    install(load, watch);
}

void Simulator::ensureCurrent()
{
    ensureLoaded();
    // The watch is checked at the clock's current time, which may be simulated; an empty result
    // leaves the world as it is.
    const auto file = worldFile_.changedFile(clock_.nowMs());
    if (!file)
        return;
    WorldLoad load = readWorldFile(*file);
    // A broken rewrite keeps the old world and driver state, whereas install takes a load even
    // when it has a problem.
    if (load.problem) {
        std::fprintf(stderr, "%s; the world is kept as it was\n", load.problem->c_str());
        return;
    }
    // replaceWorld rather than install, so adapters that keep name and place keep their handle,
    // settings and link.
    replaceWorld(std::move(load.world));
    std::fprintf(stderr, "qv12app: world file %s changed: loaded again\n", file->c_str());
}

void Simulator::startControl()
{
    const ControlFolder folder = controlFolder();
    // problem holds the folder's complaint or, through the reference given to start, the server's,
    // for the message below.
    std::string problem = folder.problem.value_or("");
    if (!folder.problem) {
        control_ = ControlServer::start(
            controlSocketPath(folder.path, getpid()),
            [this](std::string_view command) { return answerControlCommand(*this, command); }, problem);
    }
    // A missing control server is only reported; the simulation goes on without outside control.
    if (!control_)
        std::fprintf(stderr, "qv12app: the simulated adapters cannot be controlled from outside (%s)\n",
                     problem.c_str());
}

WorldLoad Simulator::readSource(const std::optional<std::string>& file, WorldFileWatch& watch, int64_t nowMs)
{
    // Stopping the watch keeps a later changedFile from following a previously loaded world file.
    if (!file) {
        watch.stop();
        return parseWorld(defaultWorldJson(), "built-in default");
    }
    // Following starts before the read, so an edit that races the read is still seen by a later
    // check.
    watch.follow(*file, nowMs);
    return readWorldFile(*file);
}

bool Simulator::install(const WorldLoad& load, const WorldFileWatch& watch)
{
    // A problem is only reported: loaded_ is set and load.world installed anyway, so later calls
    // do not retry; the return value carries the failure.
    if (load.problem)
        std::fprintf(stderr, "%s; using an empty world\n", load.problem->c_str());
    loaded_ = true;
    worldFile_ = watch;
    world_ = load.world;
    // All driver state is rebuilt, so handles opened before no longer name an open adapter.
    adapters_.clear();
    const int64_t now = clock_.nowMs();
    for (std::size_t i = 0; i < world_.adapters.size(); ++i) {
        adapters_.push_back(freshAdapterState(world_.adapters[i], i, now));
        if (world_.adapters[i].present)
            installDriverKey(i);
    }
    return !load.problem;
}

void Simulator::replaceWorld(World world)
{
    const World previous = std::exchange(world_, std::move(world));
    // previousStates is indexed by the old world position; an entry is reused only at the same
    // index under the same name.
    std::vector<AdapterState> previousStates = std::exchange(adapters_, {});
    const int64_t now = clock_.nowMs();
    for (std::size_t i = 0; i < world_.adapters.size(); ++i) {
        const WorldAdapter& adapter = world_.adapters[i];
        // Example: old adapters [a, b] and new [a, c, b]: a keeps its state, while c at index 1
        // and b now at index 2 start fresh.
        const bool samePlace = i < previous.adapters.size() && previous.adapters[i].name == adapter.name;
        if (!samePlace) {
            adapters_.push_back(freshAdapterState(adapter, i, now));
        } else {
            // The previous open flag, handle, settings and link carry over to the new world entry.
            adapters_.push_back(std::move(previousStates[i]));
            // A changed flag is the service taking the adapter or letting it go;
            // an unchanged one keeps what the program last asked of the service.
            if (adapter.managedByWirelessService != previous.adapters[i].managedByWirelessService)
                adapters_[i].managedByWirelessService = adapter.managedByWirelessService;
            // A plug or unplug takes priority; otherwise a linked adapter has its link worked out
            // again against the new networks.
            if (adapter.present && !previous.adapters[i].present)
                plugIn(i);
            else if (!adapter.present && previous.adapters[i].present)
                plugOut(i);
            else if (adapters_[i].link == LinkKind::Station || adapters_[i].link == LinkKind::OwnCell)
                restartLink(adapters_[i], world_); // the network it joined may have moved, gone or come
        }
        // The key is written again for every present adapter, as the world entry it comes from may
        // have changed; before beginUse nothing is written.
        if (adapters_[i].present)
            installDriverKey(i);
    }
}

void Simulator::plugIn(std::size_t index)
{
    // Plugging in restarts the driver state but keeps the settings stored before the unplug.
    const AdapterSettings settings = adapters_[index].settings;
    adapters_[index] = freshAdapterState(world_.adapters[index], index, clock_.nowMs());
    adapters_[index].settings = settings;
    adapters_[index].present = true;
}

void Simulator::plugOut(std::size_t index)
{
    // Unplugging also closes, so after a replug the handle stays dead until the adapter is opened
    // again.
    adapters_[index].present = false;
    adapters_[index].open = false;
    dropLink(adapters_[index]);
}

bool Simulator::loadWorld(const WorldLoad& load)
{
    std::lock_guard lock(mutex_);
    // An empty watch: a world given as text is never reloaded from a file.
    return install(load, WorldFileWatch{});
}

bool Simulator::loadWorldFile(const std::string& path)
{
    std::lock_guard lock(mutex_);
    WorldFileWatch watch;
    const WorldLoad load = readSource(path, watch, clock_.nowMs());
    return install(load, watch);
}

bool Simulator::loadStartWorld()
{
    std::lock_guard lock(mutex_);
    // Clearing loaded_ makes ensureLoaded read the start source again; the result of install is
    // dropped, so this reports true even on a problem.
    loaded_ = false;
    ensureLoaded();
    return true;
}

bool Simulator::setPresent(std::string_view adapterName, bool present)
{
    std::lock_guard lock(mutex_);
    ensureCurrent();
    for (std::size_t i = 0; i < adapters_.size(); ++i) {
        if (world_.adapters[i].name != adapterName)
            continue;
        // Plugging in an adapter already present changes nothing; the key is installed here
        // because plugIn does not install it.
        if (present && !adapters_[i].present) {
            plugIn(i);
            installDriverKey(i);
        } else if (!present) {
            plugOut(i);
        }
        return true;
    }
    return false;
}

std::vector<AdapterPresence> Simulator::adapterPresence()
{
    std::lock_guard lock(mutex_);
    ensureCurrent();
    std::vector<AdapterPresence> list;
    for (std::size_t i = 0; i < adapters_.size(); ++i)
        list.push_back({world_.adapters[i].name, adapters_[i].present, adapters_[i].open});
    return list;
}

std::optional<std::string> Simulator::worldFile()
{
    std::lock_guard lock(mutex_);
    ensureLoaded();
    return worldFile_.path();
}

std::optional<std::string> Simulator::reloadWorld(const std::string& path)
{
    std::optional<std::string> file;
    int64_t now = 0;
    {
        std::lock_guard lock(mutex_);
        ensureLoaded();
        // An explicit path wins, then the followed file, then the start variable; with none,
        // readSource falls back to the built-in default.
        file = path.empty() ? worldFile_.path() : path;
        if (!file)
            file = startWorldFile();
        // The time is read under the lock, as clock_ is shared with the test hooks.
        now = clock_.nowMs();
    }
    // Read without the lock: the adapters go on answering meanwhile.
    WorldFileWatch watch;
    WorldLoad load = readSource(file, watch, now);
    // On a problem neither the world nor the watch is touched.
    if (load.problem)
        return *load.problem + "; the world is kept as it was";
    std::lock_guard lock(mutex_);
    replaceWorld(std::move(load.world));
    // The watch moves to the newly read source only after a successful read.
    worldFile_ = watch;
    return std::nullopt;
}

void Simulator::forceResult(std::string functionName, int32_t result, int32_t calls)
{
    std::lock_guard lock(mutex_);
    forced_.force(std::move(functionName), result, calls);
}

void Simulator::clearForcedResults()
{
    std::lock_guard lock(mutex_);
    forced_.clear();
}

void Simulator::setTimeMs(int64_t ms)
{
    std::lock_guard lock(mutex_);
    // From here on the clock stays simulated for good.
    clock_.setMs(ms);
}

void Simulator::advanceMs(int64_t ms)
{
    std::lock_guard lock(mutex_);
    clock_.advanceMs(ms);
}

std::size_t Simulator::callLogCount()
{
    std::lock_guard lock(mutex_);
    return log_.size();
}

std::optional<std::string> Simulator::callLogEntry(std::size_t index)
{
    std::lock_guard lock(mutex_);
    const std::string* entry = log_.entry(index);
    // The entry is copied out under the lock, so clearCallLog cannot pull it away from the caller.
    return entry ? std::optional<std::string>(*entry) : std::nullopt;
}

void Simulator::clearCallLog()
{
    std::lock_guard lock(mutex_);
    log_.clear();
}

} // namespace qv
