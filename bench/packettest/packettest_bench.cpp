// Speed of the packet test library on a veth pair in a network namespace of
// the benchmark's own, each figure beside a bare socket loop measured in the
// same run: the transmit engine at interval 0 against a send() loop and a
// sendmmsg() batch loop, and the highest paced rate the capture engine takes
// without loss against a bare recvmmsg() loop. Also the classifier in memory.

#include "packettest/frame_classifier.h"
#include "packettest/quadrel.h"
#include "tests/qvn50/veth_pair.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kBatch = 64;
constexpr int kSocketBufferBytes = 8 << 20;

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

// A bare packet socket on the interface, set up as the driver sets up its own
// (sends straight to the interface, 8 MB buffers), so the two compare fairly.
int rawSocket(const char* interface)
{
    int fd = socket(AF_PACKET, SOCK_RAW, htons(ETH_P_ALL));
    sockaddr_ll address{};
    address.sll_family = AF_PACKET;
    address.sll_protocol = htons(ETH_P_ALL);
    address.sll_ifindex = static_cast<int>(if_nametoindex(interface));
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    int one = 1;
    int bytes = kSocketBufferBytes;
    setsockopt(fd, SOL_PACKET, PACKET_QDISC_BYPASS, &one, sizeof one);
    setsockopt(fd, SOL_PACKET, PACKET_IGNORE_OUTGOING, &one, sizeof one);
    setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes);
    setsockopt(fd, SOL_SOCKET, SO_SNDBUFFORCE, &bytes, sizeof bytes);
    return fd;
}

// Numbered test frames with their checksum, as the transmit engine builds them.
std::vector<std::vector<uint8_t>> testFrames(size_t count, int32_t payloadLength)
{
    quadrel::TestFrameSettings settings;
    settings.numbering = true;
    settings.checksum = true;
    settings.pattern = quadrel::kPatternCounting;
    quadrel::TestFrameBuilder builder(settings, {}, 1);
    std::vector<std::vector<uint8_t>> frames(count);
    uint8_t built[quadrel::kMaxFrameLength];
    for (auto& frame : frames)
        frame.assign(built, built + builder.build(payloadLength, built));
    return frames;
}

// Sends frames[from, from + count) in one sendmmsg() call; returns how many went.
int sendBatch(int fd, const std::vector<std::vector<uint8_t>>& frames, size_t from, size_t count)
{
    mmsghdr messages[kBatch] = {};
    iovec vectors[kBatch];
    for (size_t i = 0; i < count; ++i) {
        const auto& frame = frames[(from + i) % frames.size()];
        vectors[i] = {const_cast<uint8_t*>(frame.data()), frame.size()};
        messages[i].msg_hdr.msg_iov = &vectors[i];
        messages[i].msg_hdr.msg_iovlen = 1;
    }
    return sendmmsg(fd, messages, static_cast<unsigned>(count), 0);
}

double perSecond(uint64_t frames, Clock::time_point start)
{
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    return static_cast<double>(frames) / elapsed.count();
}

// CPU time the process has spent so far, all its threads: user and system
// together, and user alone.
struct CpuTimes {
    double total;
    double user;
};

CpuTimes processCpuTimes()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return {static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9,
            static_cast<double>(usage.ru_utime.tv_sec) + static_cast<double>(usage.ru_utime.tv_usec) * 1e-6};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double sendLoopRate(const std::vector<std::vector<uint8_t>>& frames, uint32_t count)
{
    int fd = rawSocket("qbn0");
    const auto start = Clock::now();
    for (uint32_t i = 0; i < count; ++i) {
        const auto& frame = frames[i % frames.size()];
        send(fd, frame.data(), frame.size(), 0);
    }
    const double rate = perSecond(count, start);
    close(fd);
    return rate;
}

double sendmmsgLoopRate(const std::vector<std::vector<uint8_t>>& frames, uint32_t count)
{
    int fd = rawSocket("qbn0");
    const auto start = Clock::now();
    for (uint32_t sent = 0; sent < count;) {
        const int n = sendBatch(fd, frames, sent, std::min<size_t>(kBatch, count - sent));
        if (n > 0)
            sent += static_cast<uint32_t>(n);
    }
    const double rate = perSecond(count, start);
    close(fd);
    return rate;
}

// A run's done callback, waited for without polling so that the waiting
// thread takes no CPU time from the engine it measures.
class RunDone {
public:
    static unsigned int mark(void* self)
    {
        auto* done = static_cast<RunDone*>(self);
        std::lock_guard lock(done->mutex_);
        done->done_ = true;
        done->changed_.notify_all();
        return 0;
    }
    void wait()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return done_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
};

double engineSendRate(void* tx, int32_t payloadLength, uint32_t count)
{
    RunDone done;
    const auto start = Clock::now();
    QVTxSend(tx, quadrel::kPatternCounting, nullptr, payloadLength, count, 0, true, true, false, 0, RunDone::mark, &done);
    done.wait();
    return perSecond(QVTxGetPacketSent(tx), start);
}

// One measured run of a transmitter: its rate and the process's CPU time per
// frame while it ran, user and system together and user alone.
struct TransmitRun {
    double rate;
    double cpuPerFrame;
    double userPerFrame;
};

template <typename Transmit>
TransmitRun measureTransmit(Transmit&& transmit)
{
    const CpuTimes before = processCpuTimes();
    const auto [rate, frames] = transmit();
    const CpuTimes after = processCpuTimes();
    return {rate, (after.total - before.total) / frames, (after.user - before.user) / frames};
}

// Transmit at interval 0, numbering and checksum on: the engine beside a bare
// send() loop and a sendmmsg() loop in batches of 64, same frame size.
void BM_TransmitAgainstBareLoops(benchmark::State& state)
{
    Link& l = link();
    if (!l.pair) {
        state.SkipWithError(l.whyNot.c_str());
        return;
    }
    const auto frameLength = static_cast<int32_t>(state.range(0));
    const int32_t payloadLength = frameLength - static_cast<int32_t>(quadrel::kTestHeaderLength);
    const uint32_t count = frameLength <= 60 ? 500000 : 200000;
    // The send() loop is a second, slower peer: a few rounds give its best.
    constexpr int kSendLoopRounds = 5;
    const auto frames = testFrames(1024, payloadLength);
    void* tx = QVTxCreate(&l.a);
    // Each round runs the sendmmsg() loop and the engine one right after the
    // other, in turns first, so a machine whose speed drifts disturbs their
    // ratio little. Reported: the best of the rounds for each; the median of
    // the paired ratios with their lowest and highest; and the process's CPU
    // time per frame (all its threads), which shows the work done apart from
    // waits for a CPU, in all and in user code.
    double bareSend = 0, bareSendmmsg = 0, engine = 0;
    std::vector<double> pairedRatios, cpuRatios, engineUser, loopUser;
    int round = 0;
    for (auto _ : state) {
        if (round < kSendLoopRounds)
            bareSend = std::max(bareSend, sendLoopRate(frames, count));
        auto runLoop = [&] {
            return measureTransmit([&] { return std::pair(sendmmsgLoopRate(frames, count), double(count)); });
        };
        auto runEngine = [&] {
            return measureTransmit([&] {
                const double rate = engineSendRate(tx, payloadLength, count);
                return std::pair(rate, double(QVTxGetPacketSent(tx)));
            });
        };
        TransmitRun loop, sent;
        if (round % 2 == 0) {
            loop = runLoop();
            sent = runEngine();
        } else {
            sent = runEngine();
            loop = runLoop();
        }
        ++round;
        bareSendmmsg = std::max(bareSendmmsg, loop.rate);
        engine = std::max(engine, sent.rate);
        pairedRatios.push_back(sent.rate / loop.rate);
        cpuRatios.push_back(sent.cpuPerFrame / loop.cpuPerFrame);
        engineUser.push_back(sent.userPerFrame * 1e9);
        loopUser.push_back(loop.userPerFrame * 1e9);
    }
    QVTxClose(tx);
    state.counters["send_fps"] = bareSend;
    state.counters["sendmmsg_fps"] = bareSendmmsg;
    state.counters["engine_fps"] = engine;
    state.counters["engine/send"] = engine / bareSend;
    state.counters["engine/sendmmsg"] = engine / bareSendmmsg;
    state.counters["engine/sendmmsg_paired_median"] = median(pairedRatios);
    state.counters["engine/sendmmsg_paired_min"] = *std::min_element(pairedRatios.begin(), pairedRatios.end());
    state.counters["engine/sendmmsg_paired_max"] = *std::max_element(pairedRatios.begin(), pairedRatios.end());
    state.counters["cpu_per_frame_engine/sendmmsg_median"] = median(cpuRatios);
    state.counters["user_ns_per_frame_engine_median"] = median(engineUser);
    state.counters["user_ns_per_frame_sendmmsg_median"] = median(loopUser);
}
BENCHMARK(BM_TransmitAgainstBareLoops)->Arg(60)->Arg(1514)->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime();

// Sends frames paced to rate per second from the other end of the link, in
// small batches as they fall due; returns the rate actually reached.
double sendPaced(const std::vector<std::vector<uint8_t>>& frames, double rate)
{
    int fd = rawSocket("qbn0");
    const auto start = Clock::now();
    size_t sent = 0;
    while (sent < frames.size()) {
        const std::chrono::duration<double> elapsed = Clock::now() - start;
        const auto due = std::min(frames.size(), static_cast<size_t>(elapsed.count() * rate) + 1);
        if (due <= sent)
            continue;
        const int n = sendBatch(fd, frames, sent, std::min(kBatch, due - sent));
        if (n > 0)
            sent += static_cast<size_t>(n);
    }
    const double reached = perSecond(sent, start);
    close(fd);
    return reached;
}

bool isTestFrame(const uint8_t* frame, size_t length)
{
    return length >= quadrel::kTestHeaderLength && frame[16] == 0x24 && frame[17] == 0x5A && frame[18] == 0xED;
}

// One paced run: the rate the sender reached, and whether the receiver took
// every frame.
struct PacedRun {
    double reached;
    bool lossless;
};

// A bare recvmmsg() loop counts the test frames that reach it while frames
// are sent at rate.
PacedRun bareLoopRun(const std::vector<std::vector<uint8_t>>& frames, double rate)
{
    int fd = rawSocket("qbn1");
    std::atomic<bool> sending{true};
    std::atomic<size_t> received{0};
    std::thread receiver([&] {
        std::vector<std::array<uint8_t, 2048>> buffers(kBatch);
        mmsghdr messages[kBatch];
        iovec vectors[kBatch];
        auto lastFrame = Clock::now();
        while (sending || Clock::now() - lastFrame < std::chrono::milliseconds(200)) {
            for (size_t i = 0; i < kBatch; ++i) {
                vectors[i] = {buffers[i].data(), buffers[i].size()};
                messages[i] = {};
                messages[i].msg_hdr.msg_iov = &vectors[i];
                messages[i].msg_hdr.msg_iovlen = 1;
            }
            pollfd ready{fd, POLLIN, 0};
            if (poll(&ready, 1, 20) <= 0)
                continue;
            const int n = recvmmsg(fd, messages, kBatch, MSG_DONTWAIT, nullptr);
            for (int i = 0; i < n; ++i)
                if (isTestFrame(buffers[i].data(), messages[i].msg_len))
                    ++received;
            if (n > 0)
                lastFrame = Clock::now();
        }
    });
    const double reached = sendPaced(frames, rate);
    sending = false;
    receiver.join();
    close(fd);
    return {reached, received == frames.size()};
}

// The capture engine, checking bad and lost frames, while frames are sent at
// rate; lossless when it counted every one good.
PacedRun engineRun(void* rx, const std::vector<std::vector<uint8_t>>& frames, double rate)
{
    RunDone done;
    QVRxStartCapture(rx, nullptr, 0, true, true, false, false, RunDone::mark, &done, REPORT_ALL, nullptr, nullptr, 0,
                     nullptr, nullptr, 0, nullptr);
    const double reached = sendPaced(frames, rate);
    // Frames still waiting in the socket are counted before the capture stops.
    uint32_t counted = 0;
    for (auto settled = Clock::now(); Clock::now() - settled < std::chrono::milliseconds(200);) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (QVRxGetPacketsGood(rx) != counted) {
            counted = QVRxGetPacketsGood(rx);
            settled = Clock::now();
        }
    }
    QVRxStopCapture(rx);
    done.wait();
    return {reached,
            QVRxGetPacketsGood(rx) == frames.size() && QVRxGetPacketsLost(rx) == 0 && QVRxGetPacketsBad(rx) == 0};
}

// Paced rates rising by doubling until the sender cannot reach them: the
// highest rate (as reached) each receiver takes without losing a frame (0
// when it loses frames even at the lowest rate).
void BM_CaptureHighestRateWithoutLoss(benchmark::State& state)
{
    Link& l = link();
    if (!l.pair) {
        state.SkipWithError(l.whyNot.c_str());
        return;
    }
    void* rx = QVRxCreate(&l.b);
    double bareBest = 0, engineBest = 0;
    for (auto _ : state) {
        bool bareHolds = true, engineHolds = true, senderKeepsUp = true;
        for (double rate = 25000; senderKeepsUp && (bareHolds || engineHolds); rate *= 2) {
            // Half a second of frames at each rate, at most 400000.
            const auto frames = testFrames(static_cast<size_t>(std::min(rate / 2, 400000.0)), 36);
            if (bareHolds) {
                const PacedRun run = bareLoopRun(frames, rate);
                bareHolds = run.lossless;
                if (bareHolds)
                    bareBest = run.reached;
                senderKeepsUp = run.reached > 0.9 * rate;
            }
            if (engineHolds) {
                const PacedRun run = engineRun(rx, frames, rate);
                engineHolds = run.lossless;
                if (engineHolds)
                    engineBest = run.reached;
                senderKeepsUp = senderKeepsUp && run.reached > 0.9 * rate;
            }
        }
    }
    QVRxClose(rx);
    state.counters["recvmmsg_lossless_fps"] = bareBest;
    state.counters["engine_lossless_fps"] = engineBest;
    state.counters["engine/recvmmsg"] = bareBest > 0 ? engineBest / bareBest : 0;
}
BENCHMARK(BM_CaptureHighestRateWithoutLoss)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

struct NoEvents : quadrel::ClassifierEvents {
    void reportFrame(const uint8_t*, uint32_t, const quadrel::FrameVerdict&) override {}
    void stopCapture() override {}
};

void BM_ClassifyFrame(benchmark::State& state)
{
    auto frames = testFrames(1024, static_cast<int32_t>(state.range(0)));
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
