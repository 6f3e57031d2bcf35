#pragma once

// Which of the adapters the library reports the program drives: those whose
// MatchingDeviceId, as the driver installation registered it, is listed in
// QVConfig.ini.

#include "core/program_context.h"

// Fills gAdapterList and gAdapterMap: entries 1 to 10 (and again 11 to 20) the
// list index of each accepted adapter in list order, entry 21 the number listed,
// entry 22 the number accepted.
void acceptAdapters(ProgramContext& program);
