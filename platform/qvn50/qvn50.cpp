/*
 * Implements the driver's C entry points. The packet calls look up the port a handle names, check
 * their arguments and hand the work to that port, recording any refusal in a per-thread last
 * error. Sends reuse the port that sendTarget keeps for the thread between sends. Reads are queued
 * with the thread's completion queue, so their completions come back to the issuing thread. NDIS
 * requests are answered at once, and the wire hooks pass test switches to wire ends.
 */
#include "platform/qvn50/qvn50.h"

#include "platform/qvn50/deferred_reads.h"
#include "platform/qvn50/port_registry.h"
#include "platform/qvn50/reading_ports.h"

#include <cstring>
#include <utility>

namespace {

// Kept per thread, so one thread's failure never overwrites the error another thread reads; most
// successful calls leave it as it was, but QVN_MakeNdisRequest also stores 0 on success.
thread_local uint32_t lastError = 0;

// Records err as the calling thread's last error and returns result.
int fail(uint32_t err, int result = 0)
{
    lastError = err;
    return result;
}

// bytesNeeded is set before the length check, so a caller whose buffer is too short learns the
// size to retry with: a 2-byte buffer for the 4-byte filter gets kQvnErrorInsufficientBuffer with
// bytesNeeded 4.
uint32_t answerQuery(int32_t handle, qvn::PacketPort& port, QvnNdisRequest& request)
{
    switch (request.oid) {
    case OID_802_3_CURRENT_ADDRESS: {
        const auto& address = port.address();
        request.bytesNeeded = address.size();
        if (request.bufferLength < address.size())
            return kQvnErrorInsufficientBuffer;
        std::memcpy(request.buffer, address.data(), address.size());
        request.bytesWritten = address.size();
        return 0;
    }
    case OID_GEN_CURRENT_PACKET_FILTER: {
        // Asked of the registry rather than the port alone, because an adapter's handle answers
        // for its bindings too.
        const uint32_t filter = qvn::adapterFilter(handle, port);
        request.bytesNeeded = sizeof filter;
        if (request.bufferLength < sizeof filter)
            return kQvnErrorInsufficientBuffer;
        std::memcpy(request.buffer, &filter, sizeof filter);
        request.bytesWritten = sizeof filter;
        return 0;
    }
    default:
        return kQvnErrorNotSupported;
    }
}

// Only the packet filter can be set: the first four bytes of the buffer are read and any excess is
// ignored. A filter the port refuses reports kQvnErrorNotSupported.
uint32_t carryOutSet(qvn::PacketPort& port, const QvnNdisRequest& request)
{
    if (request.oid != OID_GEN_CURRENT_PACKET_FILTER)
        return kQvnErrorNotSupported;
    uint32_t filter;
    if (request.bufferLength < sizeof filter)
        return kQvnErrorInsufficientBuffer;
    std::memcpy(&filter, request.buffer, sizeof filter);
    return port.setFilter(filter) ? 0 : kQvnErrorNotSupported;
}

} // namespace

extern "C" {

unsigned char QVN_IsWindows95()
{
    return 0;
}

unsigned char QVN_IsWindowsNT()
{
    return 1;
}

// The handle is checked before the arguments, so an unknown handle reports the registry's reason
// even when frame is null. A zero length passes these checks.
int QVN_PacketSendEx(int32_t handle, const void* frame, uint32_t length, uint32_t* bytesDone,
                     QvnOverlapped* overlapped, QvnCompletionRoutine routine)
{
    uint32_t error;
    const qvn::SendTarget target = qvn::sendTarget(handle, error);
    if (!target.port)
        return fail(error);
    if (!frame || !overlapped || length > kQvnMaxFrameLength)
        return fail(kQvnErrorInvalidParameter);
    // Set before send takes the overlapped, since from then on the driver owns it until the
    // completion runs.
    overlapped->status = kQvnErrorIoPending;
    // The completion waits for the caller's next alertable wait after the link took the frame.
    if (!target.port->send(
            {static_cast<const uint8_t*>(frame), length, bytesDone, overlapped, routine, target.completions}))
        return fail(kQvnErrorGenFailure);
    return 1;
}

int QVN_PacketReadEx(int32_t handle, QVRAS_PACKET* packet, uint32_t* bytesDone, QvnOverlapped* overlapped,
                     QvnCompletionRoutine routine)
{
    uint32_t error;
    auto port = qvn::portForHandle(handle, &error);
    if (!port)
        return fail(error);
    if (!packet || !overlapped)
        return fail(kQvnErrorInvalidParameter);
    if (!port->acceptsReads())
        return fail(kQvnErrorGenFailure);
    overlapped->status = kQvnErrorIoPending;
    // Must come before the move below, which empties port. A thread that already takes frames of
    // four ports leaves this one to the receiver threads.
    qvn::noteReadingPort(port);
    qvn::queueRead(std::move(port),
                   {packet, packet->bufferSize, bytesDone, overlapped, routine, qvn::currentCompletionQueue().get()});
    return 1;
}

// Withdraws the read from the reads gathered but not yet queued and from the port itself. The
// thread then stops taking this port's frames. An unknown handle reports kQvnErrorInvalidHandle,
// not the registry's reason.
int QVN_CancelPacketRead(int32_t handle, QVRAS_PACKET* packet)
{
    auto port = qvn::portForHandle(handle);
    if (!port)
        return fail(kQvnErrorInvalidHandle);
    qvn::dropGatheredRead(*port, packet);
    port->cancelRead(packet);
    qvn::forgetReadingPort(*port);
    return 1;
}

int QVN_CancelPacketSends(int32_t handle)
{
    auto port = qvn::portForHandle(handle);
    if (!port)
        return fail(kQvnErrorInvalidHandle);
    port->cancelSends();
    return 1;
}

// Returns the error itself (0 when done) and also stores it as the last error. wait is ignored,
// because the request is finished before return; a given overlapped gets the result and its event
// is signalled at once.
int QVN_MakeNdisRequest(int32_t handle, QvnNdisRequest* request, QvnOverlapped* overlapped, int)
{
    uint32_t error;
    auto port = qvn::portForHandle(handle, &error);
    if (!port)
        return fail(error, static_cast<int>(error));
    if (!request || !request->buffer)
        return fail(kQvnErrorInvalidParameter, kQvnErrorInvalidParameter);
    // Cleared first, so a refused or unsupported request reports no bytes.
    request->bytesWritten = 0;
    request->bytesNeeded = 0;
    uint32_t result;
    if (request->requestType == kQvnRequestQuery)
        result = answerQuery(handle, *port, *request);
    else if (request->requestType == kQvnRequestSet)
        result = carryOutSet(*port, *request);
    else
        result = kQvnErrorInvalidParameter;
    if (overlapped) {
        overlapped->status = result;
        overlapped->bytesTransferred = request->bytesWritten;
        if (overlapped->event)
            QvnSetEvent(overlapped->event);
    }
    return fail(result, static_cast<int>(result));
}

int QVN_DisableLoopback(int32_t handle, uint32_t bufferLength, uint32_t addressLength, const uint8_t* address)
{
    auto port = qvn::portForHandle(handle);
    if (!port)
        return fail(kQvnErrorInvalidHandle);
    qvn::MacAddress source;
    // Exactly one address is accepted: addressLength must equal the address size, and bufferLength
    // may not be shorter.
    if (!address || addressLength != source.size() || bufferLength < addressLength)
        return fail(kQvnErrorInvalidParameter);
    std::memcpy(source.data(), address, source.size());
    port->disableLoopback(source);
    return 1;
}

int32_t QVN_OpenBinding(int32_t handle)
{
    uint32_t error;
    const int32_t binding = qvn::openBinding(handle, error);
    // fail returns 0 here, the value that means no binding.
    return binding ? binding : fail(error);
}

int QVN_CloseBinding(int32_t bindingHandle)
{
    return qvn::closeBinding(bindingHandle) ? 1 : fail(kQvnErrorInvalidHandle);
}

uint32_t QVN_GetLastError()
{
    return lastError;
}

// These test hooks never set the last error; they return 0 for null addresses or when addWire
// refuses a handle already in use.
int QvnWireCreate(int32_t handleA, const uint8_t* addressA, int32_t handleB, const uint8_t* addressB)
{
    if (!addressA || !addressB)
        return 0;
    qvn::MacAddress a, b;
    std::memcpy(a.data(), addressA, a.size());
    std::memcpy(b.data(), addressB, b.size());
    return qvn::addWire(handleA, a, handleB, b) ? 1 : 0;
}

void QvnWireDestroy(int32_t handle)
{
    qvn::removeWire(handle);
}

void QvnWireRefuseFilter(int32_t handle, uint32_t filter, bool refuse)
{
    // Handles that are not wire ends are ignored.
    if (auto end = qvn::wireEnd(handle))
        end->refuseFilter(filter, refuse);
}

void QvnWireRefuseSends(int32_t handle, bool refuse)
{
    if (auto end = qvn::wireEnd(handle))
        end->refuseSends(refuse);
}

void QvnWireRefuseReads(int32_t handle, bool refuse)
{
    if (auto end = qvn::wireEnd(handle))
        end->refuseReads(refuse);
}

} // extern "C"
