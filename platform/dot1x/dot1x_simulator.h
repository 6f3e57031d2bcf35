#pragma once

// The simulated 802.1X client: its contexts, the adapters of the world it
// serves and their authentication against the world's 802.1X network.

#include "platform/qv12app/call_log.h"
#include "platform/qv12app/forced_results.h"
#include "platform/qv12app/sim_clock.h"
#include "platform/qv12app/world.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace dot1x {

class Simulator {
public:
    static Simulator& instance();

    // Everything below holds the lock for the call.
    bool loadWorldJson(std::string_view json);
    void forceResult(std::string name, int32_t result, int32_t calls);
    void clearForcedResults();
    void advanceMs(int64_t ms);
    int32_t liveContexts();
    std::optional<std::string> callLogEntry(std::size_t index);
    std::size_t callLogSize();
    void clearCallLog();

    int32_t openGlobal(const void* name);
    int32_t contextType(int32_t handle);
    void release(int32_t handle);
    int32_t iterateAdapters(int32_t global);
    int32_t iterateNext(int32_t iterator);
    int32_t getName(int32_t adapter, void* buffer, int32_t bufferSize);
    int32_t authenticate(int32_t adapter, int32_t flags);
    int32_t configCredentials(int32_t adapter, const void* login, const void* password);
    int32_t query(int32_t adapter, int32_t what);
    int32_t authenticateStop(int32_t adapter);
    int32_t statusNumber(int32_t status);

private:
    struct Context {
        int32_t type = 0;
        std::size_t adapter = 0; // adapter entries: index in adapters_; iterators: next index
        int32_t status = 0;      // status contexts
    };
    struct Adapter {
        std::string name;
        bool started = false;
        int64_t startedMs = 0;
        std::optional<std::pair<std::string, std::string>> credentials;
    };

    void ensureLoaded();
    void install(const qv::World& world);
    std::string textArgument(const void* text) const;
    int32_t add(Context context);
    Context* find(int32_t handle, int32_t type);
    int32_t status(int32_t number);
    // Logs the call; the forced result, if a test imposed one.
    std::optional<int32_t> enter(const char* name, std::initializer_list<std::string> arguments);

    std::mutex mutex_;
    bool loaded_ = false;
    bool windows9x_ = false;
    std::optional<qv::WorldDot1x> network_;
    std::vector<Adapter> adapters_;
    std::map<int32_t, Context> contexts_;
    int32_t nextHandle_ = 1;
    qv::SimClock clock_;
    qv::CallLog log_;
    qv::ForcedResults forced_;
};

} // namespace dot1x
