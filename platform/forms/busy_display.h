#pragma once

// What the user sees while the program waits without handling events: before
// the wait the windows are painted as the program has just set them (captions,
// pages, options changed together), and the busy pointer shows until the wait
// ends. Nothing else runs: no input, timer or other queued handler.

namespace forms {

class BusyDisplay {
public:
    BusyDisplay();
    ~BusyDisplay();
    BusyDisplay(const BusyDisplay&) = delete;
    BusyDisplay& operator=(const BusyDisplay&) = delete;

private:
    bool shown_ = false;
};

} // namespace forms
