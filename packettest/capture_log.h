#pragma once

// The capture log: a header naming the start time and the report condition,
// then the lines of each report, with a hex and character dump of the frame
// for dump reports. The file stores every line feed as carriage return and
// line feed, so each line written with "\r\n" ends in CR CR LF on disk.

#include "packettest/frame_classifier.h"

#include <cstdio>
#include <ctime>
#include <string>

namespace quadrel {

std::string formatLogHeader(int32_t reportCondition, const std::tm& utc);
std::string formatFrameLines(uint32_t length, const FrameVerdict& verdict);
std::string formatFrameDump(const uint8_t* frame, uint32_t length);
// The dump a capture dialog shows for a dump report: no character column, and
// the type field named "Length/TYPE".
std::string formatReportDump(const uint8_t* frame, uint32_t length);

class CaptureLog {
public:
    CaptureLog() = default;
    ~CaptureLog() { close(); }
    CaptureLog(const CaptureLog&) = delete;
    CaptureLog& operator=(const CaptureLog&) = delete;

    // Creates or empties the file at path; false when it cannot be opened.
    bool open(const char* path);
    bool isOpen() const { return file_ != nullptr; }
    void write(const std::string& text);
    void close();

private:
    std::FILE* file_ = nullptr;
};

} // namespace quadrel
