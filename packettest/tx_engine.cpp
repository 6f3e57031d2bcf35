#include "packettest/tx_engine.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <new>

namespace quadrel {

namespace {

constexpr uint32_t kCompletionWaitMs = 1000;
constexpr char kSendTag[4] = {'S', 'E', 'N', 'D'};

} // namespace

// One frame in flight, owned by the engine until its send completes. The overlapped comes first, so the completion routine
// finds its record from the overlapped it is given.
struct SendRecord {
    QvnOverlapped overlapped;
    char tag[4];
    uint32_t bytesDone;
    uint32_t length;
    CTxEngine* engine;
    HeldFrame held;  // what frame holds from its last build
    uint8_t frame[kMaxFrameLength];
};
static_assert(offsetof(SendRecord, overlapped) == 0);

CTxEngine::CTxEngine() = default;

CTxEngine::~CTxEngine()
{
    // While a device stays full the worker waits in the driver for room, and
    // its frames, in records_, stay in the driver's hands: the binding closes
    // first, so the driver gives them up and the worker ends its run.
    requestStop();
    closeDriverBinding();
    closeRuns();
}

bool CTxEngine::Send(const SendRequest& request)
{
    if (request.intervalMs < 0)
        return false;
    auto prepare = [&] {
        run_ = request;
        TestFrameSettings settings;
        settings.pattern = request.pattern;
        if (request.destination)
            std::memcpy(settings.destination.data(), request.destination, settings.destination.size());
        settings.source = ownAddress();
        settings.numbering = request.numbering;
        settings.checksum = request.checksum;
        settings.swap = request.swap;
        settings.startByte = request.startByte;
        {
            std::lock_guard lock(patternMutex_);
            builder_.emplace(settings, customPattern_, static_cast<uint32_t>(std::time(nullptr)));
        }
        framesSent_ = 0;
        bytesSent_ = 0;
        framesDone_ = 0;
        bytesDone_ = 0;
        inFlight_ = 0;
        // Every run starts at the first record: frame k of any run goes in
        // record k % kSendWindow.
        nextRecord_ = 0;
    };
    return startRun(prepare, [this] { SendThreadProc(); });
}

bool CTxEngine::Stop()
{
    // A worker held up in the driver by a device that stays full goes on once
    // its frames are given up, and so sees the stop. A run that the done
    // callback, or another thread, starts right after keeps all its frames.
    stopRunAndCancelSends();
    return true;
}

bool CTxEngine::SetPattern(const uint8_t* bytes, int32_t length)
{
    if (length < 0 || static_cast<uint32_t>(length) + kTestHeaderLength > kMaxFrameLength || (!bytes && length))
        return false;
    std::lock_guard lock(patternMutex_);
    customPattern_.assign(bytes, bytes + length);
    return true;
}

void CTxEngine::SendThreadProc()
{
    if (driverHandle_ == -1) {
        endRun(nullptr, nullptr);
        return;
    }
    startTick_ = QvnGetTickCount();
    const bool canSend = QVN_IsWindowsNT();
    const bool paced = run_.intervalMs > 0;
    // Paced, one frame is in flight at a time; otherwise the driver gets a
    // window of frames to hand to the kernel in batches.
    const uint32_t window = paced ? 1 : kSendWindow;
    const auto interval = std::chrono::milliseconds(run_.intervalMs);
    auto due = std::chrono::steady_clock::now() + interval;
    for (;;) {
        if (run_.frameCount && framesDone_ >= run_.frameCount)
            requestStop();
        if (!isRunning())
            break;
        if (inFlight_ >= window || (run_.frameCount && framesDone_ + inFlight_ >= run_.frameCount)) {
            awaitCompletions(wakeEvent());
            continue;
        }
        if (paced && !waitUntil(due))
            break;
        SendRecord* record = BuildTestFrame();
        if (!record || !canSend) {
            FreeSendRecord(record);
            awaitCompletions(wakeEvent());
            continue;
        }
        ++inFlight_;
        if (!QVN_PacketSendEx(driverHandle_, record->frame, record->length, &record->bytesDone, &record->overlapped,
                              OnSendComplete)
            && QVN_GetLastError() != kQvnErrorIoPending) {
            --inFlight_;
            FreeSendRecord(record);
            break;
        }
        // Each frame is due one interval after the previous one; a late frame
        // moves the schedule rather than making the next ones hurry.
        if (paced)
            due = std::max(due + interval, std::chrono::steady_clock::now());
    }
    requestStop();
    // Frames still in flight complete here, before the engine can be released.
    // Those the link has not taken are given up: a stop request gave up the
    // ones sent before it, and this gives up any sent since, so a device that
    // stays full never holds the end of the run up.
    if (inFlight_ > 0)
        cancelSends();
    while (inFlight_ > 0 && awaitCompletions(nullptr) == kQvnWaitIoCompletion) {
    }
    endRun(run_.done, run_.doneArgument);
}

uint32_t CTxEngine::awaitCompletions(QvnEvent* event)
{
    const uint32_t result = QvnWaitForEvent(event, kCompletionWaitMs, true);
    // The routines count on this thread without atomics; the counters the
    // getters read change once per wait, for the whole batch that completed.
    framesSent_ = framesDone_;
    bytesSent_ = bytesDone_;
    return result;
}

bool CTxEngine::waitUntil(std::chrono::steady_clock::time_point due)
{
    // The pause runs no completions, but a stop request ends it.
    for (;;) {
        if (!isRunning())
            return false;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return true;
        QvnWaitForEvent(wakeEvent(), static_cast<uint32_t>(left.count()), false);
    }
}

SendRecord* CTxEngine::BuildTestFrame()
{
    if (driverHandle_ == -1)
        return nullptr;
    // Frames take the records in turn, so within a run each record already
    // holds the header of its next frame and, with an unchanging payload (or
    // a count that comes round with the sequence), its payload: only the
    // bytes that differ are written. Frames complete in order: a record's
    // last frame is done before the window comes round to it again.
    std::unique_ptr<SendRecord>& slot = records_[nextRecord_];
    if (!slot) {
        slot.reset(new (std::nothrow) SendRecord{});
        if (slot)
            slot->engine = this;
    }
    SendRecord* record = slot.get();
    if (!record || std::memcmp(record->tag, kSendTag, sizeof kSendTag) == 0)
        return nullptr;
    record->overlapped = {};
    record->bytesDone = 0;
    record->length = builder_->build(run_.payloadLength, record->frame, &record->held);
    if (record->length == 0)
        return nullptr;
    std::memcpy(record->tag, kSendTag, sizeof kSendTag);
    nextRecord_ = (nextRecord_ + 1) % kSendWindow;
    return record;
}

void CTxEngine::OnSendComplete(uint32_t error, uint32_t, QvnOverlapped* overlapped)
{
    auto* record = reinterpret_cast<SendRecord*>(overlapped);
    if (std::memcmp(record->tag, kSendTag, sizeof kSendTag) != 0)
        return;
    CTxEngine* engine = record->engine;
    // A frame the link refused ends the run, as a refused send does.
    if (error) {
        engine->requestStop();
    } else {
        ++engine->framesDone_;
        engine->bytesDone_ += record->length;
    }
    --engine->inFlight_;
    engine->FreeSendRecord(record);
}

void CTxEngine::FreeSendRecord(SendRecord* record)
{
    if (record)
        std::memset(record->tag, 0, sizeof record->tag);
}

} // namespace quadrel
