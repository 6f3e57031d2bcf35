/*
 * Runs a capture on a worker thread and returns from StartCapture only once that thread has queued
 * its reads and set a packet filter. The thread keeps kQueuedReads ReadRecords, each with a read
 * at the driver. OnReadComplete classifies each completed frame and queues the same record again.
 * Patterns are shared under patternMutex_: during a capture, setters edit its set and raise
 * patternsChanged_, and the completion path hands the set to the classifier before the next frame.
 * On stop, the thread clears the filter, cancels every read, frees the records and ends the run
 * with the done callback.
 */
#include "packettest/rx_engine.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace quadrel {

namespace {

constexpr uint32_t kCaptureWaitMs = 50;
// Marks an overlapped as the start of a ReadRecord; OnReadComplete ignores any overlapped whose
// tag differs.
constexpr char kReadTag[4] = {'R', 'E', 'C', 'V'};
// Promiscuous and directed, then all local, then directed alone.
constexpr uint32_t kCaptureFilters[] = {NDIS_PACKET_TYPE_PROMISCUOUS | NDIS_PACKET_TYPE_DIRECTED,
                                        NDIS_PACKET_TYPE_ALL_LOCAL, NDIS_PACKET_TYPE_DIRECTED};

} // namespace

// One queued read. The overlapped comes first, so the completion routine finds
// its record from the overlapped it is given.
struct ReadRecord {
    QvnOverlapped overlapped;
    char tag[4];
    uint32_t bytesDone;
    CRxEngine* engine;
    QVRAS_PACKET packet;
};
// OnReadComplete casts the overlapped pointer back to its record, which holds only while the
// overlapped sits at offset 0.
static_assert(offsetof(ReadRecord, overlapped) == 0);

CRxEngine::CRxEngine() : reporter_(callbacks_) {}

CRxEngine::~CRxEngine()
{
    closeRuns();
}

bool CRxEngine::StartCapture(const CaptureRequest& request)
{
    bool prepared = false;
    // Run by startRun; prepared tells the refusal path below whether this request's log was
    // opened.
    auto prepare = [&] {
        prepared = true;
        CaptureOptions options = request.options;
        options.remote.reset();
        if (request.remote) {
            options.remote.emplace();
            std::memcpy(options.remote->data(), request.remote, options.remote->size());
        }
        {
            std::lock_guard lock(patternMutex_);
            // The patterns set between captures become this capture's, and nextPatterns_ is left
            // empty for the next capture.
            capturePatterns_ = std::exchange(nextPatterns_, {});
            classifier_.begin(options, capturePatterns_, ownAddress());
            patternsChanged_ = false;
        }
        reporter_.begin(request.reports, request.logPath);
        done_ = request.done;
        doneArgument_ = request.doneArgument;
        std::lock_guard lock(readyMutex_);
        // Reset here so the wait below waits for this run's markReady, not an earlier run's.
        ready_ = false;
    };
    if (startRun(prepare, [this] { CaptureThreadProc(); })) {
        std::unique_lock lock(readyMutex_);
        readyChanged_.wait(lock, [this] { return ready_; });
        return true;
    }
    // Only a log this request opened is closed: a refused request leaves the
    // running capture's log alone.
    if (prepared)
        reporter_.closeLog();
    return false;
}

bool CRxEngine::StopCapture()
{
    requestStop();
    classifier_.clearStarted();
    return true;
}

bool CRxEngine::SetStartPattern(const uint8_t* bytes, int32_t length)
{
    return setPattern(&CapturePatterns::start, bytes, length);
}

bool CRxEngine::SetEndPattern(const uint8_t* bytes, int32_t length)
{
    return setPattern(&CapturePatterns::end, bytes, length);
}

bool CRxEngine::SetExpectedPattern(const uint8_t* bytes, int32_t length)
{
    return setPattern(&CapturePatterns::expected, bytes, length);
}

bool CRxEngine::setPattern(std::optional<std::vector<uint8_t>> CapturePatterns::*which, const uint8_t* bytes,
                           int32_t length)
{
    std::lock_guard lock(patternMutex_);
    const bool running = isRunning();
    // A running capture's set is edited in place and flagged for its thread; otherwise the edit
    // waits in nextPatterns_.
    auto& pattern = (running ? capturePatterns_ : nextPatterns_).*which;
    if (running)
        patternsChanged_ = true;
    // Cleared before the checks, so a bad length or a failed allocation also leaves the pattern
    // unset.
    pattern.reset();
    if (!bytes)
        return true;
    if (length <= 0)
        return false;
    try {
        pattern.emplace(bytes, bytes + length);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void CRxEngine::takeChangedPatterns()
{
    // The relaxed check keeps the mutex off the per-frame path when no setter has run.
    if (!patternsChanged_.load(std::memory_order_relaxed))
        return;
    std::lock_guard lock(patternMutex_);
    patternsChanged_ = false;
    classifier_.setPatterns(capturePatterns_);
}

void CRxEngine::markReady()
{
    {
        std::lock_guard lock(readyMutex_);
        ready_ = true;
    }
    readyChanged_.notify_all();
}

void CRxEngine::CaptureThreadProc()
{
    std::unique_ptr<ReadRecord[]> records;
    // With no driver handle or no memory, the thread still marks ready so StartCapture is not left
    // waiting, and ends the run without the done callback.
    if (driverHandle_ != -1)
        records.reset(new (std::nothrow) ReadRecord[kQueuedReads]());
    if (!records) {
        reporter_.closeLog();
        classifier_.end();
        markReady();
        endRun(nullptr, nullptr);
        return;
    }
    startTick_ = QvnGetTickCount();
    // Off NT the records are set up but no read is queued.
    const bool canRead = QVN_IsWindowsNT();
    for (size_t i = 0; i < kQueuedReads; ++i) {
        ReadRecord& record = records[i];
        std::memcpy(record.tag, kReadTag, sizeof kReadTag);
        record.engine = this;
        record.packet.bufferSize = kQvnMaxFrameLength;
        if (canRead)
            queueRead(record);
    }
    // A capture for which no filter could be set stops at once; markReady still follows.
    if (!SetCaptureFilter())
        requestStop();
    markReady();
    while (isRunning())
        QvnWaitForEvent(wakeEvent(), kCaptureWaitMs, true);

    // Filter 0 comes first, then each record's read is cancelled, and only then are the records
    // freed.
    SetPacketFilter(0);
    reporter_.closeLog();
    for (size_t i = 0; i < kQueuedReads; ++i)
        QVN_CancelPacketRead(driverHandle_, &records[i].packet);
    records.reset();
    {
        std::lock_guard lock(patternMutex_);
        capturePatterns_ = {};
        patternsChanged_ = false;
        classifier_.end();
    }
    endRun(done_, doneArgument_);
}

bool CRxEngine::SetCaptureFilter()
{
    return std::any_of(std::begin(kCaptureFilters), std::end(kCaptureFilters),
                       [this](uint32_t filter) { return SetPacketFilter(filter); });
}

void CRxEngine::queueRead(ReadRecord& record)
{
    // A refused read is left out of the queue.
    if (!QVN_PacketReadEx(driverHandle_, &record.packet, &record.bytesDone, &record.overlapped, OnReadComplete))
        QVN_GetLastError();
}

void CRxEngine::OnReadComplete(uint32_t, uint32_t, QvnOverlapped* overlapped)
{
    auto* record = reinterpret_cast<ReadRecord*>(overlapped);
    if (std::memcmp(record->tag, kReadTag, sizeof kReadTag) != 0)
        return;
    CRxEngine* engine = record->engine;
    QVRAS_PACKET& packet = record->packet;
    if (packet.status == 0 && engine->isRunning()) {
        engine->takeChangedPatterns();
        // The reported length is clamped to the size of the record's frame buffer before
        // classifying.
        const uint32_t length = std::min<uint32_t>(packet.length, sizeof packet.frame);
        engine->classifier_.ClassifyFrame(packet.frame, length, *engine);
    }
    // The record is queued again whatever its status, so it keeps a read at the driver.
    engine->queueRead(*record);
}

void CRxEngine::reportFrame(const uint8_t* frame, uint32_t length, const FrameVerdict& verdict)
{
    reporter_.reportFrame(frame, length, verdict);
}

} // namespace quadrel
