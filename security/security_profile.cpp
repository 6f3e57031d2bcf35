/*
 * Loads the security profiles from a file in the program folder, rewrites that file, and makes the
 * profile-name checks. loadProfiles reads the file with readProfileFile, which reads only regular
 * files, and passes the text to parseProfileFile through parse. When that gives no records, a
 * damaged file is moved aside and any other file is left in place, and the user gets a warning box
 * either way. saveProfiles formats gSecProfiles first, then rereads the file on disk and refuses
 * to replace one that gives no records. Element 0 of gSecProfiles is a scratch record: parse
 * carries it along, and profileNameExists and the load result skip it.
 */
#include "security/security_profile.h"

#include "core/program_context.h"
#include "platform/forms/text_helpers.h"
#include "platform/registry/atomic_file.h"
#include "security/profile_file_format.h"

#include <QString>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace security {

namespace {

// fileName is taken relative to programFolder and joined with a single "/", without normalizing
// either part.
std::string filePath(const ProgramContext& program, const std::string& fileName)
{
    return program.programFolder + "/" + fileName;
}

// A warning box with only an Ok button; Latin-1 turns each byte of text into one character, so no
// byte sequence can fail to convert.
void tell(ProgramContext& program, const std::string& text)
{
    program.dialogs.messageBox(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())),
                               forms::MsgButtons::Ok, forms::MsgIcon::Warning, std::nullopt);
}

ProfileFileProblem unreadable(const std::string& what)
{
    return {"cannot be read: " + what, false};
}

// exists false with no problem means there is no file at all; exists true with a problem means a
// file is there but its text cannot be used.
struct FileText {
    bool exists = false;
    std::string text;
    std::optional<ProfileFileProblem> problem;
};

FileText readProfileFile(const std::string& path)
{
    // Opened without waiting, so that a FIFO or device of that name cannot
    // hold the program; only a regular file is read.
    registry::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    // Only ENOENT counts as no file; any other open failure, such as EACCES, gives a file that
    // exists but cannot be read, so it is neither moved nor overwritten.
    if (!fd) {
        if (errno == ENOENT)
            return {};
        return {true, {}, unreadable(std::strerror(errno))};
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return {true, {}, unreadable(std::strerror(errno))};
    if (!S_ISREG(info.st_mode))
        return {true, {}, unreadable(S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file")};
    // Blocking is switched back on only after the file is known to be regular, so readAll then
    // does ordinary reads; if fcntl fails, errno names that failure.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return {true, {}, unreadable(std::strerror(errno))};
    auto text = registry::readAll(fd.get(), kMaxProfileFileBytes);
    // readAll reports a file over kMaxProfileFileBytes with EFBIG, and that case gets its own
    // reason giving the limit instead of the strerror text.
    if (!text) {
        if (errno == EFBIG)
            return {true, {}, ProfileFileProblem{"is larger than " + std::to_string(kMaxProfileFileBytes) + " bytes"}};
        return {true, {}, unreadable(std::strerror(errno))};
    }
    return {true, std::move(*text), std::nullopt};
}

// Keeps the damaged file under a free name beside it; the name, or nothing.
std::optional<std::string> moveAside(const std::string& path)
{
    // Tries path.damaged, then path.damaged.1 up to path.damaged.99; only EEXIST moves on to the
    // next name. For example, if .damaged and .damaged.1 are taken, the file becomes .damaged.2.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string aside = path + ".damaged" + (attempt ? "." + std::to_string(attempt) : "");
        if (registry::renameNoReplace(path, aside))
            return aside;
        if (errno != EEXIST)
            break;
    }
    return std::nullopt;
}

// The file's records, or why it gives none.
ParsedProfiles parse(const FileText& file, const SecProfile& scratch)
{
    // A read problem gives a list holding only the scratch record, together with that problem, so
    // callers treat an unreadable file like one that failed to parse.
    if (!file.problem)
        return parseProfileFile(file.text, scratch);
    return {{scratch}, file.problem};
}

} // namespace

int16_t loadProfiles(ProgramContext& program, const std::string& fileName)
{
    ProgramState& state = program.state;
    // resize(1) keeps element 0 as scratch and drops every loaded profile, so a load that fails
    // leaves only the scratch record.
    state.gSecProfiles.resize(1);
    state.gSecProfilesEdit.resize(1);

    const std::string path = filePath(program, fileName);
    const FileText file = readProfileFile(path);
    if (file.exists) {
        ParsedProfiles parsed = parse(file, state.gSecProfiles[0]);
        if (!parsed.problem) {
            state.gSecProfiles = std::move(parsed.records);
        } else if (parsed.problem->damaged) {
            const auto aside = moveAside(path);
            tell(program, "The security-profile file " + path + " " + parsed.problem->reason + ".\r\n"
                              + (aside ? "It was kept as " + *aside + "; the profiles start empty."
                                       : "It was left as it is and will not be overwritten."));
        } else {
            tell(program, "The security-profile file " + path + " " + parsed.problem->reason
                              + ".\r\nIt was left as it is and will not be overwritten; the profiles start empty.");
        }
    }
    // The result is taken before the unnamed profile is appended, so that copy never counts. For
    // example, a file with two records gives size 3 and a result of 1; an absent file gives size 1
    // and a result of 0.
    const int16_t result = state.gSecProfiles.size() > 1 ? 1 : 0;
    if (isUnnamedProfileName(state.gCurSecProfile.ProfileName))
        state.gSecProfiles.push_back(state.gCurSecProfile);
    return result;
}

bool saveProfiles(ProgramContext& program, const std::string& fileName)
{
    const std::string path = filePath(program, fileName);
    std::string problem;
    const auto text = formatProfileFile(program.state.gSecProfiles, problem);
    if (!text) {
        tell(program, problem + "\r\nThe security-profile file " + path + " was not changed.");
        return false;
    }
    // A file that gave no records may hold profiles that are not in memory.
    const FileText file = readProfileFile(path);
    // The file on disk is reread with a blank scratch record; any read or parse problem it has
    // blocks the write, so profiles held only in that file cannot be lost.
    if (const auto inTheWay = parse(file, SecProfile{}).problem) {
        tell(program, "The security-profile file " + path + " " + inTheWay->reason
                          + ".\r\nIt was not overwritten; move it away to save the profiles.");
        return false;
    }
    if (!registry::replaceFile(path, *text)) {
        tell(program, "The security-profile file " + path + " cannot be written.");
        return false;
    }
    return true;
}

bool profileNameExists(const std::vector<SecProfile>& records, std::string_view name)
{
    const std::string sought = forms::toUpperAscii(forms::trimBlanks(name));
    bool found = false;
    // The search starts at 1 to skip the scratch record and does not stop at a match. For example,
    // " abc " matches a record named "ABC".
    for (std::size_t n = 1; n < records.size(); ++n)
        found |= forms::toUpperAscii(forms::trimBlanks(records[n].ProfileName)) == sought;
    return found;
}

bool isUnnamedProfileName(std::string_view name)
{
    return forms::toUpperAscii(forms::trimBlanks(name)) == "(NULL)";
}

std::string cutAtNul(std::string_view text)
{
    // Text with no NUL gives an empty string, not the whole text: "AB\0CD" gives "AB", while
    // "ABCD" gives "".
    const std::size_t nul = text.find('\0');
    return nul == std::string_view::npos ? std::string() : std::string(text.substr(0, nul));
}

} // namespace security
