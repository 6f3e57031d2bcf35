/*
 * Turns judged frames into reports: begin stores one capture's setup, resets the counts and opens
 * the log; reportFrame then runs ReportFrame once for each kind whose callback is set. ReportFrame
 * filters by the report condition and logs the frame. It then fills the next free record of the
 * lent array and starts the callback on that record through the shared callback threads.
 */
#include "packettest/capture_reporter.h"

#include <algorithm>
#include <cstring>

namespace quadrel {

void CaptureReporter::begin(const ReportSetup& setup, const char* logPath)
{
    setup_ = setup;
    // An array the caller did not lend holds no records.
    if (!setup_.quietReports)
        setup_.quietCapacity = 0;
    if (!setup_.dumpReports)
        setup_.dumpCapacity = 0;
    quietCount_ = 0;
    dumpCount_ = 0;
    if (logPath && log_.open(logPath)) {
        const std::time_t now = std::time(nullptr);
        std::tm utc{};
        gmtime_r(&now, &utc);
        log_.write(formatLogHeader(setup_.condition, utc));
    }
}

void CaptureReporter::reportFrame(const uint8_t* frame, uint32_t length, const FrameVerdict& verdict)
{
    if (setup_.quietCallback)
        ReportFrame(Kind::Quiet, frame, length, verdict);
    if (setup_.dumpCallback)
        ReportFrame(Kind::Dump, frame, length, verdict);
}

void CaptureReporter::ReportFrame(Kind kind, const uint8_t* frame, uint32_t length, const FrameVerdict& verdict)
{
    if (setup_.condition == REPORT_ONLY_BAD && verdict.good)
        return;
    if (setup_.condition == REPORT_ONLY_LOST && !verdict.lossMark)
        return;
    if (log_.isOpen()) {
        log_.write(formatFrameLines(length, verdict));
        // The log gets the frame's lines once per kind, so a frame reported as both quiet and dump
        // appears twice. Logging comes before the capacity check, so it goes on after an array is
        // full.
        log_.write(kind == Kind::Dump ? "Frame DATA:\r\n" + formatFrameDump(frame, length) : std::string("\r\n"));
    }
    _Rx_Frame_Report_Quiet* record;
    QuadrelCallback callback;
    if (kind == Kind::Quiet) {
        if (quietCount_ >= setup_.quietCapacity)
            return;
        record = &setup_.quietReports[quietCount_++];
        callback = setup_.quietCallback;
    } else {
        if (dumpCount_ >= setup_.dumpCapacity)
            return;
        _Rx_Frame_Report_Dump& dump = setup_.dumpReports[dumpCount_++];
        // A 2000-byte frame copies only 1516 bytes, while FrameSize still records 2000.
        std::memcpy(dump.Frame, frame, std::min<size_t>(length, sizeof dump.Frame));
        record = &dump.Report;
        callback = setup_.dumpCallback;
    }
    record->IsGood = verdict.good ? 1 : 0;
    record->Lost = verdict.lost;
    record->FrameSize = length;
    callbacks_.start(callback, record);
}

} // namespace quadrel
