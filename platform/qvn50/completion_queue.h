#pragma once

// The completions waiting for one thread's next alertable wait.

#include "platform/qvn50/waitable.h"

#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace qvn {

class CompletionQueue {
public:
    CompletionQueue();
    ~CompletionQueue();
    CompletionQueue(const CompletionQueue&) = delete;
    CompletionQueue& operator=(const CompletionQueue&) = delete;

    // Runs fill and queues the completion with its error (0: done), both under
    // the queue's lock, unless the owning thread has ended: then nothing runs
    // and the result is false. key identifies the completion for withdraw.
    template <typename Fill>
    bool post(QvnCompletionRoutine routine, uint32_t error, uint32_t bytes, QvnOverlapped* overlapped,
              const void* key, Fill&& fill)
    {
        std::lock_guard lock(mutex_);
        if (closed_)
            return false;
        fill();
        overlapped->status = error;
        overlapped->bytesTransferred = bytes;
        if (overlapped->event)
            QvnSetEvent(overlapped->event);
        if (!routine)
            return true;
        bool wasEmpty = entries_.empty();
        entries_.push_back({routine, error, bytes, overlapped, key});
        if (wasEmpty && std::this_thread::get_id() != owner_)
            wake();
        return true;
    }

    // Owner thread: runs the completions queued when it was called, in order.
    // Returns how many ran.
    size_t runQueued();
    // Drops queued completions that carry key.
    void withdraw(const void* key);
    // Readable when completions were queued while the owner might be waiting.
    int wakeHandle() const { return wakeFd_; }
    // The owner has ended: later posts are refused.
    void close();

private:
    struct Entry {
        QvnCompletionRoutine routine;
        uint32_t error;
        uint32_t bytes;
        QvnOverlapped* overlapped;
        const void* key;
    };
    void wake();

    std::mutex mutex_;
    std::deque<Entry> entries_;
    bool closed_ = false;
    int wakeFd_;
    std::thread::id owner_ = std::this_thread::get_id();
};

// The calling thread's queue, made on first use and closed when the thread ends.
const std::shared_ptr<CompletionQueue>& currentCompletionQueue();

} // namespace qvn
