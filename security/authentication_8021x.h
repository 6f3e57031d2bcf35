#pragma once

// The 802.1X login of the adapter selected in the main window's adapter list,
// through libDot1xMD5.so (bound by name at the first call): open the global
// context, find the library's entry for the adapter by name, start the
// authentication, hand over the credentials and poll until the adapter is
// authenticated or 13 polls have passed. Blocks the window thread for the whole
// sequence (2 to about 22 seconds), as the library's client always has.

#include "core/adapter_library.h"

#include <cstdint>
#include <string>

struct ProgramContext;
class QListWidget;

inline constexpr const char* kDot1xLibraryFile = "libDot1xMD5.so";

namespace auth8021x {

enum Result : int16_t {
    kAuthenticated = 0,
    kNoGlobalContext = 1,
    kNoAdapterIterator = 2,
    kBadAdapterEntry = 3,
    kNotAuthenticated = 4, // no status 12 within 13 polls, or no adapter matched
};

} // namespace auth8021x

class Authentication8021x {
public:
    // adapterList is the main window's list of adapters; its selected row is the
    // adapter logged on. libraryPath names libDot1xMD5.so.
    Authentication8021x(ProgramContext& program, QListWidget& adapterList, const std::string& libraryPath);

    // One of the results above. A library or function that cannot be found is
    // reported (the runtime's message) and gives kNotAuthenticated.
    int16_t authenticate8021x(const std::string& contextName, const std::string& loginName,
                              const std::string& password);
    // Asks the library to stop the held adapter's authentication, if one is held.
    void stopAuthentication();

private:
    int16_t runSequence(const std::string& contextName, const std::string& loginName, const std::string& password);
    std::string nameSought();
    bool windows9x();
    // The text in the form the library takes on this system (UTF-16 or single-byte).
    static std::u16string wideText(const std::string& text);
    void releaseGlobal();
    void releaseAdapter();

    ProgramContext& program_;
    QListWidget& adapterList_;
    AdapterLibrary library_;
};
