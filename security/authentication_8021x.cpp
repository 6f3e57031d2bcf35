/*
 * Logs the adapter selected in adapterList_ on with 802.1X MD5 credentials through functions
 * looked up by name in a library loaded at construction. runSequence opens a global context, walks
 * the adapter iterator to the first adapter whose name starts with the sought name, starts
 * authentication, passes the credentials and polls the status. Context handles live in
 * program_.state as gAcGlobalContext and gAcAdapterContext and are released on each way out. Texts
 * go to the library as 8-bit strings when windows9x() is true, else as 16-bit ones.
 */
#include "security/authentication_8021x.h"

#include "core/program_context.h"
#include "platform/dot1x/dot1x.h"
#include "platform/dot1x/windows9x_names.h"
#include "platform/forms/text_helpers.h"
#include "security/security_profile.h"

#include <QListWidget>

#include <array>
#include <cstring>

namespace {

constexpr int32_t kTypeGlobal = 4;
constexpr int32_t kTypeIterator = 2;
constexpr int32_t kTypeAdapter = 1;
constexpr int32_t kStatusNameRead = 30;
constexpr int32_t kStatusAuthenticated = 12;
constexpr int32_t kNameBufferBytes = 1000;
constexpr int kPolls = 13;

} // namespace

// Looks fn up in library_ by its own name, with the type of the declared ::fn, and calls it;
// authenticate8021x catches AdapterLibraryFailure raised by any of these calls.
#define AC_CALL(fn, ...) (library_.function<decltype(::fn)>(#fn)(__VA_ARGS__))

Authentication8021x::Authentication8021x(ProgramContext& program, QListWidget& adapterList,
                                         const std::string& libraryPath)
    : program_(program), adapterList_(adapterList), library_(libraryPath, [&program](const std::string& message) {
          // Messages from the library wrapper are shown in a critical message box with an OK
          // button.
          program.dialogs.messageBox(QString::fromStdString(message), forms::MsgButtons::Ok, forms::MsgIcon::Critical,
                                     std::nullopt);
      })
{
}

bool Authentication8021x::windows9x()
{
    return QV_CALL(program_.adapters, VBQueryWLIsWindows95) == 1;
}

std::u16string Authentication8021x::wideText(const std::string& text)
{
    std::u16string wide;
    // Each byte widens to one UTF-16 unit of the same value; no other encoding is done.
    for (const char c : text)
        wide.push_back(static_cast<unsigned char>(c));
    return wide;
}

std::string Authentication8021x::nameSought()
{
    // gAdapterMap16 and gAdapterList are indexed from 1, so list row 0 maps through
    // gAdapterMap16(1); any index out of range gives an empty name.
    const int position = adapterList_.currentRow();
    if (position < 0 || position + 1 > program_.state.gAdapterMap16.size())
        return {};
    const int index = program_.state.gAdapterMap16(position + 1);
    if (index < 1 || index > program_.state.gAdapterList.size())
        return {};
    const AdapterEntry& entry = program_.state.gAdapterList(index);
    // Description is read in full as a fixed-size array, then cut at its first NUL.
    const std::string description(entry.Description, sizeof entry.Description);
    if (!windows9x())
        return security::cutAtNul(description);
    const std::string upper = forms::toUpperAscii(security::cutAtNul(description));
    // The description is looked up in kWindows9xNames ignoring ASCII case; without a match the
    // name is empty.
    for (const auto& row : dot1x::kWindows9xNames) {
        if (forms::toUpperAscii(row.description) == upper)
            return row.name;
    }
    return {};
}

void Authentication8021x::releaseGlobal()
{
    AC_CALL(VBAcContextRelease, program_.state.gAcGlobalContext);
    program_.state.gAcGlobalContext = 0;
}

void Authentication8021x::releaseAdapter()
{
    AC_CALL(VBAcContextRelease, program_.state.gAcAdapterContext);
    program_.state.gAcAdapterContext = 0;
}

void Authentication8021x::stopAuthentication()
{
    if (program_.state.gAcAdapterContext != 0)
        AC_CALL(VBAcAdapterAuthenticateStop, program_.state.gAcAdapterContext);
}

int16_t Authentication8021x::authenticate8021x(const std::string& contextName, const std::string& loginName,
                                               const std::string& password)
{
    try {
        return runSequence(contextName, loginName, password);
    } catch (const AdapterLibraryFailure&) {
        // The library is gone or incomplete: what it held cannot be released.
        program_.state.gAcGlobalContext = 0;
        program_.state.gAcAdapterContext = 0;
        return auth8021x::kNotAuthenticated;
    }
}

int16_t Authentication8021x::runSequence(const std::string& contextName, const std::string& loginName,
                                         const std::string& password)
{
    ProgramState& state = program_.state;
    forms::Clock& clock = program_.clock;
    // An authentication still running on an adapter context kept from before is stopped first.
    stopAuthentication();

    state.gAcAdapterName = nameSought();
    // An empty name would match every adapter the library lists: no adapter is logged on.
    if (state.gAcAdapterName.empty())
        return auth8021x::kNotAuthenticated;

    if (state.gAcGlobalContext != 0)
        releaseGlobal();
    // Texts go in the form of the system the library runs on.
    const auto passText = [this](const std::string& text, const std::u16string& wide) -> const void* {
        // The pointers point into text and wide, so both must live until the library call returns;
        // the wide copies are locals kept for the whole sequence.
        return windows9x() ? static_cast<const void*>(text.c_str()) : static_cast<const void*>(wide.c_str());
    };
    const std::u16string wideContext = wideText(contextName);
    state.gAcGlobalContext = AC_CALL(VBAcGlobalOpenContext, passText(contextName, wideContext));
    clock.sleepMs(10);
    // Every handle's type is checked with VBAcContextType before it is used; on a mismatch
    // everything opened so far is released.
    if (AC_CALL(VBAcContextType, state.gAcGlobalContext) != kTypeGlobal) {
        releaseGlobal();
        return auth8021x::kNoGlobalContext;
    }

    const int32_t iterator = AC_CALL(VBAcIterateAdapters, state.gAcGlobalContext);
    clock.sleepMs(10);
    if (iterator == 0 || AC_CALL(VBAcContextType, iterator) != kTypeIterator) {
        if (iterator != 0)
            AC_CALL(VBAcContextRelease, iterator);
        releaseGlobal();
        return auth8021x::kNoAdapterIterator;
    }

    for (int32_t entry = AC_CALL(VBAcIterateAdaptersNext, iterator); entry != 0;
         entry = AC_CALL(VBAcIterateAdaptersNext, iterator)) {
        if (AC_CALL(VBAcContextType, entry) != kTypeAdapter) {
            releaseGlobal();
            AC_CALL(VBAcContextRelease, iterator);
            AC_CALL(VBAcContextRelease, entry);
            return auth8021x::kBadAdapterEntry;
        }
        std::array<char, kNameBufferBytes> buffer{};
        const bool nineX = windows9x();
        // nineX decides how the bytes written to buffer are read below.
        const int32_t status = AC_CALL(VBAcAdapterGetName, entry, buffer.data(), kNameBufferBytes);
        std::string nameRead;
        if (nineX) {
            nameRead.assign(buffer.data(), strnlen(buffer.data(), buffer.size()));
        } else {
            // Otherwise the buffer holds native 16-bit units up to the first zero unit; units
            // above 255 become '?'. Bytes 'W',0,'L',0,0,0 give "WL".
            for (std::size_t i = 0; i + 1 < buffer.size(); i += 2) {
                char16_t unit = 0;
                std::memcpy(&unit, buffer.data() + i, sizeof unit);
                if (unit == 0)
                    break;
                nameRead.push_back(unit < 256 ? static_cast<char>(unit) : '?');
            }
        }
        // A prefix match: the first adapter whose name read starts with gAcAdapterName is kept as
        // gAcAdapterContext and not released; its status context is.
        if (AC_CALL(VBAcStatusNumber, status) == kStatusNameRead && nameRead.starts_with(state.gAcAdapterName)) {
            state.gAcAdapterContext = entry;
            AC_CALL(VBAcContextRelease, status);
            break;
        }
        AC_CALL(VBAcContextRelease, status);
        AC_CALL(VBAcContextRelease, entry);
    }
    AC_CALL(VBAcContextRelease, iterator);
    // No adapter matched: only the global context is left to release.
    if (state.gAcAdapterContext == 0) {
        releaseGlobal();
        return auth8021x::kNotAuthenticated;
    }

    // Status contexts returned by these calls are released at once without being looked at.
    AC_CALL(VBAcContextRelease, AC_CALL(VBAcAdapterAuthenticate, state.gAcAdapterContext, 0));
    clock.sleepMs(1);
    const std::u16string wideLogin = wideText(loginName);
    const std::u16string widePassword = wideText(password);
    const void* login = passText(loginName, wideLogin);
    AC_CALL(VBAcContextRelease,
            AC_CALL(VBAcContextConfigMd5Credentials, state.gAcAdapterContext, login, passText(password, widePassword)));
    clock.sleepMs(1);
    forms::waitMs(clock, 2000);

    // Up to kPolls (13) queries, each status released after it is read; success releases both
    // contexts and returns kAuthenticated, and running out releases them and returns
    // kNotAuthenticated.
    for (int c = 0; c < kPolls; ++c) {
        const int32_t status = AC_CALL(VBAcAdapterQuery, state.gAcAdapterContext, 1000);
        clock.sleepMs(100);
        if (AC_CALL(VBAcStatusNumber, status) == kStatusAuthenticated) {
            releaseGlobal();
            releaseAdapter();
            AC_CALL(VBAcContextRelease, status);
            return auth8021x::kAuthenticated;
        }
        AC_CALL(VBAcContextRelease, status);
        clock.sleepMs(10);
        if (c < 4)
            forms::waitMs(clock, 6000 - 1000 * c);
    }
    releaseGlobal();
    releaseAdapter();
    return auth8021x::kNotAuthenticated;
}
