/*
 * Checks the Md5 class three ways: against fixed known digests, against OpenSSL's one-shot MD5
 * over random messages, and for reuse after finish. Md5::of hashes a whole span at once. An Md5
 * object instead takes pieces through update and returns the digest from finish. The tests expect
 * both routes to give the same Digest.
 */
#include "passkey/md5.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using warnoc::Md5;

// Views the string's characters as bytes without copying, so the span is valid only while the text
// it points into lives.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Writes two lowercase hex digits per byte. The 3-byte buffer holds both digits plus the NUL that
// snprintf writes.
std::string hexOf(const Md5::Digest& digest) {
    std::string text;
    for (std::uint8_t byte : digest) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

// EVP_Digest returns 1 on success and writes the digest length. Both are checked so a failing
// OpenSSL call fails the test instead of comparing against zeros.
Md5::Digest opensslMd5(std::span<const std::uint8_t> bytes) {
    Md5::Digest digest{};
    unsigned int length = 0;
    EXPECT_EQ(EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr), 1);
    EXPECT_EQ(length, digest.size());
    return digest;
}

TEST(Md5, MatchesTheRfc1321TestSuite) {
    struct Case {
        std::string_view message;
        std::string_view digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // Prints the message on failure, because the digest text alone does not show which case broke.
    for (const Case& c : cases) EXPECT_EQ(hexOf(Md5::of(bytesOf(c.message))), c.digest) << '"' << c.message << '"';
}

// Every length from empty to a few blocks, so that each position of the padding
// boundary (55, 56, 63, 64 bytes...) is met, both in one piece and fed in uneven
// pieces that straddle block edges.
TEST(Md5, AgreesWithOpensslForEveryLengthUpTo200Bytes) {
    // A fixed seed keeps the random messages the same on every run, so a failure at a given length
    // repeats.
    std::mt19937 random(1321);
    std::uniform_int_distribution<int> byteValue(0, 255);
    // Pieces are taken in turn from this list. For length 200 they are 1, 7, 63, 64 and 65, ending
    // at offsets 1, 8, 71, 135 and 200, so pieces both straddle and meet 64-byte edges.
    const std::size_t pieceSizes[] = {1, 7, 63, 64, 65, 3};

    for (std::size_t length = 0; length <= 200; ++length) {
        std::vector<std::uint8_t> message(length);
        for (std::uint8_t& byte : message) byte = static_cast<std::uint8_t>(byteValue(random));
        const Md5::Digest expected = opensslMd5(message);

        EXPECT_EQ(Md5::of(message), expected) << "one piece, length " << length;

        Md5 md5;
        std::span<const std::uint8_t> rest(message);
        for (std::size_t i = 0; !rest.empty(); ++i) {
            // The last piece is cut to what remains; for length 10 the pieces are 1, 7 and 2.
            const std::size_t take = std::min(pieceSizes[i % std::size(pieceSizes)], rest.size());
            md5.update(rest.first(take));
            rest = rest.subspan(take);
        }
        EXPECT_EQ(md5.finish(), expected) << "in pieces, length " << length;
    }
}

TEST(Md5, StartsANewMessageAfterFinish) {
    Md5 md5;
    md5.update(bytesOf("a message that is thrown away"));
    // finish must start a new message, so the discarded text leaves no trace in the next digest.
    md5.finish();
    md5.update(bytesOf("abc"));
    EXPECT_EQ(hexOf(md5.finish()), "900150983cd24fb0d6963f7d28e17f72");
}

} // namespace
