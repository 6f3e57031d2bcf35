#pragma once

// A spectrum analyzer (GPIB 0:20) and a power meter (GPIB 0:13) on the
// simulator, with the analyzer opened as the current instrument.

#include "instruments/melvox.h"
#include "tests/instruments/scpi_simulator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace melvoxtest {

using scpisim::Response;
using scpisim::ScpiSimulator;
using Lines = std::vector<std::string>;

// Hands out the lines an instrument received since the last call.
class LineReader {
public:
    explicit LineReader(const ScpiSimulator& instrument) : instrument_(instrument) {}
    // Waits for count new lines; returns every new line that has arrived by then.
    Lines next(std::size_t count);

private:
    const ScpiSimulator& instrument_;
    std::size_t seen_ = 0;
};

class MelvoxTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    ScpiSimulator analyzer_;
    ScpiSimulator powerMeter_;
    LineReader analyzerLines_{analyzer_};
    LineReader powerMeterLines_{powerMeter_};
};

Lines concat(std::initializer_list<Lines> parts);

} // namespace melvoxtest
