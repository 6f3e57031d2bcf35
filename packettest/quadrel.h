#ifndef TESSEL_QUADREL_H
#define TESSEL_QUADREL_H

/* libQuadrel.so: transmit and capture test frames on an adapter. Every
 * function exists twice: the plain function, exported under its C++ name (the
 * declarations below bind C callers to that name), and its VB twin (C linkage)
 * that forwards the same arguments and returns the same result. An engine
 * handle is an opaque pointer returned by QVTxCreate or QVRxCreate; pass it
 * to the other functions until QVTxClose or QVRxClose (either closes either
 * kind). A create fails (null) for a handle word of 0, and when the process
 * may not open raw packet sockets (they need root or CAP_NET_RAW):
 * QVRasTR_GetLastError then gives kQvnErrorAccessDenied.
 *
 * Threads: each engine runs its transmit or capture on a worker thread of its
 * own. Every callback (done, quiet and dump reports) has the form
 * unsigned int (*)(void *), its result is ignored, and each call runs on a new
 * thread of its own, so callbacks may run at the same time as each other and
 * as the caller; a close waits until the worker and every callback it started
 * have returned (apart from a callback that makes the close itself).
 *
 * Lifetimes: the destination and remote addresses, the patterns and the log
 * path are copied during the call. The quiet and dump arrays lent to
 * QVRxStartCapture are filled by the worker and read by the report callbacks:
 * keep them valid until QVRxClose has returned. Each report fills the next
 * record and starts the callback with a pointer to that record; once the
 * capacity is used up no more reports are made (the counters still count).
 *
 * The raw pass-through exports (QVRasTR_*) hand their arguments unchanged to
 * the packet driver (qvn50.h): their handle is a driver handle, and their
 * completion routines run on the calling thread during its alertable waits
 * (QvnWaitForEvent or QvnSleepEx with alertable true).
 *
 * C11 and C++. */

#include "qvn50.h"

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifndef TESSEL_EXPORT
#define TESSEL_EXPORT __attribute__((visibility("default")))
#endif

#ifndef TESSEL_WL_ADAPTER_INFO_DEFINED
#define TESSEL_WL_ADAPTER_INFO_DEFINED
#pragma pack(push, 1)
/* The adapter descriptor of the adapter library (540 bytes); only handle, the
 * packet driver's handle of the adapter, is read here. */
typedef struct WLAdapterInfo {
    int32_t handle;
    char name[260];
    char description[260];
    char instance[5];
    char pad;
    int16_t reserved16;
    int32_t reserved32a;
    int32_t reserved32b;
} WLAdapterInfo;
#pragma pack(pop)
#endif

typedef unsigned int (*QuadrelCallback)(void* argument);

/* One quiet report (24 bytes on 64-bit Linux): the verdict on a frame, the
 * frames lost so far in the capture and the frame's size. Caller is the
 * caller's own word, never written by the library (a callback can keep its
 * context there). Size a quiet array as capacity * sizeof(_Rx_Frame_Report_Quiet). */
typedef struct _Rx_Frame_Report_Quiet {
    uint8_t IsGood;
    uint8_t reserved[3];
    uint32_t Lost;
    uint32_t FrameSize;
    uint32_t reserved2;
    void* Caller;
} _Rx_Frame_Report_Quiet;

/* One dump report (1544 bytes on 64-bit Linux): the quiet report followed by
 * the frame's first bytes (up to 1516). Size a dump array as
 * capacity * sizeof(_Rx_Frame_Report_Dump). */
typedef struct _Rx_Frame_Report_Dump {
    _Rx_Frame_Report_Quiet Report;
    uint8_t Frame[1516];
} _Rx_Frame_Report_Dump;

/* Report conditions of QVRxStartCapture. */
static const int32_t REPORT_ALL = 0;
static const int32_t REPORT_ONLY_BAD = 1;
static const int32_t REPORT_ONLY_LOST = 2;

#ifdef __cplusplus
#define QUADREL_PLAIN(decorated)
#else
#define QUADREL_PLAIN(decorated) __asm__(decorated)
#endif

/* The test dialogs: each runs modally, with no owner window, and returns when
 * its user has closed it. A caller without a QApplication gets one made for
 * the call, and the dialog runs on the calling thread; in a Qt program the
 * dialog runs on the application's thread while the caller waits. Without a
 * display (or in a program with a QCoreApplication only) no dialog is shown.
 * The 2 Way Test ends the test on the peer with one stop frame; one that the
 * adapter has not taken within a second is given up, and the peer then goes
 * on until Stop is pressed there too. */
TESSEL_EXPORT void QVTxShowDlg(WLAdapterInfo* adapter) QUADREL_PLAIN("_Z11QVTxShowDlgP13WLAdapterInfo");
TESSEL_EXPORT void QVRxShowDlg(WLAdapterInfo* adapter) QUADREL_PLAIN("_Z11QVRxShowDlgP13WLAdapterInfo");
TESSEL_EXPORT void QV2WayShowDlg(WLAdapterInfo* adapter) QUADREL_PLAIN("_Z13QV2WayShowDlgP13WLAdapterInfo");

/* Transmit: destination null means broadcast, payload length 0 random sizes,
 * frame count 0 no limit. QVTxSendStop does not wait for the run to end. It
 * returns at once, on the calling thread, unless another thread is inside
 * QVTxSend on the engine at that instant: then it first waits for that call
 * to return (a QVTxSend after a stop waits for the stopped run to end) and
 * stops the run going on then. The worker ends the run within milliseconds,
 * whatever the adapter does:
 * frames it has not taken yet (on a device that stays full, say) are given up
 * and not counted as sent. A stop gives up only the frames of the run it
 * stops: a run started after it (from the done callback, or on another thread)
 * sends all its frames. QVTxIsSending stays true until the run has ended, and
 * the done callback starts after that. QVTxSend returns false while a run goes
 * on that was not stopped; after a stop it waits for the stopped run to end,
 * then starts the next. */
TESSEL_EXPORT void* QVTxCreate(WLAdapterInfo* adapter) QUADREL_PLAIN("_Z10QVTxCreateP13WLAdapterInfo");
TESSEL_EXPORT void QVTxClose(void* engine) QUADREL_PLAIN("_Z9QVTxClosePv");
TESSEL_EXPORT bool QVTxSend(void* engine, int32_t pattern, const uint8_t* destination, int32_t payloadLength,
                            uint32_t frameCount, int32_t intervalMs, bool numbering, bool checksum, bool swap,
                            uint8_t startByte, QuadrelCallback done, void* doneArgument)
    QUADREL_PLAIN("_Z8QVTxSendPviPKhijibbbhPFjS_ES_");
TESSEL_EXPORT bool QVTxSendStop(void* engine) QUADREL_PLAIN("_Z12QVTxSendStopPv");
TESSEL_EXPORT uint32_t QVTxGetPacketSent(void* engine) QUADREL_PLAIN("_Z17QVTxGetPacketSentPv");
TESSEL_EXPORT uint32_t QVTxGetSendDuration(void* engine) QUADREL_PLAIN("_Z19QVTxGetSendDurationPv");
TESSEL_EXPORT bool QVTxIsSending(void* engine) QUADREL_PLAIN("_Z13QVTxIsSendingPv");
TESSEL_EXPORT bool QVTxSetPattern(void* engine, const uint8_t* bytes, int32_t length)
    QUADREL_PLAIN("_Z14QVTxSetPatternPvPKhi");
TESSEL_EXPORT uint64_t QVTxGetTotalBytes(void* engine) QUADREL_PLAIN("_Z17QVTxGetTotalBytesPv");

/* Capture: remote null means any source, auto-stop 0 off, log path null no log.
 * QVRxStopCapture returns at once; QVRxIsReading stays true until the worker
 * has ended the capture, and the done callback starts after that. */
TESSEL_EXPORT void* QVRxCreate(WLAdapterInfo* adapter) QUADREL_PLAIN("_Z10QVRxCreateP13WLAdapterInfo");
TESSEL_EXPORT void QVRxClose(void* engine) QUADREL_PLAIN("_Z9QVRxClosePv");
TESSEL_EXPORT bool QVRxStartCapture(void* engine, const uint8_t* remote, uint32_t autoStopCount, bool checkBad,
                                    bool checkLost, bool acceptAnyFrame, bool swapBack, QuadrelCallback done,
                                    void* doneArgument, int32_t reportCondition, QuadrelCallback quietCallback,
                                    _Rx_Frame_Report_Quiet* quietReports, uint32_t quietCapacity,
                                    QuadrelCallback dumpCallback, _Rx_Frame_Report_Dump* dumpReports,
                                    uint32_t dumpCapacity, const char* logPath)
    QUADREL_PLAIN("_Z16QVRxStartCapturePvPKhjbbbbPFjS_ES_iS3_P22_Rx_Frame_Report_QuietjS3_P21_Rx_Frame_Report_DumpjPKc");
TESSEL_EXPORT bool QVRxStopCapture(void* engine) QUADREL_PLAIN("_Z15QVRxStopCapturePv");
TESSEL_EXPORT bool QVRxIsReading(void* engine) QUADREL_PLAIN("_Z13QVRxIsReadingPv");
TESSEL_EXPORT bool QVRxSetExpectedPattern(void* engine, const uint8_t* bytes, int32_t length)
    QUADREL_PLAIN("_Z22QVRxSetExpectedPatternPvPKhi");
TESSEL_EXPORT bool QVRxSetEndPattern(void* engine, const uint8_t* bytes, int32_t length)
    QUADREL_PLAIN("_Z17QVRxSetEndPatternPvPKhi");
TESSEL_EXPORT bool QVRxSetStartPattern(void* engine, const uint8_t* bytes, int32_t length)
    QUADREL_PLAIN("_Z19QVRxSetStartPatternPvPKhi");
TESSEL_EXPORT uint32_t QVRxGetDurationRead(void* engine) QUADREL_PLAIN("_Z19QVRxGetDurationReadPv");
TESSEL_EXPORT uint64_t QVRxGetTotalBytes(void* engine) QUADREL_PLAIN("_Z17QVRxGetTotalBytesPv");
TESSEL_EXPORT uint32_t QVRxGetPacketsLost(void* engine) QUADREL_PLAIN("_Z18QVRxGetPacketsLostPv");
TESSEL_EXPORT uint32_t QVRxGetPacketsBad(void* engine) QUADREL_PLAIN("_Z17QVRxGetPacketsBadPv");
TESSEL_EXPORT uint32_t QVRxGetPacketsGood(void* engine) QUADREL_PLAIN("_Z18QVRxGetPacketsGoodPv");

/* Raw pass-through to the packet driver (qvn50.h). */
TESSEL_EXPORT int QVRasTR_PacketSendEx(int32_t handle, const uint8_t* frame, uint32_t length, uint32_t* bytesDone,
                                       QvnOverlapped* overlapped, QvnCompletionRoutine routine)
    QUADREL_PLAIN("_Z20QVRasTR_PacketSendExiPKhjPjP13QvnOverlappedPFvjjS3_E");
TESSEL_EXPORT int QVRasTR_PacketReadEx(int32_t handle, QVRAS_PACKET* packet, uint32_t* bytesDone,
                                       QvnOverlapped* overlapped, QvnCompletionRoutine routine)
    QUADREL_PLAIN("_Z20QVRasTR_PacketReadExiP12QVRAS_PACKETPjP13QvnOverlappedPFvjjS3_E");
TESSEL_EXPORT uint32_t QVRasTR_GetLastError(void) QUADREL_PLAIN("_Z20QVRasTR_GetLastErrorv");

#undef QUADREL_PLAIN

#ifdef __cplusplus
extern "C" {
#endif
TESSEL_EXPORT void VBQVTxShowDlg(WLAdapterInfo* adapter);
TESSEL_EXPORT void VBQVRxShowDlg(WLAdapterInfo* adapter);
TESSEL_EXPORT void VBQV2WayShowDlg(WLAdapterInfo* adapter);
TESSEL_EXPORT void* VBQVTxCreate(WLAdapterInfo* adapter);
TESSEL_EXPORT void VBQVTxClose(void* engine);
TESSEL_EXPORT bool VBQVTxSend(void* engine, int32_t pattern, const uint8_t* destination, int32_t payloadLength,
                              uint32_t frameCount, int32_t intervalMs, bool numbering, bool checksum, bool swap,
                              uint8_t startByte, QuadrelCallback done, void* doneArgument);
TESSEL_EXPORT bool VBQVTxSendStop(void* engine);
TESSEL_EXPORT uint32_t VBQVTxGetPacketSent(void* engine);
TESSEL_EXPORT uint32_t VBQVTxGetSendDuration(void* engine);
TESSEL_EXPORT bool VBQVTxIsSending(void* engine);
TESSEL_EXPORT bool VBQVTxSetPattern(void* engine, const uint8_t* bytes, int32_t length);
TESSEL_EXPORT uint64_t VBQVTxGetTotalBytes(void* engine);
TESSEL_EXPORT void* VBQVRxCreate(WLAdapterInfo* adapter);
TESSEL_EXPORT void VBQVRxClose(void* engine);
TESSEL_EXPORT bool VBQVRxStartCapture(void* engine, const uint8_t* remote, uint32_t autoStopCount, bool checkBad,
                                      bool checkLost, bool acceptAnyFrame, bool swapBack, QuadrelCallback done,
                                      void* doneArgument, int32_t reportCondition, QuadrelCallback quietCallback,
                                      _Rx_Frame_Report_Quiet* quietReports, uint32_t quietCapacity,
                                      QuadrelCallback dumpCallback, _Rx_Frame_Report_Dump* dumpReports,
                                      uint32_t dumpCapacity, const char* logPath);
TESSEL_EXPORT bool VBQVRxStopCapture(void* engine);
TESSEL_EXPORT bool VBQVRxIsReading(void* engine);
TESSEL_EXPORT bool VBQVRxSetExpectedPattern(void* engine, const uint8_t* bytes, int32_t length);
TESSEL_EXPORT bool VBQVRxSetEndPattern(void* engine, const uint8_t* bytes, int32_t length);
TESSEL_EXPORT bool VBQVRxSetStartPattern(void* engine, const uint8_t* bytes, int32_t length);
TESSEL_EXPORT uint32_t VBQVRxGetDurationRead(void* engine);
TESSEL_EXPORT uint64_t VBQVRxGetTotalBytes(void* engine);
TESSEL_EXPORT uint32_t VBQVRxGetPacketsLost(void* engine);
TESSEL_EXPORT uint32_t VBQVRxGetPacketsBad(void* engine);
TESSEL_EXPORT uint32_t VBQVRxGetPacketsGood(void* engine);
TESSEL_EXPORT int VBQVRasTRPacketSendEx(int32_t handle, const uint8_t* frame, uint32_t length, uint32_t* bytesDone,
                                        QvnOverlapped* overlapped, QvnCompletionRoutine routine);
TESSEL_EXPORT int VBQVRasTRPacketReadEx(int32_t handle, QVRAS_PACKET* packet, uint32_t* bytesDone,
                                        QvnOverlapped* overlapped, QvnCompletionRoutine routine);
TESSEL_EXPORT uint32_t VBQVRasTRGetLastError(void);
#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* TESSEL_QUADREL_H */
