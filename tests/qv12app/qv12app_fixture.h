#pragma once

// Shared set-up of the adapter library tests: a private hive, a world given as
// JSON, an opened adapter, and the call log as texts.

#include <string>
#include <sys/types.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/qv12app/qv12app.h"
#include "platform/qv12app/qv12app_sim.h"

// The hive file every test of this binary writes to (TESSEL_REGISTRY).
const std::string& testHivePath();

struct CommandRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs a program built beside this test binary and collects its exit code and
// output. environment entries ("NAME=value") come before this process's own,
// which the program inherits unless inherit is false.
CommandRun runBeside(const std::string& program, std::vector<std::string> arguments,
                     const std::vector<std::string>& environment = {}, bool inherit = true);

// A program built beside this test binary, running while the object lives:
// its input and output are pipes of this process; the destructor closes its
// input and waits for it to end.
class RunningProgram {
public:
    RunningProgram(const std::string& program, std::vector<std::string> arguments,
                   const std::vector<std::string>& environment);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // Up to bytes of its output, fewer when it ends first.
    std::string readOutput(std::size_t bytes);

    pid_t pid = -1; // -1 when it could not be started

private:
    int input_ = -1;
    int output_ = -1;
};

// A world of one present USB adapter "Sim0" (instance 0003, channels 1 to 11)
// with the given networks (JSON list members) and stations.
std::string oneAdapterWorld(const std::string& networks = "", const std::string& stations = "");

class Qv12appTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void loadWorld(const std::string& json);
    // Opens the world adapter of that name; fails the test when it cannot.
    WLAdapterInfo open(const std::string& name = "Sim0");
    std::vector<std::string> callLog() const;
};
