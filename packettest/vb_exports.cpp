// The VB twins: C-linkage names for BASIC and other foreign callers, each
// forwarding its arguments unchanged to the plain function.

#include "packettest/quadrel.h"

extern "C" {

void VBQVTxShowDlg(WLAdapterInfo* adapter)
{
    // extern "C" keeps this and every name below unmangled, so a foreign caller finds it by its
    // plain name.
    QVTxShowDlg(adapter);
}

void VBQVRxShowDlg(WLAdapterInfo* adapter)
{
    QVRxShowDlg(adapter);
}

void VBQV2WayShowDlg(WLAdapterInfo* adapter)
{
    QV2WayShowDlg(adapter);
}

void* VBQVTxCreate(WLAdapterInfo* adapter)
{
    // The returned handle is what every other VBQVTx call and VBQVTxClose take as engine.
    return QVTxCreate(adapter);
}

void VBQVTxClose(void* engine)
{
    QVTxClose(engine);
}

bool VBQVTxSend(void* engine, int32_t pattern, const uint8_t* destination, int32_t payloadLength,
                uint32_t frameCount, int32_t intervalMs, bool numbering, bool checksum, bool swap, uint8_t startByte,
                QuadrelCallback done, void* doneArgument)
{
    // The argument order matches QVTxSend. The Tx dialog passes Length minus 10 as payloadLength,
    // 0 for random length, and 0 as frameCount for continuous sends.
    return QVTxSend(engine, pattern, destination, payloadLength, frameCount, intervalMs, numbering, checksum, swap,
                    startByte, done, doneArgument);
}

bool VBQVTxSendStop(void* engine)
{
    return QVTxSendStop(engine);
}

uint32_t VBQVTxGetPacketSent(void* engine)
{
    // Reads the same counter the Tx dialog shows as Packets Sent.
    return QVTxGetPacketSent(engine);
}

uint32_t VBQVTxGetSendDuration(void* engine)
{
    return QVTxGetSendDuration(engine);
}

bool VBQVTxIsSending(void* engine)
{
    return QVTxIsSending(engine);
}

bool VBQVTxSetPattern(void* engine, const uint8_t* bytes, int32_t length)
{
    return QVTxSetPattern(engine, bytes, length);
}

uint64_t VBQVTxGetTotalBytes(void* engine)
{
    // Together with VBQVTxGetSendDuration, this gives a caller the two values the dialog turns
    // into Bytes/s.
    return QVTxGetTotalBytes(engine);
}

void* VBQVRxCreate(WLAdapterInfo* adapter)
{
    // Returns the handle that the VBQVRx calls below take as engine.
    return QVRxCreate(adapter);
}

void VBQVRxClose(void* engine)
{
    QVRxClose(engine);
}

bool VBQVRxStartCapture(void* engine, const uint8_t* remote, uint32_t autoStopCount, bool checkBad, bool checkLost,
                        bool acceptAnyFrame, bool swapBack, QuadrelCallback done, void* doneArgument,
                        int32_t reportCondition, QuadrelCallback quietCallback, _Rx_Frame_Report_Quiet* quietReports,
                        uint32_t quietCapacity, QuadrelCallback dumpCallback, _Rx_Frame_Report_Dump* dumpReports,
                        uint32_t dumpCapacity, const char* logPath)
{
    // Each report array travels with its own capacity, and the two callbacks, done and
    // doneArgument pass through untouched.
    return QVRxStartCapture(engine, remote, autoStopCount, checkBad, checkLost, acceptAnyFrame, swapBack, done,
                            doneArgument, reportCondition, quietCallback, quietReports, quietCapacity, dumpCallback,
                            dumpReports, dumpCapacity, logPath);
}

bool VBQVRxStopCapture(void* engine)
{
    return QVRxStopCapture(engine);
}

bool VBQVRxIsReading(void* engine)
{
    return QVRxIsReading(engine);
}

bool VBQVRxSetExpectedPattern(void* engine, const uint8_t* bytes, int32_t length)
{
    return QVRxSetExpectedPattern(engine, bytes, length);
}

bool VBQVRxSetEndPattern(void* engine, const uint8_t* bytes, int32_t length)
{
    return QVRxSetEndPattern(engine, bytes, length);
}

bool VBQVRxSetStartPattern(void* engine, const uint8_t* bytes, int32_t length)
{
    return QVRxSetStartPattern(engine, bytes, length);
}

uint32_t VBQVRxGetDurationRead(void* engine)
{
    return QVRxGetDurationRead(engine);
}

uint64_t VBQVRxGetTotalBytes(void* engine)
{
    return QVRxGetTotalBytes(engine);
}

uint32_t VBQVRxGetPacketsLost(void* engine)
{
    return QVRxGetPacketsLost(engine);
}

uint32_t VBQVRxGetPacketsBad(void* engine)
{
    return QVRxGetPacketsBad(engine);
}

uint32_t VBQVRxGetPacketsGood(void* engine)
{
    return QVRxGetPacketsGood(engine);
}

int VBQVRasTRPacketSendEx(int32_t handle, const uint8_t* frame, uint32_t length, uint32_t* bytesDone,
                          QvnOverlapped* overlapped, QvnCompletionRoutine routine)
{
    // The frame, bytesDone and overlapped pointers go through as they are. What they point to must
    // be kept for QVRasTR_PacketSendEx exactly as for a direct call.
    return QVRasTR_PacketSendEx(handle, frame, length, bytesDone, overlapped, routine);
}

int VBQVRasTRPacketReadEx(int32_t handle, QVRAS_PACKET* packet, uint32_t* bytesDone, QvnOverlapped* overlapped,
                          QvnCompletionRoutine routine)
{
    return QVRasTR_PacketReadEx(handle, packet, bytesDone, overlapped, routine);
}

uint32_t VBQVRasTRGetLastError()
{
    // Returns the error state of the QVRasTR calls, read after a failed send or read.
    return QVRasTR_GetLastError();
}

} // extern "C"
