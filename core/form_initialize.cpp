#include "core/form_initialize.h"

#include "core/adapter_acceptance.h"
#include "core/adapter_config_file.h"
#include "core/registry_paths.h"
#include "core/registry_problem.h"
#include "core/startup_captions.h"
#include "platform/forms/string_table.h"

#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

bool refuseSecondInstance(ProgramContext& program)
{
    program.instance = std::make_unique<forms::SingleInstance>(program.instanceLockName);
    if (program.instance->acquired())
        return false;
    program.instance.reset();
    program.dialogs.beep();
    program.dialogs.messageBox(forms::loadString(1072) + " " + forms::loadString(1074), forms::MsgButtons::Ok,
                               forms::MsgIcon::Question, forms::loadString(1072));
    return true;
}

// Reads the hive once, so that a damaged one is moved aside and reported
// before anything else looks into it.
void reportRegistryProblem(ProgramContext& program)
{
    registry::Hive& hive = program.registry.hive();
    hive.keyExists(std::string(regpath::kRootName));
    if (auto problem = hive.takeProblem())
        showRegistryProblem(program.dialogs, *problem);
}

// False when the file is missing. Whatever was wrong inside it is shown once;
// the values that could be read stay.
bool readConfigFile(ProgramContext& program)
{
    const std::filesystem::path path = std::filesystem::path(program.programFolder) / kAdapterConfigFileName;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        program.dialogs.beep();
        program.dialogs.beep();
        program.dialogs.messageBox(QStringLiteral("QVconfig.ini Can't be find"), forms::MsgButtons::Ok,
                                   forms::MsgIcon::Question, std::nullopt);
        return false;
    }

    std::ifstream file(path, std::ios::binary);
    std::vector<std::string> problems;
    if (!file)
        problems.push_back("it cannot be opened for reading");
    else
        problems = readAdapterConfigFile(file, program.state);

    if (!problems.empty()) {
        QString text = QString::fromStdString(path.string()) + QStringLiteral(" is damaged:");
        for (const std::string& problem : problems)
            text += QStringLiteral("\n") + QString::fromStdString(problem);
        program.dialogs.messageBox(text, forms::MsgButtons::Ok, forms::MsgIcon::Warning, forms::loadString(1072));
    }
    // Without a single identifier no adapter can ever be accepted; say where to look.
    if (program.state.gDeviceIdNext == 1)
        std::cerr << "tessel: " << path.string() << " lists no adapter (no MatchingDeviceId line in an"
                  << " [ADAPTER_INFORMATION] section): no adapter is accepted." << std::endl;
    return true;
}

} // namespace

StartOutcome Form_Initialize(ProgramContext& program, QWidget& window)
{
    // First of all: a second copy ends before it reads, or moves aside, anything
    // the first one is using.
    if (refuseSecondInstance(program))
        return StartOutcome::AnotherInstance;
    reportRegistryProblem(program);

    setStartValues(program.state);

    if (!readConfigFile(program))
        return StartOutcome::NoConfigFile;

    acceptAdapters(program);

    applyStartupCaptions(window, program.state.gStateFlags(kFlagOperatingMode));
    return StartOutcome::Continue;
}
