#ifndef TESSEL_QVN50_H
#define TESSEL_QVN50_H

/* libQVN50.so: the packet driver. Raw 802.3 frames are sent and received on
 * one adapter through overlapped calls, and NDIS requests read the adapter's
 * address and set its packet filter. A driver handle names an adapter: the
 * handle of a Linux network interface is kQvnInterfaceHandleBase plus the
 * interface's index (if_nametoindex), and the two ends of an in-memory wire
 * reach each other. Raw packet sockets need root or CAP_NET_RAW.
 *
 * Completions: a send or read that was queued (nonzero result) completes
 * later, and its completion routine runs on the thread that issued it, during
 * one of that thread's alertable waits (QvnWaitForEvent or QvnSleepEx with
 * alertable true), never inside the call that issued it and never on another
 * thread. A thread that never waits alertably never sees its completions. The
 * frame, the packet, the bytes-done word and the QvnOverlapped of a call
 * belong to the driver until its completion routine has run (or, for a read,
 * until QVN_CancelPacketRead withdrew it).
 *
 * C11 and C++: every function has C linkage. */

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifndef TESSEL_EXPORT
#define TESSEL_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

static const uint32_t kQvnMaxFrameLength = 1514;
static const int32_t kQvnInterfaceHandleBase = 0x10000;

/* One received frame (1572 bytes). Before a read the caller sets bufferSize;
 * after the read's completion status is 0 for a usable frame and length gives
 * its size. */
typedef struct QVRAS_PACKET {
    uint8_t reserved0[24];
    uint32_t status;        /* offset 24 */
    uint8_t reserved1[20];
    uint32_t length;        /* offset 48 */
    uint32_t bufferSize;    /* offset 52 */
    uint8_t frame[1514];    /* offset 56, kQvnMaxFrameLength bytes */
} QVRAS_PACKET;

/* One NDIS request: a query or set of one object through the caller's buffer. */
typedef struct QvnNdisRequest {
    uint8_t reserved[20];
    uint32_t requestType;   /* kQvnRequestQuery or kQvnRequestSet */
    uint32_t oid;
    uint32_t bufferLength;
    void* buffer;
    uint32_t bytesWritten;  /* a query's answer length */
    uint32_t bytesNeeded;   /* the length a too short buffer lacked */
} QvnNdisRequest;

static const uint32_t kQvnRequestQuery = 0;
static const uint32_t kQvnRequestSet = 1;

static const uint32_t OID_802_3_CURRENT_ADDRESS = 0x01010102;
static const uint32_t OID_GEN_CURRENT_PACKET_FILTER = 0x0001010E;

static const uint32_t NDIS_PACKET_TYPE_DIRECTED = 0x01;
static const uint32_t NDIS_PACKET_TYPE_MULTICAST = 0x02;
static const uint32_t NDIS_PACKET_TYPE_ALL_MULTICAST = 0x04;
static const uint32_t NDIS_PACKET_TYPE_BROADCAST = 0x08;
static const uint32_t NDIS_PACKET_TYPE_PROMISCUOUS = 0x20;
static const uint32_t NDIS_PACKET_TYPE_ALL_LOCAL = 0x80;

/* Results of QVN_GetLastError. */
static const uint32_t kQvnErrorAccessDenied = 5;  /* no permission for packet sockets */
static const uint32_t kQvnErrorInvalidHandle = 6;
static const uint32_t kQvnErrorGenFailure = 31;
static const uint32_t kQvnErrorNotSupported = 50;
static const uint32_t kQvnErrorInvalidParameter = 87;
static const uint32_t kQvnErrorInsufficientBuffer = 122;
static const uint32_t kQvnErrorMoreData = 234;
static const uint32_t kQvnErrorOperationAborted = 995;
static const uint32_t kQvnErrorIoPending = 997;

/* Events, overlapped operations and alertable waits. */
typedef struct QvnEvent QvnEvent;

/* The state of one overlapped operation, owned by the driver from the call
 * that takes it until its completion routine has run. */
typedef struct QvnOverlapped {
    uint32_t status;           /* error of the finished operation; kQvnErrorIoPending while it runs */
    uint32_t bytesTransferred;
    QvnEvent* event;           /* signalled when the operation finishes, when not null */
} QvnOverlapped;

/* Runs on the issuing thread during one of its alertable waits. */
typedef void (*QvnCompletionRoutine)(uint32_t error, uint32_t bytes, QvnOverlapped* overlapped);

static const uint32_t kQvnWaitObject = 0;           /* the event was signalled */
static const uint32_t kQvnWaitIoCompletion = 0xC0;  /* completion routines ran */
static const uint32_t kQvnWaitTimeout = 258;
static const uint32_t kQvnWaitFailed = 0xFFFFFFFF;
static const uint32_t kQvnInfinite = 0xFFFFFFFF;

/* Null when the system has no room for another event. */
TESSEL_EXPORT QvnEvent* QvnCreateEvent(bool manualReset, bool initiallySignalled);
TESSEL_EXPORT void QvnCloseEvent(QvnEvent* event);
TESSEL_EXPORT void QvnSetEvent(QvnEvent* event);
TESSEL_EXPORT void QvnResetEvent(QvnEvent* event);

/* Waits until event is signalled (an auto-reset event is reset again) or the
 * timeout passes. Alertable: completions queued to this thread run first, and
 * the wait returns kQvnWaitIoCompletion as soon as any has run. A null event
 * waits only for completions. */
TESSEL_EXPORT uint32_t QvnWaitForEvent(QvnEvent* event, uint32_t timeoutMs, bool alertable);
TESSEL_EXPORT uint32_t QvnSleepEx(uint32_t ms, bool alertable);

/* Milliseconds since an arbitrary start, wrapping at 2^32. */
TESSEL_EXPORT uint32_t QvnGetTickCount(void);

TESSEL_EXPORT unsigned char QVN_IsWindows95(void);
TESSEL_EXPORT unsigned char QVN_IsWindowsNT(void);

/* Queues frame for the link; nonzero when queued. The frame must stay valid
 * until the completion, which runs during one of the caller's alertable waits
 * once the link has taken the frame (error 0) or failed to. 0: refused, see
 * QVN_GetLastError. */
TESSEL_EXPORT int QVN_PacketSendEx(int32_t handle, const void* frame, uint32_t length, uint32_t* bytesDone,
                                   QvnOverlapped* overlapped, QvnCompletionRoutine routine);
/* Queues a read for the next frame that passes the packet filter; nonzero when
 * queued. Reads complete in the order they were queued. Frames that pass the
 * filter while no read is queued wait, in order, for the reads queued next (a
 * packet socket's receive buffer holds them; what does not fit is dropped).
 * Reads queued by completion routines reach the driver in groups of up to 64,
 * the last group once the routines that the wait runs have returned, before
 * the thread waits again. A thread that waits alertably takes the frames of
 * its reads off the interface itself during those waits (on up to four
 * handles); frames for the reads of a thread that has stopped waiting reach
 * them within about 0.1 s. */
TESSEL_EXPORT int QVN_PacketReadEx(int32_t handle, QVRAS_PACKET* packet, uint32_t* bytesDone,
                                   QvnOverlapped* overlapped, QvnCompletionRoutine routine);
/* Withdraws a queued read of packet, and a completion of it that the calling
 * thread has not run yet. Nonzero when the handle is known. */
TESSEL_EXPORT int QVN_CancelPacketRead(int32_t handle, QVRAS_PACKET* packet);
/* Gives up every frame sent on handle, by any thread, that the link has not
 * taken yet: those waiting for room on a device that stays full, and those
 * still queued. Their sends complete with kQvnErrorOperationAborted, each
 * during its own thread's alertable waits as usual, and a thread held inside
 * a driver call by such a send goes on within about a millisecond. Returns at
 * once, from any thread. Frames sent afterwards go out as usual. Nonzero when
 * the handle is known. */
TESSEL_EXPORT int QVN_CancelPacketSends(int32_t handle);
/* Carries out request before returning: 0 when done, else the error. */
TESSEL_EXPORT int QVN_MakeNdisRequest(int32_t handle, QvnNdisRequest* request, QvnOverlapped* overlapped,
                                      int wait);
/* Frames arriving with address as their source are no longer delivered to reads.
 * Frames this handle sends are never delivered back to it. */
TESSEL_EXPORT int QVN_DisableLoopback(int32_t handle, uint32_t bufferLength, uint32_t addressLength,
                                      const uint8_t* address);
TESSEL_EXPORT uint32_t QVN_GetLastError(void);

/* A binding of the adapter that handle names: a handle of its own for every
 * call above, with its own packet filter and reads (a filter query on the
 * adapter's own handle answers what it and its bindings receive together), so
 * each binding sees every frame and closing one leaves the others as they are. Frames arriving while
 * a binding's filter is 0 are not kept for it. 0 when none can be
 * had: QVN_GetLastError says why (kQvnErrorAccessDenied: the process may not
 * open packet sockets). */
TESSEL_EXPORT int32_t QVN_OpenBinding(int32_t handle);
/* Reads still queued on the binding never complete. Frames sent on it that
 * the link has not taken yet are offered to it one last time; those it has no
 * room for (a device that stays full) are given up, and their sends complete with
 * kQvnErrorOperationAborted. Every send on the binding completes as usual,
 * during its thread's alertable waits, but once this returns the driver
 * touches none of their frames any more. 0 when the handle names no binding.
 * A thread that sent on the binding keeps its socket open until that thread
 * next waits, sends on another handle or ends. */
TESSEL_EXPORT int QVN_CloseBinding(int32_t bindingHandle);

/* Test hooks: an in-memory wire joining two handles (neither an interface
 * handle), each end with its own address. Frames sent on one end arrive at the
 * other through its packet filter and, like an interface's, wait for reads
 * there (up to 64 MB of frames per binding). Returns 0 when a handle is
 * already in use. */
TESSEL_EXPORT int QvnWireCreate(int32_t handleA, const uint8_t* addressA, int32_t handleB, const uint8_t* addressB);
/* Removes the wire that handle belongs to; reads still queued on it never complete. */
TESSEL_EXPORT void QvnWireDestroy(int32_t handle);
/* Switches for the end named by handle: refuse setting the packet filter to one
 * value, refuse every send, refuse every read. */
TESSEL_EXPORT void QvnWireRefuseFilter(int32_t handle, uint32_t filter, bool refuse);
TESSEL_EXPORT void QvnWireRefuseSends(int32_t handle, bool refuse);
TESSEL_EXPORT void QvnWireRefuseReads(int32_t handle, bool refuse);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* TESSEL_QVN50_H */
