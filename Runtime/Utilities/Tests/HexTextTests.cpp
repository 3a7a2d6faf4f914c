/*
 * Checks the conversion between bytes and hex text in both directions, and where reading stops
 * when the text is short or holds a non-digit.
 */
#include <gtest/gtest.h>
#include "Runtime/Utilities/HexText.h"

namespace
{
TEST(HexText, BytesToHexIsLowerCaseHighNibbleFirst)
{
    const uint8_t bytes[] = {0x00, 0x0F, 0xA0, 0xFF, 0x5C};
    EXPECT_STREQ(BytesToHexText(bytes, sizeof(bytes)).c_str(), "000fa0ff5c");
    EXPECT_TRUE(BytesToHexText(bytes, 0).empty());
    const uint8_t sixteen[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                                 0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
    EXPECT_STREQ(BytesToHexString(sixteen).c_str(), "0123456789abcdeffedcba9876543210");
}

TEST(HexText, HexToBytesRoundTripsAndStopsAtNonDigits)
{
    uint8_t out[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    const char* text = "00fFa05C";
    // The result points just behind the last digit used: four bytes take eight digits.
    EXPECT_EQ(HexToBytes(text, 4, out), text + 8);
    EXPECT_EQ(out[0], 0x00);
    EXPECT_EQ(out[1], 0xFF);
    EXPECT_EQ(out[2], 0xA0);
    EXPECT_EQ(out[3], 0x5C);

    // The 0xAA filling shows which bytes were written: "12" gives the first, and the second keeps
    // its filling.
    uint8_t partial[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    const char* shortText = "12g4";
    EXPECT_EQ(HexToBytes(shortText, 4, partial), shortText + 2); // stops at 'g'
    EXPECT_EQ(partial[0], 0x12);
    EXPECT_EQ(partial[1], 0xAA);

    const char* odd = "abc"; // a lone digit before the terminator is not used
    EXPECT_EQ(HexToBytes(odd, 4, partial), odd + 2);
}
} // namespace
