// The toolkit's text engine (Managed/Skarrow/UI/PLIXTextEngine.h) over an in-memory bitmap font
// whose printable characters are 8 x 16 cells advancing 10 pixels, and over a scripted dynamic
// font: settings and glyphs, markup, wrapping and fitting, printing and alignment, character
// positions, caret and selection.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include "Managed/Skarrow/UI/PLIXTextEngine.h"
#include "TestSupport/PLIXText/FakePLIXBitmapFont.h"

namespace plixtext_tests
{
namespace pt = SkarrowPLIXText;

// A dynamic font that answers from a table and records its requests.
class ScriptedPLIXDynamicFont : public pt::DynamicFontSource
{
public:
    // A character missing here is one the font does not have, so a test removes a glyph by erasing
    // its entry.
    std::map<char16_t, pt::EngineGlyphInfo> glyphs;
    // The requested texts in order of arrival, so a test can check what was asked for before the
    // font was measured.
    std::vector<std::u16string> requests;

    // Only the text is kept; the two numbers after it are ignored.
    void RequestCharacters(std::u16string_view text, int32_t, int32_t) override
    {
        requests.emplace_back(text);
    }
    // Gives the same glyph whatever the two numbers are, and leaves info untouched when the
    // character is missing.
    bool GetCharacterInfo(char16_t ch, pt::EngineGlyphInfo& info, int32_t, int32_t) override
    {
        const auto it = glyphs.find(ch);
        if (it == glyphs.end())
            return false;
        info = it->second;
        return true;
    }
};

// Only the box and the advance vary. The atlas corners are the same for every glyph, with the top
// at 0.9 and the bottom at 0.8, so a test can tell which corner ended up where.
pt::EngineGlyphInfo DynamicGlyph(int32_t minX, int32_t maxX, int32_t minY, int32_t maxY, int32_t advance)
{
    pt::EngineGlyphInfo g;
    g.minX = minX;
    g.maxX = maxX;
    g.minY = minY;
    g.maxY = maxY;
    g.advance = advance;
    g.uvTopLeft = Vector2f(0.1f, 0.9f);
    g.uvBottomLeft = Vector2f(0.1f, 0.8f);
    g.uvBottomRight = Vector2f(0.2f, 0.8f);
    g.uvTopRight = Vector2f(0.2f, 0.9f);
    return g;
}

// Settings are plain members of s, and Refresh works out the values derived from them, such as
// line height, pixel size and whether symbols are on. Tests that change font size, scale, spacing
// or markup therefore call Refresh again. The wrap width, alignment and gradient switch are read
// as they stand and need no new call.
class PLIXTextEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        font = SkarrowPLIXTextTesting::MakeMonospacedPLIXFont();
        // Five eastern characters share the glyph of a and so advance by 10 as well. U+4E01 gets
        // none; the tests use it as the character without a glyph.
        for (char16_t ch : std::u16string(u"\u4E00\u4E8C\u4E09\u56DB\u4E94"))
            font.glyphs[ch] = font.glyphs['a'];
        s.activeFont = &font;
        s.fontSize = 16;
        // Comes last, because it derives its values from the font and the size set above.
        pt::Refresh(s);
    }

    // Returns the wrapped text and hands out the fit only when asked, so most tests can compare a
    // single value.
    std::u16string Wrapped(std::u16string_view text, bool keep = false, bool colours = false,
                           bool* fitted = nullptr)
    {
        std::u16string out;
        const bool f = pt::Wrap(s, text, out, keep, colours);
        if (fitted != nullptr)
            *fitted = f;
        return out;
    }

    // Declared before s, which holds a pointer to it, so the font is destroyed after the state.
    SkarrowPLIXTextTesting::FakePLIXBitmapFont font;
    pt::TextState s;
    // Output of the printing tests, with four vertices to a quad. Tests that print several times
    // clear the arrays they check in between, so that the expected indices count from 0.
    std::vector<Vector3f> verts;
    std::vector<Vector2f> uvs;
    std::vector<ColorRGBA32> cols;
};

// ---- Settings and glyphs ------------------------------------------------------------------------

TEST_F(PLIXTextEngineTest, RefreshDerivesSizesAndHalvesThePixelSizeToEven)
{
    struct Case
    {
        int32_t fontSize;
        float density;
        int32_t pixelSize;
    };
    // 25 / 2 = 12.5 becomes 12 and 27 / 2 = 13.5 becomes 14: halves go to the even number, not
    // upwards.
    for (const Case& c : {Case{20, 2.0f, 10}, Case{25, 2.0f, 12}, Case{27, 2.0f, 14}, Case{16, 1.0f, 16}})
    {
        s.fontSize = c.fontSize;
        s.densityScale = c.density;
        s.fontScale = 0.5f;
        s.letterSpacing = 3.0f;
        s.lineSpacing = 4.0f;
        pt::Refresh(s);
        EXPECT_EQ(s.pixelFontSize, c.pixelSize) << c.fontSize;
        // Letter spacing is multiplied by the font scale: 3 x 0.5 = 1.5.
        EXPECT_FLOAT_EQ(s.scaledLetterSpacing, 1.5f);
        // Size and spacing are added before scaling: for size 20 it is (20 + 4) x 0.5 = 12. The
        // density plays no part in it.
        EXPECT_FLOAT_EQ(s.lineHeight, (float(c.fontSize) + 4.0f) * 0.5f);
    }
}

TEST_F(PLIXTextEngineTest, SymbolsAreOnOnlyWithMarkupAndColouring)
{
    // The font needs a symbol for the test to mean anything; markup and colouring then decide
    // whether symbols are on.
    font.AddSymbol(u":)", 12, 12, 14);
    struct Case
    {
        bool markup;
        pt::SymbolColouring colouring;
        bool on;
    };
    // Either setting alone leaves symbols off: colouring without markup, then markup without
    // colouring. Plain and Tinted both count as on.
    for (const Case& c :
         {Case{false, pt::SymbolColouring::Plain, false}, Case{true, pt::SymbolColouring::Off, false},
          Case{true, pt::SymbolColouring::Plain, true}, Case{true, pt::SymbolColouring::Tinted, true}})
    {
        s.parseMarkup = c.markup;
        s.symbolColouring = c.colouring;
        pt::Refresh(s);
        EXPECT_EQ(s.symbolsOn, c.on);
    }
}

TEST_F(PLIXTextEngineTest, ThinSpaceIsHalfASpaceAndMissingGlyphsAreEmpty)
{
    EXPECT_FLOAT_EQ(pt::GlyphAdvance(s, 32, 0), 10.0f);
    // 8201 is the thin space, U+2009. The font has no cell for it; its width is derived as half of
    // the blank's 10.
    EXPECT_FLOAT_EQ(pt::GlyphAdvance(s, 8201, 0), 5.0f);
    EXPECT_FLOAT_EQ(pt::GlyphAdvance(s, 8201, 'a'), 5.0f);
    ASSERT_NE(pt::FetchGlyph(s, 8201, 'a'), nullptr);
    // The glyph made up for the thin space is found in the state's scratch member, and its advance
    // agrees with the one GlyphAdvance gives.
    EXPECT_FLOAT_EQ(s.glyphScratch.advance, 5.0f);
    // A character the font lacks takes no width and gives no quad, so callers have to check for
    // null.
    EXPECT_FLOAT_EQ(pt::GlyphAdvance(s, 0x4E01, 0), 0.0f);
    EXPECT_EQ(pt::FetchGlyph(s, 0x4E01, 0), nullptr);
}

TEST_F(PLIXTextEngineTest, BitmapGlyphsCarryKerningAndScale)
{
    // The pair is stored as previous then current character, while GlyphAdvance and FetchGlyph
    // take the current one first.
    font.kerning[{'A', 'V'}] = -2;
    s.fontScale = 2.0f;
    pt::Refresh(s);
    // (10 - 2) x 2 = 16: kerning is added to the advance before the font scale is applied.
    EXPECT_FLOAT_EQ(pt::GlyphAdvance(s, 'V', 'A'), 16.0f);
    const pt::GlyphQuad* q = pt::FetchGlyph(s, 'V', 'A');
    ASSERT_NE(q, nullptr);
    // Kerning also moves the quad itself: the left edge is -2 x 2 = -4 and the right edge (8 - 2)
    // x 2 = 12. Without that, the pair would keep its gap and only the text after it would move.
    EXPECT_FLOAT_EQ(q->corner0.x, -4.0f);
    EXPECT_FLOAT_EQ(q->corner1.x, 12.0f);
    // y runs upwards with 0 at the top of the line, so the 16-pixel cell at scale 2 reaches down
    // to -32.
    EXPECT_FLOAT_EQ(q->corner0.y, -32.0f);
    EXPECT_FLOAT_EQ(q->corner1.y, 0.0f);
    EXPECT_FLOAT_EQ(q->advance, 16.0f);
    // Atlas pixels, y down: uv0 is the bottom-left of the cell.
    const pt::BitmapGlyphRecord& v = font.glyphs['V'];
    // Atlas coordinates are not scaled and stay in pixels here; printing divides them by the atlas
    // size.
    EXPECT_FLOAT_EQ(q->uv0.x, float(v.x));
    EXPECT_FLOAT_EQ(q->uv0.y, float(v.y + v.height));
    EXPECT_FLOAT_EQ(q->uv2.y, float(v.y));
}

TEST_F(PLIXTextEngineTest, DynamicBaselineComesFromTheParenthesisOrFromA)
{
    ScriptedPLIXDynamicFont dynamic;
    // With no bitmap font set, the state works from the dynamic one.
    s.activeFont = nullptr;
    s.engineFont = &dynamic;
    s.fontSize = 16;
    dynamic.glyphs[u'A'] = DynamicGlyph(0, 10, 0, 12, 11);

    dynamic.glyphs[u')'] = DynamicGlyph(0, 4, -3, 13, 5);
    pt::Refresh(s);
    EXPECT_FLOAT_EQ(s.baselineOffset, 13.0f); // 13 + (16 - 13 - 3) / 2
    ASSERT_FALSE(dynamic.requests.empty());
    // The characters needed for measuring must be requested before their boxes are read, so the
    // parenthesis has to be in the first request.
    EXPECT_NE(dynamic.requests.front().find(u')'), std::u16string::npos);

    dynamic.glyphs[u')'] = DynamicGlyph(0, 4, -3, 0, 5); // maxY 0: measured on 'A'
    pt::Refresh(s);
    EXPECT_FLOAT_EQ(s.baselineOffset, 14.0f); // 12 + (16 - 12 + 0) / 2
    dynamic.glyphs.erase(u')');
    dynamic.glyphs[u'A'] = DynamicGlyph(0, 10, 0, 11, 11);
    pt::Refresh(s);
    EXPECT_FLOAT_EQ(s.baselineOffset, 14.0f); // 11 + 2.5 = 13.5 rounds to even
    // With neither character available there is nothing to measure, and the offset becomes 0
    // instead of keeping the last one.
    dynamic.glyphs.clear();
    pt::Refresh(s);
    EXPECT_FLOAT_EQ(s.baselineOffset, 0.0f);

    // Passing false skips the measuring, so an offset set by hand survives.
    s.baselineOffset = 7.0f;
    pt::Refresh(s, false);
    EXPECT_FLOAT_EQ(s.baselineOffset, 7.0f);
}

TEST_F(PLIXTextEngineTest, DynamicGlyphsAreShiftedByTheBaselineAndScaledByDensity)
{
    ScriptedPLIXDynamicFont dynamic;
    dynamic.glyphs[u'x'] = DynamicGlyph(1, 9, -2, 10, 10);
    s.activeFont = nullptr;
    s.engineFont = &dynamic;
    s.densityScale = 2.0f;
    // Refreshed without measuring; the offset of 12 is then set by hand so that the corner values
    // below can be worked out from it.
    pt::Refresh(s, false);
    s.baselineOffset = 12.0f;
    // The dynamic glyph's numbers are multiplied by the density: 10 x 2 = 20.
    EXPECT_FLOAT_EQ(pt::GlyphAdvance(s, 'x', 0), 20.0f);
    const pt::GlyphQuad* q = pt::FetchGlyph(s, 'x', 0);
    ASSERT_NE(q, nullptr);
    // Left edge 1 x 2 = 2. The baseline offset moves the glyph only vertically.
    EXPECT_FLOAT_EQ(q->corner0.x, 2.0f);
    EXPECT_FLOAT_EQ(q->corner0.y, -4.0f);  // (10 - 12) * 2
    EXPECT_FLOAT_EQ(q->corner1.y, -28.0f); // (-2 - 12) * 2
    // uv0 is the atlas's top-left, matching corner0, which holds the glyph's upper edge here. For
    // bitmap glyphs corner0 is the lower edge and uv0 the bottom-left, so corner and coordinate
    // stay paired in both kinds.
    EXPECT_FLOAT_EQ(q->uv0.x, 0.1f);
    EXPECT_FLOAT_EQ(q->uv0.y, 0.9f);
    EXPECT_EQ(pt::FetchGlyph(s, 'y', 0), nullptr);
    EXPECT_FLOAT_EQ(pt::GlyphAdvance(s, 'y', 0), 0.0f);
}

TEST(PLIXTextEngineRounding, HalvesGoToEvenAndLargeValuesSaturate)
{
    struct Case
    {
        float value;
        int32_t rounded;
    };
    // 0.49999997 is the float just below a half: adding 0.5 and cutting off would give 1. At
    // 4194305.5 floats are half a unit apart, so the tie is still exact and goes to the even
    // 4194306. Values beyond the int range stop at its ends, and not-a-number gives 0.
    const Case cases[] = {{2.5f, 2},
                          {3.5f, 4},
                          {-2.5f, -2},
                          {-3.5f, -4},
                          {0.49999997f, 0},
                          {12.5f, 12},
                          {4194305.5f, 4194306},
                          {3e9f, 2147483647},
                          {-3e9f, -2147483647 - 1},
                          {std::nanf(""), 0}};
    for (const Case& c : cases)
        EXPECT_EQ(pt::RoundToIntEven(c.value), c.rounded) << c.value;
}

// The wrap test of the print and wrap passes compares with the halfway point instead of rounding:
// it must answer as the rounding does at and around every halfway point, for odd, even, negative
// and out-of-range limits and for values that are not numbers.
TEST(PLIXTextEngineRounding, RoundsAboveAnswersAsTheRoundingDoes)
{
    // Odd and even limits behave differently at the halfway point: 1.5 rounds to 2, which is above
    // 1, but 2.5 rounds to 2, which is not above 2.
    const int32_t limits[] = {0, 1, 2, 7, 400, 401, -1, -2, -5, 4194303, 4194304, -4194304, 1000000};
    for (const int32_t limit : limits)
    {
        const float half = float(limit) + 0.5f;
        // The halfway point and its nearest float on either side are where a plain comparison
        // could go wrong. Not-a-number rounds to 0, so it has to count as above the negative
        // limits and not above the others.
        const float values[] = {half,
                                std::nextafter(half, 1e30f),
                                std::nextafter(half, -1e30f),
                                float(limit),
                                float(limit) + 1.0f,
                                float(limit) + 1.5f,
                                float(limit) - 0.5f,
                                3e9f,
                                -3e9f,
                                std::nanf("")};
        // RoundToIntEven supplies the expected answer, so a change to how it treats ties, overflow
        // or not-a-number must be made in RoundsAbove too.
        for (const float v : values)
            EXPECT_EQ(pt::RoundsAbove(v, limit), pt::RoundToIntEven(v) > limit) << v << " against " << limit;
    }
}

// ---- Markup -------------------------------------------------------------------------------------

TEST_F(PLIXTextEngineTest, MarkupRecognisesTagsAndRejectsLookalikes)
{
    struct Case
    {
        std::u16string text;
        int32_t start;
        bool tag;
        // Index just past the tag. It is used only where a tag is expected; otherwise the index
        // has to stay at start.
        int32_t end;
    };
    // Hex digits may be of either case, and one wrong digit rejects the tag. An unclosed url tag
    // with some address takes the rest of the text, 5 + 12 = 17 characters, but a bare "[url=" is
    // no tag. "a[b]" fails at 0 because only the given position is tried.
    const Case cases[] = {
        {u"[-]", 0, true, 3},        {u"[ff0000]x", 0, true, 8},
        {u"[FF00GG]x", 0, false, 0}, {u"[FF000080]", 0, true, 10},
        {u"[80]", 0, true, 4},       {u"[8g]", 0, false, 0},
        {u"x[", 1, false, 1},        {u"x[-", 1, false, 1},
        {u"ab[FF00", 2, false, 2},   {u"[b]", 0, true, 3},
        {u"[/b]", 0, true, 4},       {u"[sub]", 0, true, 5},
        {u"[/sup]", 0, true, 6},     {u"[/url]", 0, true, 6},
        {u"[url=x]go", 0, true, 7},  {u"[url=never closed", 0, true, 17},
        {u"[url=", 0, false, 0},     {u"a[b]", 0, false, 0},
    };
    for (const Case& c : cases)
    {
        int32_t index = c.start;
        EXPECT_EQ(pt::ParseMarkup(s, c.text, index), c.tag) << std::string(c.text.begin(), c.text.end());
        // On a rejected lookalike the index must not move, because the caller then handles the
        // bracket as an ordinary character.
        EXPECT_EQ(index, c.tag ? c.end : c.start) << std::string(c.text.begin(), c.text.end());
    }
}

TEST_F(PLIXTextEngineTest, MarkupColourStackPushesPopsAndPremultiplies)
{
    // The stack begins with the base colour, which a closing tag must not remove.
    std::vector<ColorRGBAf> colours{ColorRGBAf(1, 1, 1, 1)};
    pt::MarkupState m;
    int32_t index = 0;
    ASSERT_TRUE(pt::ParseMarkup(s, u"[-]", index, &colours, false, m));
    EXPECT_EQ(colours.size(), 1u); // the last colour stays

    index = 0;
    // Eight digits carry their own alpha: 80 hex is 128, and 128 / 255 = 0.502.
    ASSERT_TRUE(pt::ParseMarkup(s, u"[FF000080]", index, &colours, false, m));
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_FLOAT_EQ(colours.back().r, 1.0f);
    EXPECT_NEAR(colours.back().a, 0.502f, 1e-3f);

    index = 0;
    ASSERT_TRUE(pt::ParseMarkup(s, u"[00ff00]", index, &colours, false, m));
    EXPECT_NEAR(colours.back().a, 0.502f, 1e-3f); // takes the alpha of the top colour
    EXPECT_FLOAT_EQ(colours.back().g, 1.0f);

    index = 0;
    // With premultiplying, all channels take the alpha of 0.502: red goes from 1 to 0.502 and the
    // alpha itself to 0.502 x 0.502 = 0.252.
    ASSERT_TRUE(pt::ParseMarkup(s, u"[FF000080]", index, &colours, true, m));
    EXPECT_NEAR(colours.back().r, 0.502f, 1e-3f);
    EXPECT_NEAR(colours.back().a, 0.252f, 1e-3f);

    index = 0;
    ASSERT_TRUE(pt::ParseMarkup(s, u"[-]", index, &colours, false, m));
    // The base colour and three pushed ones make four; the closing tag takes off one.
    EXPECT_EQ(colours.size(), 3u);
}

TEST_F(PLIXTextEngineTest, MarkupStyleAndScriptTagsSetTheState)
{
    pt::MarkupState m;
    // The index restarts for every tag but the state m is shared, so the effects of the tags add
    // up from call to call.
    const auto parse = [&](std::u16string_view tag)
    {
        int32_t index = 0;
        // Without a colour stack the style tags must still work, so null is passed for it.
        return pt::ParseMarkup(s, tag, index, nullptr, false, m);
    };
    ASSERT_TRUE(parse(u"[b]") && parse(u"[i]") && parse(u"[u]") && parse(u"[s]") && parse(u"[c]"));
    EXPECT_TRUE(m.bold && m.italic && m.underline && m.strike && m.ignoreColour);
    ASSERT_TRUE(parse(u"[/i]") && parse(u"[/s]"));
    EXPECT_TRUE(m.bold && !m.italic && m.underline && !m.strike && m.ignoreColour);
    ASSERT_TRUE(parse(u"[sup]"));
    EXPECT_EQ(m.scriptMode, 2);
    // The closing tag of the other script kind ends superscript as well, since one mode value
    // serves both.
    ASSERT_TRUE(parse(u"[/sub]"));
    EXPECT_EQ(m.scriptMode, 0);
}

TEST_F(PLIXTextEngineTest, StripSymbolsRemovesEveryTagAndReadsTheAlphaTag)
{
    EXPECT_EQ(pt::StripSymbols(s, u"A[FF0000]B[-]C"), u"ABC");
    // Only the tags go; the 2 between the script tags stays in the text.
    EXPECT_EQ(pt::StripSymbols(s, u"[b][i]x[/i][/b][sub]2[/sub]"), u"x2");
    EXPECT_EQ(pt::StripSymbols(s, u"see [url=http://x]here[/url]!"), u"see here!");
    // The unclosed url tag counts as a tag to the end of the text, so everything after "a" is
    // removed with it.
    EXPECT_EQ(pt::StripSymbols(s, u"a[url=never closed"), u"a");
    EXPECT_EQ(pt::StripSymbols(s, u"[FF00GG] and ["), u"[FF00GG] and [");
    // Set to 1 first, so that the 0.502 read afterwards can only come from the [80] tag.
    s.markupAlpha = 1.0f;
    EXPECT_EQ(pt::StripSymbols(s, u"x[80]y"), u"xy");
    EXPECT_NEAR(s.markupAlpha, 0.502f, 1e-3f);
}

TEST_F(PLIXTextEngineTest, ColourTextsRoundTrip)
{
    // 0.5 x 255 = 127.5 is rounded to 128, which is 80 hex.
    EXPECT_EQ(pt::EncodeColor6(ColorRGBAf(1, 0.5f, 0, 1)), u"FF8000");
    EXPECT_EQ(pt::EncodeColor8(ColorRGBAf(1, 0.5f, 0, 0.5f)), u"FF800080");
    EXPECT_EQ(pt::AlphaTag(0.5f), u"80");
    // Values outside 0 to 1 are clamped, so the tag keeps its two digits.
    EXPECT_EQ(pt::AlphaTag(2.0f), u"FF");
    EXPECT_EQ(pt::AlphaTag(-1.0f), u"00");
    EXPECT_EQ(pt::EncodeColor(u"hi", ColorRGBAf(1, 0, 0, 1)), u"[FF0000]hi[-]");
    // The second argument is the index of the first digit, here 1 to pass over the x. 20 hex is 32
    // and C0 is 192.
    const ColorRGBAf c = pt::ReadColor8(u"x204060C0", 1);
    EXPECT_NEAR(c.r, 32 / 255.0f, 1e-6f);
    EXPECT_NEAR(c.a, 192 / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(pt::ParseColor(u"00FF00", 0).g, 1.0f);
    EXPECT_FLOAT_EQ(pt::ReadColor6(u"00FF00", 0).a, 1.0f);
    // For an alpha tag the index points at the bracket and not at the first digit.
    EXPECT_NEAR(pt::ReadAlphaTag(u"[80]", 0), 0.502f, 1e-3f);
    // Digits past the end read as 15 instead of being read.
    EXPECT_FLOAT_EQ(pt::ReadColor6(u"FF", 0).b, 1.0f);
}

// ---- Wrapping and fitting -----------------------------------------------------------------------

TEST_F(PLIXTextEngineTest, WrapStopsAtTheLineLimitWithTheSmallAllowance)
{
    struct Case
    {
        // 0 means no limit of its own, leaving the height to decide. When both are given, the
        // smaller count wins.
        int32_t lineLimit;
        int32_t wrapHeight;
        float lineSpacing;
        std::u16string expected;
    };
    const Case cases[] = {
        {2, 48, 0.0f, u"a\na"},     // limit 2 with room for 3
        {0, 48, 0.0f, u"a\na\na"},  // room for 3
        {0, 1999, 984.0f, u"a\na"}, // 1.999 lines of 1000: 2 with the allowance
        {0, 1989, 984.0f, u"a"},    // 1.989 lines: 1
        {0, 15, 0.0f, u""},         // less than a line
    };
    for (const Case& c : cases)
    {
        s.lineLimit = c.lineLimit;
        s.wrapHeight = c.wrapHeight;
        s.lineSpacing = c.lineSpacing;
        pt::Refresh(s);
        EXPECT_EQ(Wrapped(u"a\na\na\na"), c.expected) << c.wrapHeight;
    }
}

TEST_F(PLIXTextEngineTest, WrapBreaksAtBlanksCutsLongWordsAndReportsTheFit)
{
    struct Case
    {
        std::u16string text;
        // Characters advance by 10, so a width of 25 holds two of them and 35 holds three.
        int32_t wrapWidth;
        int32_t lineLimit;
        std::u16string expected;
        // A word that had to be cut counts as not fitting although the whole text is still output.
        // Breaks at blanks or between eastern characters do not count against the fit.
        bool fits;
    };
    const Case cases[] = {
        {u"aa bb cc", 25, 0, u"aa\nbb\ncc", true},
        {u"abcdefgh", 35, 0, u"abc\ndef\ngh", false}, // cut and continued
        {u"aa bb", 25, 1, u"aa", false},              // the overflowing blank ends the output
        {u"aa\n\nbb", 100, 0, u"aa\n\nbb", true},
        {u"\u4E00\u4E8C\u4E09\u56DB\u4E94", 25, 0, u"\u4E00\u4E8C\n\u4E09\u56DB\n\u4E94", true}, // eastern
        {u"", 100, 0, u" ", true},                // the filler text
        {u"a\u4E01b", 100, 0, u"a\u4E01b", true}, // no glyph: kept, no width
    };
    for (const Case& c : cases)
    {
        s.wrapWidth = c.wrapWidth;
        s.lineLimit = c.lineLimit;
        bool fits = false;
        // An empty text comes back as a single blank, so a caller should not take an empty result
        // to mean empty input.
        EXPECT_EQ(Wrapped(c.text, false, false, &fits), c.expected) << c.wrapWidth;
        EXPECT_EQ(fits, c.fits) << c.wrapWidth;
    }
    s.wrapWidth = 0;
    // Starts as true, so the false below has to come from the call.
    bool fits = true;
    EXPECT_EQ(Wrapped(u"abc", false, false, &fits), u"");
    EXPECT_FALSE(fits);
}

TEST_F(PLIXTextEngineTest, WrapKeepsTheCharacterCountWhenAsked)
{
    // With keep set, a break takes the place of a blank and does not add a character, so indices
    // into the wrapped text still match the source. For the cut word only the length is fixed
    // here, not where its breaks fall.
    s.wrapWidth = 25;
    for (std::u16string text : {std::u16string(u"aa bb cc"), std::u16string(u"abcdefgh")})
        EXPECT_EQ(Wrapped(text, true).size(), text.size());
    EXPECT_EQ(Wrapped(u"aa bb cc", true), u"aa\nbb\ncc");
}

TEST_F(PLIXTextEngineTest, WrapSkipsTagWidthsAndReopensLineColours)
{
    s.parseMarkup = true;
    s.wrapWidth = 45;
    pt::Refresh(s);
    // The letters "red" and the blank take 40 of the 45 pixels, and the next letter would reach
    // 50. The tag's eight characters take no width; counted, they would not even leave room for
    // the first letter.
    EXPECT_EQ(Wrapped(u"[FF0000]red text[-]"), u"[FF0000]red\ntext[-]");

    font.AddSymbol(u":)", 12, 12, 14);
    s.symbolColouring = pt::SymbolColouring::Plain;
    pt::Refresh(s);
    ASSERT_TRUE(s.symbolsOn);
    const std::u16string out = Wrapped(u"[FF0000]red text[-]", false, true);
    // Each line is made complete in itself: the open colours are closed before the break and
    // opened again after it. Two colours are on the stack, the white base and the red, hence two
    // closings on both lines.
    EXPECT_EQ(out, u"[FF0000]red[-][-]\n[FFFFFF][FF0000]text[-][-]");
    // The stack is working storage in the state and must be empty on return, so that no colour
    // leaks into the next call.
    EXPECT_TRUE(s.colourStack.empty());
}

TEST_F(PLIXTextEngineTest, WrapMovesSymbolsAsOneCharacter)
{
    font.AddSymbol(u":)", 12, 12, 14);
    s.parseMarkup = true;
    s.symbolColouring = pt::SymbolColouring::Tinted;
    s.wrapWidth = 30;
    pt::Refresh(s);
    // The symbol counts as one unit of 14. "a :)" needs 10 + 10 + 14 = 34 and ":) b" the same,
    // both more than 30, so a break falls on either side and none between the two characters.
    EXPECT_EQ(Wrapped(u"a :) b"), u"a\n:)\nb");
}

TEST_F(PLIXTextEngineTest, FittingTailFindsTheEndThatFits)
{
    // The end of the text is what is kept, as a single-line input does while typing: f and e take
    // 20, and a third character would need 30.
    s.wrapWidth = 20;
    EXPECT_EQ(pt::FittingTailStart(s, u"abcdef"), 4);
    EXPECT_EQ(pt::FittingTail(s, u"abcdef"), u"ef");
    s.wrapWidth = 25;
    EXPECT_EQ(pt::FittingTailStart(s, u"abcdef"), 4);     // a partly fitting character is left out
    EXPECT_EQ(pt::FittingTailStart(s, u"ab\u4E01cd"), 2); // no glyph: width 0, index kept
    s.wrapWidth = 100;
    EXPECT_EQ(pt::FittingTailStart(s, u"abc"), 0);
    EXPECT_EQ(pt::FittingTailStart(s, u""), 0);
    // The widths gathered on the way are working storage and are cleared before the call returns.
    EXPECT_TRUE(s.widthScratch.empty());
}

TEST_F(PLIXTextEngineTest, MeasureTextIgnoresMarkupAndCountsLines)
{
    s.parseMarkup = true;
    pt::Refresh(s);
    const Vector2f size = pt::MeasureText(s, u"[FF0000]abc[-]\nab");
    // The widest line sets x, 3 x 10 = 30; tags and the line break add nothing. Two lines of 16
    // make y.
    EXPECT_FLOAT_EQ(size.x, 30.0f);
    EXPECT_FLOAT_EQ(size.y, 32.0f);
    s.wrapWidth = 25;
    // Measuring wraps as well: at 25 pixels abcd takes two lines of two characters.
    EXPECT_FLOAT_EQ(pt::MeasureText(s, u"abcd").y, 32.0f);
    EXPECT_FLOAT_EQ(pt::MeasureText(s, u"").x, 0.0f);
}

// ---- Printing -----------------------------------------------------------------------------------

TEST_F(PLIXTextEngineTest, PrintingPlacesQuadsAndAtlasCoordinates)
{
    pt::FillGeometry(s, u"ab", verts, &uvs, &cols);
    // Two characters give two quads. Corner 0 is bottom-left, 1 top-left, 2 top-right and 3
    // bottom-right.
    ASSERT_EQ(verts.size(), 8u);
    ASSERT_EQ(uvs.size(), 8u);
    ASSERT_EQ(cols.size(), 8u);
    EXPECT_FLOAT_EQ(verts[0].x, 0.0f);
    EXPECT_FLOAT_EQ(verts[0].y, -16.0f);
    EXPECT_FLOAT_EQ(verts[2].x, 8.0f);
    EXPECT_FLOAT_EQ(verts[2].y, 0.0f);
    // The second quad starts at the advance of 10, not at the right edge of the first cell, which
    // is 8.
    EXPECT_FLOAT_EQ(verts[4].x, 10.0f);
    const pt::BitmapGlyphRecord& a = font.glyphs['a'];
    // The atlas is 128 x 96 pixels. Its pixel rows count downwards while texture coordinates count
    // upwards, hence the 1 - y / 96.
    EXPECT_FLOAT_EQ(uvs[0].x, float(a.x) / 128.0f);
    EXPECT_FLOAT_EQ(uvs[0].y, 1.0f - float(a.y + a.height) / 96.0f);
    EXPECT_FLOAT_EQ(uvs[1].y, 1.0f - float(a.y) / 96.0f);
    EXPECT_FLOAT_EQ(uvs[3].x, float(a.x + a.width) / 128.0f);
    EXPECT_EQ(cols[0], ColorRGBA32(255, 255, 255, 255));
}

TEST_F(PLIXTextEngineTest, StylesAddTheirVertices)
{
    s.parseMarkup = true;
    pt::Refresh(s);
    struct Case
    {
        std::u16string text;
        // Bold prints a character as four quads, 16 vertices. A plain blank prints none, but
        // underlined or struck it becomes a character of its own: three characters with a bar each
        // make 3 x 8 = 24. Italic moves corners and adds nothing.
        size_t vertices;
    };
    const Case cases[] = {
        {u"[b][u]a", 32}, // 16 for the bold glyph, 16 for its bar
        {u"[u]a b", 24},  // the blank prints as '_' with its bar
        {u"[s]a b", 24},  {u"a b", 8}, {u"[b]a", 16}, {u"[i]a[/i]a", 8},
    };
    for (const Case& c : cases)
    {
        // The counts are for one text, so the output of the previous case has to go first.
        verts.clear();
        uvs.clear();
        cols.clear();
        pt::FillGeometry(s, c.text, verts, &uvs, &cols);
        EXPECT_EQ(verts.size(), c.vertices) << std::string(c.text.begin(), c.text.end());
        // The three arrays are used side by side, so bars and bold copies must add to all of them
        // equally.
        EXPECT_EQ(uvs.size(), verts.size());
        EXPECT_EQ(cols.size(), verts.size());
    }
}

TEST_F(PLIXTextEngineTest, ItalicSlantsAndScriptsShrink)
{
    s.parseMarkup = true;
    pt::Refresh(s);
    pt::FillGeometry(s, u"[i]a", verts, nullptr, nullptr);
    ASSERT_EQ(verts.size(), 4u);
    // The slant moves the lower corners 1.6 to the left and the upper ones 1.6 to the right, so
    // the middle of the character stays in place.
    EXPECT_FLOAT_EQ(verts[0].x, -1.6f);
    EXPECT_FLOAT_EQ(verts[1].x, 1.6f);
    verts.clear();
    pt::FillGeometry(s, u"[sub]a", verts, nullptr, nullptr);
    ASSERT_EQ(verts.size(), 4u);
    // Scripts are drawn at three quarters: the cell is 12 high instead of 16, and 6 wide instead
    // of 8. Subscript is also lowered by 6.4.
    EXPECT_FLOAT_EQ(verts[0].y, -12.0f - 6.4f);
    EXPECT_FLOAT_EQ(verts[2].x, 6.0f);
    verts.clear();
    pt::FillGeometry(s, u"[sup]a", verts, nullptr, nullptr);
    // The top of a superscript stands 0.8 above the top of the line.
    EXPECT_FLOAT_EQ(verts[1].y, 0.8f);
}

TEST_F(PLIXTextEngineTest, TintMultipliesTagColoursUnlessColoursAreIgnored)
{
    s.parseMarkup = true;
    s.tint = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f);
    pt::Refresh(s);
    pt::FillGeometry(s, u"a[FF0000]a", verts, nullptr, &cols);
    ASSERT_EQ(cols.size(), 8u);
    // 0.5 x 255 = 127.5 is cut to 127 for vertex colours, whereas EncodeColor6 rounds the same
    // half up to 128.
    EXPECT_EQ(cols[0], ColorRGBA32(127, 127, 127, 127));
    EXPECT_EQ(cols[4], ColorRGBA32(127, 0, 0, 127));
    cols.clear();
    pt::FillGeometry(s, u"[c][FF0000]a", verts, nullptr, &cols);
    ASSERT_EQ(cols.size(), 4u);
    // Inside [c] the tag's colour is kept at full strength, but the alpha is still multiplied by
    // the tint's.
    EXPECT_EQ(cols[0], ColorRGBA32(255, 0, 0, 127));
    cols.clear();
    pt::FillGeometry(s, u"[FF0000][40]a", verts, nullptr, &cols);
    EXPECT_NEAR(cols[0].a, 32, 1); // 0.5 x 0.251
}

TEST_F(PLIXTextEngineTest, GradientAndPackedChannelsColourTheCorners)
{
    s.gradientOn = true;
    s.gradientBottomColor = ColorRGBAf(0, 0, 0, 1);
    s.gradientTopColor = ColorRGBAf(1, 1, 1, 1);
    pt::Refresh(s);
    pt::FillGeometry(s, u"a", verts, nullptr, &cols);
    ASSERT_EQ(cols.size(), 4u);
    // Vertices 0 and 3 are the lower corners and take the bottom colour; vertex 1 is an upper one
    // and takes the top colour.
    EXPECT_EQ(cols[0], ColorRGBA32(0, 0, 0, 255));
    EXPECT_EQ(cols[1], ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(cols[3], ColorRGBA32(0, 0, 0, 255));

    s.gradientOn = false;
    // A glyph stored in a single atlas channel is marked through its vertex colour: for channel 1
    // red drops to 124 while blue stays full.
    font.glyphs['b'].channel = 1;
    cols.clear();
    pt::FillGeometry(s, u"b", verts, nullptr, &cols);
    ASSERT_EQ(cols.size(), 4u);
    EXPECT_EQ(cols[0].r, 124);
    EXPECT_NEAR(cols[0].b, 255, 1);
}

TEST_F(PLIXTextEngineTest, SymbolsPrintAsOneQuad)
{
    font.AddSymbol(u":)", 12, 12, 14);
    s.parseMarkup = true;
    s.symbolColouring = pt::SymbolColouring::Plain;
    s.tint = ColorRGBAf(1, 0, 0, 0.5f);
    pt::Refresh(s);
    pt::FillGeometry(s, u":)a", verts, &uvs, &cols);
    ASSERT_EQ(verts.size(), 8u);
    EXPECT_FLOAT_EQ(verts[2].x, 12.0f);
    EXPECT_FLOAT_EQ(verts[4].x, 14.0f); // the glyph after the symbol's advance
    EXPECT_FLOAT_EQ(uvs[0].x, 0.5f);
    EXPECT_FLOAT_EQ(uvs[2].y, 0.75f);
    // A Plain symbol keeps its own colours, so the red tint does not reach it, but it fades with
    // the text through the tint's alpha.
    EXPECT_EQ(cols[0], ColorRGBA32(255, 255, 255, 127));
    EXPECT_EQ(cols[4], ColorRGBA32(255, 0, 0, 127));
}

TEST_F(PLIXTextEngineTest, PrintingWrapsAtTheWidthAndStopsOnAGlyphThatNeverFits)
{
    s.wrapWidth = 25;
    pt::FillGeometry(s, u"abcd", verts, nullptr, nullptr);
    // Four quads only: the automatic break adds no vertices.
    ASSERT_EQ(verts.size(), 16u);
    // Vertex 8 is the first corner of c, which would have ended at 30. It returns to x 0, and its
    // lower edge is at -32, the foot of the second line.
    EXPECT_FLOAT_EQ(verts[8].x, 0.0f);
    EXPECT_FLOAT_EQ(verts[8].y, -32.0f);

    verts.clear();
    // Narrower than a single character, so breaking the line again cannot help. Printing has to
    // give up here, or it would go on breaking lines without end.
    s.wrapWidth = 5;
    s.parseMarkup = true;
    pt::Refresh(s);
    pt::FillGeometry(s, u"[FF0000]ab", verts, nullptr, nullptr);
    EXPECT_TRUE(verts.empty());
    // The early way out must clear the colour stack too, although the text ended inside an open
    // colour tag.
    EXPECT_TRUE(s.colourStack.empty());
}

TEST_F(PLIXTextEngineTest, AlignmentShiftsLines)
{
    // Builds one quad in printing order, lower left, upper left, upper right, lower right.
    // Alignment moves only x, so the height of 1 does not matter.
    const auto line = [](float x0, float x1)
    {
        return std::vector<Vector3f>{Vector3f(x0, 0, 0), Vector3f(x0, 1, 0), Vector3f(x1, 1, 0),
                                     Vector3f(x1, 0, 0)};
    };
    s.alignWidth = 200;
    s.alignment = pt::TextAlign::Center;
    std::vector<Vector3f> v = line(0, 101);
    // The arguments are the first vertex of the line, the printed width and the number of vertices
    // per character. (200 - 101) / 2 = 49.5 would put the characters between pixels.
    pt::AlignLine(s, v, 0, 101.0f, 4);
    EXPECT_FLOAT_EQ(v[0].x, 50.0f); // 49.5 plus half a pixel for the parity
    v = line(0, 100);
    pt::AlignLine(s, v, 0, 100.0f, 4);
    EXPECT_FLOAT_EQ(v[0].x, 50.0f);
    v = line(0, 300);
    // The line is wider than the space. Centring would give a negative shift of -50, so it stays
    // at the left edge instead.
    pt::AlignLine(s, v, 0, 300.0f, 4);
    EXPECT_FLOAT_EQ(v[0].x, 0.0f);

    s.alignment = pt::TextAlign::Right;
    v = line(0, 120);
    pt::AlignLine(s, v, 0, 120.0f, 4);
    // 200 - 120 = 80.
    EXPECT_FLOAT_EQ(v[0].x, 80.0f);

    s.alignment = pt::TextAlign::Justified;
    std::vector<Vector3f> two = line(0, 10);
    const std::vector<Vector3f> second = line(120, 130);
    two.insert(two.end(), second.begin(), second.end());
    std::vector<Vector3f> narrow = two;
    // 129 of 200 is 64.5 %, just below the limit for stretching a line.
    pt::AlignLine(s, narrow, 0, 129.0f, 4); // under 65 %: stays left
    EXPECT_FLOAT_EQ(narrow[4].x, 120.0f);
    std::vector<Vector3f> wide = line(0, 10);
    const std::vector<Vector3f> far = line(170, 180);
    wide.insert(wide.end(), far.begin(), far.end());
    // 180 of 200 is 90 %, so the 20 free pixels go into the gap between the two characters: the
    // last one moves from 170 to 190.
    pt::AlignLine(s, wide, 0, 180.0f, 4);
    EXPECT_FLOAT_EQ(wide[0].x, 0.0f);   // the first character stays
    EXPECT_FLOAT_EQ(wide[4].x, 190.0f); // the last one ends at the width, its width kept
    EXPECT_FLOAT_EQ(wide[6].x, 200.0f);
}

TEST_F(PLIXTextEngineTest, PrintedLinesAreAlignedOneByOne)
{
    s.alignment = pt::TextAlign::Center;
    s.alignWidth = 100;
    pt::FillGeometry(s, u"ab\nabcd", verts, nullptr, nullptr);
    // Vertices 0 to 7 belong to the first line and 8 to 23 to the second. Each line is shifted by
    // its own width, the last one too, although no line break follows it.
    ASSERT_EQ(verts.size(), 24u);
    EXPECT_FLOAT_EQ(verts[0].x, 40.0f); // (100 - 20) / 2
    EXPECT_FLOAT_EQ(verts[8].x, 30.0f); // (100 - 40) / 2
}

// ---- Character positions, caret and selection ---------------------------------------------------

TEST_F(PLIXTextEngineTest, CaretAtTheStartSpansOnePixelEitherSide)
{
    std::vector<Vector3f> caret;
    // The last two arguments choose the output; null leaves that part out. The caret is a quad two
    // pixels wide around its position, as high as the line.
    pt::FillCaretAndSelection(s, u"abc", 0, 0, &caret, nullptr);
    ASSERT_EQ(caret.size(), 4u);
    EXPECT_FLOAT_EQ(caret[0].x, -1.0f);
    EXPECT_FLOAT_EQ(caret[0].y, -16.0f);
    EXPECT_FLOAT_EQ(caret[1].y, 0.0f);
    EXPECT_FLOAT_EQ(caret[2].x, 1.0f);
    caret.clear();
    // Index 4 lies after c on the second line: x is 10, so the left edge is 9, and the top is one
    // line down at -16.
    pt::FillCaretAndSelection(s, u"ab\ncd", 4, 4, &caret, nullptr);
    ASSERT_EQ(caret.size(), 4u);
    EXPECT_FLOAT_EQ(caret[0].x, 9.0f);
    EXPECT_FLOAT_EQ(caret[1].y, -16.0f);
    caret.clear();
    pt::FillCaretAndSelection(s, u"abc", 0, 3, &caret, nullptr);
    // With different start and end the caret follows the second index: 3 characters x 10 = 30,
    // less one pixel.
    EXPECT_FLOAT_EQ(caret[0].x, 29.0f);
}

TEST_F(PLIXTextEngineTest, SelectionGivesOneQuadPerLine)
{
    std::vector<Vector3f> high;
    pt::FillCaretAndSelection(s, u"ab\ncd", 1, 4, nullptr, &high);
    // From index 1 to 4 the selection covers b on the first line, x 10 to 20, and c on the second,
    // x 0 to 10. The line break at index 2 gives no quad of its own.
    ASSERT_EQ(high.size(), 8u);
    EXPECT_FLOAT_EQ(high[0].x, 10.0f);
    EXPECT_FLOAT_EQ(high[2].x, 20.0f);
    EXPECT_FLOAT_EQ(high[4].x, 0.0f);
    EXPECT_FLOAT_EQ(high[4].y, -32.0f);
    EXPECT_FLOAT_EQ(high[6].x, 10.0f);

    high.clear();
    pt::FillCaretAndSelection(s, u"ab\n\ncd", 0, 6, nullptr, &high);
    // Three lines, three quads. The empty one in the middle still gets its own, so the selection
    // is seen to run through it.
    ASSERT_EQ(high.size(), 12u);
    EXPECT_FLOAT_EQ(high[4].x, 0.0f); // the empty line: 2 pixels wide
    EXPECT_FLOAT_EQ(high[6].x, 2.0f);
    EXPECT_FLOAT_EQ(high[5].y, -16.0f);

    high.clear();
    pt::FillCaretAndSelection(s, u"abc", 1, 3, nullptr, &high);
    ASSERT_EQ(high.size(), 4u);
    // The selection ends at the end of the text, where no further character closes it; the quad
    // must still reach 30.
    EXPECT_FLOAT_EQ(high[2].x, 30.0f);
    high.clear();
    pt::FillCaretAndSelection(s, u"abc", 3, 3, nullptr, &high);
    // Start equal to end selects nothing, so no quad is made; only a caret would be drawn there.
    EXPECT_TRUE(high.empty());
}

TEST_F(PLIXTextEngineTest, CharacterLookupsUseBoxesAndRows)
{
    s.lineSpacing = 4.0f;
    pt::Refresh(s);
    std::vector<Vector3f> boxes;
    std::vector<int32_t> boxIndices;
    pt::MapCharacterBoxes(s, u"ab\ncd", boxes, boxIndices);
    // The line break at index 2 has no box, so boxes cannot be matched to text by position; the
    // index list makes the link.
    ASSERT_EQ(boxIndices, (std::vector<int32_t>{0, 1, 3, 4}));
    EXPECT_EQ(pt::CharacterAtExact(boxes, boxIndices, Vector2f(15, -8)), 1);
    EXPECT_EQ(pt::CharacterAtExact(boxes, boxIndices, Vector2f(15, -30)), 4);
    EXPECT_EQ(pt::CharacterAtExact(boxes, boxIndices, Vector2f(5, -18)), 0); // between the lines

    std::vector<Vector3f> points;
    std::vector<int32_t> pointIndices;
    s.lineSpacing = 0.0f;
    pt::Refresh(s);
    // The nearest row is chosen first, then the nearest column in it. At y -17 row 2 is 7 away and
    // row 1 is 9, so the answer is the end of the text after e. At -15 it is the other way round,
    // giving the end of the first row.
    pt::MapCharacterPoints(s, u"abcd\ne", points, pointIndices);
    // Row 1 at y -8, row 2 at y -24; the row wins over the exact column of the other row.
    EXPECT_EQ(pt::CharacterNearest(points, pointIndices, Vector2f(40, -17)), 6);
    EXPECT_EQ(pt::CharacterNearest(points, pointIndices, Vector2f(40, -15)), 4);
}

TEST_F(PLIXTextEngineTest, MarkupGetsPointsButNoBoxes)
{
    s.parseMarkup = true;
    pt::Refresh(s);
    std::vector<Vector3f> points, boxes;
    std::vector<int32_t> pointIndices, boxIndices;
    pt::MapCharacterPoints(s, u"[b]a", points, pointIndices);
    // Points are caret positions: the start of the tag, the letter after it and the end of the
    // text. The indices are those of the source text with its markup.
    EXPECT_EQ(pointIndices, (std::vector<int32_t>{0, 3, 4}));
    EXPECT_FLOAT_EQ(points[2].x, 10.0f);
    pt::MapCharacterBoxes(s, u"[b]a", boxes, boxIndices);
    EXPECT_EQ(boxIndices, (std::vector<int32_t>{3}));
    // A box is stored as two opposite corners, so one character gives two entries but only one
    // index.
    EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(PLIXTextEngineTest, CharacterMappingWrapsLikePrinting)
{
    s.wrapWidth = 25;
    std::vector<Vector3f> boxes;
    std::vector<int32_t> indices;
    // Two characters fill 20 of the 25 pixels and the third would reach 30, so it wraps as it does
    // in print. If mapping and printing broke lines differently, clicks would land on the wrong
    // character.
    pt::MapCharacterBoxes(s, u"abc", boxes, indices);
    ASSERT_EQ(indices.size(), 3u);
    // With two corners to a box, entry 4 is the first corner of the third character.
    EXPECT_FLOAT_EQ(boxes[4].x, 0.0f); // 'c' starts the second line
    EXPECT_FLOAT_EQ(boxes[4].y, -32.0f);
}

} // namespace plixtext_tests
