/*
 * Tells of a registry problem as a line on stderr with the program's tag, then as a warning
 * message box with an OK button and a title from the string table.
 */
#include "core/registry_problem.h"

#include "platform/forms/string_table.h"

#include <iostream>

void showRegistryProblem(forms::Dialogs& dialogs, const std::string& message)
{
    std::cerr << "tessel: " << message << std::endl;
    dialogs.messageBox(QString::fromStdString(message), forms::MsgButtons::Ok, forms::MsgIcon::Warning,
                       forms::loadString(1072));
}
