/* The five public headers as a caller includes them, the layouts a caller
 * relies on, and every function they declare. Included by the views from C11,
 * C++11 and C++20. */

#include "gpib.h"
#include "melvox.h"
#include "quadrel.h"
#include "qvn50.h"
#include "warnoc.h"

#include <assert.h>
#include <stddef.h>

/* The same checks compile in C11, C++11 and C++20; in C11, assert.h is what provides
   static_assert. A header change that moves a field or changes a record's size breaks all three
   builds. */
static_assert(sizeof(_Rx_Frame_Report_Quiet) == 24, "quiet report record");
static_assert(offsetof(_Rx_Frame_Report_Quiet, Lost) == 4, "quiet report Lost");
static_assert(offsetof(_Rx_Frame_Report_Quiet, FrameSize) == 8, "quiet report FrameSize");
static_assert(offsetof(_Rx_Frame_Report_Quiet, Caller) == 16, "quiet report Caller");
/* Frame starts at 24 in a 1544-byte record, so Frame and any tail padding take 1520 bytes. */
static_assert(sizeof(_Rx_Frame_Report_Dump) == 1544, "dump report record");
static_assert(offsetof(_Rx_Frame_Report_Dump, Frame) == 24, "dump report Frame");
/* reserved32b at 536 in a 540-byte record leaves it exactly 4 bytes, with nothing after it. */
static_assert(sizeof(WLAdapterInfo) == 540, "adapter descriptor");
static_assert(offsetof(WLAdapterInfo, instance) == 524, "adapter descriptor instance");
static_assert(offsetof(WLAdapterInfo, reserved32b) == 536, "adapter descriptor tail");
/* frame starts at 56 in a 1572-byte record, which leaves 1516 bytes for frame and anything after
   it. */
static_assert(offsetof(QVRAS_PACKET, status) == 24, "packet status");
static_assert(offsetof(QVRAS_PACKET, length) == 48, "packet length");
static_assert(offsetof(QVRAS_PACKET, bufferSize) == 52, "packet buffer size");
static_assert(offsetof(QVRAS_PACKET, frame) == 56, "packet frame");
static_assert(sizeof(QVRAS_PACKET) == 1572, "packet record");
/* Four consecutive fields, with buffer last at 32. */
static_assert(offsetof(QvnNdisRequest, requestType) == 20, "request type");
static_assert(offsetof(QvnNdisRequest, oid) == 24, "request object");
static_assert(offsetof(QvnNdisRequest, bufferLength) == 28, "request buffer length");
static_assert(offsetof(QvnNdisRequest, buffer) == 32, "request buffer");
static_assert(sizeof(QvnOverlapped) == 16, "overlapped record");

/* Every exported function but melvox's round, which each language names its own way. */
#define TESSEL_PUBLIC_FUNCTIONS(X) \
    X(Passphrase64) X(Passphrase128) \
    X(ibdev) X(ibclr) X(ibwrt) X(ibrd) X(ibonl) \
    X(QvnCreateEvent) X(QvnCloseEvent) X(QvnSetEvent) X(QvnResetEvent) X(QvnWaitForEvent) X(QvnSleepEx) \
    X(QvnGetTickCount) X(QVN_IsWindows95) X(QVN_IsWindowsNT) X(QVN_PacketSendEx) X(QVN_PacketReadEx) \
    X(QVN_CancelPacketRead) X(QVN_CancelPacketSends) X(QVN_MakeNdisRequest) X(QVN_DisableLoopback) X(QVN_GetLastError) \
    X(QVN_OpenBinding) X(QVN_CloseBinding) \
    X(QvnWireCreate) X(QvnWireDestroy) X(QvnWireRefuseFilter) X(QvnWireRefuseSends) X(QvnWireRefuseReads) \
    X(ChkSpecAna) X(ChkPowMeter) X(SpecOffLine) X(PwrOffLine) X(GPIBCleanup) X(Delay1) X(MelvoxDLLVersion) \
    X(SetSpecRST) X(SetSpecDispON) X(SetSpecCenFrq) X(SetSpecRLATT) X(SetSpecBW) X(SetSpecPars) \
    X(ReadSpecCarrierFrq) X(ReadSpecCarrierFrqAcc) X(ReadSpecSideLobePwr) X(ReadSpecSideLobePwr1) \
    X(StartSpurSweetTest) X(ReadPowerMeter) \
    X(VBChkSpecAna) X(VBChkPowMeter) X(VBSpecOffLine) X(VBPwrOffLine) X(VBMelvoxDLLVersion) X(VBSetSpecRST) \
    X(VBSetSpecDispON) X(VBSetSpecCenFrq) X(VBSetSpecRLATT) X(VBSetSpecBW) X(VBSetSpecPars) \
    X(VBReadSpecCarrierFrq) X(VBReadSpecCarrierFrqAcc) X(VBReadSpecSideLobePwr) X(VBReadSpecSideLobePwr1) \
    X(VBStartSpurSweetTest) X(VBReadPowerMeter) \
    X(QVTxShowDlg) X(QVRxShowDlg) X(QV2WayShowDlg) X(QVTxCreate) X(QVTxClose) X(QVTxSend) X(QVTxSendStop) \
    X(QVTxGetPacketSent) X(QVTxGetSendDuration) X(QVTxIsSending) X(QVTxSetPattern) X(QVTxGetTotalBytes) \
    X(QVRxCreate) X(QVRxClose) X(QVRxStartCapture) X(QVRxStopCapture) X(QVRxIsReading) \
    X(QVRxSetExpectedPattern) X(QVRxSetEndPattern) X(QVRxSetStartPattern) X(QVRxGetDurationRead) \
    X(QVRxGetTotalBytes) X(QVRxGetPacketsLost) X(QVRxGetPacketsBad) X(QVRxGetPacketsGood) \
    X(QVRasTR_PacketSendEx) X(QVRasTR_PacketReadEx) X(QVRasTR_GetLastError) \
    X(VBQVTxShowDlg) X(VBQVRxShowDlg) X(VBQV2WayShowDlg) X(VBQVTxCreate) X(VBQVTxClose) X(VBQVTxSend) \
    X(VBQVTxSendStop) X(VBQVTxGetPacketSent) X(VBQVTxGetSendDuration) X(VBQVTxIsSending) \
    X(VBQVTxSetPattern) X(VBQVTxGetTotalBytes) X(VBQVRxCreate) X(VBQVRxClose) X(VBQVRxStartCapture) \
    X(VBQVRxStopCapture) X(VBQVRxIsReading) X(VBQVRxSetExpectedPattern) X(VBQVRxSetEndPattern) \
    X(VBQVRxSetStartPattern) X(VBQVRxGetDurationRead) X(VBQVRxGetTotalBytes) X(VBQVRxGetPacketsLost) \
    X(VBQVRxGetPacketsBad) X(VBQVRxGetPacketsGood) X(VBQVRasTRPacketSendEx) X(VBQVRasTRPacketReadEx) \
    X(VBQVRasTRGetLastError)

/* Turns each name into its address as a const void* followed by a comma, so
   TESSEL_PUBLIC_FUNCTIONS(TESSEL_FUNCTION_ADDRESS) expands to an array initializer. c_view.c and
   headers_test.cpp expand the same list in the same order, so element i of each array names the
   same function. */
#define TESSEL_FUNCTION_ADDRESS(name) (const void*)name,
