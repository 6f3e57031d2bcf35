#pragma once

// The adapter library, bound by name at the first call of each function. A
// missing library or function, or a library that cannot be loaded (the
// message gives the loader's reason), is a run-time failure: the failure handler shows
// it and ends the program; should the handler return, AdapterLibraryFailure is
// thrown so that no caller ever runs a function that is not there. A handler
// that traps its failures holds a FailureTrap: then the failure handler is not
// run, and the AdapterLibraryFailure ends only that handler.
//
//     QV_CALL(library, VBQueryWLChannel, &state.gCurAdapter)

#include "platform/qv12app/qv12app.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <unordered_map>

inline constexpr const char* kAdapterLibraryFile = "libQv12app.so";

// What VBQVGetOSVersion answers on the system whose wireless service can manage
// the adapter.
inline constexpr int32_t kSystemWithWirelessService = 7;

struct AdapterLibraryFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class AdapterLibrary {
public:
    using FailureHandler = std::function<void(const std::string& message)>;

    AdapterLibrary(std::string libraryPath, FailureHandler onFailure);
    ~AdapterLibrary();
    AdapterLibrary(const AdapterLibrary&) = delete;
    AdapterLibrary& operator=(const AdapterLibrary&) = delete;

    // While one lives, failures skip the failure handler. Traps nest.
    class FailureTrap {
    public:
        explicit FailureTrap(AdapterLibrary& library) : library_(library) { ++library_.traps_; }
        ~FailureTrap() { --library_.traps_; }
        FailureTrap(const FailureTrap&) = delete;
        FailureTrap& operator=(const FailureTrap&) = delete;

    private:
        AdapterLibrary& library_;
    };

    template <typename Fn>
    Fn* function(const char* name)
    {
        return reinterpret_cast<Fn*>(resolve(name));
    }

private:
    void* resolve(const char* name);
    [[noreturn]] void fail(const std::string& message);

    std::string libraryPath_;
    FailureHandler onFailure_;
    void* handle_ = nullptr;
    int traps_ = 0;
    std::unordered_map<std::string, void*> functions_;
};

#define QV_CALL(library, fn, ...) ((library).function<decltype(::fn)>(#fn)(__VA_ARGS__))
