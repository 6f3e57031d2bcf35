#include "platform/qvn50/waitable.h"

#include "platform/qvn50/completion_queue.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <new>
#include <thread>

// An event is an eventfd: nonzero count = signalled.
struct QvnEvent {
    int fd;
    bool manualReset;
};

namespace {

// Takes the signal of an auto-reset event; false when another waiter was first.
bool consume(QvnEvent* event)
{
    uint64_t count;
    return read(event->fd, &count, sizeof count) == sizeof count;
}

bool isSignalled(QvnEvent* event)
{
    pollfd fd{event->fd, POLLIN, 0};
    return poll(&fd, 1, 0) == 1;
}

bool takeSignal(QvnEvent* event)
{
    if (event->manualReset)
        return isSignalled(event);
    return consume(event);
}

} // namespace

extern "C" {

QvnEvent* QvnCreateEvent(bool manualReset, bool initiallySignalled)
{
    int fd = eventfd(initiallySignalled ? 1 : 0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    auto* event = new (std::nothrow) QvnEvent{fd, manualReset};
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
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(event->fd, &one, sizeof one);
}

void QvnResetEvent(QvnEvent* event)
{
    consume(event);
}

uint32_t QvnWaitForEvent(QvnEvent* event, uint32_t timeoutMs, bool alertable)
{
    using Clock = std::chrono::steady_clock;
    std::shared_ptr<qvn::CompletionQueue> queue;
    if (alertable)
        queue = qvn::currentCompletionQueue();
    const bool forever = timeoutMs == kQvnInfinite;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (event && takeSignal(event))
            return kQvnWaitObject;
        if (queue) {
            queue->clearWake();
            if (queue->runQueued() > 0)
                return kQvnWaitIoCompletion;
        }
        int waitMs = -1;
        if (!forever) {
            auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return kQvnWaitTimeout;
            waitMs = static_cast<int>(left);
        }
        pollfd fds[2];
        nfds_t count = 0;
        if (event)
            fds[count++] = {event->fd, POLLIN, 0};
        if (queue)
            fds[count++] = {queue->wakeHandle(), POLLIN, 0};
        if (poll(fds, count, waitMs) < 0 && errno != EINTR)
            return kQvnWaitFailed;
    }
}

uint32_t QvnSleepEx(uint32_t ms, bool alertable)
{
    if (alertable) {
        uint32_t result = QvnWaitForEvent(nullptr, ms, true);
        return result == kQvnWaitIoCompletion ? result : 0;
    }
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
