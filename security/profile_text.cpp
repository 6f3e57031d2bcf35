/*
 * Builds the texts the profile dialogs show and shows them through the program's dialog service.
 * Each check returns a message when a value fails and nothing when it passes, so a caller can show
 * the first message it gets and store the name only when none comes back.
 */
#include "security/profile_text.h"

#include "core/program_context.h"
#include "security/profile_file_format.h"
#include "security/security_profile.h"

namespace security {

void showProfileMessage(ProgramContext& program, const QString& text)
{
    program.dialogs.messageBox(text, forms::MsgButtons::Ok, forms::MsgIcon::None, std::nullopt);
}

std::optional<QString> reservedNameMessage(std::string_view name)
{
    if (!isUnnamedProfileName(name))
        return std::nullopt;
    return QStringLiteral("The '(NULL)' can NOT be a profile name!\r\nPlease change the profile name and try again!");
}

std::optional<QString> lineBreakMessage(std::initializer_list<std::string_view> values)
{
    for (const std::string_view value : values) {
        // The first value that fails ends the loop; names and SSID share one message, so the user
        // is not told which value failed.
        if (!fitsOnProfileLine(value))
            return QStringLiteral("A profile cannot hold line breaks or control characters in its names or its SSID.\r\n"
                                  "Please remove them and try again!");
    }
    return std::nullopt;
}

QString nameTakenMessage(const QString& typed)
{
    return QStringLiteral("This profile name '") + typed + QStringLiteral("' has existed ,please change to another!");
}

} // namespace security
