/*
 * Builds capture-log text as strings: a timed header, per-frame status lines and hex dumps of
 * frames. CaptureLog writes that text to a file it opens, adding a carriage return before each
 * line feed. All text goes through one printf-style helper with a 256-byte buffer.
 */
#include "packettest/capture_log.h"

#include "packettest/quadrel.h"

#include <cstdarg>

namespace quadrel {

namespace {

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

std::string format(const char* pattern, ...)
{
    // A longer result is cut to 255 characters at the vsnprintf bound.
    char text[256];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

constexpr uint32_t kDumpRowBytes = 16;

void appendHexCells(std::string& out, const uint8_t* frame, uint32_t length, uint32_t first)
{
    // Prints eight cells from first; positions at or past length print three blanks, so a short
    // row keeps its columns. With length 20, row 16 shows 4 bytes and then blanks.
    for (uint32_t i = first; i < first + kDumpRowBytes / 2; ++i)
        out += i < length ? format(" %2.2X", frame[i]) : "   ";
}

} // namespace

std::string formatLogHeader(int32_t reportCondition, const std::tm& utc)
{
    // tm_year counts from 1900 and tm_mon from 0, so both are shifted. Fields are not zero-padded,
    // so 9 h 5 min prints as 9:5.
    std::string out = format("Data Captured by Quadrel start at %d:%d:%d:%d:%d:%d\r\n", utc.tm_year + 1900,
                             utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    switch (reportCondition) {
    case REPORT_ALL:
        out += "Report Condition: REPORT_ALL\r\n";
        break;
    case REPORT_ONLY_BAD:
        out += "Report Condition: REPORT_ONLY_BAD\r\n";
        break;
    case REPORT_ONLY_LOST:
        out += "Report Condition: REPORT_ONLY_LOST\r\n";
        break;
    default:
        break;
    }
    out += "-----------------------------------------------\r\n";
    return out;
}

std::string formatFrameLines(uint32_t length, const FrameVerdict& verdict)
{
    // Only a good frame shows its number, goodCount; a bad one shows XXX.
    std::string out = verdict.good ? format("Frame Number: %d\r\n", static_cast<int>(verdict.goodCount))
                                   : std::string("Frame Number: XXX\r\n");
    out += format("IsGood: %d\r\n", verdict.good ? 1 : 0);
    out += format("Frame Size: %d\r\n", static_cast<int>(length));
    out += format("Have Lost: %d\r\n", static_cast<int>(verdict.lost));
    return out;
}

namespace {

// The dump of the log and of the dump reports: an address line with the type
// field under typeLabel, then 16 bytes a row, with their characters when asked.
std::string formatDump(const uint8_t* frame, uint32_t length, const char* typeLabel, bool characters)
{
    std::string out;
    // The address line needs the 14-byte header: two 6-byte addresses, then a 2-byte type field
    // read big-endian, so bytes 08 00 print 2048.
    if (length >= 14) {
        out += format("802.3    Dest: %2.2X.%2.2X.%2.2X.%2.2X.%2.2X.%2.2X   Src:  %2.2X.%2.2X.%2.2X.%2.2X.%2.2X.%2.2X    ",
                      frame[0], frame[1], frame[2], frame[3], frame[4], frame[5], frame[6], frame[7], frame[8],
                      frame[9], frame[10], frame[11]);
        out += format("%s: %d\r\n", typeLabel, frame[12] << 8 | frame[13]);
    }
    for (uint32_t row = 0; row < length; row += kDumpRowBytes) {
        // Each row begins with its byte offset in six hex digits, such as 000010 for the second
        // row.
        out += format("%6.6X: ", row);
        appendHexCells(out, frame, length, row);
        out += " :";
        appendHexCells(out, frame, length, row + kDumpRowBytes / 2);
        // Characters column: printable ASCII as itself; other bytes, and positions past length, as
        // a dot.
        if (characters) {
            out += "    ";
            for (uint32_t i = row; i < row + kDumpRowBytes; ++i)
                out += i < length && frame[i] >= 0x20 && frame[i] < 0x7F ? static_cast<char>(frame[i]) : '.';
        }
        out += "\r\n";
    }
    out += "\r\n";
    return out;
}

} // namespace

std::string formatFrameDump(const uint8_t* frame, uint32_t length)
{
    return formatDump(frame, length, "Length", true);
}

std::string formatReportDump(const uint8_t* frame, uint32_t length)
{
    return formatDump(frame, length, "Length/TYPE", false);
}

bool CaptureLog::open(const char* path)
{
    // Any open file is closed first; "w+" empties an existing file.
    close();
    file_ = std::fopen(path, "w+");
    return file_ != nullptr;
}

void CaptureLog::write(const std::string& text)
{
    if (!file_)
        return;
    for (char c : text) {
        if (c == '\n')
            std::fputc('\r', file_);
        std::fputc(c, file_);
    }
}

void CaptureLog::close()
{
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
}

} // namespace quadrel
