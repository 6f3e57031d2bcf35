/*
 * Sleeps each QVN_CancelPacketSends call for the calling thread's chosen delay, then passes the
 * handle to the next definition that dlsym(RTLD_NEXT) finds.
 */
#include "tests/packettest/held_up_send_cancel.h"

#include <dlfcn.h>

#include <cstdint>
#include <thread>

namespace {

thread_local std::chrono::milliseconds holdUp{0};

} // namespace

void holdUpSendCancels(std::chrono::milliseconds delay)
{
    holdUp = delay;
}

extern "C" __attribute__((visibility("default"))) int QVN_CancelPacketSends(int32_t handle)
{
    std::this_thread::sleep_for(holdUp);
    using Cancel = int (*)(int32_t);
    static const auto next = reinterpret_cast<Cancel>(dlsym(RTLD_NEXT, "QVN_CancelPacketSends"));
    return next(handle);
}
