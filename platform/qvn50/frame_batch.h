#pragma once

// One receive of several frames from a packet socket (recvmmsg), each straight
// into a buffer of the caller's. Where the socket hands back the frames this
// machine sends (a kernel before Linux 4.20), their source addresses are asked
// for, and those frames come with length 0.

#include <linux/if_packet.h>
#include <sys/socket.h>

#include <array>
#include <cstdint>
#include <span>

namespace qvn {

class FrameBatch {
public:
    static constexpr size_t kMostFrames = 256;

    explicit FrameBatch(bool ownFramesArrive);
    FrameBatch(const FrameBatch&) = delete;
    FrameBatch& operator=(const FrameBatch&) = delete;

    // Takes what the socket holds, without waiting: at most one frame per
    // buffer and kMostFrames in all, each into its buffer of bufferBytes, in
    // order. lengths[i] is the frame's own length (more than bufferBytes for
    // a frame cut short), or 0 for one this machine sent. Returns how many
    // frames came; 0 also for a socket error, which the call takes off the
    // socket.
    size_t receive(int socket, std::span<uint8_t* const> buffers, uint32_t bufferBytes, uint32_t* lengths);

private:
    const bool ownFramesArrive_;
    // Each message keeps its header: a receive writes only the buffers and,
    // for own frames, the source addresses' room.
    std::array<mmsghdr, kMostFrames> messages_{};
    std::array<iovec, kMostFrames> vectors_{};
    std::array<sockaddr_ll, kMostFrames> sources_{};
};

} // namespace qvn
