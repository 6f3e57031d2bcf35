#include "platform/qvn50/send_queue.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <span>
#include <system_error>
#include <utility>

namespace qvn {

namespace {

constexpr size_t kFramesPerCall = 128;
// How often the queue's own thread looks for frames left behind by a thread
// that never waits, and after how many looks without any it sleeps until the
// next frame. Looking on a clock spares the senders a wake-up call per batch.
// While the senders flush their frames themselves, the looks grow rarer.
constexpr auto kLateSendDelay = std::chrono::milliseconds(1);
constexpr auto kLongestLookDelay = std::chrono::milliseconds(16);
constexpr int kEmptyLooksBeforeSleep = 10;

// The queues the calling thread left frames in.
thread_local std::vector<std::weak_ptr<SendQueue>> unflushed;

} // namespace

void flushThreadSends()
{
    while (!unflushed.empty()) {
        auto queue = unflushed.back().lock();
        unflushed.pop_back();
        if (queue)
            queue->flush();
    }
}

SendQueue::~SendQueue()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
    completeSends(queued_, kQvnErrorOperationAborted);
}

bool SendQueue::push(PendingSend send)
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
    queued_.push_back(std::move(send));
    const bool full = queued_.size() >= kFramesPerCall;
    const bool senderAsleep = senderAsleep_;
    lock.unlock();
    if (full) {
        flush();
        return true;
    }
    if (wasEmpty) {
        if (unflushed.empty() || unflushed.back().lock().get() != this)
            unflushed.push_back(weak_from_this());
        if (senderAsleep)
            wake_.notify_one();
    }
    return true;
}

void SendQueue::flush()
{
    std::lock_guard sending(transmitting_);
    {
        std::lock_guard lock(mutex_);
        sending_.swap(queued_);
        ++flushes_;
    }
    transmit(sending_);
    // Cleared, not freed: the next swap gives the queue room for a full batch.
    sending_.clear();
}

void SendQueue::run()
{
    std::unique_lock lock(mutex_);
    int emptyLooks = 0;
    auto lookDelay = kLateSendDelay;
    uint64_t flushesSeen = flushes_;
    while (!stopping_) {
        if (emptyLooks >= kEmptyLooksBeforeSleep) {
            senderAsleep_ = true;
            wake_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
            senderAsleep_ = false;
            emptyLooks = 0;
            lookDelay = kLateSendDelay;
        }
        // The thread that queued the frames usually sends them itself first.
        wake_.wait_for(lock, lookDelay, [this] { return stopping_; });
        if (queued_.empty()) {
            ++emptyLooks;
            continue;
        }
        emptyLooks = 0;
        // Frames are left behind only when nobody sent any since the last look.
        const bool leftBehind = flushes_ == flushesSeen;
        flushesSeen = flushes_;
        if (!leftBehind) {
            lookDelay = std::min(lookDelay * 2, kLongestLookDelay);
            continue;
        }
        lookDelay = kLateSendDelay;
        lock.unlock();
        flush();
        lock.lock();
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
            completeSends(std::span(batch).subspan(done, static_cast<size_t>(sent)), 0);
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
