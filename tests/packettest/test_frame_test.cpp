// The test frame builder: patterns, numbering, checksum, swap and lengths.

#include "packettest/test_frame.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using namespace quadrel;

namespace {

// The source address every case shares, checked byte for byte in the header test.
constexpr MacAddress kSource{0x02, 1, 2, 3, 4, 5};

// Only the pattern and source are set; every other field keeps its default.
TestFrameSettings settingsFor(int32_t pattern)
{
    TestFrameSettings settings;
    settings.pattern = pattern;
    settings.source = kSource;
    return settings;
}

std::vector<uint8_t> buildOne(TestFrameBuilder& builder, int32_t payloadLength)
{
    // A refused build returns 0, so the vector comes back empty.
    std::vector<uint8_t> frame(kMaxFrameLength);
    frame.resize(builder.build(payloadLength, frame.data()));
    return frame;
}

} // namespace

TEST(TestFrameTest, HeaderLayout)
{
    TestFrameSettings settings = settingsFor(kPatternOnes);
    settings.destination = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    TestFrameBuilder builder(settings, {}, 1);
    auto frame = buildOne(builder, 36);
    const std::vector<uint8_t> header(frame.begin(), frame.begin() + 24);
    // Destination at 0–5, source at 6–11, 0x60 0x00 at 12–13, 0x24 0x5A 0xED at 16–18, and
    // sequence bytes 19–20 at zero for the first frame. Byte 21 holds 1, the value the pattern
    // test expects for kPatternOnes.
    EXPECT_EQ(header, (std::vector<uint8_t>{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x02, 1, 2, 3, 4, 5, 0x60, 0, 0, 0,
                                            0x24, 0x5A, 0xED, 0, 0, 1, 0, 0}));
}

TEST(TestFrameTest, LengthsInsideAndOutsideTheRange)
{
    struct Case {
        int32_t payload;
        uint32_t frameLength;
    } cases[] = {{36, 60}, {37, 61}, {1490, 1514}, {35, 0}, {1491, 0}, {-1, 0}, {-24, 0}, {-100000, 0}};
    for (const Case& c : cases) {
        TestFrameBuilder builder(settingsFor(kPatternZeros), {}, 1);
        std::vector<uint8_t> frame(kMaxFrameLength);
        EXPECT_EQ(builder.build(c.payload, frame.data()), c.frameLength) << "payload " << c.payload;
    }
    // A payload length of 0 asks for a random length. Seed 7 and 500 draws must all stay within
    // the frame limits.
    TestFrameBuilder random(settingsFor(kPatternZeros), {}, 7);
    for (int i = 0; i < 500; ++i) {
        const size_t length = buildOne(random, 0).size();
        ASSERT_GE(length, kMinFrameLength);
        ASSERT_LE(length, kMaxFrameLength);
    }
}

TEST(TestFrameTest, EveryPatternFillsThePayload)
{
    const std::vector<uint8_t> custom{'a', 'b', 'c'};
    struct Case {
        int32_t pattern;
        uint8_t patternByte;
        std::vector<uint8_t> payloadStart;
        uint8_t lastByte;
    } cases[] = {
        {kPatternZeros, 0, {0, 0, 0}, 0x00},
        {kPatternOnes, 1, {0xFF, 0xFF}, 0xFF},
        {kPatternCounting, 2, {0, 1, 2, 3}, 35},
        {kPatternFill, 3, {0x7E, 0x7E}, 0x7E},
        {kPatternCustom, 5, {'a', 'b', 'c', 0}, 0x00},
        {9, 9, {0, 0}, 0x00},
        {-2, 0xFE, {0, 0}, 0x00},
    };
    // Fill repeats startByte 0x7E, and Counting ends on 35, the last of 36 payload bytes counted
    // from 0. Custom follows "abc" with zeros. The unknown patterns 9 and -2 give a zero payload
    // but keep their low byte in the header, so -2 shows as 0xFE.
    for (const Case& c : cases) {
        TestFrameSettings settings = settingsFor(c.pattern);
        settings.startByte = 0x7E;
        TestFrameBuilder builder(settings, custom, 1);
        auto frame = buildOne(builder, 36);
        ASSERT_EQ(frame.size(), 60u) << "pattern " << c.pattern;
        EXPECT_EQ(frame[kPatternOffset], c.patternByte) << "pattern " << c.pattern;
        EXPECT_EQ(std::vector<uint8_t>(frame.begin() + 24, frame.begin() + 24 + c.payloadStart.size()), c.payloadStart)
            << "pattern " << c.pattern;
        EXPECT_EQ(frame.back(), c.lastByte) << "pattern " << c.pattern;
    }
}

TEST(TestFrameTest, CustomPatternWithoutBytesBuildsNothing)
{
    TestFrameBuilder builder(settingsFor(kPatternCustom), {}, 1);
    // With an empty custom pattern, build returns 0 whatever the length.
    EXPECT_TRUE(buildOne(builder, 100).empty());
}

TEST(TestFrameTest, FillPatternAdvancesTheStartByteAndWraps)
{
    TestFrameSettings settings = settingsFor(kPatternFill);
    settings.startByte = 0xFF;
    TestFrameBuilder builder(settings, {}, 1);
    // Byte 30 is a payload byte. Each frame advances the fill byte by one, wrapping from 0xFF to
    // 0x00.
    EXPECT_EQ(buildOne(builder, 36)[30], 0xFF);
    EXPECT_EQ(buildOne(builder, 36)[30], 0x00);
    EXPECT_EQ(buildOne(builder, 36)[30], 0x01);
}

TEST(TestFrameTest, RandomPatternNamesTheDrawnPatternAndFollowsIt)
{
    TestFrameBuilder builder(settingsFor(kPatternRandom), {}, 3);
    bool seen[4] = {};
    for (int i = 0; i < 200; ++i) {
        auto frame = buildOne(builder, 40);
        // The header names the pattern drawn for this frame, from 0 to 3. With seed 3, 200 frames
        // must draw each one at least once.
        const uint8_t drawn = frame[kPatternOffset];
        ASSERT_LT(drawn, 4);
        seen[drawn] = true;
        if (drawn == kPatternOnes) {
            EXPECT_EQ(frame[40], 0xFF);
        }
        if (drawn == kPatternZeros) {
            EXPECT_EQ(frame[40], 0x00);
        }
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);
}

TEST(TestFrameTest, NumberingWritesAndAdvancesTheSequence)
{
    TestFrameSettings counting = settingsFor(kPatternCounting);
    TestFrameBuilder plain(counting, {}, 1);
    for (int k = 0; k < 3; ++k) {
        auto frame = buildOne(plain, 36);
        // Numbering off leaves the sequence at 0 and restarts the count at 0 in every payload.
        EXPECT_EQ(frame[19], 0);
        EXPECT_EQ(frame[24], 0) << "numbering off: every payload starts at 00";
    }
    counting.numbering = true;
    TestFrameBuilder numbered(counting, {}, 1);
    for (int k = 0; k < 300; ++k) {
        auto frame = buildOne(numbered, 36);
        // The sequence is little-endian in bytes 19 and 20, and the counting payload starts at its
        // low byte.
        ASSERT_EQ(frame[19] | frame[20] << 8, k);
        ASSERT_EQ(frame[24], static_cast<uint8_t>(k));
        ASSERT_EQ(frame[25], static_cast<uint8_t>(k + 1));
    }
    // The count runs on through the whole of a long payload.
    auto longest = buildOne(numbered, 1490);
    // The count continues through all 1490 bytes as a byte value, so byte i is (300 + i) mod 256.
    // Byte 0 is therefore 44.
    for (size_t i = 0; i < 1490; ++i)
        ASSERT_EQ(longest[24 + i], static_cast<uint8_t>(300 + i)) << "payload byte " << i;
}

TEST(TestFrameTest, SequenceWrapsAfter65535)
{
    TestFrameSettings settings = settingsFor(kPatternZeros);
    settings.numbering = true;
    TestFrameBuilder builder(settings, {}, 1);
    std::vector<uint8_t> frame(kMaxFrameLength);
    // 65536 builds use numbers 0 to 65535; the next build's number wraps to 0 at 16 bits.
    for (int k = 0; k < 65536; ++k)
        builder.build(36, frame.data());
    builder.build(36, frame.data());
    EXPECT_EQ(frame[19] | frame[20] << 8, 0);
}

TEST(TestFrameTest, ChecksumCoversHeaderAndPayload)
{
    std::vector<uint8_t> custom(600);
    // The custom bytes count up from 0x35 and wrap as uint8 over 600 bytes.
    std::iota(custom.begin(), custom.end(), uint8_t{0x35});
    for (int32_t pattern : {kPatternZeros, kPatternOnes, kPatternCounting, kPatternFill, kPatternRandom, kPatternCustom}) {
        TestFrameSettings settings = settingsFor(pattern);
        settings.checksum = true;
        settings.numbering = true;
        settings.startByte = 0x99;
        TestFrameBuilder builder(settings, custom, 1);
        // Lengths on both sides of the custom pattern's end and of a 256-byte
        // count, and frames enough for the numbered count to start anywhere.
        for (int round = 0; round < 40; ++round) {
            // Length 0 draws a random length.
            for (int32_t length : {36, 37, 255, 256, 257, 600, 601, 1490, 0}) {
                auto frame = buildOne(builder, length);
                ASSERT_EQ(frame[kChecksumFlagOffset], 1);
                // The checksum is the low byte of the sum of every byte except byte 23, which is
                // left out.
                uint32_t sum = std::accumulate(frame.begin(), frame.begin() + 23, 0u);
                sum = std::accumulate(frame.begin() + 24, frame.end(), sum);
                ASSERT_EQ(frame[kChecksumOffset], static_cast<uint8_t>(sum))
                    << "pattern " << pattern << ", payload " << frame.size() - 24 << ", round " << round;
            }
        }
    }
}

TEST(TestFrameTest, ABufferThatKeepsItsPayloadEndsAsOneWrittenAfresh)
{
    // Buffers taken in turn, each remembering what it holds, against frames
    // built into new buffers: the bytes sent must be the same. The buffers
    // serve two runs whose settings differ in every header field, as an
    // engine's records serve one run after another.
    const std::vector<uint8_t> customs[2] = {{'x', 'y', 'z'}, {'a', 'b'}};
    for (int32_t pattern : {kPatternZeros, kPatternOnes, kPatternCounting, kPatternFill, kPatternRandom, kPatternCustom}) {
        for (bool swap : {false, true}) {
            for (int32_t length : {1490, 0}) {
                // 256 buffers serve 700 frames in turn, so most are built into two or three times.
                // held[] records what each buffer already holds.
                std::vector<std::vector<uint8_t>> buffers(256, std::vector<uint8_t>(kMaxFrameLength));
                std::vector<HeldFrame> held(buffers.size());
                for (int run = 0; run < 2; ++run) {
                    TestFrameSettings settings = settingsFor(pattern);
                    settings.numbering = run == 0;
                    settings.checksum = run == 0;
                    settings.swap = swap;
                    if (run == 1) {
                        settings.destination = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
                        settings.source = {0x02, 9, 8, 7, 6, 5};
                    }
                    // Both builders get the same seed 5, so random lengths and patterns match
                    // frame for frame.
                    TestFrameBuilder reusing(settings, customs[run], 5);
                    TestFrameBuilder fresh(settings, customs[run], 5);
                    for (size_t k = 0; k < 700; ++k) {
                        auto& buffer = buffers[k % buffers.size()];
                        const uint32_t built = reusing.build(length, buffer.data(), &held[k % buffers.size()]);
                        const auto expected = buildOne(fresh, length);
                        ASSERT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + built), expected)
                            << "pattern " << pattern << (swap ? ", swapped" : "") << ", length " << length << ", run "
                            << run << ", frame " << k;
                    }
                }
            }
        }
    }
}

TEST(TestFrameTest, SwapPutsTheHeaderAfterThePayloadStart)
{
    TestFrameSettings settings = settingsFor(kPatternOnes);
    settings.swap = true;
    settings.checksum = true;
    TestFrameBuilder builder(settings, {}, 1);
    auto frame = buildOne(builder, 36);
    // The Ones payload now leads the frame, and the header's 0x24 0x5A 0xED, at 16–18 unswapped,
    // appear 24 bytes later at 40–42.
    EXPECT_EQ(frame[0], 0xFF);
    EXPECT_EQ(frame[40], 0x24);
    EXPECT_EQ(frame[41], 0x5A);
    EXPECT_EQ(frame[42], 0xED);
    // Swapping again brings the header back to the front.
    swapTestHeader(frame.data());
    EXPECT_EQ(frame[kChecksumOffset], testFrameChecksum(frame.data(), frame.size()))
        << "the checksum was taken before the swap";
}
