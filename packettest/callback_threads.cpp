/*
 * Runs callbacks on detached threads that share a count of running callbacks and the ids of their
 * threads, so waitAll can wait for all but those on the calling thread.
 */
#include "packettest/callback_threads.h"

#include <condition_variable>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

namespace quadrel {

// Shared with the callback threads, so a thread finishing after its engine has
// gone touches nothing of the engine.
struct CallbackThreads::State {
    std::mutex mutex;
    std::condition_variable finished;
    int running = 0;
    std::multiset<std::thread::id> threads;
};

CallbackThreads::CallbackThreads() : state_(std::make_shared<State>()) {}

bool CallbackThreads::start(QuadrelCallback callback, void* argument)
{
    {
        std::lock_guard lock(state_->mutex);
        // Counted before the thread starts, so a waitAll in between still waits for it; a failed
        // start takes the count back.
        ++state_->running;
    }
    try {
        std::thread([state = state_, callback, argument] {
            {
                std::lock_guard lock(state->mutex);
                state->threads.insert(std::this_thread::get_id());
            }
            callback(argument);
            std::lock_guard lock(state->mutex);
            state->threads.erase(state->threads.find(std::this_thread::get_id()));
            --state->running;
            state->finished.notify_all();
        }).detach();
        return true;
    } catch (const std::system_error&) {
        std::lock_guard lock(state_->mutex);
        --state_->running;
        return false;
    }
}

void CallbackThreads::waitAll()
{
    std::unique_lock lock(state_->mutex);
    state_->finished.wait(lock, [this] {
        // A callback that calls waitAll would otherwise wait for itself: one callback on this
        // thread gives running 1 and count 1, which ends the wait.
        return state_->running == static_cast<int>(state_->threads.count(std::this_thread::get_id()));
    });
}

} // namespace quadrel
