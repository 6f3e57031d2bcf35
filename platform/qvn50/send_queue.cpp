#include "platform/qvn50/send_queue.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <span>
#include <system_error>
#include <thread>

namespace qvn {

namespace {

constexpr size_t kFramesPerCall = 128;
// How often the queue's own thread looks for frames left behind by a thread
// that never waits, and after how many looks with neither frames nor sends it
// sleeps until the next frame. Looking on a clock spares the senders a
// wake-up call per batch. While the senders flush their frames themselves,
// the looks grow rarer.
constexpr auto kLateSendDelay = std::chrono::milliseconds(1);
constexpr auto kLongestLookDelay = std::chrono::milliseconds(16);
constexpr int kIdleLooksBeforeSleep = 10;
// While the interface refuses frames for want of room (its queue is full: a
// slow device, or a tap whose reader lags), the sender waits before trying
// again: briefly at first, twice as long after each wait that freed no room,
// up to the longest wait. A device that takes frames slowly so costs about a
// call a millisecond instead of a busy loop. The socket itself stays
// writable then, so there is nothing to poll for.
constexpr auto kFirstRoomWait = std::chrono::microseconds(50);
constexpr auto kLongestRoomWait = std::chrono::milliseconds(1);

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
        std::lock_guard lock(lookMutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
    completeSends(queued_, kQvnErrorOperationAborted);
}

void SendQueue::close()
{
    {
        std::lock_guard lock(lookMutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    // Waits for the batch being sent, which gives up at its next want of
    // room; a push that saw the queue open has its frame in this flush.
    flush();
}

void SendQueue::cancel()
{
    std::vector<PendingSend> cancelled;
    Owners owners;  // keeps the senders' completion queues until the completions are posted
    {
        std::lock_guard lock(mutex_);
        cancelled.swap(queued_);
        owners.swap(queuedOwners_);
        framesWaiting_ = false;
        ++cancels_;
    }
    completeSends(cancelled, kQvnErrorOperationAborted);
}

bool SendQueue::push(const PendingSend& send)
{
    std::unique_lock lock(mutex_);
    if (stopping_)
        return false;
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            return false;
        }
    }
    const bool wasEmpty = queued_.empty();
    if (wasEmpty)
        framesWaiting_ = true;
    // One reference to the sender's completion queue per batch, not per frame.
    if (queuedOwners_.empty() || queuedOwners_.back().get() != send.queue)
        queuedOwners_.push_back(send.queue->shared_from_this());
    queued_.push_back(send);
    const bool full = queued_.size() >= kFramesPerCall;
    lock.unlock();
    if (full) {
        flush();
        return true;
    }
    if (wasEmpty) {
        if (unflushed.empty() || unflushed.back().lock().get() != this)
            unflushed.push_back(weak_from_this());
        if (senderAsleep_) {
            std::lock_guard look(lookMutex_);
            wake_.notify_one();
        }
    }
    return true;
}

void SendQueue::flush()
{
    std::lock_guard sending(transmitting_);
    uint64_t cancels;
    {
        std::lock_guard lock(mutex_);
        sending_.swap(queued_);
        sendingOwners_.swap(queuedOwners_);
        framesWaiting_.store(false, std::memory_order_relaxed);
        flushes_.store(flushes_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        cancels = cancels_;
    }
    transmit(sending_, cancels);
    // Cleared, not freed: the next swap gives the queue room for a full batch.
    sending_.clear();
    sendingOwners_.clear();
}

void SendQueue::run()
{
    // The looks take only the queue's own lock, never the one the senders
    // push under, so a look never holds a sender up.
    std::unique_lock lock(lookMutex_);
    int idleLooks = 0;
    auto lookDelay = kLateSendDelay;
    uint64_t flushesSeen = flushes_;
    while (!stopping_) {
        if (idleLooks >= kIdleLooksBeforeSleep) {
            senderAsleep_ = true;
            wake_.wait(lock, [this] { return stopping_ || framesWaiting_; });
            senderAsleep_ = false;
            idleLooks = 0;
            lookDelay = kLateSendDelay;
        }
        wake_.wait_for(lock, lookDelay, [this] { return stopping_.load(); });
        const uint64_t flushes = flushes_.load(std::memory_order_relaxed);
        const bool sendersFlushed = flushes != flushesSeen;
        flushesSeen = flushes;
        if (sendersFlushed) {
            // The senders send their frames themselves: look more rarely.
            idleLooks = 0;
            lookDelay = std::min(lookDelay * 2, kLongestLookDelay);
            continue;
        }
        if (!framesWaiting_) {
            ++idleLooks;
            continue;
        }
        // Frames nobody sent since the last look were left behind.
        idleLooks = 0;
        lookDelay = kLateSendDelay;
        lock.unlock();
        flush();
        lock.lock();
    }
}

void SendQueue::transmit(const std::vector<PendingSend>& batch, uint64_t cancelsBefore)
{
    mmsghdr messages[kFramesPerCall];
    iovec vectors[kFramesPerCall];
    std::chrono::microseconds roomWait = kFirstRoomWait;
    size_t done = 0;
    // No room on the interface: wait for some, unless the queue is closing or
    // its sends were cancelled, when the frames not taken are given up.
    auto waitForRoom = [&] {
        if (stopping_ || cancels_ != cancelsBefore) {
            completeSends(std::span(batch).subspan(done), kQvnErrorOperationAborted);
            return false;
        }
        std::this_thread::sleep_for(roomWait);
        return true;
    };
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
            // A call cut short had its next frame refused, mostly for want of
            // room: calling again at once would only be refused once more.
            if (static_cast<size_t>(sent) < count && !waitForRoom())
                return;
        } else if (errno == EINTR) {
        } else if (errno == EAGAIN || errno == ENOBUFS) {
            // A wait that freed no room at all is followed by a longer one.
            if (!waitForRoom())
                return;
            roomWait = std::min<std::chrono::microseconds>(roomWait * 2, kLongestRoomWait);
        } else {
            // The kernel refused the first frame (the interface went down, say).
            batch[done++].complete(kQvnErrorGenFailure);
        }
    }
}

} // namespace qvn
