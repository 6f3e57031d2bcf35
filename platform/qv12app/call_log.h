#pragma once

// The ordered log of adapter calls, one text per call, bounded to the most
// recent entries.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class CallLog {
public:
    static constexpr std::size_t kCapacity = 4096;

    void add(std::string entry);
    std::size_t size() const { return entries_.size(); }
    const std::string* entry(std::size_t index) const;
    void clear() { entries_.clear(); }

private:
    std::deque<std::string> entries_;
};

// "name(arg, arg)".
std::string describeCall(std::string_view name, std::initializer_list<std::string> arguments);

// A text argument in double quotes; bytes outside printable ASCII as \xNN.
std::string quotedText(std::string_view text);

// A test hook's copy of one log entry: NUL-terminated into buffer, cut to fit;
// the entry's full length, or -1 when there is no entry.
int32_t copyLogEntry(const std::optional<std::string>& entry, char* buffer, int32_t bufferSize);

// What the log shows in place of key material.
inline constexpr std::string_view kSecretMarker = "<key>";

} // namespace qv
