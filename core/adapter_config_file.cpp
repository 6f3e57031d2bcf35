#include "core/adapter_config_file.h"

#include "core/hex_text.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

namespace {

constexpr std::size_t kMaxLineLength = 4096;
// The real file is a few hundred bytes; a huge one must not hold up the start.
constexpr std::size_t kMaxFileBytes = 1024 * 1024;
constexpr int kMaxRecognisedLines = 14;
constexpr std::size_t kMaxProblemsListed = 10;
// Editors that save UTF-8 may put this at the start of the file.
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// At most kMaxFileBytes of the stream; more is noted in cut.
std::string readStart(std::istream& in, bool& cut)
{
    std::string text(kMaxFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    cut = text.size() > kMaxFileBytes;
    if (cut)
        text.resize(kMaxFileBytes);
    return text;
}

// The next line of rest without its end (LF or CR LF), taken off rest. Longer
// lines are cut; the rest of such a line is skipped.
std::optional<std::string> takeLine(std::string_view& rest, bool& cut)
{
    if (rest.empty())
        return std::nullopt;
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    cut = line.size() > kMaxLineLength;
    if (cut)
        line = line.substr(0, kMaxLineLength);
    return std::string(line);
}

bool holdsControlBytes(std::string_view line)
{
    for (unsigned char c : line) {
        if (c < 0x20 && c != '\t')
            return true;
    }
    return false;
}

std::string_view afterEquals(std::string_view line)
{
    const auto equals = line.find('=');
    return equals == std::string_view::npos ? line : line.substr(equals + 1);
}

// The value of a calibration line: the text after "=" less its first two
// characters (the "0x"), read as a hexadecimal number. No digit gives 0;
// more than 32 bits give nullopt.
std::optional<int32_t> calibrationValue(std::string_view line)
{
    std::string_view text = afterEquals(line);
    text = text.size() > 2 ? text.substr(2) : std::string_view();
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    uint64_t value = 0;
    for (char c : text) {
        const int digit = hexDigitValue(c);
        if (digit < 0)
            break;
        value = value * 16 + static_cast<uint64_t>(digit);
        if (value > UINT32_MAX)
            return std::nullopt;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

struct CalibrationKey {
    std::string_view prefix;
    std::size_t compared;
    int32_t ProgramState::*target;
};

constexpr CalibrationKey kCalibrationKeys[] = {
    {"Signal_Strength_Max", 19, &ProgramState::gSignalMax},
    {"Signal_Strength_Min", 19, &ProgramState::gSignalMin},
    {"Communication_Quality_Max", 25, &ProgramState::gQualityMax},
    {"Communication_Quality_Min", 25, &ProgramState::gQualityMin},
};
constexpr std::string_view kDeviceIdKey = "MatchingDeviceId";

bool startsWith(std::string_view line, std::string_view prefix, std::size_t compared)
{
    return line.substr(0, compared) == prefix.substr(0, compared);
}

} // namespace

std::vector<std::string> readAdapterConfigFile(std::istream& in, ProgramState& state)
{
    std::vector<std::string> problems;
    int lineNumber = 0;
    bool cut = false;
    // A file of garbage has a problem on every line: list the first few.
    auto note = [&](std::string problem) {
        if (problems.size() < kMaxProblemsListed)
            problems.push_back(std::move(problem));
        else if (problems.size() == kMaxProblemsListed)
            problems.push_back("further problems are not listed");
    };

    bool fileCut = false;
    const std::string text = readStart(in, fileCut);
    if (fileCut)
        note("it is larger than " + std::to_string(kMaxFileBytes) + " bytes; only its first "
             + std::to_string(kMaxFileBytes) + " bytes are read");
    std::string_view rest = text;

    // Lines before the section header are skipped whatever they hold.
    bool inSection = false;
    auto nextLine = [&]() {
        auto line = takeLine(rest, cut);
        if (!line)
            return line;
        ++lineNumber;
        if (lineNumber == 1 && line->starts_with(kUtf8ByteOrderMark))
            line->erase(0, kUtf8ByteOrderMark.size());
        if (!inSection)
            return line;
        if (cut)
            note("line " + std::to_string(lineNumber) + " is longer than "
                               + std::to_string(kMaxLineLength) + " characters and was cut");
        if (holdsControlBytes(*line))
            note("line " + std::to_string(lineNumber) + " holds binary data");
        return line;
    };

    std::optional<std::string> line;
    do {
        line = nextLine();
    } while (line && *line != "[ADAPTER_INFORMATION]");
    if (!line)
        return problems;
    inSection = true;

    int recognised = 1;
    for (line = nextLine(); line && !line->starts_with('[') && recognised <= kMaxRecognisedLines;
         line = nextLine()) {
        for (const auto& key : kCalibrationKeys) {
            if (!startsWith(*line, key.prefix, key.compared))
                continue;
            if (auto value = calibrationValue(*line)) {
                state.*key.target = *value;
            } else {
                state.*key.target = 0;
                note("line " + std::to_string(lineNumber) + ": the value of "
                                   + std::string(key.prefix) + " does not fit in 32 bits");
            }
            ++recognised;
        }
        if (startsWith(*line, kDeviceIdKey, kDeviceIdKey.size())) {
            if (state.gDeviceIdNext <= kDeviceIdListSize) {
                state.gDeviceIdList(state.gDeviceIdNext) = std::string(afterEquals(*line));
                ++state.gDeviceIdNext;
            } else {
                note("line " + std::to_string(lineNumber) + ": only "
                                   + std::to_string(kDeviceIdListSize)
                                   + " MatchingDeviceId entries are read; this one is ignored");
            }
            ++recognised;
        }
    }
    return problems;
}
