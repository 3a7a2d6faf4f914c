// Skarrow.PLIXText: the markup's colour texts and tag removal as game code calls them, with the
// script runtime's strings (null texts, the alpha tag's static, texts without tags kept as they are).
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Skarrow/PLIXText.h"

namespace plixtext_managed_tests
{

// Checks the markup functions through their script-facing entry points, with script strings going
// in and coming out. One test covers tag removal and the static alpha it leaves behind, one covers
// reading and writing colour texts, and one covers the exception for a null text.
class PLIXTextManagedTest : public GameServicesTest
{
};

TEST_F(PLIXTextManagedTest, StripSymbolsRemovesTagsAndSetsTheAlphaStatic)
{
    EXPECT_EQ(Utf8(Skarrow_PLIXText_StripSymbols(Text("A[FF0000]B[-]C"), nullptr)), "ABC");
    EXPECT_EQ(Skarrow_PLIXText_StripSymbols(nullptr, nullptr), nullptr);
    // The comparison is between pointers: a text with nothing to remove has to come back as the
    // same string object, not an equal copy.
    QorvString* plain = Text("no tags [here");
    EXPECT_EQ(Skarrow_PLIXText_StripSymbols(plain, nullptr), plain);
    EXPECT_EQ(Utf8(Skarrow_PLIXText_StripSymbols(Text("x[80]y[url=never closed"), nullptr)), "xy");
    Skarrow_PLIXText_StaticFields* statics = Skarrow_PLIXText_Statics(GameClass("PLIXText"));
    // Depends on the strip just above: its [80] tag is hexadecimal 128, and 128 / 255 is about
    // 0.502.
    EXPECT_NEAR(statics->markupAlpha, 0.502f, 1e-3f);
}

TEST_F(PLIXTextManagedTest, ColourTextsReadAndWrite)
{
    const ColorRGBAf c = Skarrow_PLIXText_ReadColor8(Text("[FF000080]"), 1, nullptr);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_NEAR(c.a, 0.502f, 1e-3f);
    EXPECT_FLOAT_EQ(Skarrow_PLIXText_ParseColor(Text("00ff00"), 0, nullptr).g, 1.0f);
    EXPECT_FLOAT_EQ(Skarrow_PLIXText_ReadColor6(Text("F"), 0, nullptr).b, 1.0f); // past the end: 15s
    EXPECT_NEAR(Skarrow_PLIXText_ReadAlphaTag(Text("[40]"), 0, nullptr), 64 / 255.0f, 1e-6f);
    // A half channel scales to 127.5 and is written as 128, hexadecimal 80; alpha is left out of
    // the six digits.
    EXPECT_EQ(Utf8(Skarrow_PLIXText_EncodeColor_VexelEngine_Color(ColorRGBAf(1, 0.5f, 0, 1), nullptr)),
              "FF8000");
    EXPECT_EQ(Utf8(Skarrow_PLIXText_EncodeColor6(ColorRGBAf(0, 0, 1, 1), nullptr)), "0000FF");
    EXPECT_EQ(Utf8(Skarrow_PLIXText_EncodeColor8(ColorRGBAf(0, 0, 1, 0), nullptr)), "0000FF00");
    EXPECT_EQ(Utf8(Skarrow_PLIXText_AlphaTag(0.25f, nullptr)), "40");
    EXPECT_EQ(Utf8(Skarrow_PLIXText_EncodeColor_String_VexelEngine_Color(Text("hi"), ColorRGBAf(1, 0, 0, 1),
                                                                         nullptr)),
              "[FF0000]hi[-]");
    EXPECT_TRUE(Skarrow_PLIXText_IsBlank(8203, nullptr));
    EXPECT_FALSE(Skarrow_PLIXText_IsBlank('a', nullptr));
    EXPECT_TRUE(Skarrow_PLIXText_IsHexDigit('f', nullptr));
    EXPECT_FALSE(Skarrow_PLIXText_IsHexDigit('g', nullptr));
}

TEST_F(PLIXTextManagedTest, NullTextsRaiseAsScriptsExpect)
{
    // A result of 0 from rfind with position 0 means the raised text begins with this exception
    // name; whatever follows it is not compared.
    EXPECT_EQ(RaisedBy([] { Skarrow_PLIXText_ReadColor6(nullptr, 0, nullptr); })
                  .rfind("System.NullReferenceException", 0),
              0u);
}

} // namespace plixtext_managed_tests
