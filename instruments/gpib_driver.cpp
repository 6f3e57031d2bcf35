/*
 * Loads the GPIB driver on demand with dlopen and dlsym, and routes every bus call through one
 * template that caches the function pointer and records the driver's status afterwards.
 * gpibDriver() returns one process-wide instance.
 */
#include "instruments/gpib_driver.h"

#include "platform/gpib/gpib.h"

#include <cerrno>
#include <dlfcn.h>
#include <string>

namespace melvox {
namespace {

constexpr const char* kLibraryName = "libgpib-32.so";

// The folder of the shared object this code was loaded from, with its slash.
std::string folderOfThisLibrary()
{
    Dl_info info{};
    // dladdr on a function of this object reports the file it was loaded from; on failure the
    // folder is empty, so the bare name is tried.
    if (!::dladdr(reinterpret_cast<void*>(&folderOfThisLibrary), &info) || !info.dli_fname)
        return {};
    const std::string path = info.dli_fname;
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

bool GpibDriver::loadLibrary()
{
    if (library_)
        return true;
    const std::string besideUs = folderOfThisLibrary() + kLibraryName;
    library_ = ::dlopen(besideUs.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library_)
        library_ = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library_)
        return false;
    // All three status variables must bind, or the library is closed again so that the next call
    // retries the load.
    ibsta_ = static_cast<int*>(::dlsym(library_, "user_ibsta"));
    iberr_ = static_cast<int*>(::dlsym(library_, "user_iberr"));
    ibcntl_ = static_cast<long*>(::dlsym(library_, "user_ibcntl"));
    if (ibsta_ && iberr_ && ibcntl_)
        return true;
    ::dlclose(library_);
    library_ = nullptr;
    return false;
}

template <typename Function, typename... Args>
int GpibDriver::call(Function*& slot, const char* name, int resultWithoutDriver, Args... args)
{
    // A failed lookup leaves the slot null, so the name is looked up again on each later call.
    if (loadLibrary() && !slot)
        slot = reinterpret_cast<Function*>(::dlsym(library_, name));
    if (!library_ || !slot) {
        status_ = {gpib::ERR, 0, errno};
        return resultWithoutDriver;
    }
    const int result = slot(args...);
    // The status is read from the driver's variables right after the call, so lastCallFailed and
    // status describe only this call.
    status_ = {*ibsta_, *iberr_, *ibcntl_};
    return result;
}

int GpibDriver::ibdev(int boardIndex, int pad, int sad, int tmo, int eot, int eos)
{
    return call(ibdev_, "ibdev", -1, boardIndex, pad, sad, tmo, eot, eos);
}

int GpibDriver::ibclr(int ud)
{
    return call(ibclr_, "ibclr", gpib::ERR, ud);
}

int GpibDriver::ibwrt(int ud, const void* buffer, long count)
{
    return call(ibwrt_, "ibwrt", gpib::ERR, ud, buffer, count);
}

int GpibDriver::ibrd(int ud, void* buffer, long count)
{
    return call(ibrd_, "ibrd", gpib::ERR, ud, buffer, count);
}

int GpibDriver::ibonl(int ud, int v)
{
    return call(ibonl_, "ibonl", gpib::ERR, ud, v);
}

bool GpibDriver::lastCallFailed() const
{
    return (status_.ibsta & gpib::ERR) != 0;
}

GpibDriver& gpibDriver()
{
    static GpibDriver driver;
    return driver;
}

} // namespace melvox
