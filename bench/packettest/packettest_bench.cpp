// Speed of the packet test library on a veth pair in a network namespace of
// the benchmark's own: the transmit engine against a bare AF_PACKET send loop,
// the capture engine's loss at paced rates, and the classifier in memory.

#include "packettest/frame_classifier.h"
#include "packettest/quadrel.h"
#include "tests/qvn50/veth_pair.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kFramesPerRun = 200000;

struct Link {
    std::unique_ptr<VethPair> pair;
    std::string whyNot;
    WLAdapterInfo a{}, b{};
};

Link& link()
{
    static Link instance = [] {
        Link made;
        made.pair = VethPair::create("qbn0", "qbn1", made.whyNot);
        if (made.pair) {
            made.a.handle = made.pair->handleA();
            made.b.handle = made.pair->handleB();
        }
        return made;
    }();
    return instance;
}

int rawSocket(const char* interface)
{
    int fd = socket(AF_PACKET, SOCK_RAW, htons(ETH_P_ALL));
    sockaddr_ll address{};
    address.sll_family = AF_PACKET;
    address.sll_protocol = htons(ETH_P_ALL);
    address.sll_ifindex = static_cast<int>(if_nametoindex(interface));
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    return fd;
}

std::vector<uint8_t> minimumFrame()
{
    std::vector<uint8_t> frame(60, 0);
    std::memset(frame.data(), 0xFF, 6);
    frame[12] = 0x60;
    return frame;
}

double rawFramesPerSecond(uint32_t frames)
{
    int fd = rawSocket("qbn0");
    const auto frame = minimumFrame();
    const auto start = Clock::now();
    for (uint32_t i = 0; i < frames; ++i)
        send(fd, frame.data(), frame.size(), 0);
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    close(fd);
    return frames / elapsed.count();
}

unsigned int markDone(void* flag)
{
    static_cast<std::atomic<bool>*>(flag)->store(true);
    return 0;
}

double engineFramesPerSecond(void* tx, uint32_t frames)
{
    std::atomic<bool> done{false};
    const auto start = Clock::now();
    QVTxSend(tx, 0, nullptr, 36, frames, 0, true, true, false, 0, markDone, &done);
    while (!done)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    return QVTxGetPacketSent(tx) / elapsed.count();
}

void BM_TxEngineAgainstRawSocket(benchmark::State& state)
{
    Link& l = link();
    if (!l.pair) {
        state.SkipWithError(l.whyNot.c_str());
        return;
    }
    void* tx = QVTxCreate(&l.a);
    double raw = 0, engine = 0;
    for (auto _ : state) {
        raw = rawFramesPerSecond(kFramesPerRun);
        engine = engineFramesPerSecond(tx, kFramesPerRun);
    }
    QVTxClose(tx);
    state.counters["raw_fps"] = raw;
    state.counters["engine_fps"] = engine;
    state.counters["ratio"] = engine / raw;
}
BENCHMARK(BM_TxEngineAgainstRawSocket)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// A raw sender paced to rate frames per second sends numbered test frames to
// the capture engine; the counter loss is what the engine did not count.
void BM_CaptureLossAtRate(benchmark::State& state)
{
    Link& l = link();
    if (!l.pair) {
        state.SkipWithError(l.whyNot.c_str());
        return;
    }
    const double rate = static_cast<double>(state.range(0));
    const uint32_t frames = static_cast<uint32_t>(std::min(rate, 400000.0));
    quadrel::TestFrameSettings settings;
    settings.numbering = true;
    settings.checksum = true;
    settings.pattern = quadrel::kPatternCounting;
    quadrel::TestFrameBuilder builder(settings, {}, 1);
    std::vector<std::vector<uint8_t>> prepared(frames, std::vector<uint8_t>(quadrel::kMaxFrameLength));
    for (auto& frame : prepared)
        frame.resize(builder.build(36, frame.data()));

    void* rx = QVRxCreate(&l.b);
    int fd = rawSocket("qbn0");
    uint32_t lost = 0;
    for (auto _ : state) {
        std::atomic<bool> done{false};
        QVRxStartCapture(rx, nullptr, 0, true, true, false, false, markDone, &done, REPORT_ALL, nullptr, nullptr, 0,
                         nullptr, nullptr, 0, nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const auto start = Clock::now();
        for (uint32_t i = 0; i < frames; ++i) {
            const auto due = start + std::chrono::nanoseconds(static_cast<int64_t>(i * 1e9 / rate));
            while (Clock::now() < due) {
            }
            send(fd, prepared[i].data(), prepared[i].size(), 0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        QVRxStopCapture(rx);
        while (!done)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        lost = frames - QVRxGetPacketsGood(rx);
    }
    close(fd);
    QVRxClose(rx);
    state.counters["rate_fps"] = rate;
    state.counters["frames"] = frames;
    state.counters["lost"] = lost;
}
BENCHMARK(BM_CaptureLossAtRate)
    ->Arg(10000)->Arg(50000)->Arg(100000)->Arg(200000)->Arg(400000)->Arg(800000)->Arg(1600000)
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

struct NoEvents : quadrel::ClassifierEvents {
    void reportFrame(const uint8_t*, uint32_t, const quadrel::FrameVerdict&) override {}
    void stopCapture() override {}
};

void BM_ClassifyFrame(benchmark::State& state)
{
    quadrel::TestFrameSettings settings;
    settings.numbering = true;
    settings.checksum = true;
    settings.pattern = quadrel::kPatternCounting;
    quadrel::TestFrameBuilder builder(settings, {}, 1);
    std::vector<std::vector<uint8_t>> frames(1024, std::vector<uint8_t>(quadrel::kMaxFrameLength));
    for (auto& frame : frames)
        frame.resize(builder.build(static_cast<int32_t>(state.range(0)), frame.data()));
    quadrel::CaptureOptions options;
    options.checkBad = true;
    options.checkLost = true;
    quadrel::FrameClassifier classifier;
    classifier.begin(options, {}, {});
    NoEvents events;
    size_t i = 0;
    for (auto _ : state) {
        auto& frame = frames[i++ % frames.size()];
        classifier.ClassifyFrame(frame.data(), frame.size(), events);
    }
    state.SetItemsProcessed(state.iterations());
    benchmark::DoNotOptimize(classifier.good());
}
BENCHMARK(BM_ClassifyFrame)->Arg(36)->Arg(1490);

} // namespace

BENCHMARK_MAIN();
