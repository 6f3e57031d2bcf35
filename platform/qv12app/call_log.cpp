#include "platform/qv12app/call_log.h"

#include <cstdio>

namespace qv {

void CallLog::add(std::string entry)
{
    if (entries_.size() == kCapacity)
        entries_.pop_front();
    entries_.push_back(std::move(entry));
}

const std::string* CallLog::entry(std::size_t index) const
{
    return index < entries_.size() ? &entries_[index] : nullptr;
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
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20 || byte > 0x7E) {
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
