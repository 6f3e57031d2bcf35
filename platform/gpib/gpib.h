#ifndef TESSEL_GPIB_H
#define TESSEL_GPIB_H

/* libgpib-32.so: the GPIB driver library, speaking SCPI over TCP to LAN
 * instruments (the raw-socket port they offer). A GPIB address (board, primary)
 * maps to host:port through the address table: GPIB_ADDRESSES holds entries
 * "board:primary=host:port" separated by commas, for example
 * "0:20=127.0.0.1:5025"; when it is unset or empty, GPIB_ADDRESSES_FILE names
 * a regular file with one entry a line.
 *
 * Every call stores its outcome in user_ibsta (status bits below), user_iberr
 * (error code, meaningful when ERR is set) and user_ibcntl (bytes moved, or the
 * system error number for EDVR). ibdev returns a unit descriptor (never 0) or -1;
 * the other calls return user_ibsta. Calls run on the caller's thread and
 * block until done or timed out; calls from several threads are served one at
 * a time, but the three variables are shared by every thread, so a caller who
 * reads them should be the only one driving the bus. Buffers are used only
 * during the call.
 *
 * C11 and C++: every function has C linkage; C++ finds the constants in
 * namespace gpib. */

#ifndef TESSEL_EXPORT
#define TESSEL_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
namespace gpib {
#endif

/* Status bits of user_ibsta. */
static const int ERR = 0x8000;  /* the call failed; see user_iberr */
static const int TIMO = 0x4000; /* the call's time limit ran out */
static const int END = 0x2000;  /* a read ended at the end of a message (line feed) */
static const int CMPL = 0x0100; /* the call completed */

/* Error codes of user_iberr. */
static const int EDVR = 0; /* system error; user_ibcntl holds errno */
static const int ENOL = 2; /* no instrument listens at the address, or it hung up */
static const int EARG = 4; /* invalid argument, unknown descriptor or address */
static const int EABO = 6; /* the transfer was aborted by its time limit */

static const int kMaxPrimaryAddress = 30;

#ifdef __cplusplus
} /* namespace gpib */
extern "C" {
#endif

TESSEL_EXPORT extern int user_ibsta;
TESSEL_EXPORT extern int user_iberr;
TESSEL_EXPORT extern long user_ibcntl;

/* Opens the instrument at board:primary. sad is 0 or 0x60..0x7E; tmo a timeout
 * code 0..17 (0: none, 11: 1 s, 13: 10 s, ...); eot and eos are accepted and
 * ignored, since a message always ends at its line feed. */
TESSEL_EXPORT int ibdev(int boardIndex, int pad, int sad, int tmo, int eot, int eos);
/* Device clear: discards every unread byte of the instrument's replies. */
TESSEL_EXPORT int ibclr(int ud);
TESSEL_EXPORT int ibwrt(int ud, const void* buffer, long count);
/* Reads up to count bytes, ending after the first line feed; user_ibcntl
 * gives the number of bytes read (a reply may hold NUL bytes). */
TESSEL_EXPORT int ibrd(int ud, void* buffer, long count);
/* v = 0 takes the descriptor off line (the connection is closed and the
 * descriptor freed); any other v resets it, discarding unread input. */
TESSEL_EXPORT int ibonl(int ud, int v);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* TESSEL_GPIB_H */
