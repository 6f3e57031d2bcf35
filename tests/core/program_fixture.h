#pragma once

// A program as the tests start it: its own folder with a QVConfig.ini, its own
// hive file, recording dialogs, a virtual clock and the simulated adapter
// library, and the main window.

#include "core/form_initialize.h"
#include "core/main_window.h"
#include "tests/support/simulated_adapters.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <unistd.h>

class ProgramFixture : public testing::Test {
protected:
    // A run-time failure of the adapter library fails the test unless
    // onLibraryFailure_ takes it.
    explicit ProgramFixture(const std::string& adapterLibrary = SimulatedAdapters::libraryPath())
        : folder_(makeFolder()), hivePath_((folder_ / "registry.reg").string()), hive_(setHivePath(hivePath_)),
          secrets_(hivePath_), registry_(hive_, secrets_), sim_(adapterLibrary),
          adapters_(adapterLibrary,
                    [this](const std::string& message) {
                        if (onLibraryFailure_)
                            onLibraryFailure_(message);
                        else
                            ADD_FAILURE() << "adapter library: " << message;
                    }),
          program_(dialogs_, clock_, registry_, adapters_, folder_.string(), lockName())
    {
    }

    ~ProgramFixture() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    void writeConfig(const std::string& text)
    {
        std::ofstream(folder_ / "QVConfig.ini", std::ios::binary) << text;
    }

    // Loads the world into the simulated library; its driver keys land in this test's hive.
    void loadWorld(const std::string& json)
    {
        ASSERT_TRUE(sim_.loadWorld(json));
        sim_.clearCallLog();
    }

    std::string lockName() const { return "tessel-test-" + std::to_string(getpid()) + "-" + folder_.filename().string(); }

    std::filesystem::path folder_;
    std::string hivePath_;
    registry::Hive hive_;
    registry::SecretProtection secrets_;
    RegEdit registry_;
    forms::RecordingDialogs dialogs_;
    forms::VirtualClock clock_;
    std::function<void(const std::string&)> onLibraryFailure_;
    SimulatedAdapters sim_;
    AdapterLibrary adapters_;
    ProgramContext program_;
    MainWindow window_;

private:
    static std::filesystem::path makeFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessel-test-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a test folder");
        return pattern;
    }

    // The simulated library writes driver keys into the hive that TESSEL_REGISTRY names.
    static const std::string& setHivePath(const std::string& path)
    {
        setenv("TESSEL_REGISTRY", path.c_str(), 1);
        return path;
    }
};
