/*
 * Implements the common shapes of the exports: queries and setters that reach one stored setting
 * through a member pointer inside onAdapter, so each is logged and run as an adapter call, and
 * converters for the fixed-size SSID, text and MAC-list buffers.
 */
#include "platform/qv12app/export_helpers.h"

#include <algorithm>
#include <cstring>

namespace qv {

int32_t queryField(std::string_view name, const WLAdapterInfo* info, int32_t AdapterSettings::*field)
{
    return queryValue(name, info, [&](const AdapterCall& call) { return call.adapter.settings.*field; });
}

int32_t queryFlag(std::string_view name, const WLAdapterInfo* info, bool AdapterSettings::*field)
{
    return queryValue(name, info, [&](const AdapterCall& call) { return call.adapter.settings.*field ? 1 : 0; });
}

int32_t setInRange(std::string_view name, const WLAdapterInfo* info, int32_t value, int32_t min, int32_t max,
                   int32_t AdapterSettings::*field)
{
    // The argument is logged before the range check, so a refused value still shows in the call
    // log.
    return onAdapter(name, info, {std::to_string(value)}, [&](AdapterCall& call) {
        if (value < min || value > max)
            return -1;
        call.adapter.settings.*field = value;
        return 0;
    });
}

int32_t setFlag(std::string_view name, const WLAdapterInfo* info, int32_t value, bool AdapterSettings::*field)
{
    return onAdapter(name, info, {std::to_string(value)}, [&](AdapterCall& call) {
        call.adapter.settings.*field = value != 0;
        return 0;
    });
}

std::optional<std::string> ssidArgument(const char* text)
{
    if (!text)
        return std::nullopt;
    // Scanning stops at 33 bytes, so text with no NUL in its first 33 bytes measures 33 and is
    // refused; 32 characters is the longest SSID taken.
    const std::size_t length = strnlen(text, 33);
    if (length > 32)
        return std::nullopt;
    return std::string(text, length);
}

std::string ssidForLog(const char* text)
{
    return text ? quotedText(std::string_view(text, strnlen(text, 33))) : "NULL";
}

void fillSsidBuffer(char* buffer33, std::string_view ssid)
{
    std::memset(buffer33, 0, 33);
    std::memcpy(buffer33, ssid.data(), std::min<std::size_t>(ssid.size(), 32));
}

void copyToField(char* field, std::size_t fieldSize, std::string_view text)
{
    std::memset(field, 0, fieldSize);
    // Taking fieldSize - 1 keeps the last byte NUL; fieldSize must be at least 1.
    std::memcpy(field, text.data(), std::min(text.size(), fieldSize - 1));
}

std::optional<std::size_t> macListEntriesIn(int32_t byteCount)
{
    if (byteCount < 0)
        return std::nullopt;
    // For example 30 bytes hold 4 whole entries (28 bytes) and the last 2 are ignored; 200 bytes
    // give 28, capped at 16.
    return std::min<std::size_t>(static_cast<std::size_t>(byteCount) / sizeof(MacListEntry), kMacListEntries);
}

} // namespace qv
