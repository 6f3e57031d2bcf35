#pragma once

// The packet driver: raw 802.3 frames sent and received on one adapter through
// overlapped calls, and NDIS requests for the adapter's address and packet
// filter. A driver handle names an adapter: handles of network interfaces
// (platform/qv12app/nic_handle.h) reach that interface, and the two ends of an
// in-memory wire reach each other.

#include "platform/export.h"
#include "platform/qvn50/waitable.h"

#include <cstddef>
#include <cstdint>

extern "C" {

inline constexpr uint32_t kQvnMaxFrameLength = 1514;

// One received frame. Before a read the caller sets bufferSize; after the
// read's completion status is 0 for a usable frame and length gives its size.
struct QVRAS_PACKET {
    uint8_t reserved0[24];
    uint32_t status;
    uint8_t reserved1[20];
    uint32_t length;
    uint32_t bufferSize;
    uint8_t frame[kQvnMaxFrameLength];
};

// One NDIS request: a query or set of one object through the caller's buffer.
struct QvnNdisRequest {
    uint8_t reserved[20];
    uint32_t requestType;   // kQvnRequestQuery or kQvnRequestSet
    uint32_t oid;
    uint32_t bufferLength;
    void* buffer;
    uint32_t bytesWritten;  // a query's answer length
    uint32_t bytesNeeded;   // the length a too short buffer lacked
};

inline constexpr uint32_t kQvnRequestQuery = 0;
inline constexpr uint32_t kQvnRequestSet = 1;

inline constexpr uint32_t OID_802_3_CURRENT_ADDRESS = 0x01010102;
inline constexpr uint32_t OID_GEN_CURRENT_PACKET_FILTER = 0x0001010E;

inline constexpr uint32_t NDIS_PACKET_TYPE_DIRECTED = 0x01;
inline constexpr uint32_t NDIS_PACKET_TYPE_MULTICAST = 0x02;
inline constexpr uint32_t NDIS_PACKET_TYPE_ALL_MULTICAST = 0x04;
inline constexpr uint32_t NDIS_PACKET_TYPE_BROADCAST = 0x08;
inline constexpr uint32_t NDIS_PACKET_TYPE_PROMISCUOUS = 0x20;
inline constexpr uint32_t NDIS_PACKET_TYPE_ALL_LOCAL = 0x80;

// Results of QVN_GetLastError.
inline constexpr uint32_t kQvnErrorAccessDenied = 5;  // no permission for packet sockets
inline constexpr uint32_t kQvnErrorInvalidHandle = 6;
inline constexpr uint32_t kQvnErrorGenFailure = 31;
inline constexpr uint32_t kQvnErrorNotSupported = 50;
inline constexpr uint32_t kQvnErrorInvalidParameter = 87;
inline constexpr uint32_t kQvnErrorInsufficientBuffer = 122;
inline constexpr uint32_t kQvnErrorMoreData = 234;
inline constexpr uint32_t kQvnErrorOperationAborted = 995;
inline constexpr uint32_t kQvnErrorIoPending = 997;

TESSEL_EXPORT unsigned char QVN_IsWindows95();
TESSEL_EXPORT unsigned char QVN_IsWindowsNT();

// Queues frame for the link; nonzero when queued. The frame must stay valid
// until the completion, which runs during one of the caller's alertable waits
// once the link has taken the frame (error 0) or failed to. 0: refused, see
// QVN_GetLastError.
TESSEL_EXPORT int QVN_PacketSendEx(int32_t handle, const void* frame, uint32_t length, uint32_t* bytesDone,
                                   QvnOverlapped* overlapped, QvnCompletionRoutine routine);
// Queues a read for the next frame that passes the packet filter; nonzero when
// queued. Reads complete in the order they were queued.
TESSEL_EXPORT int QVN_PacketReadEx(int32_t handle, QVRAS_PACKET* packet, uint32_t* bytesDone,
                                   QvnOverlapped* overlapped, QvnCompletionRoutine routine);
// Withdraws a queued read of packet, and a completion of it that the calling
// thread has not run yet. Nonzero when the handle is known.
TESSEL_EXPORT int QVN_CancelPacketRead(int32_t handle, QVRAS_PACKET* packet);
// Carries out request before returning: 0 when done, else the error.
TESSEL_EXPORT int QVN_MakeNdisRequest(int32_t handle, QvnNdisRequest* request, QvnOverlapped* overlapped,
                                      int wait);
// Frames arriving with address as their source are no longer delivered to reads.
// Frames this handle sends are never delivered back to it.
TESSEL_EXPORT int QVN_DisableLoopback(int32_t handle, uint32_t bufferLength, uint32_t addressLength,
                                      const uint8_t* address);
TESSEL_EXPORT uint32_t QVN_GetLastError();

// A binding of the adapter that handle names: a handle of its own for every
// call above, with its own packet filter and reads (a filter query on the
// adapter's own handle answers what it and its bindings receive together), so each binding sees every
// frame and closing one leaves the others as they are. Frames arriving while
// a binding's filter is 0 are not kept for it. 0 when none can be
// had: QVN_GetLastError says why (kQvnErrorAccessDenied: the process may not
// open packet sockets).
TESSEL_EXPORT int32_t QVN_OpenBinding(int32_t handle);
// Reads still queued on the binding never complete. 0 when the handle names no binding.
TESSEL_EXPORT int QVN_CloseBinding(int32_t bindingHandle);

// Test hooks: an in-memory wire joining two handles (neither an interface
// handle), each end with its own address. Frames sent on one end arrive at the
// other through its packet filter. Returns 0 when a handle is already in use.
TESSEL_EXPORT int QvnWireCreate(int32_t handleA, const uint8_t* addressA, int32_t handleB, const uint8_t* addressB);
// Removes the wire that handle belongs to; reads still queued on it never complete.
TESSEL_EXPORT void QvnWireDestroy(int32_t handle);
// Switches for the end named by handle: refuse setting the packet filter to one
// value, refuse every send, refuse every read.
TESSEL_EXPORT void QvnWireRefuseFilter(int32_t handle, uint32_t filter, bool refuse);
TESSEL_EXPORT void QvnWireRefuseSends(int32_t handle, bool refuse);
TESSEL_EXPORT void QvnWireRefuseReads(int32_t handle, bool refuse);

} // extern "C"

static_assert(offsetof(QVRAS_PACKET, status) == 24);
static_assert(offsetof(QVRAS_PACKET, length) == 48);
static_assert(offsetof(QVRAS_PACKET, bufferSize) == 52);
static_assert(offsetof(QVRAS_PACKET, frame) == 56);
static_assert(offsetof(QvnNdisRequest, requestType) == 20);
static_assert(offsetof(QvnNdisRequest, oid) == 24);
