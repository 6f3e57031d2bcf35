// Cost of changes written through the hive: one value, and the 22 values of a
// profile key written in one batch as Create writes them, into hives that
// already hold 100, 1,000 and 10,000 values. Every write is a real change
// (lock, reread check, temporary file, fsync, rename, folder fsync).
//
// Each row also times, in the same loop, a bare rewrite of the same bytes: a
// temporary file written, fsynced and renamed over another file (bare_us; the
// write's time over it is x_bare), and the same with the fsync of the folder
// that makes the rename itself durable, as the hive does (bare_folder_us,
// x_bare_folder). The profile's row adds one_value_us and x_one_value, a
// single-value write into the same hive, measured in the same loop as well.

#include "platform/registry/hive.h"
#include "platform/registry/secret_protection.h"
#include "tests/registry/test_support.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

using registry::Hive;
using registry::Value;

namespace {

const std::string kOwnKey = "HKEY_LOCAL_MACHINE\\Software\\Morvane Corporation\\Tessel USB Utility\\1.00";
const std::string kProfileKey = kOwnKey + "\\Profile\\Default";

// The profile key's values in the order they are created: 14 numbers, 8 texts.
void writeProfile(Hive& hive, const std::string& key, uint32_t round)
{
    const std::string suffix = std::to_string(round);
    auto text = [&](const char* name, const std::string& value) { hive.setValue(key, name, Value::text(value)); };
    auto number = [&](const char* name, uint32_t value) { hive.setValue(key, name, Value::dword(value)); };
    text("SSID", "Network " + suffix);
    number("Channel", round % 14 + 1);
    number("NetworkType", round % 2);
    number("PSMode", round % 2);
    number("TxRate", 15);
    number("DataEncryption", 0);
    number("KeyLength", round % 3);
    number("KeyType", 1);
    number("KeyMaxLength", 13);
    number("KeyInUse", round % 4 + 1);
    number("Ieee8021x", 0);
    text("SecurityProfileName", "");
    text("NetworkKey1", "tessel-protected:v1:key1-" + suffix);
    text("NetworkKey2", "tessel-protected:v1:key2-" + suffix);
    text("NetworkKey3", "tessel-protected:v1:key3-" + suffix);
    text("NetworkKey4", "tessel-protected:v1:key4-" + suffix);
    number("KeyGenerate", 0);
    text("PassPhrase", "tessel-protected:v1:phrase " + suffix);
    number("FragmentThreshold", 2305 - round % 2);
    number("RTSCTSThreshold", 2305 - round % 2);
    number("Authentication Mode", 3);
    number("Pramble", 3);
}

void writeProfileBatch(Hive& hive, uint32_t round)
{
    hive.beginBatch();
    writeProfile(hive, kProfileKey, round);
    hive.endBatch();
}

// A hive holding `values` values: whole profiles of 22, the Default one among them.
void fillHive(Hive& hive, int64_t values)
{
    hive.beginBatch();
    writeProfile(hive, kProfileKey, 0);
    for (int64_t profile = 1; profile * 22 < values; ++profile)
        writeProfile(hive, kOwnKey + "\\Profile\\Stored " + std::to_string(profile), static_cast<uint32_t>(profile));
    hive.endBatch();
}

double secondsOf(const auto& work)
{
    const auto started = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

// Temporary file, fsync, rename; then, when asked, an fsync of the folder.
void bareRewrite(const std::string& folder, const std::string& content, bool syncFolder)
{
    const std::string path = folder + "/bare.reg";
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size())
        || ::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(temporary.c_str(), path.c_str()) != 0)
        std::perror("bare rewrite");
    if (!syncFolder)
        return;
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0 || ::fsync(folderFd) != 0 || ::close(folderFd) != 0)
        std::perror("folder sync");
}

struct Timings {
    double write = 0;
    double bare = 0;
    double bareFolder = 0;
    double oneValue = 0;

    void addBare(const std::string& folder, const std::string& content)
    {
        bare += secondsOf([&] { bareRewrite(folder, content, false); });
        bareFolder += secondsOf([&] { bareRewrite(folder, content, true); });
    }
};

void report(benchmark::State& state, const Timings& total, bool withOneValue)
{
    const double rounds = static_cast<double>(state.iterations());
    state.counters["bare_us"] = total.bare / rounds * 1e6;
    state.counters["x_bare"] = total.write / total.bare;
    state.counters["bare_folder_us"] = total.bareFolder / rounds * 1e6;
    state.counters["x_bare_folder"] = total.write / total.bareFolder;
    if (withOneValue) {
        state.counters["one_value_us"] = total.oneValue / rounds * 1e6;
        state.counters["x_one_value"] = total.write / total.oneValue;
    }
}

void BM_WriteOneValue(benchmark::State& state)
{
    TempFolder folder;
    Hive hive(folder.file("registry.reg"));
    fillHive(hive, state.range(0));
    const std::string content = readFile(hive.path());
    Timings total;
    uint32_t round = 0;
    for (auto _ : state) {
        const double write = secondsOf([&] { hive.setValue(kProfileKey, "Channel", Value::dword(++round % 14 + 1)); });
        state.SetIterationTime(write);
        total.write += write;
        total.addBare(folder.path(), content);
    }
    report(state, total, false);
}

void BM_WriteProfile(benchmark::State& state)
{
    TempFolder folder;
    Hive hive(folder.file("registry.reg"));
    fillHive(hive, state.range(0));
    const std::string content = readFile(hive.path());
    Timings total;
    uint32_t round = 0;
    for (auto _ : state) {
        const double write = secondsOf([&] { writeProfileBatch(hive, ++round); });
        state.SetIterationTime(write);
        total.write += write;
        total.oneValue += secondsOf([&] { hive.setValue(kProfileKey, "Channel", Value::dword(round % 13 + 20)); });
        total.addBare(folder.path(), content);
    }
    report(state, total, true);
}

void BM_ProtectAndUnprotectKey(benchmark::State& state)
{
    TempFolder folder;
    registry::SecretProtection protection(folder.file("registry.reg"));
    for (auto _ : state) {
        std::string stored = protection.protect("0123456789abcdef0123456789").value_or("");
        benchmark::DoNotOptimize(protection.unprotect(stored));
    }
}

// Loading a hive of many keys, one value each, as a long-used registry holds them.
void BM_LoadHive(benchmark::State& state)
{
    TempFolder folder;
    const std::string path = folder.file("registry.reg");
    {
        Hive hive(path);
        hive.beginBatch();
        for (int64_t key = 0; key < state.range(0); ++key)
            hive.setValue("HKEY_LOCAL_MACHINE\\Software\\Keys\\" + std::to_string(key), "", Value::dword(1));
        hive.endBatch();
    }
    for (auto _ : state) {
        Hive hive(path);
        benchmark::DoNotOptimize(hive.keyExists("HKEY_LOCAL_MACHINE\\Software\\Keys\\0"));
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_WriteOneValue)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_WriteProfile)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ProtectAndUnprotectKey)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadHive)->Arg(10000)->Arg(40000)->Arg(160000)->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK_MAIN();
