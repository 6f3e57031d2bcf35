/*
 * Holds one dlopen handle for the object's lifetime; copying is deleted so dlclose runs once. Each
 * method finds its QvSim symbol through hook, casts it to the expected signature and calls it,
 * throwing runtime_error when the symbol is absent.
 */
#pragma once

// The simulated adapter library as the tests steer it: loaded from the folder of
// the test program (where the build puts it), with its test hooks bound.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

class SimulatedAdapters {
public:
    static std::string libraryPath()
    {
        // Built from /proc/self/exe, so it follows the running test binary rather than the working
        // directory.
        return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "libQv12app.so").string();
    }

    // The library beside the test program by default, or a copy of it at that path.
    explicit SimulatedAdapters(const std::string& path = libraryPath())
        : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
    {
        // With RTLD_NOW a library whose symbols cannot be resolved fails here, carrying dlerror's
        // message, instead of on a later call.
        if (!handle_)
            throw std::runtime_error(dlerror());
    }
    ~SimulatedAdapters() { dlclose(handle_); }
    SimulatedAdapters(const SimulatedAdapters&) = delete;
    SimulatedAdapters& operator=(const SimulatedAdapters&) = delete;

    // These hooks report success as 1; any other value becomes false.
    bool loadWorld(const std::string& json) { return hook<int32_t(const char*)>("QvSimLoadWorldJson")(json.c_str()) == 1; }
    bool plug(const std::string& name) { return hook<int32_t(const char*)>("QvSimPlugAdapter")(name.c_str()) == 1; }
    bool unplug(const std::string& name) { return hook<int32_t(const char*)>("QvSimUnplugAdapter")(name.c_str()) == 1; }
    void forceResult(const std::string& function, int32_t result, int32_t calls = 1)
    {
        hook<void(const char*, int32_t, int32_t)>("QvSimForceResult")(function.c_str(), result, calls);
    }
    void clearForcedResults() { hook<void()>("QvSimClearForcedResults")(); }
    void advanceMs(int64_t ms) { hook<void(int64_t)>("QvSimAdvanceMs")(ms); }
    void setTimeMs(int64_t ms) { hook<void(int64_t)>("QvSimSetTimeMs")(ms); }
    void clearCallLog() { hook<void()>("QvSimClearCallLog")(); }

    std::vector<std::string> callLog()
    {
        std::vector<std::string> entries;
        const int32_t count = hook<int32_t()>("QvSimCallLogCount")();
        auto* entry = hook<int32_t(int32_t, char*, int32_t)>("QvSimCallLogEntry");
        for (int32_t i = 0; i < count; ++i) {
            char buffer[512];
            // A negative return skips that index, so the result can hold fewer than count entries.
            if (entry(i, buffer, sizeof buffer) >= 0)
                entries.emplace_back(buffer);
        }
        return entries;
    }

private:
    template <typename Fn>
    Fn* hook(const char* name)
    {
        void* address = dlsym(handle_, name);
        if (!address)
            throw std::runtime_error(std::string("missing test hook ") + name);
        return reinterpret_cast<Fn*>(address);
    }

    void* handle_;
};
