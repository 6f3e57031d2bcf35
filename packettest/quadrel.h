#pragma once

// libQuadrel.so: transmit and capture test frames on an adapter opened by the
// adapter library. Every function exists twice: the plain function (C++
// linkage) and its VB twin (C linkage) that forwards the same arguments.
// An engine handle is an opaque pointer returned by QVTxCreate or QVRxCreate.

#include "platform/export.h"
#include "platform/qv12app/wl_layouts.h"
#include "platform/qvn50/qvn50.h"

#include <cstddef>
#include <cstdint>

using QuadrelCallback = unsigned int (*)(void*);

// One quiet report: the verdict on a frame, the frames lost so far in the
// capture and the frame's size. Caller is the caller's own word, never written
// by the library (a callback can keep its context there).
struct _Rx_Frame_Report_Quiet {
    uint8_t IsGood;
    uint8_t reserved[3];
    uint32_t Lost;
    uint32_t FrameSize;
    uint32_t reserved2;
    void* Caller;
};

// One dump report: the quiet report followed by the frame's bytes.
struct _Rx_Frame_Report_Dump {
    _Rx_Frame_Report_Quiet Report;
    uint8_t Frame[1516];
};

static_assert(offsetof(_Rx_Frame_Report_Quiet, Lost) == 4);
static_assert(offsetof(_Rx_Frame_Report_Quiet, FrameSize) == 8);
static_assert(sizeof(_Rx_Frame_Report_Quiet) == 24);
static_assert(offsetof(_Rx_Frame_Report_Dump, Frame) == 24);

inline constexpr int32_t REPORT_ALL = 0;
inline constexpr int32_t REPORT_ONLY_BAD = 1;
inline constexpr int32_t REPORT_ONLY_LOST = 2;

TESSEL_EXPORT void QVTxShowDlg(WLAdapterInfo* adapter);
TESSEL_EXPORT void QVRxShowDlg(WLAdapterInfo* adapter);
TESSEL_EXPORT void QV2WayShowDlg(WLAdapterInfo* adapter);
TESSEL_EXPORT void* QVTxCreate(WLAdapterInfo* adapter);
TESSEL_EXPORT void QVTxClose(void* engine);
TESSEL_EXPORT bool QVTxSend(void* engine, int32_t pattern, const uint8_t* destination, int32_t payloadLength,
                            uint32_t frameCount, int32_t intervalMs, bool numbering, bool checksum, bool swap,
                            uint8_t startByte, QuadrelCallback done, void* doneArgument);
TESSEL_EXPORT bool QVTxSendStop(void* engine);
TESSEL_EXPORT uint32_t QVTxGetPacketSent(void* engine);
TESSEL_EXPORT uint32_t QVTxGetSendDuration(void* engine);
TESSEL_EXPORT bool QVTxIsSending(void* engine);
TESSEL_EXPORT bool QVTxSetPattern(void* engine, const uint8_t* bytes, int32_t length);
TESSEL_EXPORT uint64_t QVTxGetTotalBytes(void* engine);
TESSEL_EXPORT void* QVRxCreate(WLAdapterInfo* adapter);
TESSEL_EXPORT void QVRxClose(void* engine);
TESSEL_EXPORT bool QVRxStartCapture(void* engine, const uint8_t* remote, uint32_t autoStopCount, bool checkBad,
                                    bool checkLost, bool acceptAnyFrame, bool swapBack, QuadrelCallback done,
                                    void* doneArgument, int32_t reportCondition, QuadrelCallback quietCallback,
                                    _Rx_Frame_Report_Quiet* quietReports, uint32_t quietCapacity,
                                    QuadrelCallback dumpCallback, _Rx_Frame_Report_Dump* dumpReports,
                                    uint32_t dumpCapacity, const char* logPath);
TESSEL_EXPORT bool QVRxStopCapture(void* engine);
TESSEL_EXPORT bool QVRxIsReading(void* engine);
TESSEL_EXPORT bool QVRxSetExpectedPattern(void* engine, const uint8_t* bytes, int32_t length);
TESSEL_EXPORT bool QVRxSetEndPattern(void* engine, const uint8_t* bytes, int32_t length);
TESSEL_EXPORT bool QVRxSetStartPattern(void* engine, const uint8_t* bytes, int32_t length);
TESSEL_EXPORT uint32_t QVRxGetDurationRead(void* engine);
TESSEL_EXPORT uint64_t QVRxGetTotalBytes(void* engine);
TESSEL_EXPORT uint32_t QVRxGetPacketsLost(void* engine);
TESSEL_EXPORT uint32_t QVRxGetPacketsBad(void* engine);
TESSEL_EXPORT uint32_t QVRxGetPacketsGood(void* engine);
TESSEL_EXPORT int QVRasTR_PacketSendEx(int32_t handle, const uint8_t* frame, uint32_t length, uint32_t* bytesDone,
                                       QvnOverlapped* overlapped, QvnCompletionRoutine routine);
TESSEL_EXPORT int QVRasTR_PacketReadEx(int32_t handle, QVRAS_PACKET* packet, uint32_t* bytesDone,
                                       QvnOverlapped* overlapped, QvnCompletionRoutine routine);
TESSEL_EXPORT uint32_t QVRasTR_GetLastError();

extern "C" {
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
TESSEL_EXPORT uint32_t VBQVRasTRGetLastError();
} // extern "C"
