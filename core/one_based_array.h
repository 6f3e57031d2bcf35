#pragma once

// The program's tables are numbered from 1 (gStateFlags(7), gAdapterMap(22)).
// This keeps that numbering in the code and refuses an index outside the table
// instead of touching memory beyond it.

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>

template <typename T, int N>
class OneBasedArray {
public:
    T& operator()(int index) { return items_.at(slot(index)); }
    const T& operator()(int index) const { return items_.at(slot(index)); }

    static constexpr int size() { return N; }
    T* data() { return items_.data(); }
    const T* data() const { return items_.data(); }
    void fill(const T& value) { items_.fill(value); }

    bool operator==(const OneBasedArray&) const = default;

private:
    static std::size_t slot(int index)
    {
        if (index < 1 || index > N)
            throw std::out_of_range("index " + std::to_string(index) + " outside 1.." + std::to_string(N));
        return static_cast<std::size_t>(index - 1);
    }

    std::array<T, N> items_{};
};
