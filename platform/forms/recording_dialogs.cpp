/*
 * Keeps each box with the title the user would see, then answers from the front of the queue, or
 * Ok when the queue is empty.
 */
#include "platform/forms/dialogs.h"

namespace forms {

MsgAnswer RecordingDialogs::messageBox(const QString& text, MsgButtons buttons, MsgIcon icon,
                                       const std::optional<QString>& title)
{
    shown.push_back({text, buttons, icon, title.value_or(kProgramTitle)});
    if (answers.empty())
        return MsgAnswer::Ok;
    const MsgAnswer answer = answers.front();
    answers.pop_front();
    return answer;
}

} // namespace forms
