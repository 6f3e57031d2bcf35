#include "platform/qv12app/simulator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/qv12app/default_world.h"
#include "platform/qv12app/driver_key.h"

namespace qv {

Simulator& Simulator::instance()
{
    static Simulator simulator;
    return simulator;
}

std::optional<int32_t> Simulator::beginCall(std::string_view name, std::string description)
{
    ensureLoaded();
    log_.add(std::move(description));
    return forced_.take(name);
}

AdapterState* Simulator::adapterFor(const WLAdapterInfo* info)
{
    if (!info || info->handle < 1 || info->handle > static_cast<int32_t>(adapters_.size()))
        return nullptr;
    AdapterState& adapter = adapters_[static_cast<std::size_t>(info->handle - 1)];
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

int32_t Simulator::openByName(WLAdapterInfo& info)
{
    const std::string_view name(info.name, strnlen(info.name, sizeof info.name));
    for (std::size_t i = 0; i < adapters_.size(); ++i) {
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
    if (info.handle >= 1 && info.handle <= static_cast<int32_t>(adapters_.size()))
        adapters_[static_cast<std::size_t>(info.handle - 1)].open = false;
}

void Simulator::ensureLoaded()
{
    if (loaded_)
        return;
    const char* path = std::getenv("QV12APP_WORLD");
    install(path && *path ? readWorldFile(path) : parseWorld(defaultWorldJson(), "built-in default"));
}

bool Simulator::install(const WorldLoad& load)
{
    if (load.problem)
        std::fprintf(stderr, "%s\n", load.problem->c_str());
    loaded_ = true;
    world_ = load.world;
    adapters_.clear();
    const int64_t now = clock_.nowMs();
    for (std::size_t i = 0; i < world_.adapters.size(); ++i) {
        adapters_.push_back(freshAdapterState(world_.adapters[i], i, now));
        if (world_.adapters[i].present)
            installDriverKey(world_.adapters[i], world_.system);
    }
    return !load.problem;
}

bool Simulator::loadWorld(const WorldLoad& load)
{
    std::lock_guard lock(mutex_);
    return install(load);
}

bool Simulator::loadStartWorld()
{
    std::lock_guard lock(mutex_);
    loaded_ = false;
    ensureLoaded();
    return true;
}

bool Simulator::setPresent(std::string_view adapterName, bool present)
{
    std::lock_guard lock(mutex_);
    ensureLoaded();
    for (std::size_t i = 0; i < adapters_.size(); ++i) {
        if (world_.adapters[i].name != adapterName)
            continue;
        if (present && !adapters_[i].present) {
            const AdapterSettings settings = adapters_[i].settings;
            adapters_[i] = freshAdapterState(world_.adapters[i], i, clock_.nowMs());
            adapters_[i].settings = settings;
            adapters_[i].present = true;
            installDriverKey(world_.adapters[i], world_.system);
        } else if (!present) {
            adapters_[i].present = false;
            adapters_[i].open = false;
            dropLink(adapters_[i]);
        }
        return true;
    }
    return false;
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
    return entry ? std::optional<std::string>(*entry) : std::nullopt;
}

void Simulator::clearCallLog()
{
    std::lock_guard lock(mutex_);
    log_.clear();
}

} // namespace qv
