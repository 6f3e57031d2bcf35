/*
 * Simulates the 802.1X library against a world that is loaded once from QV12APP_WORLD or the
 * built-in default, or replaced by a test hook. Every export method locks mutex_ and goes through
 * enter, which loads the world if needed, logs the call and returns any forced result in place of
 * doing the work. Handles are keys into contexts_, counting up from 1: an iterator context holds
 * the index of the next adapter, an adapter context its index into adapters_, and a status context
 * its number. Each adapter's authentication follows authenticate, the credentials and simulated
 * time, as query shows.
 */
#include "platform/dot1x/dot1x_simulator.h"

#include "platform/dot1x/dot1x.h"
#include "platform/dot1x/windows9x_names.h"
#include "platform/qv12app/default_world.h"
#include "platform/qv12app/world_loader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace dot1x {

namespace {

// Adapters it has no product name for keep their description.
std::string windows9xName(const std::string& description)
{
    for (const auto& row : kWindows9xNames) {
        if (description == row.description)
            return row.name;
    }
    return description;
}

constexpr std::size_t kMaxTextUnits = 1024;

qv::WorldLoad readStartWorld()
{
    const char* path = std::getenv("QV12APP_WORLD");
    // An unset QV12APP_WORLD and an empty one both fall back to the built-in world.
    if (path && *path)
        return qv::readWorldFile(path);
    return qv::parseWorld(qv::defaultWorldJson(), "default world");
}

} // namespace

Simulator& Simulator::instance()
{
    static Simulator simulator;
    return simulator;
}

void Simulator::install(const qv::World& world)
{
    loaded_ = true;
    // This is set before the adapters are named, because windows9x_ picks the naming and, later,
    // the text form that textArgument and getName use.
    windows9x_ = world.system.windows9x;
    network_.reset();
    // Only the first network that requires 802.1X is served. With none, network_ stays empty and
    // query never gets past AUTHENTICATING.
    for (const auto& network : world.networks) {
        if (network.dot1x.required) {
            network_ = network.dot1x;
            break;
        }
    }
    adapters_.clear();
    // Adapters that are not present are left out, so indexes into adapters_ count only present
    // adapters.
    for (const auto& adapter : world.adapters) {
        if (!adapter.present)
            continue;
        Adapter served;
        served.name = windows9x_ ? windows9xName(adapter.description) : adapter.description;
        adapters_.push_back(std::move(served));
    }
    // Contexts hold indexes into adapters_, so they are all dropped along with it, and handle
    // numbers start again at 1.
    contexts_.clear();
    nextHandle_ = 1;
}

void Simulator::ensureLoaded()
{
    if (loaded_)
        return;
    const qv::WorldLoad load = readStartWorld();
    // A problem is only reported. Whatever world the load produced is installed, and install sets
    // loaded_, so the start world is not read again.
    if (load.problem)
        std::fprintf(stderr, "Dot1xMD5: %s\n", load.problem->c_str());
    install(load.world);
}

bool Simulator::loadWorldJson(std::string_view json)
{
    // Unlike the export calls, this does not go through enter, so it is neither logged nor
    // forceable.
    const std::lock_guard lock(mutex_);
    const qv::WorldLoad load = qv::parseWorld(json, "text");
    if (load.problem)
        std::fprintf(stderr, "Dot1xMD5: %s\n", load.problem->c_str());
    install(load.world);
    return !load.problem;
}

void Simulator::forceResult(std::string name, int32_t result, int32_t calls)
{
    const std::lock_guard lock(mutex_);
    forced_.force(std::move(name), result, calls);
}

void Simulator::clearForcedResults()
{
    const std::lock_guard lock(mutex_);
    forced_.clear();
}

void Simulator::advanceMs(int64_t ms)
{
    const std::lock_guard lock(mutex_);
    clock_.advanceMs(ms);
}

int32_t Simulator::liveContexts()
{
    const std::lock_guard lock(mutex_);
    return static_cast<int32_t>(contexts_.size());
}

std::optional<std::string> Simulator::callLogEntry(std::size_t index)
{
    const std::lock_guard lock(mutex_);
    const std::string* entry = log_.entry(index);
    return entry ? std::optional<std::string>(*entry) : std::nullopt;
}

std::size_t Simulator::callLogSize()
{
    const std::lock_guard lock(mutex_);
    return log_.size();
}

void Simulator::clearCallLog()
{
    const std::lock_guard lock(mutex_);
    log_.clear();
}

std::string Simulator::textArgument(const void* text) const
{
    std::string out;
    if (!text)
        return out;
    // On Windows 9x the text is read as bytes; elsewhere it is read as 16-bit units, and each unit
    // above 255 becomes '?'. Either way, reading stops after kMaxTextUnits units.
    if (windows9x_) {
        const auto* bytes = static_cast<const char*>(text);
        out.assign(bytes, strnlen(bytes, kMaxTextUnits));
        return out;
    }
    const auto* units = static_cast<const uint16_t*>(text);
    for (std::size_t i = 0; i < kMaxTextUnits && units[i] != 0; ++i)
        out.push_back(units[i] < 256 ? static_cast<char>(units[i]) : '?');
    return out;
}

std::optional<int32_t> Simulator::enter(const char* name, std::initializer_list<std::string> arguments)
{
    // Called only with mutex_ held. The call is logged before the forced result is taken, so
    // forced calls also appear in the log.
    ensureLoaded();
    log_.add(qv::describeCall(name, arguments));
    return forced_.take(name);
}

int32_t Simulator::add(Context context)
{
    // Handles only grow until install resets them, so a released handle is not given out again
    // before then.
    const int32_t handle = nextHandle_++;
    contexts_[handle] = context;
    return handle;
}

Simulator::Context* Simulator::find(int32_t handle, int32_t type)
{
    const auto it = contexts_.find(handle);
    return it != contexts_.end() && it->second.type == type ? &it->second : nullptr;
}

int32_t Simulator::status(int32_t number)
{
    return add({VBAC_TYPE_STATUS, 0, number});
}

int32_t Simulator::openGlobal(const void* name)
{
    const std::lock_guard lock(mutex_);
    // The world is loaded before the name is read, because textArgument depends on windows9x_.
    ensureLoaded();
    const std::string text = textArgument(name);
    if (const auto forced = enter("VBAcGlobalOpenContext", {qv::quotedText(text)}))
        return *forced;
    return add({VBAC_TYPE_GLOBAL});
}

int32_t Simulator::contextType(int32_t handle)
{
    const std::lock_guard lock(mutex_);
    if (const auto forced = enter("VBAcContextType", {std::to_string(handle)}))
        return *forced;
    const auto it = contexts_.find(handle);
    return it == contexts_.end() ? 0 : it->second.type;
}

void Simulator::release(int32_t handle)
{
    const std::lock_guard lock(mutex_);
    enter("VBAcContextRelease", {std::to_string(handle)});
    contexts_.erase(handle);
}

int32_t Simulator::iterateAdapters(int32_t global)
{
    const std::lock_guard lock(mutex_);
    if (const auto forced = enter("VBAcIterateAdapters", {std::to_string(global)}))
        return *forced;
    return find(global, VBAC_TYPE_GLOBAL) ? add({VBAC_TYPE_ITERATOR, 0}) : 0;
}

int32_t Simulator::iterateNext(int32_t iterator)
{
    const std::lock_guard lock(mutex_);
    if (const auto forced = enter("VBAcIterateAdaptersNext", {std::to_string(iterator)}))
        return *forced;
    Context* context = find(iterator, VBAC_TYPE_ITERATOR);
    if (!context || context->adapter >= adapters_.size())
        return 0;
    // The new adapter context takes the current index, and the iterator moves on to the next one;
    // once the index passes the last adapter, every later Next returns 0.
    return add({VBAC_TYPE_ADAPTER, context->adapter++});
}

int32_t Simulator::getName(int32_t adapter, void* buffer, int32_t bufferSize)
{
    const std::lock_guard lock(mutex_);
    if (const auto forced = enter("VBAcAdapterGetName", {std::to_string(adapter), std::to_string(bufferSize)}))
        return *forced;
    const Context* context = find(adapter, VBAC_TYPE_ADAPTER);
    if (!context || !buffer)
        return status(VBAC_STATUS_BAD_HANDLE);
    const std::string& name = adapters_[context->adapter].name;
    const std::size_t unit = windows9x_ ? 1 : 2;
    // The check counts the terminating NUL in units. "ab" needs 3 bytes on Windows 9x and 6 bytes
    // otherwise, so a 5-byte buffer gets BUFFER_TOO_SMALL on the NT family.
    if (bufferSize < 0 || (name.size() + 1) * unit > static_cast<std::size_t>(bufferSize))
        return status(VBAC_STATUS_BUFFER_TOO_SMALL);
    if (windows9x_) {
        std::memcpy(buffer, name.c_str(), name.size() + 1);
    } else {
        auto* units = static_cast<uint16_t*>(buffer);
        for (std::size_t i = 0; i <= name.size(); ++i)
            units[i] = i < name.size() ? static_cast<unsigned char>(name[i]) : 0;
    }
    return status(VBAC_STATUS_NAME_READ);
}

int32_t Simulator::authenticate(int32_t adapter, int32_t flags)
{
    const std::lock_guard lock(mutex_);
    if (const auto forced = enter("VBAcAdapterAuthenticate", {std::to_string(adapter), std::to_string(flags)}))
        return *forced;
    const Context* context = find(adapter, VBAC_TYPE_ADAPTER);
    if (!context)
        return status(VBAC_STATUS_BAD_HANDLE);
    Adapter& state = adapters_[context->adapter];
    state.started = true;
    state.startedMs = clock_.nowMs();
    // Starting clears any earlier credentials, so credentials must be configured after
    // authenticate to be answered.
    state.credentials.reset();
    return status(VBAC_STATUS_DONE);
}

int32_t Simulator::configCredentials(int32_t adapter, const void* login, const void* password)
{
    const std::lock_guard lock(mutex_);
    const std::string loginText = textArgument(login);
    if (const auto forced = enter("VBAcContextConfigMd5Credentials",
                                  {std::to_string(adapter), qv::quotedText(loginText), "<password>"}))
        return *forced;
    const Context* context = find(adapter, VBAC_TYPE_ADAPTER);
    if (!context)
        return status(VBAC_STATUS_BAD_HANDLE);
    // The login and password are kept as single-byte text for the comparison in query. A second
    // call replaces the first pair.
    adapters_[context->adapter].credentials.emplace(loginText, textArgument(password));
    return status(VBAC_STATUS_DONE);
}

int32_t Simulator::query(int32_t adapter, int32_t what)
{
    const std::lock_guard lock(mutex_);
    if (const auto forced = enter("VBAcAdapterQuery", {std::to_string(adapter), std::to_string(what)}))
        return *forced;
    const Context* context = find(adapter, VBAC_TYPE_ADAPTER);
    if (!context)
        return status(VBAC_STATUS_BAD_HANDLE);
    const Adapter& state = adapters_[context->adapter];
    if (!state.started)
        return status(VBAC_STATUS_IDLE);
    // No 802.1X network or no credentials: the network never answers.
    if (!network_ || !state.credentials || clock_.nowMs() - state.startedMs < network_->answerMs)
        return status(VBAC_STATUS_AUTHENTICATING);
    const bool accepted = state.credentials->first == network_->user && state.credentials->second == network_->password;
    return status(accepted ? VBAC_STATUS_AUTHENTICATED : VBAC_STATUS_REFUSED);
}

int32_t Simulator::authenticateStop(int32_t adapter)
{
    const std::lock_guard lock(mutex_);
    if (const auto forced = enter("VBAcAdapterAuthenticateStop", {std::to_string(adapter)}))
        return *forced;
    // Stopping keeps the credentials, which a later authenticate clears. An unknown handle is
    // ignored.
    if (const Context* context = find(adapter, VBAC_TYPE_ADAPTER))
        adapters_[context->adapter].started = false;
    return 0;
}

int32_t Simulator::statusNumber(int32_t handle)
{
    const std::lock_guard lock(mutex_);
    if (const auto forced = enter("VBAcStatusNumber", {std::to_string(handle)}))
        return *forced;
    const Context* context = find(handle, VBAC_TYPE_STATUS);
    // A handle that is not a status context gives the number VBAC_STATUS_BAD_HANDLE directly, not
    // a new context.
    return context ? context->status : VBAC_STATUS_BAD_HANDLE;
}

} // namespace dot1x
