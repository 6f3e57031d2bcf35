#pragma once

// Runs an engine's report and done callbacks, each on a thread of its own, and
// lets the engine's close wait until every one of them has returned.

#include "packettest/quadrel.h"

#include <memory>

namespace quadrel {

class CallbackThreads {
public:
    CallbackThreads();

    // Starts callback(argument) on a new thread; false when no thread could be had.
    bool start(QuadrelCallback callback, void* argument);
    // Returns when every callback started so far has returned, apart from one
    // that is itself making this call.
    void waitAll();

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace quadrel
