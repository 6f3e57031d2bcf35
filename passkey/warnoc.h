#pragma once

// The exported interface of libWarnoc.so: WEP keys from a passphrase, written as
// lower-case hexadecimal text with a terminating NUL into the caller's buffer.
// Neither function checks its pointers: the passphrase must be NUL-terminated text
// and the buffer must hold the whole output (41 and 27 bytes).

#include "platform/export.h"

extern "C" {

// Four 40-bit keys: 40 digits, key 1 first (digits 1-10 to 31-40), then NUL.
// Always returns 1.
TESSEL_EXPORT int Passphrase64(const char* passphrase, char* keyText);

// One 104-bit key: 26 digits, then NUL; the empty passphrase gives the empty
// text. Always returns 1.
TESSEL_EXPORT int Passphrase128(const char* passphrase, char* keyText);

}
