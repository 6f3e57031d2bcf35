#pragma once

// The packet-filter requests tests make of the packet driver.

#include "platform/qvn50/qvn50.h"

// The driver's result: 0 when the filter was set.
inline int setPacketFilter(int32_t handle, uint32_t filter)
{
    QvnNdisRequest request{};
    request.requestType = kQvnRequestSet;
    request.oid = OID_GEN_CURRENT_PACKET_FILTER;
    request.buffer = &filter;
    request.bufferLength = sizeof filter;
    return QVN_MakeNdisRequest(handle, &request, nullptr, 1);
}

// The filter in force, or 0 when the handle names no adapter.
inline uint32_t packetFilter(int32_t handle)
{
    uint32_t filter = 0;
    QvnNdisRequest request{};
    request.requestType = kQvnRequestQuery;
    request.oid = OID_GEN_CURRENT_PACKET_FILTER;
    request.buffer = &filter;
    request.bufferLength = sizeof filter;
    return QVN_MakeNdisRequest(handle, &request, nullptr, 1) == 0 ? filter : 0;
}
