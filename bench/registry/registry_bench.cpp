// Cost of changes written through the hive: one value, and the 22 values of a
// profile key written in a row as creating a profile does. Every write is a
// real change (lock, reread check, temporary file, fsync, rename, folder fsync).

#include "platform/registry/hive.h"
#include "platform/registry/secret_protection.h"
#include "tests/registry/test_support.h"

#include <benchmark/benchmark.h>

#include <string>

using registry::Hive;
using registry::Value;

namespace {

const std::string kProfileKey =
    "HKEY_LOCAL_MACHINE\\Software\\Morvane Corporation\\Tessel USB Utility\\1.00\\Profile\\Default";

// The profile key's values in the order they are created: 14 numbers, 8 texts.
void writeProfile(Hive& hive, uint32_t round)
{
    const std::string suffix = std::to_string(round);
    auto text = [&](const char* name, const std::string& value) { hive.setValue(kProfileKey, name, Value::text(value)); };
    auto number = [&](const char* name, uint32_t value) { hive.setValue(kProfileKey, name, Value::dword(value)); };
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
    text("NetworkKey1", "key1-" + suffix);
    text("NetworkKey2", "key2-" + suffix);
    text("NetworkKey3", "key3-" + suffix);
    text("NetworkKey4", "key4-" + suffix);
    number("KeyGenerate", 0);
    text("PassPhrase", "phrase " + suffix);
    number("FragmentThreshold", 2305 - round % 2);
    number("RTSCTSThreshold", 2305 - round % 2);
    number("Authentication Mode", 3);
    number("Pramble", 3);
}

void BM_WriteOneValue(benchmark::State& state)
{
    TempFolder folder;
    Hive hive(folder.file("registry.reg"));
    writeProfile(hive, 0);
    uint32_t round = 0;
    for (auto _ : state) {
        if (!hive.setValue(kProfileKey, "Channel", Value::dword(++round % 14 + 1)))
            state.SkipWithError("write failed");
    }
}

void BM_WriteProfile(benchmark::State& state)
{
    TempFolder folder;
    Hive hive(folder.file("registry.reg"));
    uint32_t round = 0;
    for (auto _ : state)
        writeProfile(hive, ++round);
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

} // namespace

BENCHMARK(BM_WriteOneValue)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_WriteProfile)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ProtectAndUnprotectKey)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
