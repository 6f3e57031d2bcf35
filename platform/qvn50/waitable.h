#pragma once

// Events, overlapped operations and alertable waits: the thread services the
// packet driver's callers expect. A completion of an overlapped send or read is
// queued to the thread that issued it and runs there, during one of that
// thread's alertable waits, never inside the call that issued it.

#include "platform/export.h"

#include <cstdint>

extern "C" {

struct QvnEvent;

// The state of one overlapped operation, owned by its caller until it completes.
struct QvnOverlapped {
    uint32_t status;           // error of the finished operation; kQvnErrorIoPending while it runs
    uint32_t bytesTransferred;
    QvnEvent* event;           // signalled when the operation finishes, when not null
};

using QvnCompletionRoutine = void (*)(uint32_t error, uint32_t bytes, QvnOverlapped* overlapped);

inline constexpr uint32_t kQvnWaitObject = 0;           // the event was signalled
inline constexpr uint32_t kQvnWaitIoCompletion = 0xC0;  // completion routines ran
inline constexpr uint32_t kQvnWaitTimeout = 258;
inline constexpr uint32_t kQvnWaitFailed = 0xFFFFFFFF;
inline constexpr uint32_t kQvnInfinite = 0xFFFFFFFF;

// Null when the system has no room for another event.
TESSEL_EXPORT QvnEvent* QvnCreateEvent(bool manualReset, bool initiallySignalled);
TESSEL_EXPORT void QvnCloseEvent(QvnEvent* event);
TESSEL_EXPORT void QvnSetEvent(QvnEvent* event);
TESSEL_EXPORT void QvnResetEvent(QvnEvent* event);

// Waits until event is signalled (an auto-reset event is reset again) or the
// timeout passes. Alertable: completions queued to this thread run first, and
// the wait returns kQvnWaitIoCompletion as soon as any has run. A null event
// waits only for completions.
TESSEL_EXPORT uint32_t QvnWaitForEvent(QvnEvent* event, uint32_t timeoutMs, bool alertable);
TESSEL_EXPORT uint32_t QvnSleepEx(uint32_t ms, bool alertable);

// Milliseconds since an arbitrary start, wrapping at 2^32.
TESSEL_EXPORT uint32_t QvnGetTickCount();

} // extern "C"
