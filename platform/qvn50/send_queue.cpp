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
// The ring owner hands a full batch over before its ring could overflow.
static_assert(SendRing::kSlots >= kFramesPerCall);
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
    std::vector<PendingSend> left;
    Owners owners;
    {
        std::lock_guard lock(mutex_);
        takeWaiting(left, owners);
    }
    completeSends(left, kQvnErrorOperationAborted);
}

void SendQueue::close()
{
    {
        std::lock_guard lock(lookMutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    // Waits for the batch being sent, which gives up at its next want of
    // room; a push that saw the queue open has its frame in this hand-over or,
    // should it meet the close in the ring, given up by a later one.
    handOver(true);
}

void SendQueue::cancel()
{
    std::vector<PendingSend> cancelled;
    Owners owners;  // keeps the senders' completion queues until the completions are posted
    {
        std::lock_guard lock(mutex_);
        takeWaiting(cancelled, owners);
        ++cancels_;
    }
    completeSends(cancelled, kQvnErrorOperationAborted);
}

bool SendQueue::push(const PendingSend& send)
{
    if (send.queue != ringOwnerKey_.load(std::memory_order_acquire))
        return pushShared(send);
    if (stopping_.load(std::memory_order_relaxed))
        return false;
    append(send);
    return true;
}

void SendQueue::append(const PendingSend& send)
{
    if (ring_.append(send)) {
        // The thread's earlier frames, if any, are gone: this one needs its
        // flush. And either the late-send thread, going to sleep, sees this
        // frame, or this sees it asleep. Frames behind others need neither:
        // see run().
        flushAtThreadWait();
        if (senderAsleep_)
            wakeLateSender();
    }
    if (ring_.waiting() >= kFramesPerCall)
        flush();
}

bool SendQueue::pushShared(const PendingSend& send)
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
    if (claimRing(send.queue)) {
        lock.unlock();
        append(send);
        return true;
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
        flushAtThreadWait();
        if (senderAsleep_)
            wakeLateSender();
    }
    return true;
}

bool SendQueue::claimRing(CompletionQueue* queue)
{
    // The owner's queue closes when its thread ends, after its last append.
    if (ringOwner_ && !(ringOwner_->ended() && !ring_.hasFrames()))
        return false;
    ringOwnerKey_.store(queue, std::memory_order_release);
    ringOwner_ = queue->shared_from_this();
    return true;
}

void SendQueue::takeWaiting(std::vector<PendingSend>& batch, Owners& owners)
{
    // Counted before the ring is read: the late-send thread sleeps only while
    // nothing was taken since its last look (see run()).
    ++takes_;
    batch.swap(queued_);
    owners.swap(queuedOwners_);
    framesWaiting_ = false;
    if (ring_.hasFrames()) {
        ring_.takeAll(batch);
        owners.push_back(ringOwner_);
    }
}

bool SendQueue::framesWaiting() const
{
    return framesWaiting_ || ring_.hasFrames();
}

void SendQueue::flushAtThreadWait()
{
    if (unflushed.empty() || unflushed.back().lock().get() != this)
        unflushed.push_back(weak_from_this());
}

void SendQueue::wakeLateSender()
{
    std::lock_guard look(lookMutex_);
    wake_.notify_one();
}

void SendQueue::flush()
{
    handOver(false);
}

void SendQueue::handOver(bool closing)
{
    std::lock_guard sending(transmitting_);
    uint64_t cancels;
    bool closedBefore;
    {
        std::lock_guard lock(mutex_);
        takeWaiting(sending_, sendingOwners_);
        cancels = cancels_;
        closedBefore = closed_;
        closed_ = closed_ || closing;
    }
    if (closedBefore)
        completeSends(sending_, kQvnErrorOperationAborted);
    else
        transmit(sending_, cancels);
    // Cleared, not freed: the next swap gives the queue room for a full batch.
    sending_.clear();
    sendingOwners_.clear();
}

void SendQueue::run()
{
    // The looks take only the queue's own lock, never the one the senders
    // push under, so a look never holds a sender up.
    //
    // Sleeping: the ring owner looks for a sleeper only when a frame it
    // appends waits alone. A frame appended behind others that were still
    // waiting is seen by this thread's next looks: it sleeps only after ten
    // looks that found no frames and no take, and only while, once asleep
    // is set, still no frame waits and nothing was taken since the last look.
    // (Every take counts itself before it reads the ring.)
    std::unique_lock lock(lookMutex_);
    int idleLooks = 0;
    auto lookDelay = kLateSendDelay;
    uint64_t takesSeen = takes_;
    while (!stopping_) {
        if (idleLooks >= kIdleLooksBeforeSleep) {
            senderAsleep_ = true;
            wake_.wait(lock, [&] { return stopping_ || framesWaiting() || takes_ != takesSeen; });
            senderAsleep_ = false;
            idleLooks = 0;
            lookDelay = kLateSendDelay;
        }
        wake_.wait_for(lock, lookDelay, [this] { return stopping_.load(); });
        const uint64_t takes = takes_;
        const bool taken = takes != takesSeen;
        takesSeen = takes;
        if (taken) {
            // The senders send their frames themselves: look more rarely.
            idleLooks = 0;
            lookDelay = std::min(lookDelay * 2, kLongestLookDelay);
            continue;
        }
        if (!framesWaiting()) {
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
