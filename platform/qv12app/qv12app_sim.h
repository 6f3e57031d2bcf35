#pragma once

// Test hooks of libQv12app.so: they steer the simulated world and read what the
// adapter calls did. Not part of the adapter library's interface.

#include <stdint.h>

#include "platform/export.h"

#ifdef __cplusplus
extern "C" {
#endif

// Replace the world (adapters, networks, stations, system). Returns 1 when the
// world was loaded, 0 when it was rejected: a message naming the source and the
// fault goes to stderr and the world is left empty.
TESSEL_EXPORT int32_t QvSimLoadWorldFile(const char* path);
TESSEL_EXPORT int32_t QvSimLoadWorldJson(const char* jsonText);

// Insert or remove the world adapter of that name (1 = done, 0 = no such adapter),
// given single-byte as the adapter lists carry it. Removing it closes its
// handle; inserting it installs its driver key again once the program has been
// handed the simulated adapters.
TESSEL_EXPORT int32_t QvSimPlugAdapter(const char* adapterName);
TESSEL_EXPORT int32_t QvSimUnplugAdapter(const char* adapterName);

// The next `calls` calls of the export named `functionName` return `result`
// without doing anything; calls < 0 forces every call until cleared.
TESSEL_EXPORT void QvSimForceResult(const char* functionName, int32_t result, int32_t calls);
TESSEL_EXPORT void QvSimClearForcedResults();

// Simulated time in milliseconds. The first call of either switches the library
// from the monotonic clock to this one.
TESSEL_EXPORT void QvSimSetTimeMs(int64_t ms);
TESSEL_EXPORT void QvSimAdvanceMs(int64_t ms);

// The log of adapter calls, oldest first, one entry per call, such as
// "VBSetWLChannel(6)" or "VBSetWLSSID(\"Office\")"; key material shows as <key>.
// Only the most recent 4096 calls are kept.
TESSEL_EXPORT int32_t QvSimCallLogCount();
// Copies entry `index` (NUL-terminated, cut to fit) into buffer and returns the
// entry's full length; -1 when there is no such entry.
TESSEL_EXPORT int32_t QvSimCallLogEntry(int32_t index, char* buffer, int32_t bufferSize);
TESSEL_EXPORT void QvSimClearCallLog();

#ifdef __cplusplus
} // extern "C"
#endif
