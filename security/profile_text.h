#pragma once

// What the 802.1X dialogs and prompts share: their message box and the name
// checks they make before a profile name is stored.

#include <QString>

#include <optional>
#include <string>
#include <string_view>

struct ProgramContext;

namespace security {

// OK only, no icon, the program's title.
void showProfileMessage(ProgramContext& program, const QString& text);

// The message for a name that is "(NULL)" in any case after trimming, or for
// a typed value that the profile file cannot hold on its line (a line break
// or another control character); nothing when neither.
std::optional<QString> reservedNameMessage(std::string_view name);
std::optional<QString> lineBreakMessage(std::initializer_list<std::string_view> values);

// "This profile name '<typed>' has existed ,please change to another!"
QString nameTakenMessage(const QString& typed);

inline const QString kProfileNamePlaceholder = QStringLiteral("Input profile name here!");

} // namespace security
