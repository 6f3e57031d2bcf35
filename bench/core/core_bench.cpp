// The program's start (window, start-up, window load) against the default
// simulated world, with waits on the virtual clock so only the work counts;
// and the program idling for a minute of real time with its window open and
// its timers running: the CPU time it uses and its peak memory, beside a
// minimal Qt window idling for the same minute in the same run.

#include "core/form_initialize.h"
#include "core/main_form.h"
#include "core/main_window.h"
#include "tests/support/recording_tray_icon.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>

#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace {

constexpr int kIdleSeconds = 60;

const char* const kConfig = "[ADAPTER_INFORMATION]\nSignal_Strength_Max=0x50\nSignal_Strength_Min=0x0A\n"
                            "Communication_Quality_Max=0x3C\nCommunication_Quality_Min=0x05\n"
                            "MatchingDeviceId=USB\\VID_0B3B&PID_1630\n";

std::string libraryPath()
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / kAdapterLibraryFile).string();
}

// A program folder with QVConfig.ini and its own hive, into which the
// simulated library installs the default world's driver keys.
class ProgramFolder {
public:
    ProgramFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessel-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a folder");
        path = pattern;
        hivePath = (path / "registry.reg").string();
        std::ofstream(path / "QVConfig.ini", std::ios::binary) << kConfig;
        setenv("TESSEL_REGISTRY", hivePath.c_str(), 1);

        void* library = dlopen(libraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library)
            throw std::runtime_error(dlerror());
        auto* loadStartWorld = reinterpret_cast<int32_t (*)(const char*)>(dlsym(library, "QvSimLoadWorldFile"));
        if (!loadStartWorld || loadStartWorld(nullptr) != 1)
            throw std::runtime_error("the simulated library did not load its world");
        dlclose(library);
    }
    ~ProgramFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }

    std::filesystem::path path;
    std::string hivePath;
};

// The services of one program run, as main() builds them but with recording
// dialogs and the virtual clock.
struct Services {
    explicit Services(const ProgramFolder& folder)
        : hive(folder.hivePath), secrets(folder.hivePath), registry(hive, secrets),
          adapters(libraryPath(), [](const std::string& message) { throw std::runtime_error(message); }),
          program(dialogs, clock, registry, adapters, folder.path.string(),
                  "tessel-bench-" + std::to_string(getpid()) + "-" + folder.path.filename().string())
    {
    }

    registry::Hive hive;
    registry::SecretProtection secrets;
    RegEdit registry;
    forms::RecordingDialogs dialogs;
    forms::VirtualClock clock;
    AdapterLibrary adapters;
    ProgramContext program;
};

// The window, its behaviour and start-up up to the end of window load.
struct StartedProgram {
    explicit StartedProgram(Services& services) : form(services.program, window, tray)
    {
        form.endProgram = [] {};
        if (Form_Initialize(services.program, window) != StartOutcome::Continue)
            throw std::runtime_error("start-up ended the program");
        form.Form_Load();
    }

    MainWindow window;
    RecordingTrayIcon tray;
    MainForm form;
};

void BM_StartToEndOfWindowLoad(benchmark::State& state)
{
    uint64_t virtualWaitMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<ProgramFolder>();
        auto services = std::make_unique<Services>(*folder);
        state.ResumeTiming();

        auto started = std::make_unique<StartedProgram>(*services);

        state.PauseTiming();
        if (started->form.state.gStateFlags(kFlagAdapterOpened) != 1)
            state.SkipWithError("the adapter was not opened");
        virtualWaitMs = services->clock.elapsedMs();
        started.reset();
        services.reset();
        folder.reset();
        state.ResumeTiming();
    }
    state.counters["virtual_wait_ms"] = static_cast<double>(virtualWaitMs);
}
BENCHMARK(BM_StartToEndOfWindowLoad)->Unit(benchmark::kMillisecond);

double cpuSeconds(const rusage& usage)
{
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop for the idle minute and reports the CPU time the process
// used in it.
void idleForAMinute(benchmark::State& state)
{
    rusage before{};
    getrusage(RUSAGE_SELF, &before);

    QEventLoop idle;
    QTimer::singleShot(kIdleSeconds * 1000, &idle, &QEventLoop::quit);
    idle.exec();

    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    state.counters["cpu_seconds"] = cpuSeconds(after) - cpuSeconds(before);
    state.counters["cpu_percent"] = 100.0 * (cpuSeconds(after) - cpuSeconds(before)) / kIdleSeconds;
}

void BM_IdleMinuteWithTheWindowOpen(benchmark::State& state)
{
    for (auto _ : state) {
        ProgramFolder folder;
        Services services(folder);
        StartedProgram started(services);
        // As a double-click on the icon does: Link Info shown, status timer running.
        started.form.Picture1_MouseMove(0, 0, TrayIcon::kLeftButtonDoubleClick * kTwipsPerPixel, 0);
        if (!started.window.isVisible() || !started.window.Timer1->isActive())
            state.SkipWithError("the window did not open");

        int linkTicks = 0;
        QObject::connect(started.window.Timer2, &QTimer::timeout, [&linkTicks] { ++linkTicks; });
        idleForAMinute(state);
        state.counters["link_ticks"] = linkTicks;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    }
}
BENCHMARK(BM_IdleMinuteWithTheWindowOpen)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The peer: a minimal Qt window (a label in a shown widget) idling in the same
// process for the same minute, after the program's own window has gone.
void BM_IdleMinuteMinimalQtWindow(benchmark::State& state)
{
    for (auto _ : state) {
        QWidget window;
        QLabel label(QStringLiteral("Idle"), &window);
        window.show();
        idleForAMinute(state);
    }
}
BENCHMARK(BM_IdleMinuteMinimalQtWindow)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The program's lock and the simulated adapters' sockets (and Qt's own
    // runtime files) go to a private folder of this run, removed at its end.
    std::string runtimeFolder = (std::filesystem::temp_directory_path() / "tessel-bench-run-XXXXXX").string();
    if (!mkdtemp(runtimeFolder.data()))
        return 1;
    setenv("XDG_RUNTIME_DIR", runtimeFolder.c_str(), 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(runtimeFolder, ignored);
    return 0;
}
