#pragma once

// The first code of the program: one running copy, start values, QVConfig.ini,
// the accepted adapters and the window's captions.

#include "core/program_context.h"

#include <QWidget>

enum class StartOutcome {
    Continue,        // go on and load the window
    AnotherInstance, // another copy runs: the program ends
    NoConfigFile,    // QVConfig.ini is missing: the program ends
};

StartOutcome Form_Initialize(ProgramContext& program, QWidget& window);
