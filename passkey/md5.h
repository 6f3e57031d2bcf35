#pragma once

// MD5 message digest (RFC 1321), as the key generator of libWarnoc.so uses it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace warnoc {

class Md5 {
public:
    using Digest = std::array<std::uint8_t, 16>;

    Md5();
    Md5(const Md5&) = delete;
    Md5& operator=(const Md5&) = delete;
    ~Md5();

    void update(std::span<const std::uint8_t> bytes);

    // Pads, returns the digest, wipes everything derived from the message and
    // starts over with an empty message.
    Digest finish();

    static Digest of(std::span<const std::uint8_t> bytes);

private:
    static constexpr std::size_t blockSize = 64;

    void start();
    void wipe();
    void compress(const std::uint8_t* block);

    std::array<std::uint32_t, 4> chain_;
    std::uint64_t bitCount_;
    std::array<std::uint8_t, blockSize> block_{};
};

} // namespace warnoc
