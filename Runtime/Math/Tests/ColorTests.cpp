/*
 * Checks HTML color parsing, the packing of colors into bytes and integers, and the color space
 * lookup. The lookup goes through a provider in the global engine services, which its test
 * installs and then removes again.
 */
#include <gtest/gtest.h>

#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/HtmlColor.h"
#include "Runtime/Engine/EngineServices.h"

TEST(HtmlColor, ParsesHexForms)
{
    struct Case
    {
        const char* text;
        bool ok;
        uint32_t rgba; // 0xRRGGBBAA
    };
    // Short forms double each digit, so #abc is aa bb cc, and alpha defaults to ff. A failed parse
    // writes opaque white.
    const Case cases[] = {
        {"#abc", true, 0xaabbccff},      {"#abcd", true, 0xaabbccdd},    {"#A1B2C3", true, 0xa1b2c3ff},
        {"#a1b2c3d4", true, 0xa1b2c3d4}, {"#F80", true, 0xff8800ff},     {"#ab", false, 0xffffffff},
        {"#abcdef0", false, 0xffffffff}, {"#", false, 0xffffffff},       {"#abcdefabc", false, 0xffffffff},
        {"#abg", false, 0xffffffff},     {"#12 456", false, 0xffffffff}, {"", false, 0xffffffff},
    };
    for (const Case& c : cases)
    {
        // Starts from a color that no case expects, so a parse that forgets to write its output is
        // caught.
        ColorRGBA32 out(1, 2, 3, 4);
        EXPECT_EQ(ParseHtmlColor(c.text, out), c.ok) << c.text;
        const ColorRGBA32 expected(uint8_t(c.rgba >> 24), uint8_t(c.rgba >> 16), uint8_t(c.rgba >> 8),
                                   uint8_t(c.rgba));
        EXPECT_EQ(out, expected) << c.text;
    }
}

TEST(HtmlColor, ParsesNamesIgnoringAsciiCase)
{
    ColorRGBA32 out;
    EXPECT_TRUE(ParseHtmlColor("RED", out));
    EXPECT_EQ(out, ColorRGBA32(0xff, 0, 0, 0xff));
    EXPECT_TRUE(ParseHtmlColor("LightBlue", out));
    EXPECT_EQ(out, ColorRGBA32(0xad, 0xd8, 0xe6, 0xff));
    EXPECT_TRUE(ParseHtmlColor("magenta", out));
    EXPECT_EQ(out, ColorRGBA32(0xff, 0, 0xff, 0xff));
    EXPECT_TRUE(ParseHtmlColor("grey", out));
    EXPECT_EQ(out, ColorRGBA32(0x80, 0x80, 0x80, 0xff));
    // Only the spelling "grey" is known, and names are matched whole: the trailing blank below is
    // not trimmed.
    EXPECT_FALSE(ParseHtmlColor("gray", out));
    EXPECT_EQ(out, ColorRGBA32(0xff, 0xff, 0xff, 0xff));
    EXPECT_FALSE(ParseHtmlColor("red ", out));
}

TEST(Color, ConversionsBetweenBytesAndFloats)
{
    const ColorRGBA32 c(10, 20, 30, 40);
    // 40, 30, 20, 10 are 28, 1E, 14, 0A in hex, from alpha down to red.
    EXPECT_EQ(c.GetUInt32(), 0x281E140Au); // r in the low byte
    ColorRGBA32 d;
    d.SetUInt32(0x281E140Au);
    EXPECT_EQ(d, c);
    EXPECT_EQ(ToColorRGBA32(ColorRGBAf(c)), c);
    // Out-of-range channels clamp to 0 and 255, and 0.5 * 255 = 127.5 rounds up to 128.
    EXPECT_EQ(ToColorRGBA32(ColorRGBAf(2.0f, -1.0f, 0.5f, 1.0f)), ColorRGBA32(255, 0, 128, 255));
}

TEST(ColorSpace, AnswersTheProviderOrUninitialized)
{
    EXPECT_EQ(GetActiveColorSpace(), kUninitializedColorSpace);
    GetEngineServices().activeColorSpace = [] { return int(kLinearColorSpace); };
    EXPECT_EQ(GetActiveColorSpace(), kLinearColorSpace);
    // The services are shared by the whole process; a provider left installed would break the
    // first check if the test ran again.
    GetEngineServices().activeColorSpace = nullptr;
    EXPECT_EQ(GetActiveColorSpace(), kUninitializedColorSpace);
}
