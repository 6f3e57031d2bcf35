#pragma once

// Test hooks of libDot1xMD5.so: they steer the simulated 802.1X world and read
// what the calls did. Not part of the library's interface.

#include <cstdint>

#include "platform/export.h"

extern "C" {

// Replace the world (the same JSON as libQv12app.so reads; without a call the
// library reads QV12APP_WORLD, or the built-in default world, at its first call).
// Adapters' authentication states and all contexts are dropped. 1 = loaded,
// 0 = rejected (the message goes to stderr, the world is left empty).
TESSEL_EXPORT int32_t Dot1xSimLoadWorldJson(const char* jsonText);

// The next `calls` calls of the export named functionName return result
// without doing anything; calls < 0 forces every call until cleared.
TESSEL_EXPORT void Dot1xSimForceResult(const char* functionName, int32_t result, int32_t calls);
TESSEL_EXPORT void Dot1xSimClearForcedResults();

// Simulated time in milliseconds; the first call switches from the monotonic clock.
TESSEL_EXPORT void Dot1xSimAdvanceMs(int64_t ms);

// Contexts handed out and not yet released.
TESSEL_EXPORT int32_t Dot1xSimLiveContexts();

// The call log, oldest first: "VBAcGlobalOpenContext(\"PelGo\")", ...; passwords
// show as <password>. Entry copies one (NUL-terminated, cut to fit) and returns
// its full length, -1 when there is none.
TESSEL_EXPORT int32_t Dot1xSimCallLogCount();
TESSEL_EXPORT int32_t Dot1xSimCallLogEntry(int32_t index, char* buffer, int32_t bufferSize);
TESSEL_EXPORT void Dot1xSimClearCallLog();

} // extern "C"
