#include "platform/qvn50/completion_queue.h"

#include <sys/eventfd.h>
#include <unistd.h>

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
    // Completions queued while these run wait for the next alertable wait.
    size_t budget = 0;
    size_t ran = 0;
    for (;;) {
        Entry entry;
        {
            std::lock_guard lock(mutex_);
            if (ran == 0)
                budget = entries_.size();
            if (ran == budget || entries_.empty())
                return ran;
            entry = entries_.front();
            entries_.pop_front();
        }
        entry.routine(entry.error, entry.bytes, entry.overlapped);
        ++ran;
    }
}

void CompletionQueue::withdraw(const void* key)
{
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [key](const Entry& entry) { return entry.key == key; });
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
