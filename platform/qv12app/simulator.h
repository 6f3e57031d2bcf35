#pragma once

// The library's one simulated machine: the world, each adapter's driver state,
// the clock, the call log and the forced results, behind one lock. Every export
// runs through adapterCall or libraryCall.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/qv12app/adapter_state.h"
#include "platform/qv12app/call_log.h"
#include "platform/qv12app/control_server.h"
#include "platform/qv12app/driver_key.h"
#include "platform/qv12app/forced_results.h"
#include "platform/qv12app/radio_link.h"
#include "platform/qv12app/sim_clock.h"
#include "platform/qv12app/wl_layouts.h"
#include "platform/qv12app/world.h"
#include "platform/qv12app/world_file_watch.h"
#include "platform/qv12app/world_loader.h"

namespace qv {

// Handles of simulated adapters: their place in the world plus one.
inline constexpr int32_t kMaxSimulatedHandle = 0xFFFF;

// A world adapter as the control channel lists it.
struct AdapterPresence {
    std::string name;
    bool present;
    bool open;
};

// One call addressed to an opened adapter.
struct AdapterCall {
    AdapterState& adapter;
    const WorldAdapter& worldAdapter;
    const World& world;
    int64_t nowMs;
};

class Simulator {
public:
    static Simulator& instance();

    // Logs the call and applies a forced result; otherwise runs body with the
    // opened, present adapter that info's handle names, or returns -1 when there is none.
    template <typename Body>
    int32_t adapterCall(std::string_view name, const WLAdapterInfo* info, std::string description, Body&& body)
    {
        std::lock_guard lock(mutex_);
        if (const auto forced = beginCall(name, std::move(description)))
            return *forced;
        AdapterState* adapter = adapterFor(info);
        if (!adapter)
            return -1;
        const int64_t now = clock_.nowMs();
        followClock(*adapter, now);
        AdapterCall call{*adapter, world_.adapters[adapter->worldIndex], world_, now};
        return body(call);
    }

    // Logs the call and applies a forced result; otherwise runs body with the
    // simulator (for calls that address no opened adapter).
    template <typename Body>
    int32_t libraryCall(std::string_view name, std::string description, Body&& body)
    {
        std::lock_guard lock(mutex_);
        if (const auto forced = beginCall(name, std::move(description)))
            return *forced;
        return body(*this);
    }

    // For the bodies of libraryCall, which run under the lock.
    const World& world() const { return world_; }
    // Indexes of the adapters plugged in, in world order.
    std::vector<std::size_t> presentAdapters() const;
    bool isWorldAdapter(std::string_view name) const;
    // The instances of all world adapters, plugged in or not.
    std::vector<std::string> worldInstances() const;
    // A caller has been handed the simulated adapters (a list of them, or one
    // opened): from now on the driver keys of the plugged-in adapters are kept in
    // the hive and the control socket serves. Until then the library writes
    // nothing, so a program that only opens Linux interfaces leaves no trace.
    void beginUse();
    // Opens the present world adapter named in info: fills the handle, returns 1; else 0.
    int32_t openByName(WLAdapterInfo& info);
    void close(const WLAdapterInfo& info);

    // Test hooks; each takes the lock itself.
    bool loadWorld(const WorldLoad& load);
    bool loadWorldFile(const std::string& path);
    bool loadStartWorld();
    bool setPresent(std::string_view adapterName, bool present);
    void forceResult(std::string functionName, int32_t result, int32_t calls);
    void clearForcedResults();
    void setTimeMs(int64_t ms);
    void advanceMs(int64_t ms);
    std::size_t callLogCount();
    std::optional<std::string> callLogEntry(std::size_t index);
    void clearCallLog();

    // For the control channel; each takes the lock itself.
    std::vector<AdapterPresence> adapterPresence();
    // The file the world came from, if it did.
    std::optional<std::string> worldFile();
    // Loads the world again from path, or from where it came from when path is
    // empty. Adapters that keep their name and place keep their driver state
    // (handle, settings, link); a changed present flag plugs or unplugs. A world
    // that cannot be read leaves everything as it was: the problem comes back.
    std::optional<std::string> reloadWorld(const std::string& path);

private:
    Simulator() = default;

    std::optional<int32_t> beginCall(std::string_view name, std::string description);
    AdapterState* adapterFor(const WLAdapterInfo* info);
    void ensureLoaded();
    // ensureLoaded, then any change of the world file.
    void ensureCurrent();
    // Reads the world from file, or the built-in default without one; watch is
    // set to follow that file from before it was read.
    static WorldLoad readSource(const std::optional<std::string>& file, WorldFileWatch& watch, int64_t nowMs);
    bool install(const WorldLoad& load, const WorldFileWatch& watch);
    void replaceWorld(World world);
    void plugIn(std::size_t index);
    void plugOut(std::size_t index);
    void startControl();
    void installDriverKey(std::size_t index);

    std::mutex mutex_;
    bool loaded_ = false;
    World world_;
    std::vector<AdapterState> adapters_;
    SimClock clock_;
    CallLog log_;
    ForcedResults forced_;
    WorldFileWatch worldFile_;
    bool inUse_ = false;
    DriverKeys driverKeys_;
    // Last, so that it stops serving before the rest is taken down.
    std::unique_ptr<ControlServer> control_;
};

} // namespace qv
