#pragma once

// The reports of a capture: each judged frame that meets the report condition
// fills the next record of the caller's quiet or dump array and starts the
// caller's callback with it, and is written to the capture log when one is open.

#include "packettest/callback_threads.h"
#include "packettest/capture_log.h"
#include "packettest/quadrel.h"

namespace quadrel {

struct ReportSetup {
    int32_t condition = REPORT_ALL;
    QuadrelCallback quietCallback = nullptr;
    _Rx_Frame_Report_Quiet* quietReports = nullptr;
    uint32_t quietCapacity = 0;
    QuadrelCallback dumpCallback = nullptr;
    _Rx_Frame_Report_Dump* dumpReports = nullptr;
    uint32_t dumpCapacity = 0;
};

class CaptureReporter {
public:
    explicit CaptureReporter(CallbackThreads& callbacks) : callbacks_(callbacks) {}

    // Takes the setup of one capture; with a log path, opens the log and writes
    // its header (a log that cannot be opened leaves the capture without one).
    void begin(const ReportSetup& setup, const char* logPath);
    // Reports one judged frame, as a quiet report and then as a dump report,
    // each when its callback was given.
    void reportFrame(const uint8_t* frame, uint32_t length, const FrameVerdict& verdict);
    void closeLog() { log_.close(); }

private:
    enum class Kind { Quiet, Dump };
    void ReportFrame(Kind kind, const uint8_t* frame, uint32_t length, const FrameVerdict& verdict);

    CallbackThreads& callbacks_;
    ReportSetup setup_;
    uint32_t quietCount_ = 0;
    uint32_t dumpCount_ = 0;
    CaptureLog log_;
};

} // namespace quadrel
