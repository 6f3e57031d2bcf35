#pragma once

// The completions waiting for one thread's next alertable wait.

#include "platform/qvn50/waitable.h"

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qvn {

class CompletionQueue : public std::enable_shared_from_this<CompletionQueue> {
public:
    CompletionQueue();
    ~CompletionQueue();
    CompletionQueue(const CompletionQueue&) = delete;
    CompletionQueue& operator=(const CompletionQueue&) = delete;

    // One finished operation. key identifies it for withdraw.
    struct Completion {
        QvnCompletionRoutine routine;
        uint32_t error;  // 0: done
        uint32_t bytes;
        QvnOverlapped* overlapped;
        const void* key;
    };

    // Queues count completions under one lock, unless the owning thread has
    // ended: then nothing runs and the result is false. finish(i) writes the
    // i-th operation's results into the caller's memory (under the lock, so
    // never after the owner ended) and returns its completion.
    template <typename Finish>
    bool postAll(size_t count, Finish&& finish)
    {
        std::lock_guard lock(mutex_);
        if (closed_)
            return false;
        const bool wasEmpty = entries_.empty();
        for (size_t i = 0; i < count; ++i) {
            const Completion completion = finish(i);
            QvnOverlapped* overlapped = completion.overlapped;
            overlapped->status = completion.error;
            overlapped->bytesTransferred = completion.bytes;
            if (overlapped->event)
                QvnSetEvent(overlapped->event);
            // Built in place from the fields: copying a whole Completion
            // reads back at once what was just stored piece by piece, a
            // store-forwarding stall on every operation.
            if (completion.routine)
                entries_.emplace_back(completion.routine, completion.error, completion.bytes, overlapped,
                                      completion.key);
        }
        if (wasEmpty && !entries_.empty() && std::this_thread::get_id() != owner_)
            wake();
        return true;
    }

    // Owner thread: runs the completions queued when it was called, in order.
    // Returns how many ran.
    size_t runQueued();
    // Owner thread: drops queued completions that carry key, also those of
    // the batch being run.
    void withdraw(const void* key);
    // Readable when completions were queued while the owner might be waiting.
    int wakeHandle() const { return wakeFd_; }
    // The owner has ended: later posts are refused.
    void close();
    // True once closed. Everything the owner did before it ended is seen by
    // the caller once this has said so.
    bool ended() const;

private:
    void wake();

    mutable std::mutex mutex_;
    // The two lists trade places for each batch run, so they keep their room
    // and a steady stream of completions allocates nothing.
    std::vector<Completion> entries_;
    std::vector<Completion> running_;  // owner thread only
    size_t nextRunning_ = 0;           // owner thread only: running_ before it have run
    bool closed_ = false;
    int wakeFd_;
    std::thread::id owner_ = std::this_thread::get_id();
};

// The calling thread's queue, made on first use and closed when the thread ends.
const std::shared_ptr<CompletionQueue>& currentCompletionQueue();

} // namespace qvn
