#pragma once

// The ordered log of adapter calls, one text per call, bounded to the most
// recent entries.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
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

// What the log shows in place of key material.
inline constexpr std::string_view kSecretMarker = "<key>";

} // namespace qv
