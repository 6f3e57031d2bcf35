/* The public headers seen from C11: the functions as a C caller reaches them. */

#include "tests/callers/c_view.h"

#include "tests/callers/public_headers.h"

const void* const kFunctionsSeenFromC[] = {TESSEL_PUBLIC_FUNCTIONS(TESSEL_FUNCTION_ADDRESS)};
const size_t kFunctionCountSeenFromC = sizeof kFunctionsSeenFromC / sizeof kFunctionsSeenFromC[0];
const void* const kMelvoxRoundSeenFromC = (const void*)melvox_round;
int gpibErrSeenFromC(void) { return ERR; }
