#pragma once

// What the C11 view of the public headers resolved, for the C++ test to compare.

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

extern const void* const kFunctionsSeenFromC[];
extern const size_t kFunctionCountSeenFromC;
extern const void* const kMelvoxRoundSeenFromC;
int gpibErrSeenFromC(void);

#ifdef __cplusplus
}
#endif
