// The library's own overhead per measurement: each measurement against the
// instrument simulator with the pauses it orders left out (MELVOX_TEST_PAUSE_SCALE
// = 0), so what remains is command formatting, bus calls, loopback round trips
// and reply parsing. The pauses_ms counter shows what a real run adds on top.

#include "instruments/melvox.h"
#include "tests/instruments/scpi_simulator.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <fcntl.h>
#include <unistd.h>

namespace {

using scpisim::Response;
using scpisim::ScpiSimulator;

void answerLikeATransmitter(ScpiSimulator& analyzer, ScpiSimulator& powerMeter)
{
    analyzer.answer("CALC1:MARK1:X?;Y?", Response::reply("2437012000;-10.5"));
    analyzer.answer("CALC1:MARK2:X?;Y?", Response::reply("2437012000;-52.25"));
    analyzer.answer("CALC1:MARK3:X?;Y?", Response::reply("1200000000;-61.5"));
    analyzer.answer("CALC1:DELT2:X?;Y?", Response::reply("-11000000;-31.75"));
    analyzer.answer("CALC1:DELT3:X?;Y?", Response::reply("11000000;-30.5"));
    analyzer.answer("CALC1:DELT4:X?;Y?", Response::reply("22000000;-48.125"));
    powerMeter.answer("MEAS2? DEF,DEF,(@1)", Response::reply("+1.5125E+01"));
}

void measure(benchmark::State& state, const std::function<int()>& measurement, int pausesMs)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(measurement());
    state.counters["pauses_ms"] = pausesMs;
}

int first = 0;
int second = 0;

void BM_ReadSpecCarrierFrq(benchmark::State& state)
{
    measure(state, ReadSpecCarrierFrq, 700 + 20 + 650);
}

void BM_ReadSpecCarrierFrqAcc(benchmark::State& state)
{
    measure(state, [] { return ReadSpecCarrierFrqAcc(2437); }, 700 + 20 + 650);
}

void BM_ReadSpecSideLobePwr(benchmark::State& state)
{
    measure(state, [] { return ReadSpecSideLobePwr(&first, &second); }, 350 + 300 + 4 * 20 + 650);
}

// The delta marker stays on one level: all nine peaks are examined.
void BM_ReadSpecSideLobePwr1(benchmark::State& state)
{
    measure(state, [] { return ReadSpecSideLobePwr1(&first, &second); }, 150 + 400 + 20 + 20 + 9 * 20);
}

void BM_StartSpurSweetTest(benchmark::State& state)
{
    measure(state, StartSpurSweetTest, 700 + 3 * 20 + 650 + 800 + 1000 + 3 * 20 + 650);
}

// Sends the standard output to /dev/null while it lives.
class QuietStandardOutput {
public:
    QuietStandardOutput() : saved_(::dup(STDOUT_FILENO))
    {
        std::fflush(stdout);
        const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        ::dup2(devNull, STDOUT_FILENO);
        ::close(devNull);
    }
    ~QuietStandardOutput()
    {
        std::fflush(stdout);
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
    }

private:
    int saved_;
};

void BM_ReadPowerMeter(benchmark::State& state)
{
    ChkPowMeter();
    {
        // Every reading is also written to the standard output, where the report goes.
        QuietStandardOutput quiet;
        measure(state, ReadPowerMeter, 0);
    }
    ChkSpecAna();
}

BENCHMARK(BM_ReadSpecCarrierFrq);
BENCHMARK(BM_ReadSpecCarrierFrqAcc);
BENCHMARK(BM_ReadSpecSideLobePwr);
BENCHMARK(BM_ReadSpecSideLobePwr1);
BENCHMARK(BM_StartSpurSweetTest);
BENCHMARK(BM_ReadPowerMeter);

} // namespace

int main(int argc, char** argv)
{
    setenv("MELVOX_TEST_PAUSE_SCALE", "0", 1);
    ScpiSimulator analyzer(false);
    ScpiSimulator powerMeter(false);
    answerLikeATransmitter(analyzer, powerMeter);
    const std::string addresses = analyzer.addressEntry(0, 20) + "," + powerMeter.addressEntry(0, 13);
    setenv("GPIB_ADDRESSES", addresses.c_str(), 1);
    if (ChkSpecAna() != 1) {
        std::fprintf(stderr, "the simulated analyzer cannot be opened\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SpecOffLine();
    return 0;
}
