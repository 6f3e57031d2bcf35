#include "platform/qvn50/completion_queue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace qvn {

CompletionQueue::CompletionQueue() : wakeFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (wakeFd_ < 0)
        throw std::runtime_error("no eventfd for a completion queue");
}

CompletionQueue::~CompletionQueue()
{
    close();
    ::close(wakeFd_);
}

size_t CompletionQueue::runQueued()
{
    // Completions queued while these run wait for the next alertable wait; a
    // wait inside a completion routine goes on with the batch being run.
    if (nextRunning_ == running_.size()) {
        running_.clear();
        nextRunning_ = 0;
        std::lock_guard lock(mutex_);
        running_.swap(entries_);
    }
    size_t ran = 0;
    while (nextRunning_ < running_.size()) {
        const Completion entry = running_[nextRunning_++];
        entry.routine(entry.error, entry.bytes, entry.overlapped);
        ++ran;
    }
    return ran;
}

void CompletionQueue::withdraw(const void* key)
{
    auto carriesKey = [key](const Completion& entry) { return entry.key == key; };
    {
        std::lock_guard lock(mutex_);
        std::erase_if(entries_, carriesKey);
    }
    running_.erase(std::remove_if(running_.begin() + static_cast<std::ptrdiff_t>(nextRunning_), running_.end(),
                                  carriesKey),
                   running_.end());
}

void CompletionQueue::wake()
{
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(wakeFd_, &one, sizeof one);
}

void CompletionQueue::close()
{
    std::lock_guard lock(mutex_);
    closed_ = true;
    entries_.clear();
}

bool CompletionQueue::ended() const
{
    std::lock_guard lock(mutex_);
    return closed_;
}

namespace {

// Closes the thread's queue when the thread ends, so reads it left queued at a
// port are dropped instead of completed into memory nobody owns any more.
struct ThreadQueueHolder {
    std::shared_ptr<CompletionQueue> queue = std::make_shared<CompletionQueue>();
    ~ThreadQueueHolder() { queue->close(); }
};

} // namespace

const std::shared_ptr<CompletionQueue>& currentCompletionQueue()
{
    thread_local ThreadQueueHolder holder;
    return holder.queue;
}

} // namespace qvn
