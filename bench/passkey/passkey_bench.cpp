// Speed of the passphrase exports, and of our MD5 against OpenSSL's on the
// 64-byte messages the 104-bit key digests.

// The low-level MD5 call is OpenSSL's own block routine with the least overhead
// per message, the fairest yardstick for a 64-byte digest.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "passkey/md5.h"
#include "passkey/warnoc.h"

#include <benchmark/benchmark.h>
#include <openssl/md5.h>

#include <array>
#include <chrono>

namespace {

constexpr const char* passphrase = "Tessel wireless passphrase";

template <int (*Export)(const char*, char*)>
void BM_PassphraseExport(benchmark::State& state) {
    std::array<char, 50> keyText;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Export(passphrase, keyText.data()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PassphraseExport<Passphrase64>)->Name("BM_Passphrase64");
BENCHMARK(BM_PassphraseExport<Passphrase128>)->Name("BM_Passphrase128");

// Each digest feeds the next message, so neither side can be overlapped or
// hoisted out of the loop.
struct Block64 {
    std::array<std::uint8_t, 64> bytes{};

    void chainDigest(const std::uint8_t* digest) {
        for (std::size_t i = 0; i < 16; ++i) bytes[i] ^= digest[i];
    }
};

void warnocMd5(Block64& block) {
    const warnoc::Md5::Digest digest = warnoc::Md5::of(block.bytes);
    block.chainDigest(digest.data());
}

void opensslMd5(Block64& block) {
    std::array<std::uint8_t, MD5_DIGEST_LENGTH> digest;
    MD5(block.bytes.data(), block.bytes.size(), digest.data());
    block.chainDigest(digest.data());
}

template <void (*Digest)(Block64&)>
void BM_Md5Of64Bytes(benchmark::State& state) {
    Block64 block;
    for (auto _ : state) Digest(block);
    benchmark::DoNotOptimize(block.bytes);
    state.SetBytesProcessed(state.iterations() * 64);
}
BENCHMARK(BM_Md5Of64Bytes<warnocMd5>)->Name("BM_Md5Of64Bytes/warnoc");
BENCHMARK(BM_Md5Of64Bytes<opensslMd5>)->Name("BM_Md5Of64Bytes/openssl");

// Times the two in alternating batches within one benchmark, so that clock
// changes and other load touch both alike; reports our time over OpenSSL's.
void BM_Md5TimeRatio(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr int batch = 4096;
    Block64 block;
    Clock::duration warnocTime{}, opensslTime{};
    for (auto _ : state) {
        auto start = Clock::now();
        for (int i = 0; i < batch; ++i) warnocMd5(block);
        auto middle = Clock::now();
        for (int i = 0; i < batch; ++i) opensslMd5(block);
        auto end = Clock::now();
        warnocTime += middle - start;
        opensslTime += end - middle;
    }
    benchmark::DoNotOptimize(block.bytes);
    state.counters["warnoc_over_openssl"] =
        std::chrono::duration<double>(warnocTime).count() / std::chrono::duration<double>(opensslTime).count();
}
BENCHMARK(BM_Md5TimeRatio);

} // namespace

BENCHMARK_MAIN();
