/*
 * Makes a counted number of setsockopt requests for PACKET_IGNORE_OUTGOING fail with ENOPROTOOPT,
 * and passes every other call on to the next setsockopt in symbol lookup order.
 * refuseIgnoreOutgoing sets the counter, each refused call takes one from it, and
 * ignoreOutgoingRefusalsLeft reads what remains.
 */
#include "tests/qvn50/refused_packet_option.h"

#include <dlfcn.h>
#include <linux/if_packet.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>

namespace {

std::atomic<int> refusalsLeft{0};

// Takes one refusal when any is left.
bool takeRefusal()
{
    int left = refusalsLeft.load();
    // On failure compare_exchange_weak reloads left, so a decrement by another thread is seen and
    // the count never drops below zero. With one refusal left and two racing callers, only one
    // gets true.
    while (left > 0 && !refusalsLeft.compare_exchange_weak(left, left - 1)) {
    }
    return left > 0;
}

} // namespace

void refuseIgnoreOutgoing(int sockets)
{
    refusalsLeft = sockets;
}

int ignoreOutgoingRefusalsLeft()
{
    return refusalsLeft;
}

extern "C" __attribute__((visibility("default"))) int setsockopt(int fd, int level, int name, const void* value, socklen_t length) noexcept
{
    if (level == SOL_PACKET && name == PACKET_IGNORE_OUTGOING && takeRefusal()) {
        errno = ENOPROTOOPT;
        return -1;
    }
    using Setsockopt = int (*)(int, int, int, const void*, socklen_t);
    // Looked up once, on the first call that is not refused. RTLD_NEXT skips this definition, so
    // the call does not come back here.
    static const auto next = reinterpret_cast<Setsockopt>(dlsym(RTLD_NEXT, "setsockopt"));
    return next(fd, level, name, value, length);
}
