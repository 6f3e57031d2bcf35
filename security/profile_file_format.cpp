#include "security/profile_file_format.h"

#include "platform/forms/text_helpers.h"
#include "security/password_scrambler.h"

#include <array>

namespace security {

namespace {

constexpr std::string_view kHeader = "[SecurityProfile]";

enum Field { kSSID, kProfileName, kEAP, kLoginName, kPermitPassword, kPasswordStatus, kPassword, kFieldCount };

// Tested in this order: the first name found in the key part decides, so
// "PermitPassword" and "PasswordStatus" are never taken for "Password".
constexpr std::array<std::string_view, kFieldCount> kKeyNames = {
    "SSID", "ProfileName", "EAP", "LoginName", "PermitPassword", "PasswordStatus", "Password"};

bool isBinaryByte(unsigned char c)
{
    return c < 32 && c != '\t' && c != '\r' && c != '\n';
}

std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

void setField(SecProfile& record, Field field, const std::string& value)
{
    switch (field) {
    case kSSID: record.SSID = value; break;
    case kProfileName: record.ProfileName = value; break;
    case kEAP: record.EAP = value; break;
    case kLoginName: record.LoginName = value; break;
    case kPermitPassword:
        record.PermitPassword = forms::toUpperAscii(value).find("TRUE") != std::string::npos ? -1 : 0;
        break;
    case kPasswordStatus: record.PasswordStatus = value; break;
    case kPassword: record.Password = unscramblePassword(value); break;
    case kFieldCount: break;
    }
}

std::string missingKeys(unsigned seen)
{
    std::string names;
    for (int field = 0; field < kFieldCount; ++field) {
        if (!(seen & (1u << field)))
            names += (names.empty() ? "" : ", ") + std::string(kKeyNames[field]);
    }
    return names;
}

} // namespace

bool holdsLineBreakOrNul(std::string_view text)
{
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

ParsedProfiles parseProfileFile(std::string_view text, const SecProfile& scratch)
{
    ParsedProfiles parsed;
    parsed.records.push_back(scratch);
    const auto damaged = [&parsed](std::string what) {
        parsed.damage = std::move(what);
        parsed.records.resize(1);
        return parsed;
    };

    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isBinaryByte(static_cast<unsigned char>(text[i])))
            return damaged("it holds binary data (byte " + std::to_string(i + 1) + ")");
    }
    const auto lines = splitLines(text);
    if (lines.size() > kMaxProfileLines)
        return damaged("it has more than " + std::to_string(kMaxProfileLines) + " lines");

    std::vector<unsigned> keysSeen{0};
    for (std::size_t number = 1; number <= lines.size(); ++number) {
        const std::string_view line = lines[number - 1];
        if (line.size() > kMaxProfileLineBytes)
            return damaged("line " + std::to_string(number) + " is longer than "
                           + std::to_string(kMaxProfileLineBytes) + " bytes");
        const std::size_t equals = line.find('=');
        const std::string_view keyPart = line.substr(0, equals);
        if (keyPart.find(kHeader) != std::string_view::npos) {
            parsed.headerSeen = true;
            parsed.records.emplace_back();
            keysSeen.push_back(0);
            continue;
        }
        for (int field = 0; field < kFieldCount; ++field) {
            if (keyPart.find(kKeyNames[field]) == std::string_view::npos)
                continue;
            const std::string_view value = equals == std::string_view::npos ? line : line.substr(equals + 1);
            setField(parsed.records.back(), static_cast<Field>(field), forms::trimBlanks(value));
            keysSeen.back() |= 1u << field;
            break;
        }
    }
    for (std::size_t n = 1; n < parsed.records.size(); ++n) {
        const std::string missing = missingKeys(keysSeen[n]);
        if (!missing.empty())
            return damaged("record " + std::to_string(n) + " lacks " + missing);
    }
    return parsed;
}

std::optional<std::string> formatProfileFile(const std::vector<SecProfile>& records, std::string& problem)
{
    std::string text;
    for (std::size_t n = 1; n < records.size(); ++n) {
        const SecProfile& record = records[n];
        if (record.ProfileName == "(NULL)" || record.ProfileName.empty())
            continue;
        const std::array<std::string_view, kFieldCount> values = {
            record.SSID, record.ProfileName, record.EAP, record.LoginName,
            record.PermitPassword != 0 ? "True" : "False", record.PasswordStatus, record.Password};
        for (int field = 0; field < kFieldCount; ++field) {
            // A password keeps only characters 33 to 126, so it cannot break a line.
            if (field != kPassword && holdsLineBreakOrNul(values[field])) {
                problem = "The " + std::string(kKeyNames[field]) + " of profile '" + forms::trimBlanks(record.ProfileName)
                          + "' holds a line break or NUL character.";
                return std::nullopt;
            }
        }
        text += std::string(kHeader) + "\r\n";
        for (int field = 0; field < kFieldCount; ++field) {
            const std::string value = field == kPassword ? scramblePassword(values[field]) : std::string(values[field]);
            text += std::string(kKeyNames[field]) + " = " + value + "\r\n";
        }
        text += "\r\n";
    }
    return text;
}

} // namespace security
