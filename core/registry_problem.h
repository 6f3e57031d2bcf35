#pragma once

// How the program tells the user of a problem with its registry or machine key
// file: a message box, and the same text as a line on stderr.

#include "platform/forms/dialogs.h"

#include <string>

void showRegistryProblem(forms::Dialogs& dialogs, const std::string& message);
