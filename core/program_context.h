#pragma once

// What the program's handlers reach besides the window: the shared state and
// the services that stand in for the platform. The program builds one with the
// real services; tests build one with recording dialogs and a virtual clock.

#include "core/adapter_library.h"
#include "core/program_state.h"
#include "core/reg_edit.h"
#include "core/registry_problem.h"
#include "platform/forms/clock.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/single_instance.h"

#include <memory>
#include <string>

struct ProgramContext {
    ProgramContext(forms::Dialogs& dialogs, forms::Clock& clock, RegEdit& registry, AdapterLibrary& adapters,
                   std::string programFolder, std::string instanceLockName = "tessel")
        : dialogs(dialogs), clock(clock), registry(registry), adapters(adapters),
          programFolder(std::move(programFolder)), instanceLockName(std::move(instanceLockName))
    {
        registry.setProblemReport([&dialogs](const std::string& message) { showRegistryProblem(dialogs, message); });
    }

    ProgramState state;
    forms::Dialogs& dialogs;
    forms::Clock& clock;
    RegEdit& registry;
    AdapterLibrary& adapters;
    std::string programFolder;
    std::string instanceLockName;
    // Held for the whole run once start-up has found no other copy running.
    std::unique_ptr<forms::SingleInstance> instance;
};
