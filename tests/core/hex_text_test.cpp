/*
 * Checks the hex text helpers on fixed inputs, from single bytes and text to hex, through reading
 * a hex pair, to MAC text and back.
 */
#include "core/hex_text.h"

#include <gtest/gtest.h>

TEST(HexText, ByteToHex)
{
    EXPECT_EQ(byteToHex(0), "00");
    EXPECT_EQ(byteToHex(10), "0A");
    EXPECT_EQ(byteToHex(255), "FF");
}

TEST(HexText, StrToHexIsUnpaddedAndLimitedToTheText)
{
    EXPECT_EQ(strToHex("abc", 3), "616263");
    EXPECT_EQ(strToHex("abc", 2), "6162");
    // Bytes are written without a leading zero: 0x01 gives 1 and 0xFF gives FF, hence 1FF.
    EXPECT_EQ(strToHex(std::string("\x01\xff", 2), 2), "1FF");
    EXPECT_EQ(strToHex("abc", 10), "616263");
    EXPECT_EQ(strToHex("abc", -1), "");
}

TEST(HexText, HexPairToByte)
{
    // The position counts from 1: in 00a0C5, position 3 starts the pair a0.
    EXPECT_EQ(hexPairToByte("00a0C5", 3), 0xA0);
    EXPECT_EQ(hexPairToByte("00 A0 C5", 7), 0xC5);
    EXPECT_EQ(hexPairToByte("0G", 1), 0);
    EXPECT_EQ(hexPairToByte("AB", 2), 0);
    EXPECT_EQ(hexPairToByte("AB", 0), 0);
}

TEST(HexText, NormalizeMac)
{
    struct Case {
        const char* text;
        const char* digits;
        uint8_t valid;
    };
    const Case cases[] = {
        {"00:a0:C5:6B:7D:8E", "00a0C56B7D8E", 1},
        {"00-A0-C5-6B-7D-8E", "00A0C56B7D8E", 1},
        {"00 a0 c5 6b 7d 8e", "00a0c56b7d8e", 1},
        {"00:a0:C5:6B:7D", "", 0},
        {"00:a0:C5:6B:7D:8E:FF", "", 0},
        {"", "", 0},
        {"zz:zz", "", 0},
    };
    for (const Case& c : cases) {
        // Starts at 7, a value no case expects, so each case proves the call writes the flag.
        uint8_t valid = 7;
        EXPECT_EQ(normalizeMac(c.text, valid), c.digits) << c.text;
        EXPECT_EQ(valid, c.valid) << c.text;
    }
}

TEST(HexText, MacTextIsUpperCaseHexJoinedByColons)
{
    const uint8_t mac[6] = {0x00, 0x0b, 0x3b, 0x4d, 0x21, 0xfa};
    EXPECT_EQ(macText(mac), "00:0B:3B:4D:21:FA");
}
