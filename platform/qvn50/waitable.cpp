#include "platform/qvn50/waitable.h"

#include "platform/qvn50/completion_queue.h"
#include "platform/qvn50/deferred_reads.h"
#include "platform/qvn50/port_registry.h"
#include "platform/qvn50/reading_ports.h"
#include "platform/qvn50/send_queue.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <new>
#include <optional>
#include <thread>

// An event: the signalled state, and an eventfd that becomes readable when it
// is set, for waits to block on. The state is tested without a system call.
struct QvnEvent {
    int fd;
    bool manualReset;
    std::atomic<bool> signalled;
};

namespace {

void drain(QvnEvent* event)
{
    uint64_t count;
    [[maybe_unused]] ssize_t n = read(event->fd, &count, sizeof count);
}

// True when the event is signalled; an auto-reset event is reset by it, so
// of several waiters only one takes the signal.
bool takeSignal(QvnEvent* event)
{
    if (event->manualReset)
        return event->signalled;
    if (!event->signalled.exchange(false))
        return false;
    drain(event);
    return true;
}

// Before the calling thread waits: the frames and reads it queued go out,
// then the port its sends held is let go.
void prepareToWait()
{
    qvn::flushThreadSends();
    qvn::flushThreadReads();
    qvn::releaseSendingPort();
}

// Runs the thread's queued completions as one batch: the reads they queue
// again reach their ports together when the batch has run.
size_t runCompletions(qvn::CompletionQueue& queue)
{
    qvn::CompletionBatch batch;
    return queue.runQueued();
}

} // namespace

extern "C" {

QvnEvent* QvnCreateEvent(bool manualReset, bool initiallySignalled)
{
    int fd = eventfd(initiallySignalled ? 1 : 0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    auto* event = new (std::nothrow) QvnEvent{fd, manualReset, initiallySignalled};
    if (!event)
        close(fd);
    return event;
}

void QvnCloseEvent(QvnEvent* event)
{
    if (!event)
        return;
    close(event->fd);
    delete event;
}

void QvnSetEvent(QvnEvent* event)
{
    event->signalled = true;
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(event->fd, &one, sizeof one);
}

void QvnResetEvent(QvnEvent* event)
{
    event->signalled = false;
    drain(event);
}

uint32_t QvnWaitForEvent(QvnEvent* event, uint32_t timeoutMs, bool alertable)
{
    using Clock = std::chrono::steady_clock;
    // Frames and reads this thread queued go out before it waits for their
    // completions.
    prepareToWait();
    qvn::CompletionQueue* queue = alertable ? qvn::currentCompletionQueue().get() : nullptr;
    const bool forever = timeoutMs == kQvnInfinite;
    std::optional<Clock::time_point> deadline;
    for (;;) {
        if (event && takeSignal(event))
            return kQvnWaitObject;
        if (queue && runCompletions(*queue) > 0)
            return kQvnWaitIoCompletion;
        int waitMs = -1;
        if (!forever) {
            if (!deadline)
                deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
            auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
            if (left <= 0)
                return kQvnWaitTimeout;
            waitMs = static_cast<int>(left);
        }
        // Frames of this thread's reads complete on the next turn.
        if (queue && qvn::takeThreadFrames())
            continue;
        pollfd fds[2 + qvn::kMostTakingPorts];
        nfds_t count = 0;
        if (event)
            fds[count++] = {event->fd, POLLIN, 0};
        if (queue)
            fds[count++] = {queue->wakeHandle(), POLLIN, 0};
        // Frames arriving for the thread's reads wake it too; they come off
        // on the next turn.
        const nfds_t signals = count;
        if (queue)
            count += qvn::watchThreadPorts(fds + count);
        if (poll(fds, count, waitMs) < 0 && errno != EINTR)
            return kQvnWaitFailed;
        // Readable events are emptied here; the states are tested above.
        for (nfds_t i = 0; i < signals; ++i)
            if (fds[i].revents & POLLIN) {
                uint64_t pending;
                [[maybe_unused]] ssize_t n = read(fds[i].fd, &pending, sizeof pending);
            }
    }
}

uint32_t QvnSleepEx(uint32_t ms, bool alertable)
{
    if (alertable) {
        uint32_t result = QvnWaitForEvent(nullptr, ms, true);
        return result == kQvnWaitIoCompletion ? result : 0;
    }
    prepareToWait();
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return 0;
}

uint32_t QvnGetTickCount()
{
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<uint32_t>(ms.count());
}

} // extern "C"
