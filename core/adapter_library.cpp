/*
 * Loads the library at the first resolve and looks each function up only once, caching its address
 * by name. Every failure goes through fail, which runs the handler unless a FailureTrap is alive
 * and then always throws.
 */
#include "core/adapter_library.h"

#include <dlfcn.h>
#include <filesystem>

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
    // Only successful lookups are cached, so a name that failed is looked up again on its next
    // call.
    if (auto found = functions_.find(name); found != functions_.end())
        return found->second;

    if (!handle_) {
        handle_ = dlopen(libraryPath_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            const char* reason = dlerror();
            std::error_code error;
            // This form of exists does not throw. If the existence check itself errors, the '48'
            // message with the loader's reason is given instead of '53'; fail never returns, so
            // only one message is raised.
            if (!std::filesystem::exists(libraryPath_, error) && !error)
                fail("Run-time error '53':\n\nFile not found: " + libraryPath_);
            // There but not loadable (damaged, wrong machine, a library it needs
            // is missing): the loader's own words say which.
            fail("Run-time error '48':\n\nError in loading DLL " + libraryPath_ + "\n\n"
                 + (reason ? reason : "the loader gives no reason"));
        }
    }
    void* address = dlsym(handle_, name);
    if (!address)
        fail(std::string("Run-time error '453':\n\nCan't find DLL entry point ") + name + " in "
             + libraryPath_);
    // The key is copied into a std::string, so the caller's name pointer need not outlive the
    // call.
    functions_.emplace(name, address);
    return address;
}

void AdapterLibrary::fail(const std::string& message)
{
    if (onFailure_ && traps_ == 0)
        onFailure_(message);
    throw AdapterLibraryFailure(message);
}
