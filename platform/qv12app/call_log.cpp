/*
 * Keeps the bounded call log and formats its entries. A call is written as name(arg, ...) with
 * text arguments quoted and escaped, and test hooks copy single entries out into caller buffers.
 */
#include "platform/qv12app/call_log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace qv {

void CallLog::add(std::string entry)
{
    // At capacity the oldest entry is dropped first, so once the log is full every add shifts the
    // indexes by one.
    if (entries_.size() == kCapacity)
        entries_.pop_front();
    entries_.push_back(std::move(entry));
}

const std::string* CallLog::entry(std::size_t index) const
{
    // Index 0 is the oldest kept entry; an index past the end gives nullptr.
    return index < entries_.size() ? &entries_[index] : nullptr;
}

int32_t copyLogEntry(const std::optional<std::string>& entry, char* buffer, int32_t bufferSize)
{
    if (!entry)
        return -1;
    // A null buffer or a size of 0 or less copies nothing but still returns the length, so a
    // caller can size its buffer first; e.g. a 10-byte entry into a 4-byte buffer gives 3 bytes
    // plus NUL and returns 10.
    if (buffer && bufferSize > 0) {
        const std::size_t copied = std::min(entry->size(), static_cast<std::size_t>(bufferSize - 1));
        std::memcpy(buffer, entry->data(), copied);
        buffer[copied] = '\0';
    }
    return static_cast<int32_t>(entry->size());
}

std::string describeCall(std::string_view name, std::initializer_list<std::string> arguments)
{
    std::string text(name);
    text += '(';
    bool first = true;
    for (const auto& argument : arguments) {
        if (!first)
            text += ", ";
        text += argument;
        first = false;
    }
    text += ')';
    return text;
}

std::string quotedText(std::string_view text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Quote and backslash get a backslash so the quoted form stays unambiguous.
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20 || byte > 0x7E) {
            // \xNN is four characters plus the NUL snprintf writes, exactly five.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    quoted += '"';
    return quoted;
}

} // namespace qv
