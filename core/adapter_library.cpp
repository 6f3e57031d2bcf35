#include "core/adapter_library.h"

#include <dlfcn.h>

AdapterLibrary::AdapterLibrary(std::string libraryPath, FailureHandler onFailure)
    : libraryPath_(std::move(libraryPath)), onFailure_(std::move(onFailure))
{
}

AdapterLibrary::~AdapterLibrary()
{
    if (handle_)
        dlclose(handle_);
}

void* AdapterLibrary::resolve(const char* name)
{
    if (auto found = functions_.find(name); found != functions_.end())
        return found->second;

    if (!handle_) {
        handle_ = dlopen(libraryPath_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_)
            fail("Run-time error '53':\n\nFile not found: " + libraryPath_);
    }
    void* address = dlsym(handle_, name);
    if (!address)
        fail(std::string("Run-time error '453':\n\nCan't find DLL entry point ") + name + " in "
             + libraryPath_);
    functions_.emplace(name, address);
    return address;
}

void AdapterLibrary::fail(const std::string& message)
{
    if (onFailure_)
        onFailure_(message);
    throw AdapterLibraryFailure(message);
}
