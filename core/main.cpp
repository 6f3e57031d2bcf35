// Starts the program: the real services, start-up, window load, then the
// window's event loop until Exit. Ending any other way (SIGTERM, SIGINT, the
// session quitting the program) runs Exit first, so the adapter is handed back
// and closed and the icon goes (core/program_ending.h).

#include "core/form_initialize.h"
#include "core/main_form.h"
#include "core/main_window.h"
#include "core/program_ending.h"
#include "core/tray_icon.h"
#include "platform/forms/string_table.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(forms::kProgramTitle);
    QApplication::setQuitOnLastWindowClosed(false);

    forms::QtDialogs dialogs;
    forms::RealClock clock;
    registry::Hive hive(registry::Hive::defaultPath());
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
    const std::unique_ptr<TrayIcon> tray = createTrayIcon();
    MainForm form(program, window, *tray);

    switch (Form_Initialize(program, window)) {
    case StartOutcome::AnotherInstance:
        return EXIT_SUCCESS;
    case StartOutcome::NoConfigFile:
        return EXIT_FAILURE;
    case StartOutcome::Continue:
        break;
    }

    // From here on an adapter may be open and the icon shown: every end runs Exit,
    // also one that comes while the window loads.
    ProgramEnding ending(form);
    form.Form_Load();
    return ending.exec();
}
