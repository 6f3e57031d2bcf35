/*
 * Receives several frames from a packet socket in one recvmmsg call, each into its own caller
 * buffer. The constructor ties each message header to its iovec once. After that, receive only
 * sets the buffers and, when own frames arrive, resets the address lengths.
 */
#include "platform/qvn50/frame_batch.h"

#include <algorithm>

namespace qvn {

FrameBatch::FrameBatch(bool ownFramesArrive) : ownFramesArrive_(ownFramesArrive)
{
    for (size_t i = 0; i < kMostFrames; ++i) {
        messages_[i].msg_hdr.msg_iov = &vectors_[i];
        messages_[i].msg_hdr.msg_iovlen = 1;
        if (ownFramesArrive_)
            messages_[i].msg_hdr.msg_name = &sources_[i];
    }
}

size_t FrameBatch::receive(int socket, std::span<uint8_t* const> buffers, uint32_t bufferBytes, uint32_t* lengths)
{
    const size_t most = std::min(buffers.size(), kMostFrames);
    for (size_t i = 0; i < most; ++i) {
        vectors_[i] = {buffers[i], bufferBytes};
        if (ownFramesArrive_)
            messages_[i].msg_hdr.msg_namelen = sizeof sources_[i];
    }
    // MSG_TRUNC: a frame cut short gives its own length.
    const int count = recvmmsg(socket, messages_.data(), static_cast<unsigned>(most), MSG_DONTWAIT | MSG_TRUNC, nullptr);
    // Both "nothing waiting" and an error give 0, so callers cannot tell them apart.
    if (count <= 0)
        return 0;
    for (size_t i = 0; i < static_cast<size_t>(count); ++i)
        lengths[i] = ownFramesArrive_ && sources_[i].sll_pkttype == PACKET_OUTGOING ? 0 : messages_[i].msg_len;
    return static_cast<size_t>(count);
}

} // namespace qvn
