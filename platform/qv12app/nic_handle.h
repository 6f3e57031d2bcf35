#pragma once

// Adapters bound to a Linux network interface get driver handles from their own
// range, so the packet driver can tell the interface from the handle alone.
// Simulated adapters use handles below the range.

#include "platform/qvn50/qvn50.h"

#include <cstdint>

inline constexpr int32_t kNicHandleBase = kQvnInterfaceHandleBase;

inline int32_t nicHandleForInterfaceIndex(unsigned interfaceIndex)
{
    return kNicHandleBase + static_cast<int32_t>(interfaceIndex);
}

inline bool isNicHandle(int32_t handle)
{
    return handle > kNicHandleBase;
}

inline unsigned interfaceIndexForNicHandle(int32_t handle)
{
    return static_cast<unsigned>(handle - kNicHandleBase);
}
