// The hex text routines that turn typed MAC addresses into bytes and back.

#include "packettest/hex_text.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// The cases cover spaced and packed digits, tabs and double spaces, a lone trailing digit becoming
// a low nibble ("ABC" gives AB 0C), a colon stopping the parse, more bytes than n, and empty text.
// Every case still returns 1.
TEST(HexText, ParseHexBytes)
{
    const struct {
        const char* text;
        std::array<uint8_t, 6> bytes;
    } cases[] = {
        {"00 11 22 33 44 55", {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}},
        {"001122334455", {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}},
        {"ff\tFe  a", {0xFF, 0xFE, 0x0A, 0, 0, 0}},
        {"ABC", {0xAB, 0x0C, 0, 0, 0, 0}},
        {"0:1:2", {0, 0, 0, 0, 0, 0}},
        {"12 3:45", {0x12, 0, 0, 0, 0, 0}},
        {"01 02 03 04 05 06 07", {1, 2, 3, 4, 5, 6}},
        {"", {0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        // Seven bytes filled with 0xEE. Bytes 0 to 5 must come back as zero wherever the text ran
        // out, not as 0xEE, and the seventh must keep 0xEE to show nothing is written past n = 6.
        std::array<uint8_t, 7> out;
        out.fill(0xEE);
        EXPECT_EQ(ParseHexBytes(c.text, out.data(), 6), 1);
        EXPECT_EQ((std::array<uint8_t, 6>{out[0], out[1], out[2], out[3], out[4], out[5]}), c.bytes) << c.text;
        EXPECT_EQ(out[6], 0xEE) << "nothing written past n: " << c.text;
    }
}

TEST(HexText, HexToIntAndIsHexDigit)
{
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"", 0}, {"0", 0}, {"1f", 31}, {"FF", 255}, {"7FFFFFFF", 0x7FFFFFFF}, {"12G", -1}, {" 1", -1}, {"-1", -1},
    };
    // Empty text gives 0. Any character that is not a hex digit, a leading space or minus sign
    // included, gives -1.
    for (const auto& c : cases)
        EXPECT_EQ(HexToInt(c.text), c.value) << c.text;
    std::string digits;
    // Tries every char value except NUL; only the 22 digits and letters of both cases may pass.
    for (int c = 1; c < 256; ++c) {
        if (IsHexDigit(static_cast<char>(c)))
            digits += static_cast<char>(c);
    }
    EXPECT_EQ(digits, "0123456789ABCDEFabcdef");
}

TEST(HexText, Formatters)
{
    const uint8_t mac[6] = {0x00, 0x0B, 0x3B, 0xA0, 0xFF, 0x7E};
    const struct {
        int n;
        bool spaced;
        const char* text;
    } cases[] = {
        {6, true, "00 0B 3B A0 FF 7E"}, {6, false, "000B3BA0FF7E"}, {1, true, "00"}, {2, true, "00 0B"},
    };
    for (const auto& c : cases) {
        // Filled with 'x' so EXPECT_STREQ only passes if FormatHexBytes ends its text with its own
        // terminator. Spaced output puts one space between pairs and none after the last.
        char out[32];
        std::fill(std::begin(out), std::end(out), 'x');
        EXPECT_EQ(FormatHexBytes(mac, out, c.n, c.spaced), 1);
        EXPECT_STREQ(out, c.text);
    }
    // Two uppercase digits plus the terminator.
    char byte[3];
    for (const auto& [value, text] : {std::pair<uint8_t, const char*>{0, "00"}, {0xA5, "A5"}, {0x0F, "0F"}}) {
        FormatHexByte(value, byte);
        EXPECT_STREQ(byte, text);
    }
}

} // namespace
