/*
 * Converts between the profile file text and a vector of SecProfile records, never writing element
 * 0. parseProfileFile first refuses any control byte other than tab and line ends, then walks the
 * lines. A line whose key part holds the header starts a record, and any other line sets the first
 * field whose key name appears in its key part. formatProfileFile writes each named record as a
 * header, seven "Key = value" lines and an empty line, after checking that each value fits on its
 * line and that the record and byte limits hold.
 */
#include "security/profile_file_format.h"

#include "platform/forms/text_helpers.h"
#include "security/password_scrambler.h"

#include <array>
#include <utility>

namespace security {

namespace {

constexpr std::string_view kHeader = "[SecurityProfile]";

enum Field { kSSID, kProfileName, kEAP, kLoginName, kPermitPassword, kPasswordStatus, kPassword, kFieldCount };

// Tested in this order: the first name found in the key part decides, so
// "PermitPassword" and "PasswordStatus" are never taken for "Password".
constexpr std::array<std::string_view, kFieldCount> kKeyNames = {
    "SSID", "ProfileName", "EAP", "LoginName", "PermitPassword", "PasswordStatus", "Password"};

bool isControlByte(unsigned char c)
{
    // CR and LF count as control bytes here, so a value holding a line end fails
    // fitsOnProfileLine; the parser lets them through separately.
    return c < 32 && c != '\t';
}

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// The first line of text, and what follows its line end.
std::pair<std::string_view, std::string_view> nextLine(std::string_view text)
{
    const std::size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos)
        return {text, {}};
    // Example: "a\r\nb" gives "a" and "b"; "a\n\rb" gives "a" and "\rb", whose first line is
    // empty.
    const std::size_t endLength = text.substr(end, 2) == "\r\n" ? 2 : 1;
    return {text.substr(0, end), text.substr(end + endLength)};
}

void setField(SecProfile& record, Field field, const std::string& value)
{
    switch (field) {
    case kSSID: record.SSID = value; break;
    case kProfileName: record.ProfileName = value; break;
    case kEAP: record.EAP = value; break;
    case kLoginName: record.LoginName = value; break;
    case kPermitPassword:
        // Any value holding TRUE in any case, such as "true", gives -1; anything else gives 0. The
        // writer puts "True" for any nonzero value.
        record.PermitPassword = forms::toUpperAscii(value).find("TRUE") != std::string::npos ? -1 : 0;
        break;
    case kPasswordStatus: record.PasswordStatus = value; break;
    case kPassword: record.Password = unscramblePassword(value); break;
    case kFieldCount: break;
    }
}

std::string tooManyRecords()
{
    return "holds more than " + std::to_string(kMaxProfileRecords) + " profiles";
}

} // namespace

bool fitsOnProfileLine(std::string_view value)
{
    for (const char c : value) {
        if (isControlByte(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

ParsedProfiles parseProfileFile(std::string_view text, const SecProfile& scratch)
{
    ParsedProfiles parsed;
    parsed.records.push_back(scratch);
    const auto fail = [&parsed](std::string reason, bool damaged) {
        parsed.problem = ProfileFileProblem{std::move(reason), damaged};
        // Element 0 stays as it is at the failure; all records read so far are dropped.
        parsed.records.resize(1);
        return parsed;
    };

    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isControlByte(static_cast<unsigned char>(text[i])) && !isLineEnd(text[i]))
            return fail("is damaged: it holds binary data (byte " + std::to_string(i + 1) + ")", true);
    }
    for (std::string_view rest = text; !rest.empty();) {
        const auto [line, next] = nextLine(rest);
        rest = next;
        const std::size_t equals = line.find('=');
        const std::string_view keyPart = line.substr(0, equals);
        if (keyPart.find(kHeader) != std::string_view::npos) {
            // records.size() counts element 0, so after 32767 records it is 32768 and the next
            // header fails.
            if (parsed.records.size() > kMaxProfileRecords)
                return fail(tooManyRecords(), false);
            parsed.records.emplace_back();
            continue;
        }
        for (int field = 0; field < kFieldCount; ++field) {
            if (keyPart.find(kKeyNames[field]) == std::string_view::npos)
                continue;
            // Without '=' the whole line is the value: "SSID home" sets SSID to "SSID home".
            const std::string_view value = equals == std::string_view::npos ? line : line.substr(equals + 1);
            // Key lines before the first header land in element 0; a repeated key overwrites the
            // earlier value.
            setField(parsed.records.back(), static_cast<Field>(field), forms::trimBlanks(value));
            break;
        }
    }
    return parsed;
}

std::optional<std::string> formatProfileFile(const std::vector<SecProfile>& records, std::string& problem)
{
    std::string text;
    std::size_t written = 0;
    for (std::size_t n = 1; n < records.size(); ++n) {
        const SecProfile& record = records[n];
        // The name as it would be read back marks the unnamed and the deleted records.
        const std::string name = forms::trimBlanks(record.ProfileName);
        if (name == "(NULL)" || name.empty())
            continue;
        const std::array<std::string_view, kFieldCount> values = {
            record.SSID, record.ProfileName, record.EAP, record.LoginName,
            record.PermitPassword != 0 ? "True" : "False", record.PasswordStatus, record.Password};
        for (int field = 0; field < kFieldCount; ++field) {
            // A password keeps only characters 33 to 126, so it always fits.
            if (field != kPassword && !fitsOnProfileLine(values[field])) {
                // A name that cannot stand on a line would garble the message too.
                const std::string which = fitsOnProfileLine(name) ? "'" + name + "'" : "number " + std::to_string(n);
                problem = "The " + std::string(kKeyNames[field]) + " of profile " + which
                          + " holds a line break or control character.";
                return std::nullopt;
            }
        }
        // Only records actually written count toward the limit.
        if (++written > kMaxProfileRecords) {
            problem = "The profiles cannot be saved: the file " + tooManyRecords() + ".";
            return std::nullopt;
        }
        text += std::string(kHeader) + "\r\n";
        for (int field = 0; field < kFieldCount; ++field) {
            const std::string value =
                field == kPassword ? scramblePassword(values[field]) : forms::trimBlanks(values[field]);
            text += std::string(kKeyNames[field]) + " = " + value + "\r\n";
        }
        text += "\r\n";
    }
    // The size is checked on the whole text, after all records are built.
    if (text.size() > kMaxProfileFileBytes) {
        problem = "The profiles cannot be saved: the file would be larger than " + std::to_string(kMaxProfileFileBytes)
                  + " bytes.";
        return std::nullopt;
    }
    return text;
}

} // namespace security
