// The exported functions: plain functions and their VB twins.

#include "packettest/quadrel.h"

#include "packettest/rx_engine.h"
#include "packettest/tx_engine.h"

#include <new>

using quadrel::CAdapterBinding;
using quadrel::CRxEngine;
using quadrel::CTxEngine;

namespace {

CAdapterBinding* binding(void* engine)
{
    // The handle is the address of the engine's CAdapterBinding part, as createEngine returns it.
    // Casting the void* back to exactly that type is what makes the pointer valid.
    return static_cast<CAdapterBinding*>(engine);
}

CTxEngine* txEngine(void* engine)
{
    // The cast goes down from the base, not straight from void*, because a direct cast would be
    // right only if the base sat at offset zero. The handle must belong to a transmit engine.
    return static_cast<CTxEngine*>(binding(engine));
}

CRxEngine* rxEngine(void* engine)
{
    return static_cast<CRxEngine*>(binding(engine));
}

template <typename Engine>
void* createEngine(const WLAdapterInfo* adapter)
{
    if (!adapter)
        return nullptr;
    // The nothrow form of new turns an allocation failure into a null handle, so no exception
    // crosses the exported boundary.
    auto* engine = new (std::nothrow) Engine;
    if (!engine)
        return nullptr;
    // On a failed open the half-made engine is deleted here, so a caller only ever holds an engine
    // whose binding opened.
    if (!engine->OpenBinding(adapter->handle)) {
        delete engine;
        return nullptr;
    }
    return static_cast<CAdapterBinding*>(engine);
}

void closeEngine(void* engine)
{
    // Deletes through the base, which is why one close serves both kinds. A null handle stays null
    // through the cast, and deleting null does nothing.
    delete binding(engine);
}

bool isRunning(void* engine)
{
    // Shared by QVTxIsSending and QVRxIsReading, since both read the run flag of the base.
    return binding(engine)->runInProgress();
}

uint32_t duration(void* engine)
{
    return binding(engine)->duration();
}

} // namespace

void* QVTxCreate(WLAdapterInfo* adapter)
{
    return createEngine<CTxEngine>(adapter);
}

void QVTxClose(void* engine)
{
    closeEngine(engine);
}

bool QVTxSend(void* engine, int32_t pattern, const uint8_t* destination, int32_t payloadLength, uint32_t frameCount,
              int32_t intervalMs, bool numbering, bool checksum, bool swap, uint8_t startByte, QuadrelCallback done,
              void* doneArgument)
{
    // The braces fill the send request in the order of the exported arguments, so reordering
    // either side moves values into the wrong fields.
    return txEngine(engine)->Send({pattern, destination, payloadLength, frameCount, intervalMs, numbering, checksum,
                                   swap, startByte, done, doneArgument});
}

bool QVTxSendStop(void* engine)
{
    return txEngine(engine)->Stop();
}

uint32_t QVTxGetPacketSent(void* engine)
{
    // The sent-frame and sent-byte counts live in the base class, so no downcast is needed here.
    return binding(engine)->framesSent();
}

uint32_t QVTxGetSendDuration(void* engine)
{
    return duration(engine);
}

bool QVTxIsSending(void* engine)
{
    return isRunning(engine);
}

bool QVTxSetPattern(void* engine, const uint8_t* bytes, int32_t length)
{
    return txEngine(engine)->SetPattern(bytes, length);
}

uint64_t QVTxGetTotalBytes(void* engine)
{
    return binding(engine)->bytesSent();
}

void* QVRxCreate(WLAdapterInfo* adapter)
{
    return createEngine<CRxEngine>(adapter);
}

void QVRxClose(void* engine)
{
    closeEngine(engine);
}

bool QVRxStartCapture(void* engine, const uint8_t* remote, uint32_t autoStopCount, bool checkBad, bool checkLost,
                      bool acceptAnyFrame, bool swapBack, QuadrelCallback done, void* doneArgument,
                      int32_t reportCondition, QuadrelCallback quietCallback, _Rx_Frame_Report_Quiet* quietReports,
                      uint32_t quietCapacity, QuadrelCallback dumpCallback, _Rx_Frame_Report_Dump* dumpReports,
                      uint32_t dumpCapacity, const char* logPath)
{
    quadrel::CaptureRequest request;
    request.remote = remote;
    request.options.autoStopCount = autoStopCount;
    request.options.checkBad = checkBad;
    request.options.checkLost = checkLost;
    request.options.acceptAnyFrame = acceptAnyFrame;
    request.options.swapBack = swapBack;
    request.done = done;
    request.doneArgument = doneArgument;
    // The braces follow ReportSetup's field order: the condition, then the quiet callback, array
    // and capacity, then the three dump fields.
    request.reports = {reportCondition, quietCallback, quietReports, quietCapacity,
                       dumpCallback, dumpReports, dumpCapacity};
    request.logPath = logPath;
    return rxEngine(engine)->StartCapture(request);
}

bool QVRxStopCapture(void* engine)
{
    return rxEngine(engine)->StopCapture();
}

bool QVRxIsReading(void* engine)
{
    return isRunning(engine);
}

bool QVRxSetExpectedPattern(void* engine, const uint8_t* bytes, int32_t length)
{
    return rxEngine(engine)->SetExpectedPattern(bytes, length);
}

bool QVRxSetEndPattern(void* engine, const uint8_t* bytes, int32_t length)
{
    return rxEngine(engine)->SetEndPattern(bytes, length);
}

bool QVRxSetStartPattern(void* engine, const uint8_t* bytes, int32_t length)
{
    return rxEngine(engine)->SetStartPattern(bytes, length);
}

uint32_t QVRxGetDurationRead(void* engine)
{
    return duration(engine);
}

uint64_t QVRxGetTotalBytes(void* engine)
{
    // The capture total counts only the bytes of good frames and comes from the receive engine,
    // unlike the transmit total, which comes from the base.
    return rxEngine(engine)->goodBytes();
}

uint32_t QVRxGetPacketsLost(void* engine)
{
    return rxEngine(engine)->lost();
}

uint32_t QVRxGetPacketsBad(void* engine)
{
    return rxEngine(engine)->bad();
}

uint32_t QVRxGetPacketsGood(void* engine)
{
    return rxEngine(engine)->good();
}

int QVRasTR_PacketSendEx(int32_t handle, const uint8_t* frame, uint32_t length, uint32_t* bytesDone,
                         QvnOverlapped* overlapped, QvnCompletionRoutine routine)
{
    // The handle, buffer and completion routine go to the packet driver unchanged, and its result
    // is returned as it is.
    return QVN_PacketSendEx(handle, frame, length, bytesDone, overlapped, routine);
}

int QVRasTR_PacketReadEx(int32_t handle, QVRAS_PACKET* packet, uint32_t* bytesDone, QvnOverlapped* overlapped,
                         QvnCompletionRoutine routine)
{
    return QVN_PacketReadEx(handle, packet, bytesDone, overlapped, routine);
}

uint32_t QVRasTR_GetLastError()
{
    // Forwards the packet driver's last error code unchanged.
    return QVN_GetLastError();
}
