#include "platform/qvn50/send_queue.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace qvn {

namespace {

constexpr size_t kFramesPerCall = 64;

} // namespace

SendQueue::~SendQueue()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
    for (const PendingSend& send : queued_)
        send.complete(kQvnErrorOperationAborted);
}

bool SendQueue::push(const PendingSend& send)
{
    std::unique_lock lock(mutex_);
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            return false;
        }
    }
    const bool wasEmpty = queued_.empty();
    queued_.push_back(send);
    lock.unlock();
    if (wasEmpty)
        wake_.notify_one();
    return true;
}

void SendQueue::run()
{
    std::vector<PendingSend> batch;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
            if (stopping_)
                return;
            batch.swap(queued_);
        }
        transmit(batch);
        batch.clear();
    }
}

void SendQueue::transmit(const std::vector<PendingSend>& batch)
{
    mmsghdr messages[kFramesPerCall];
    iovec vectors[kFramesPerCall];
    size_t done = 0;
    while (done < batch.size()) {
        const size_t count = std::min(kFramesPerCall, batch.size() - done);
        for (size_t i = 0; i < count; ++i) {
            const PendingSend& send = batch[done + i];
            vectors[i] = {const_cast<uint8_t*>(send.frame), send.length};
            messages[i] = {};
            messages[i].msg_hdr.msg_iov = &vectors[i];
            messages[i].msg_hdr.msg_iovlen = 1;
        }
        const int sent = sendmmsg(socket_, messages, static_cast<unsigned>(count), 0);
        if (sent > 0) {
            for (size_t i = 0; i < static_cast<size_t>(sent); ++i)
                batch[done + i].complete(0);
            done += static_cast<size_t>(sent);
        } else if (errno == EINTR) {
        } else if (errno == EAGAIN || errno == ENOBUFS) {
            // The interface's queue is full for a moment: wait for room.
            pollfd room{socket_, POLLOUT, 0};
            poll(&room, 1, 1);
        } else {
            // The kernel refused the first frame (the interface went down, say).
            batch[done++].complete(kQvnErrorGenFailure);
        }
    }
}

} // namespace qvn
