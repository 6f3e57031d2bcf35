/*
 * Computes MD5 digests incrementally. update buffers bytes into 64-byte blocks and feeds each full
 * block to compress, which runs the four 16-step rounds over a copy of the chaining values and
 * adds the result back. finish appends the padding and the bit count through update itself, so the
 * last one or two blocks take the same path; it then wipes the object and restarts it for reuse.
 * Working values are cleared with explicit_bzero, which the compiler may not drop as a dead store.
 */
#include "passkey/md5.h"

#include <algorithm>
#include <bit>
#include <string.h> // explicit_bzero

namespace warnoc {
namespace {

// floor(|sin(i + 1)| * 2^32) for the 64 steps.
constexpr std::array<std::uint32_t, 64> sineTable = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee,
    0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be,
    0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa,
    0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
    0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c,
    0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05,
    0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039,
    0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1,
    0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// Left-rotation counts; each round cycles through its four.
constexpr std::array<std::array<int, 4>, 4> rotations = {{
    {7, 12, 17, 22},
    {5, 9, 14, 20},
    {4, 11, 16, 23},
    {6, 10, 15, 21},
}};

// The auxiliary functions F, G, H and I, one per round.
template <int Round>
std::uint32_t mix(std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    // The two halves of F and G never share a bit, so they may be added instead
    // of or-ed, which shortens the dependency chain through b.
    if constexpr (Round == 0) return (b & c) + (~b & d);
    else if constexpr (Round == 1) return (b & d) + (c & ~d);
    else if constexpr (Round == 2) return b ^ c ^ d;
    else return c ^ (b | ~d);
}

// Which message word step i of a round reads.
template <int Round>
constexpr int wordIndex(int i) {
    // Round 1 reads words 0 to 15 in order. Round 2 starts at word 1 and steps by 5 (1, 6, 11, 0,
    // ...). Round 3 starts at 5 and steps by 3 (5, 8, 11, 14, ...). Round 4 starts at 0 and steps
    // by 7.
    if constexpr (Round == 0) return i;
    else if constexpr (Round == 1) return (5 * i + 1) % 16;
    else if constexpr (Round == 2) return (3 * i + 5) % 16;
    else return (7 * i) % 16;
}

template <int Round>
inline void round16(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c, std::uint32_t& d,
                    const std::uint32_t* words) {
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t sum = a + mix<Round>(b, c, d) + sineTable[Round * 16 + i] + words[wordIndex<Round>(i)];
        // The four registers rotate one place per step, so after 16 steps each is back in its own
        // variable. Only b receives the newly mixed value.
        a = d;
        d = c;
        c = b;
        b += std::rotl(sum, rotations[Round][i % 4]);
    }
}

std::uint32_t loadLittleEndian(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

void storeLittleEndian(std::uint32_t value, std::uint8_t* p) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace

Md5::Md5() { start(); }

Md5::~Md5() { wipe(); }

void Md5::start() {
    chain_ = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    bitCount_ = 0;
}

void Md5::wipe() {
    explicit_bzero(chain_.data(), sizeof chain_);
    explicit_bzero(&bitCount_, sizeof bitCount_);
    explicit_bzero(block_.data(), block_.size());
}

void Md5::compress(const std::uint8_t* block) {
    std::uint32_t words[16];
    for (int i = 0; i < 16; ++i) words[i] = loadLittleEndian(block + 4 * i);

    std::uint32_t a = chain_[0], b = chain_[1], c = chain_[2], d = chain_[3];
    round16<0>(a, b, c, d, words);
    round16<1>(a, b, c, d, words);
    round16<2>(a, b, c, d, words);
    round16<3>(a, b, c, d, words);
    chain_[0] += a;
    chain_[1] += b;
    chain_[2] += c;
    chain_[3] += d;
    explicit_bzero(words, sizeof words);
}

void Md5::update(std::span<const std::uint8_t> bytes) {
    // The number of bytes already buffered is derived from the count before it grows: after 70
    // bytes, 6 wait in block_.
    std::size_t filled = (bitCount_ / 8) % blockSize;
    bitCount_ += std::uint64_t{bytes.size()} * 8;

    if (filled != 0) {
        const std::size_t take = std::min(blockSize - filled, bytes.size());
        std::copy_n(bytes.begin(), take, block_.begin() + filled);
        bytes = bytes.subspan(take);
        filled += take;
        // There is not enough to complete the buffered block, so everything has been stored and
        // nothing is compressed yet.
        if (filled < blockSize) return;
        compress(block_.data());
    }
    // Full blocks are hashed straight from the input without copying. The remainder, under 64
    // bytes, starts the buffer afresh.
    for (; bytes.size() >= blockSize; bytes = bytes.subspan(blockSize)) compress(bytes.data());
    std::copy(bytes.begin(), bytes.end(), block_.begin());
}

Md5::Digest Md5::finish() {
    std::array<std::uint8_t, 8> length;
    // The length is captured before padding, because the update calls below add the padding bytes
    // to bitCount_.
    for (int i = 0; i < 8; ++i) length[i] = static_cast<std::uint8_t>(bitCount_ >> (8 * i));

    // 0x80, then zeros up to 56 bytes modulo 64, then the bit count.
    static constexpr std::array<std::uint8_t, blockSize> padding = {0x80};
    const std::size_t filled = (bitCount_ / 8) % blockSize;
    // Pads so that 8 bytes remain in the last block. With 10 bytes buffered, 46 bytes of padding
    // reach 56. With 60 buffered, 60 bytes of padding run into a second block and end at 56, and
    // the length fills that block.
    const std::size_t padLength = filled < 56 ? 56 - filled : 120 - filled;
    update(std::span(padding).first(padLength));
    update(length);

    Digest digest;
    for (int i = 0; i < 4; ++i) storeLittleEndian(chain_[i], digest.data() + 4 * i);
    wipe();
    start();
    return digest;
}

Md5::Digest Md5::of(std::span<const std::uint8_t> bytes) {
    Md5 md5;
    md5.update(bytes);
    return md5.finish();
}

} // namespace warnoc
