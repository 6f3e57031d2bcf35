/*
 * Wraps the simulated 802.1X library in one object that owns the handle returned by dlopen. Each
 * public method looks up an exported C function by name with dlsym and calls it with the signature
 * given as the template argument. callLog reads the library's call log one entry at a time into a
 * local buffer, and count filters that log by prefix. The destructor clears forced results before
 * closing the handle, so a test's forced results do not outlast its object.
 */
#pragma once

// The simulated 802.1X client library as the tests steer it: loaded from the
// folder of the test program, with its test hooks bound.

#include <dlfcn.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

class SimulatedDot1x {
public:
    static std::string libraryPath()
    {
        // /proc/self/exe links to the running binary, so the library is found beside the test
        // program whatever the working folder is.
        return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "libDot1xMD5.so").string();
    }

    // RTLD_NOW resolves every symbol at load time, so a broken library fails here and not at its
    // first call; RTLD_LOCAL keeps its symbols out of global lookup.
    SimulatedDot1x() : handle_(dlopen(libraryPath().c_str(), RTLD_NOW | RTLD_LOCAL))
    {
        if (!handle_)
            throw std::runtime_error(dlerror());
    }
    ~SimulatedDot1x()
    {
        // This runs before dlclose because the hook must be called while the library is still
        // mapped.
        hook<void()>("Dot1xSimClearForcedResults")();
        dlclose(handle_);
    }
    // Copies are refused because two copies would each call dlclose on the same handle.
    SimulatedDot1x(const SimulatedDot1x&) = delete;
    SimulatedDot1x& operator=(const SimulatedDot1x&) = delete;

    // Only a return of exactly 1 counts as loaded; any other value gives false.
    bool loadWorld(const std::string& json) { return hook<int32_t(const char*)>("Dot1xSimLoadWorldJson")(json.c_str()) == 1; }
    void forceResult(const std::string& function, int32_t result, int32_t calls = 1)
    {
        // calls is passed through unchanged and defaults to 1.
        hook<void(const char*, int32_t, int32_t)>("Dot1xSimForceResult")(function.c_str(), result, calls);
    }
    void advanceMs(int64_t ms) { hook<void(int64_t)>("Dot1xSimAdvanceMs")(ms); }
    int32_t liveContexts() { return hook<int32_t()>("Dot1xSimLiveContexts")(); }
    void clearCallLog() { hook<void()>("Dot1xSimClearCallLog")(); }

    std::vector<std::string> callLog()
    {
        std::vector<std::string> entries;
        // The count is read once, and entries are then fetched by index from 0 to count - 1.
        const int32_t count = hook<int32_t()>("Dot1xSimCallLogCount")();
        auto* entry = hook<int32_t(int32_t, char*, int32_t)>("Dot1xSimCallLogEntry");
        for (int32_t i = 0; i < count; ++i) {
            char buffer[512];
            // An entry whose hook returns a negative value is skipped. Otherwise the buffer is
            // read up to its first null byte.
            if (entry(i, buffer, sizeof buffer) >= 0)
                entries.emplace_back(buffer);
        }
        return entries;
    }

    // How many calls of the log start with prefix.
    int count(const std::string& prefix)
    {
        int n = 0;
        // Each call fetches the whole log again, so entries logged since the last call are counted
        // too.
        for (const auto& entry : callLog())
            n += entry.starts_with(prefix) ? 1 : 0;
        return n;
    }

private:
    // The symbol is looked up again on every call and is not cached. A missing export throws
    // runtime_error with the hook's name.
    template <typename Fn>
    Fn* hook(const char* name)
    {
        void* address = dlsym(handle_, name);
        if (!address)
            throw std::runtime_error(std::string("no test hook ") + name);
        // Fn is a function type, so Fn* is a function pointer. The cast cannot check that Fn
        // matches the real export; the caller has to get the signature right.
        return reinterpret_cast<Fn*>(address);
    }

    // Not null once the constructor has returned, because a failed dlopen throws.
    void* handle_;
};
