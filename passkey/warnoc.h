#ifndef TESSEL_WARNOC_H
#define TESSEL_WARNOC_H

/* libWarnoc.so: WEP keys from a passphrase, written as lower-case hexadecimal
 * text with a terminating NUL into the caller's buffer. Neither function checks
 * its pointers: the passphrase must be NUL-terminated text and the buffer must
 * hold the whole output (41 and 27 bytes); both are used only during the call.
 * Both keep their working state on the caller's stack, so any thread may call
 * them, also at the same time; they run on the caller's thread and call back
 * nothing.
 *
 * C11 and C++: both functions have C linkage. */

#ifndef TESSEL_EXPORT
#define TESSEL_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Four 40-bit keys: 40 digits, key 1 first (digits 1-10 to 31-40), then NUL.
 * Always returns 1. */
TESSEL_EXPORT int Passphrase64(const char* passphrase, char* keyText);

/* One 104-bit key: 26 digits, then NUL; the empty passphrase gives the empty
 * text. Always returns 1. */
TESSEL_EXPORT int Passphrase128(const char* passphrase, char* keyText);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* TESSEL_WARNOC_H */
