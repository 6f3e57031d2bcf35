#pragma once

// A text field of fixed length: assignment cuts the text to the length or pads
// it with blanks; until the first assignment it holds NUL characters.

#include "platform/forms/text_helpers.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

template <std::size_t N>
class FixedText {
public:
    FixedText& operator=(std::string_view text)
    {
        const std::string fitted = forms::fixedText(text, N);
        std::copy(fitted.begin(), fitted.end(), chars_.begin());
        return *this;
    }

    // All N characters, padding included.
    std::string raw() const { return std::string(chars_.data(), N); }
    // The text as readers use it: blanks around it removed.
    std::string trimmed() const { return forms::trimBlanks(raw()); }

    static constexpr std::size_t length() { return N; }
    bool operator==(const FixedText&) const = default;

private:
    std::array<char, N> chars_{};
};
