// Speed of the packet test library on a veth pair in a network namespace of
// the benchmark's own, each figure beside bare socket loops measured in the
// same run: the transmit engine at interval 0 against a send() loop and a
// sendmmsg() batch loop; and the capture engine against two bare peers that
// judge every frame as the engine does (capture_peers.h), one reading
// recvmmsg() batches and one a TPACKET_V3 ring: the highest paced rate each
// keeps pace with, the CPU time each uses at a fixed rate, and a burst from
// the transmit engine. Also the classifier in memory.

#include "bench/packettest/capture_peers.h"
#include "packettest/frame_classifier.h"
#include "packettest/quadrel.h"
#include "tests/qvn50/veth_pair.h"

#include <benchmark/benchmark.h>

#include <pthread.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kBatch = 64;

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

// ---- Capture ----
//
// Frames come from paced senders, each on a thread and a socket of its own on
// the other end of the link, sending sendmmsg() batches as they fall due (four
// of them: on a busy machine two fall short before the receivers do). A rate
// counts as offered only when every sender reached 99 % of its share; when
// they fell short and the receiver still kept pace, the senders were the
// limit: the receiver's own rate lies higher. A round in which only the peer
// met that limit bounds the engine's ratio from above (only the engine: from
// below), and the row says so; one in which both did gives no figure. The
// engine and both peers check for bad frames. Rows whose rounds were left out
// give no ratio from fewer than five counted rounds.

constexpr int kPacedSenders = 4;
constexpr double kSenderReachNeeded = 0.99;
constexpr auto kSettleTime = std::chrono::milliseconds(200);
constexpr size_t kFewestCountedRounds = 5;

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// What one sender did: the rate it reached and the CPU time its thread used.
struct SenderResult {
    double reached = 0;
    double cpuSeconds = 0;
};

// Sends count frames (taken in turn from frames) at rate per second, sleeping
// until the next batch falls due.
SenderResult sendPaced(const std::vector<std::vector<uint8_t>>& frames, size_t count, double rate)
{
    int fd = rawSocket("qbn0");
    const double cpuBefore = threadCpuSeconds();
    const auto start = Clock::now();
    size_t sent = 0;
    while (sent < count) {
        const size_t nextBatchDue = std::min(count, sent + kBatch) - 1;
        std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                  std::chrono::duration<double>(static_cast<double>(nextBatchDue) / rate)));
        const std::chrono::duration<double> elapsed = Clock::now() - start;
        const size_t due = std::min(count, static_cast<size_t>(elapsed.count() * rate) + 1);
        while (sent < due) {
            const int n = sendBatch(fd, frames, sent, std::min(kBatch, due - sent));
            if (n > 0)
                sent += static_cast<size_t>(n);
        }
    }
    SenderResult result{perSecond(sent, start), threadCpuSeconds() - cpuBefore};
    close(fd);
    return result;
}

// The capture engine checking for bad frames; with checkLost (one numbered
// stream) also for gaps in the numbering.
class EngineReceiver : public PacedReceiver {
public:
    EngineReceiver(void* rx, bool checkLost) : rx_(rx), checkLost_(checkLost) {}
    void begin() override
    {
        done_ = std::make_unique<RunDone>();
        QVRxStartCapture(rx_, nullptr, 0, true, checkLost_, false, false, RunDone::mark, done_.get(), REPORT_ALL,
                         nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr);
    }
    uint64_t taken() override
    {
        return uint64_t{QVRxGetPacketsGood(rx_)} + QVRxGetPacketsBad(rx_) + QVRxGetPacketsLost(rx_);
    }
    uint64_t end() override
    {
        QVRxStopCapture(rx_);
        done_->wait();
        return QVRxGetPacketsGood(rx_);
    }

private:
    void* rx_;
    bool checkLost_;
    std::unique_ptr<RunDone> done_;
};

// Waits until expected frames were taken, or none came for the settle time.
void settle(PacedReceiver& receiver, uint64_t expected)
{
    uint64_t seen = receiver.taken();
    for (auto quiet = Clock::now(); seen < expected && Clock::now() - quiet < kSettleTime;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (const uint64_t now = receiver.taken(); now != seen) {
            seen = now;
            quiet = Clock::now();
        }
    }
}

// One paced step: the senders together at rate for seconds.
struct PacedStep {
    bool sendersReached = true;  // every sender reached 99 % of its share
    bool lossless = false;
    // Frames not yet taken when the last sender finished, in seconds at the rate reached.
    double behindSeconds = 0;
    double reached = 0;          // the senders' rates together
    double receiverCpu = 0;      // CPU seconds of the process apart from the senders
    uint64_t sent = 0, missing = 0;
};

PacedStep pacedStep(PacedReceiver& receiver, const std::vector<std::vector<uint8_t>>& frames, double rate,
                    double seconds)
{
    const auto perSender = static_cast<size_t>(rate * seconds / kPacedSenders);
    PacedStep step;
    step.sent = perSender * kPacedSenders;
    receiver.begin();
    const double cpuBefore = processCpuTimes().total;
    SenderResult results[kPacedSenders];
    {
        std::vector<std::jthread> senders;
        for (SenderResult& result : results)
            senders.emplace_back([&] {
                pthread_setname_np(pthread_self(), "paced-sender");
                result = sendPaced(frames, perSender, rate / kPacedSenders);
            });
    }
    const uint64_t behind = step.sent - std::min(step.sent, receiver.taken());
    settle(receiver, step.sent);
    step.receiverCpu = processCpuTimes().total - cpuBefore;
    const uint64_t intact = receiver.end();
    step.lossless = intact == step.sent;
    step.missing = step.sent - std::min(step.sent, intact);
    for (const SenderResult& result : results) {
        step.sendersReached = step.sendersReached && result.reached >= kSenderReachNeeded * rate / kPacedSenders;
        step.reached += result.reached;
        step.receiverCpu -= result.cpuSeconds;
    }
    step.behindSeconds = static_cast<double>(behind) / step.reached;
    return step;
}

// A receiver keeps pace at a rate when it takes every frame and, when the
// senders finish, is at most 10 ms behind: its receive buffer holds seconds
// of frames, so loss alone would measure the buffer rather than the receiver.
constexpr double kMostSecondsBehind = 0.010;

bool keptPace(const PacedStep& step)
{
    return step.lossless && step.behindSeconds <= kMostSecondsBehind;
}

struct RateSearch {
    double highest = 0;          // the highest rate reached that the receiver kept pace with
    bool senderLimited = false;  // the senders fell short while the receiver still kept pace
};

// Doubles the rate from 100k frames/s until the receiver falls behind or
// loses frames, then narrows the step between the highest rate it kept pace
// with and the lowest it did not four times (to within 5 %). Rates are those
// the senders reached: when they fall short and the receiver still falls
// behind, the receiver missed the rate reached; when it keeps pace, the
// senders were the limit, and the rate they reached is the highest found.
RateSearch highestRateKeptPace(PacedReceiver& receiver, const std::vector<std::vector<uint8_t>>& frames)
{
    constexpr double kStepSeconds = 0.5;
    double kept = 0, missed = 0;
    int narrowings = 0;
    for (double rate = 100000;;) {
        const PacedStep step = pacedStep(receiver, frames, rate, kStepSeconds);
        if (keptPace(step)) {
            if (!step.sendersReached)
                return {std::max(kept, step.reached), missed == 0};
            kept = std::max(kept, step.reached);
        } else {
            missed = missed == 0 ? step.reached : std::min(missed, step.reached);
        }
        if (missed == 0) {
            rate *= 2;
            continue;
        }
        if (++narrowings > 4 || kept >= missed)
            return {kept, false};
        rate = kept > 0 ? std::sqrt(kept * missed) : missed / 2;
    }
}

// Counters name_min, name_median and name_max of values.
void setSpreadCounters(benchmark::State& state, const std::string& name, std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    state.counters[name + "_min"] = values.front();
    state.counters[name + "_median"] = values[values.size() / 2];
    state.counters[name + "_max"] = values.back();
}

// The spread counters of a row's paired ratios, one per counted round, and
// how many rounds counted (name_rounds_counted); no ratio from fewer than
// five. Returns what the row's label says when rounds were left out, else
// nothing.
std::string setCountedRatios(benchmark::State& state, const std::string& name, const std::vector<double>& ratios,
                             int rounds)
{
    state.counters[name + "_rounds_counted"] = static_cast<double>(ratios.size());
    if (ratios.size() >= kFewestCountedRounds)
        setSpreadCounters(state, name, ratios);
    if (ratios.size() == static_cast<size_t>(rounds))
        return {};
    return name + ": " + std::to_string(ratios.size()) + " of " + std::to_string(rounds) + " rounds counted"
        + (ratios.size() < kFewestCountedRounds ? ", too few for a ratio" : "");
}

// The parts that say something, joined by "; ".
std::string joinedParts(const std::vector<std::string>& parts)
{
    std::string joined;
    for (const std::string& part : parts)
        if (!part.empty())
            joined += (joined.empty() ? "" : "; ") + part;
    return joined;
}

// Labels the row with the ratios that left rounds out, and why they did.
void labelLeftOutRounds(benchmark::State& state, const std::vector<std::string>& leftOut, const std::string& why)
{
    const std::string label = joinedParts(leftOut);
    if (!label.empty())
        state.SetLabel(label + " (in the others " + why + ")");
}

// What the rounds of a rate row tell of the engine's rate over one peer's:
// the ratio where neither reached the senders' limit; where only the peer
// did, the ratio found is the most it can be; where only the engine did, the
// least; where both did, nothing.
struct RateRatios {
    std::vector<double> found, atMost, atLeast;
    int bothOutlastedSenders = 0;

    void add(const RateSearch& engine, const RateSearch& peer)
    {
        if (engine.senderLimited && peer.senderLimited) {
            ++bothOutlastedSenders;
            return;
        }
        if (peer.highest <= 0)
            return;
        const double ratio = engine.highest / peer.highest;
        if (peer.senderLimited)
            atMost.push_back(ratio);
        else if (engine.senderLimited)
            atLeast.push_back(ratio);
        else
            found.push_back(ratio);
    }
};

std::string twoDecimals(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// The counters of the engine's ratio over peer in a rate row: the spread of
// the ratios found, and the bounds: engine/peer_at_most holds in every round
// that gives one (engine/peer_at_most_rounds), engine/peer_at_most_median in
// half of them, from five rounds on; likewise engine/peer_at_least. Returns
// what the row's label says of them, naming the side that outlasted the
// senders, or nothing when every round gave a ratio.
std::string setRateRatios(benchmark::State& state, const std::string& peer, const RateRatios& ratios, int rounds)
{
    const std::string name = "engine/" + peer;
    const std::string ofRounds = " of " + std::to_string(rounds) + " rounds";
    std::vector<std::string> parts{setCountedRatios(state, name, ratios.found, rounds)};
    // The bound that holds in every one of the rounds: the loosest.
    auto setBound = [&](const std::vector<double>& bounds, const std::string& kind, const char* sign, double loosest,
                        const std::string& outlasting) {
        state.counters[name + kind] = loosest;
        state.counters[name + kind + "_rounds"] = static_cast<double>(bounds.size());
        if (bounds.size() >= kFewestCountedRounds)
            state.counters[name + kind + "_median"] = median(bounds);
        parts.push_back(name + sign + twoDecimals(loosest) + " in " + std::to_string(bounds.size()) + ofRounds
                        + " (the senders fell short before the " + outlasting + " did)");
    };
    if (!ratios.atMost.empty())
        setBound(ratios.atMost, "_at_most", " ≤ ", *std::max_element(ratios.atMost.begin(), ratios.atMost.end()),
                 peer);
    if (!ratios.atLeast.empty())
        setBound(ratios.atLeast, "_at_least", " ≥ ",
                 *std::min_element(ratios.atLeast.begin(), ratios.atLeast.end()), "engine");
    if (ratios.bothOutlastedSenders > 0)
        parts.push_back(name + ": no figure in " + std::to_string(ratios.bothOutlastedSenders) + ofRounds
                        + " (the senders fell short before both did)");
    return joinedParts(parts);
}

// What the capture rows share: the capture engine on the far end of the link
// and its two bare peers there, all checking for bad frames, and with
// checkLost also for gaps in the numbering.
struct CaptureReceivers {
    CaptureReceivers(Link& l, bool checkLost)
        : rx(QVRxCreate(&l.b)), engine(rx, checkLost), recvmmsg(l.pair->nameB(), checkLost),
          ring(l.pair->nameB(), checkLost)
    {
    }
    ~CaptureReceivers() { QVRxClose(rx); }
    CaptureReceivers(const CaptureReceivers&) = delete;
    CaptureReceivers& operator=(const CaptureReceivers&) = delete;

    // The order the receivers run in a round: the engine between its peers,
    // so it runs right beside each, and every other round the other way
    // round, so each of a pair goes first in turn.
    std::array<PacedReceiver*, 3> inTurn(int round)
    {
        if (round % 2 == 0)
            return {&recvmmsg, &engine, &ring};
        return {&ring, &engine, &recvmmsg};
    }

    void* rx;
    EngineReceiver engine;
    RecvmmsgPeer recvmmsg;
    RingPeer ring;
};

std::vector<std::vector<uint8_t>> capturedFrames(int64_t frameLength)
{
    return testFrames(1024, static_cast<int32_t>(frameLength - quadrel::kTestHeaderLength));
}

// Each round finds the highest rate of frames of the given length that each
// receiver keeps pace with, one after the other; the ratio of the engine's to
// each peer's in each round gives the spread, or a bound where one of them
// outlasted the senders.
void BM_CaptureHighestRateKeptPace(benchmark::State& state)
{
    Link& l = link();
    if (!l.pair) {
        state.SkipWithError(l.whyNot.c_str());
        return;
    }
    CaptureReceivers c(l, false);
    const auto frames = capturedFrames(state.range(0));
    std::vector<double> recvmmsgRates, ringRates, engineRates;
    RateRatios recvmmsgRatios, ringRatios;
    int round = 0;
    for (auto _ : state) {
        std::map<PacedReceiver*, RateSearch> found;
        for (PacedReceiver* receiver : c.inTurn(round++))
            found[receiver] = highestRateKeptPace(*receiver, frames);
        const RateSearch& engine = found[&c.engine];
        recvmmsgRates.push_back(found[&c.recvmmsg].highest);
        ringRates.push_back(found[&c.ring].highest);
        engineRates.push_back(engine.highest);
        recvmmsgRatios.add(engine, found[&c.recvmmsg]);
        ringRatios.add(engine, found[&c.ring]);
    }
    state.counters["recvmmsg_fps_median"] = median(recvmmsgRates);
    state.counters["ring_fps_median"] = median(ringRates);
    state.counters["engine_fps_median"] = median(engineRates);
    const std::string label = joinedParts(
        {setRateRatios(state, "recvmmsg", recvmmsgRatios, round), setRateRatios(state, "ring", ringRatios, round)});
    if (!label.empty())
        state.SetLabel(label);
}
BENCHMARK(BM_CaptureHighestRateKeptPace)
    ->ArgName("bytes")
    ->Arg(60)
    ->Arg(1514)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A fixed rate of frames of the given length for 3 s into each receiver in
// turn: the CPU time the process used apart from the senders, and the share
// of frames missing, in the steps whose senders reached the rate.
void BM_CaptureCpuAtFixedRate(benchmark::State& state)
{
    Link& l = link();
    if (!l.pair) {
        state.SkipWithError(l.whyNot.c_str());
        return;
    }
    CaptureReceivers c(l, false);
    const auto frames = capturedFrames(state.range(1));
    const auto rate = static_cast<double>(state.range(0));
    struct Figures {
        std::vector<double> cpu, missing;
    };
    std::map<PacedReceiver*, Figures> figures;
    std::vector<double> recvmmsgRatios, ringRatios;
    int round = 0;
    for (auto _ : state) {
        std::map<PacedReceiver*, PacedStep> steps;
        for (PacedReceiver* receiver : c.inTurn(round++)) {
            const PacedStep step = pacedStep(*receiver, frames, rate, 3);
            steps[receiver] = step;
            if (step.sendersReached) {
                figures[receiver].cpu.push_back(step.receiverCpu);
                figures[receiver].missing.push_back(static_cast<double>(step.missing) / static_cast<double>(step.sent));
            }
        }
        const PacedStep& engine = steps[&c.engine];
        auto pairWith = [&](const PacedStep& peer, std::vector<double>& ratios) {
            if (peer.sendersReached && engine.sendersReached)
                ratios.push_back(engine.receiverCpu / peer.receiverCpu);
        };
        pairWith(steps[&c.recvmmsg], recvmmsgRatios);
        pairWith(steps[&c.ring], ringRatios);
    }
    for (auto [receiver, name] : {std::pair<PacedReceiver*, std::string>{&c.recvmmsg, "recvmmsg"},
                                  {&c.ring, "ring"}, {&c.engine, "engine"}}) {
        const Figures& counted = figures[receiver];
        if (counted.cpu.empty())
            continue;
        state.counters[name + "_cpu_s"] = median(counted.cpu);
        state.counters[name + "_missing_max"] = *std::max_element(counted.missing.begin(), counted.missing.end());
    }
    labelLeftOutRounds(state,
                       {setCountedRatios(state, "cpu_engine/recvmmsg", recvmmsgRatios, round),
                        setCountedRatios(state, "cpu_engine/ring", ringRatios, round)},
                       "the senders fell short of the rate");
}
BENCHMARK(BM_CaptureCpuAtFixedRate)
    ->ArgNames({"fps", "bytes"})
    ->Args({500000, 60})
    ->Args({200000, 60})
    ->Args({100000, 1514})
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A burst at interval 0: 30,000 frames of 1514 bytes from the transmit engine
// into each receiver in turn, numbering checked. Counts the rounds in which
// every frame arrived.
void BM_CaptureBurstFromTransmitEngine(benchmark::State& state)
{
    Link& l = link();
    if (!l.pair) {
        state.SkipWithError(l.whyNot.c_str());
        return;
    }
    constexpr uint32_t kBurst = 30000;
    const auto payloadLength = static_cast<int32_t>(quadrel::kMaxFrameLength - quadrel::kTestHeaderLength);
    void* tx = QVTxCreate(&l.a);
    CaptureReceivers c(l, true);
    struct Bursts {
        int whole = 0;
        uint64_t missingMost = 0;
    };
    std::map<PacedReceiver*, Bursts> bursts;
    std::vector<double> sendRates;
    int round = 0;
    for (auto _ : state) {
        for (PacedReceiver* receiver : c.inTurn(round++)) {
            receiver->begin();
            RunDone sent;
            const auto start = Clock::now();
            QVTxSend(tx, quadrel::kPatternCounting, nullptr, payloadLength, kBurst, 0, true, true, false, 0,
                     RunDone::mark, &sent);
            sent.wait();
            sendRates.push_back(perSecond(QVTxGetPacketSent(tx), start));
            settle(*receiver, kBurst);
            const uint64_t missing = kBurst - std::min<uint64_t>(kBurst, receiver->end());
            bursts[receiver].whole += missing == 0;
            bursts[receiver].missingMost = std::max(bursts[receiver].missingMost, missing);
        }
    }
    QVTxClose(tx);
    for (auto [receiver, name] : {std::pair<PacedReceiver*, std::string>{&c.recvmmsg, "recvmmsg"},
                                  {&c.ring, "ring"}, {&c.engine, "engine"}}) {
        state.counters[name + "_whole_bursts"] = bursts[receiver].whole;
        state.counters[name + "_missing_most"] = static_cast<double>(bursts[receiver].missingMost);
    }
    state.counters["transmit_fps_median"] = median(sendRates);
}
BENCHMARK(BM_CaptureBurstFromTransmitEngine)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClassifyFrame(benchmark::State& state)
{
    auto frames = testFrames(1024, static_cast<int32_t>(state.range(0)));
    quadrel::CaptureOptions options;
    options.checkBad = true;
    options.checkLost = true;
    quadrel::FrameClassifier classifier;
    classifier.begin(options, {}, {});
    IgnoredClassifierEvents events;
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
