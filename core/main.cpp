// Starts the program: the real services, start-up, then the window's event loop.

#include "core/form_initialize.h"
#include "core/main_window.h"
#include "core/registry_paths.h"
#include "platform/forms/string_table.h"

#include <QApplication>

#include <cstdlib>

namespace {

void reportRegistryProblem(registry::Hive& hive, forms::Dialogs& dialogs)
{
    hive.keyExists(std::string(regpath::kRootName)); // reads the file once
    if (auto problem = hive.takeProblem())
        dialogs.messageBox(QString::fromStdString(*problem), forms::MsgButtons::Ok, forms::MsgIcon::Warning,
                           forms::loadString(1072));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(forms::kProgramTitle);
    QApplication::setQuitOnLastWindowClosed(false);

    forms::QtDialogs dialogs;
    forms::RealClock clock;
    registry::Hive hive(registry::Hive::defaultPath());
    reportRegistryProblem(hive, dialogs);
    registry::SecretProtection secrets(hive.path());
    RegEdit registryValues(hive, secrets);

    const std::string folder = QCoreApplication::applicationDirPath().toStdString();
    AdapterLibrary adapters(folder + "/" + kAdapterLibraryFile, [&dialogs](const std::string& message) {
        dialogs.messageBox(QString::fromStdString(message), forms::MsgButtons::Ok, forms::MsgIcon::Critical,
                           std::nullopt);
        std::exit(EXIT_FAILURE);
    });
    ProgramContext program(dialogs, clock, registryValues, adapters, folder);

    MainWindow window;
    switch (Form_Initialize(program, window)) {
    case StartOutcome::AnotherInstance:
        return EXIT_SUCCESS;
    case StartOutcome::NoConfigFile:
        return EXIT_FAILURE;
    case StartOutcome::Continue:
        break;
    }
    window.show();
    return app.exec();
}
