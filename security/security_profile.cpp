#include "security/security_profile.h"

#include "core/program_context.h"
#include "platform/forms/text_helpers.h"
#include "platform/registry/atomic_file.h"
#include "security/profile_file_format.h"

#include <QString>
#include <fcntl.h>
#include <unistd.h>

namespace security {

namespace {

// Larger than any file the line and record limits allow.
constexpr std::size_t kMaxProfileFileBytes = (kMaxProfileLineBytes + 2) * kMaxProfileLines;

std::string filePath(const ProgramContext& program, const std::string& fileName)
{
    return program.programFolder + "/" + fileName;
}

void tell(ProgramContext& program, const std::string& text)
{
    program.dialogs.messageBox(QString::fromLatin1(text.c_str()), forms::MsgButtons::Ok, forms::MsgIcon::Warning,
                               std::nullopt);
}

struct FileText {
    bool exists = false;
    std::string text;
    std::optional<std::string> problem;
};

FileText readProfileFile(const std::string& path)
{
    registry::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) {
        if (errno == ENOENT)
            return {};
        return {true, {}, "it cannot be opened"};
    }
    auto text = registry::readAll(fd.get(), kMaxProfileFileBytes);
    if (!text)
        return {true, {}, "it cannot be read or is too large"};
    return {true, std::move(*text), std::nullopt};
}

std::optional<std::string> damageOf(const FileText& file)
{
    if (file.problem)
        return file.problem;
    return parseProfileFile(file.text, SecProfile{}).damage;
}

// Keeps the damaged file under a free name beside it; the name, or nothing.
std::optional<std::string> moveAside(const std::string& path)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string aside = path + ".damaged" + (attempt ? "." + std::to_string(attempt) : "");
        if (registry::renameNoReplace(path, aside))
            return aside;
        if (errno != EEXIST)
            break;
    }
    return std::nullopt;
}

} // namespace

int16_t loadProfiles(ProgramContext& program, const std::string& fileName)
{
    ProgramState& state = program.state;
    state.gSecProfiles.resize(1);
    state.gSecProfilesEdit.resize(1);

    const std::string path = filePath(program, fileName);
    const FileText file = readProfileFile(path);
    if (file.exists) {
        ParsedProfiles parsed = file.problem ? ParsedProfiles{} : parseProfileFile(file.text, state.gSecProfiles[0]);
        const auto damage = file.problem ? file.problem : parsed.damage;
        if (damage) {
            const auto aside = moveAside(path);
            tell(program, "The security-profile file " + path + " is damaged: " + *damage + ".\r\n"
                              + (aside ? "It was kept as " + *aside + "; the profiles start empty."
                                       : "It was left as it is and will not be overwritten."));
        } else {
            state.gSecProfiles = std::move(parsed.records);
        }
    }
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
    if (const auto damage = damageOf(readProfileFile(path))) {
        tell(program, "The security-profile file " + path + " is damaged: " + *damage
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
    const std::size_t nul = text.find('\0');
    return nul == std::string_view::npos ? std::string() : std::string(text.substr(0, nul));
}

} // namespace security
