// Glyph queries, dynamic rasterisation with FreeType over DejaVu and the texture rebuilds of
// RequestCharacters. Bitmaps and metrics are pinned to Debian's FreeType 2.12 and DejaVu 2.37.
#include <gtest/gtest.h>
#include <string>
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextFormat.h"
#include "Runtime/TextRendering/TextMeshCache.h"
#include "Runtime/TextRendering/Tests/TextRenderingTestSupport.h"
#include "TestSupport/LogCapture.h"

using namespace TextRendering;
using namespace TextTest;

namespace
{
// 32-bit FNV-1a: each byte is XORed in before the multiplication, and the unsigned product wraps
// modulo 2^32. The pinned values in the glyph table depend on this exact order and on both
// constants, so changing the function means computing them all again. With a count of 0 the result
// is the starting value.
uint32_t Hash(const uint8_t* bytes, size_t count)
{
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < count; ++i)
        hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
}

// A static font holding glyphs for the codes given, each with its code as advance.
Font* FillStatic(Font& font, const char* codes)
{
    // The string ends at its zero byte, so code 0 cannot be given. A repeated character would add
    // a second entry for the same code.
    for (const char* c = codes; *c != 0; ++c)
    {
        CharacterInfo info;
        // Going through uint8_t keeps codes above 127 positive: where char is signed, 0xE9
        // converted directly would become 0xFFFFFFE9.
        info.index = uint32_t(uint8_t(*c));
        // With the code as advance, a returned advance names the glyph that the lookup found: 65
        // means 'A'.
        info.advance = float(uint8_t(*c));
        info.vert = Rectf(0.0f, 0.0f, 1.0f, -1.0f);
        font.GetImpl().m_CharacterRects.push_back(info);
    }
    // The glyphs were pushed straight into the table, so the cache has to be rebuilt from it
    // before the font is queried.
    font.GetImpl().RebuildCharacterCache();
    return &font;
}

class FontTest : public TextRenderingTest
{
};
} // namespace

// The static font holds both cases of three letters, and the advance returned shows which glyph a
// query reached. Mode 1 maps to upper case, 2 to lower case and 0 leaves the code as it is. Size 0
// in these queries means the font's own size.
TEST_F(FontTest, ConvertCaseMapsTheLowByteBeforeTheLookup)
{
    Font* font = Make<Font>();
    font->m_FontSize = 16;
    FillStatic(*font, "ABCabc");
    FontImpl& impl = font->GetImpl();
    impl.m_ConvertCase = 1;
    EXPECT_EQ(impl.GetCharacterAdvance('a', 0, 0, 1.0f), float('A'));
    EXPECT_EQ(impl.GetCharacterAdvance('c', 0, 0, 1.0f), float('C'));
    // 0x161 has low byte 'a': it maps too.
    EXPECT_EQ(impl.GetCharacterIndex(0x161), int32_t('A'));
    impl.m_ConvertCase = 2;
    EXPECT_EQ(impl.GetCharacterAdvance('B', 0, 0, 1.0f), float('b'));
    impl.m_ConvertCase = 0;
    EXPECT_EQ(impl.GetCharacterAdvance('b', 0, 0, 1.0f), float('b'));
    // The offset is subtracted from the code after the case step: 'A' is 65, so its index is 65 -
    // 32 = 33.
    impl.m_AsciiStartOffset = 32;
    EXPECT_EQ(impl.GetCharacterIndex('A'), int32_t('A') - 32);
}

// A static font cannot make glyphs, so a query for another size or style is answered with what the
// table has, and the flags tell the caller what was replaced. An overridden style still finds its
// glyph here, while an overridden size does not.
TEST_F(FontTest, AStaticFontReportsOverriddenSizesAndStyles)
{
    Font* font = Make<Font>();
    font->m_FontSize = 16;
    FillStatic(*font, "A");
    FontImpl& impl = font->GetImpl();
    uint32_t flags = 0;
    EXPECT_TRUE(impl.HasCharacter('A', 16, 0, 1.0f, &flags));
    EXPECT_EQ(flags, 0u);
    // Size 20 becomes size 0, which the table (sizes replaced by the font's 16) does not hold.
    EXPECT_FALSE(impl.HasCharacter('A', 20, 0, 1.0f, &flags));
    EXPECT_EQ(flags, uint32_t(kFontQuerySizeOverridden));
    // Cleared so that the size flag of the query before cannot show up in the next check.
    flags = 0;
    EXPECT_TRUE(impl.HasCharacter('A', 0, kFontStyleBold, 1.0f, &flags));
    EXPECT_EQ(flags, uint32_t(kFontQueryStyleOverridden));
    Rectf vert, uv;
    // Starts as true so that the check below proves that a missing glyph writes false instead of
    // leaving the argument alone.
    bool flipped = true;
    impl.GetCharacterInfo('Z', 16, 0, 1.0f, vert, uv, flipped);
    EXPECT_EQ(vert, Rectf(0, 0, 0, 0));
    EXPECT_FALSE(flipped);
    EXPECT_EQ(impl.GetCharacterAdvance('Z', 16, 0, 1.0f), 0.0f);
    // A static font has nothing to rasterise.
    const char16_t text[] = u"Z";
    // The result is true although 'Z' is still missing afterwards. For a static font, success of a
    // request does not mean that the characters exist; HasCharacter has to be asked.
    EXPECT_TRUE(impl.RequestCharacters(text, 1, 16, 1.0f, 0));
    EXPECT_FALSE(impl.HasCharacter('Z', 16, 0, 1.0f));
}

// Size, quad, advance and pixels are compared for plain, bold and italic glyphs. In the quads y is
// the top edge above the baseline and the height is negative: 'g' starts at 9 and is 13 rows high,
// so it reaches down to -4. The italic 'A' begins 2 pixels left of the pen position.
TEST_F(FontTest, RasterisedGlyphsArePinnedToFreeTypeAndDejaVu)
{
    Font* font = MakeDynamicFont(kDejaVuSans, 16);
    FontImpl& impl = font->GetImpl();
    struct Case
    {
        char16_t character;
        int32_t size;
        uint32_t style;
        uint32_t width, rows;
        Rectf vert;
        float advance;
        uint32_t hash;
    };
    const Case cases[] = {
        {u'A', 16, 0, 11, 12, Rectf(0, 12, 11, -12), 11, 2451303273u},
        {u'g', 16, 0, 9, 13, Rectf(0, 9, 9, -13), 10, 3695568510u},
        {u'A', 16, kFontStyleBold, 13, 12, Rectf(0, 12, 13, -12), 12, 2268836109u},
        {u'A', 32, kFontStyleItalic, 22, 24, Rectf(-2, 24, 22, -24), 22, 2673190528u},
    };
    for (const Case& c : cases)
    {
        // The number shows code, size and style of the failing case: plain 'A' at size 16 is 65 *
        // 1000 + 16 * 10 + 0 = 65160.
        SCOPED_TRACE(int(c.character) * 1000 + c.size * 10 + int(c.style));
        const RasterizedGlyph glyph = impl.RasterizeGlyph(c.character, c.size, 1.0f, c.style);
        // A fatal check, because the loop below reads through the pointer.
        ASSERT_NE(glyph.pixels, nullptr);
        // Rows lie pitch bytes apart, which may be more than the width. Copying just the width of
        // each row keeps padding bytes out of the hash.
        std::vector<uint8_t> dense;
        for (uint32_t y = 0; y < glyph.rows; ++y)
            dense.insert(dense.end(), glyph.pixels + y * glyph.pitch,
                         glyph.pixels + y * glyph.pitch + glyph.width);
        EXPECT_EQ(glyph.width, c.width);
        EXPECT_EQ(glyph.rows, c.rows);
        EXPECT_EQ(glyph.vert, c.vert);
        EXPECT_EQ(glyph.advance, c.advance);
        EXPECT_EQ(Hash(dense.data(), dense.size()), c.hash);
    }
}

// Bold on a regular face is made by stretching the glyph to about 1.25 times its width with the
// height unchanged. A face that is bold already must not be widened a second time.
TEST_F(FontTest, SyntheticBoldStretchesOnlyFacesWithoutBold)
{
    Font* regular = MakeDynamicFont(kDejaVuSans, 32);
    const RasterizedGlyph plain = regular->GetImpl().RasterizeGlyph(u'H', 32, 1.0f, 0);
    const uint32_t plainWidth = plain.width;
    const RasterizedGlyph stretched = regular->GetImpl().RasterizeGlyph(u'H', 32, 1.0f, kFontStyleBold);
    // The tolerance covers rounding to whole pixels: a plain width of 24 would allow anything from
    // 28.5 to 31.5.
    EXPECT_NEAR(float(stretched.width), float(plainWidth) * 1.25f, 1.5f);
    EXPECT_EQ(stretched.rows, plain.rows);

    Font* bold = MakeDynamicFont(kDejaVuSansBold, 32, "DejaVu Sans");
    const RasterizedGlyph boldPlain = bold->GetImpl().RasterizeGlyph(u'H', 32, 1.0f, 0);
    const uint32_t boldWidth = boldPlain.width;
    const RasterizedGlyph boldBold = bold->GetImpl().RasterizeGlyph(u'H', 32, 1.0f, kFontStyleBold);
    EXPECT_EQ(boldBold.width, boldWidth) << "a bold face is drawn as it is";
}

// The limit has to apply to requests and to queries alike. If it applied to requests alone, the
// glyph would be stored under 500, a query for 600 would miss it and the text would stay empty.
TEST_F(FontTest, SizesAboveFiveHundredAreRasterisedAtFiveHundred)
{
    Font* font = MakeDynamicFont(kDejaVuSans, 16);
    FontImpl& impl = font->GetImpl();
    const char16_t text[] = u"i";
    ASSERT_TRUE(impl.RequestCharacters(text, 1, 600, 1.0f, 0));
    ASSERT_EQ(impl.m_CharacterRects.size(), 1u);
    EXPECT_EQ(impl.m_CharacterRects[0].size, 500);
    EXPECT_TRUE(impl.HasCharacter(u'i', 600, 0, 1.0f));
    EXPECT_TRUE(impl.HasCharacter(u'i', 500, 0, 1.0f));
    const RasterizedGlyph at500 = impl.RasterizeGlyph(u'i', 500, 1.0f, 0);
    Rectf vert, uv;
    bool flipped = false;
    impl.GetCharacterInfo(u'i', 600, 0, 1.0f, vert, uv, flipped);
    // The quad is returned as drawn at 500, not scaled up to 600. Heights are negative, so the
    // padding of 1 above and below makes the value smaller by 2.
    EXPECT_EQ(vert.height, at500.vert.height - 2.0f);
}

// A newline gets no table entry, and a glyph already present is not drawn again. The table is
// keyed by style and scale as well as by code, so the same letter can occur in it several times.
TEST_F(FontTest, RequestsSkipControlCodesAndRasteriseEachGlyphOnce)
{
    Font* font = MakeDynamicFont(kDejaVuSans, 16);
    FontImpl& impl = font->GetImpl();
    const std::u16string text = U16("a\nb");
    ASSERT_TRUE(impl.RequestCharacters(text.data(), int32_t(text.size()), 0, 1.0f, 0));
    ASSERT_EQ(impl.m_CharacterRects.size(), 2u);
    EXPECT_EQ(impl.m_CharacterRects[0].index, uint32_t('a'));
    EXPECT_EQ(impl.m_CharacterRects[1].index, uint32_t('b'));
    EXPECT_FALSE(impl.HasCharacter(u'\n', 0, 0, 1.0f));
    // The device counts uploads over the whole test, so the value is taken here and compared after
    // the second request.
    const int32_t uploads = m_Device->subUploads;
    ASSERT_TRUE(impl.RequestCharacters(text.data(), int32_t(text.size()), 0, 1.0f, 0));
    EXPECT_EQ(impl.m_CharacterRects.size(), 2u);
    EXPECT_EQ(m_Device->subUploads, uploads) << "the second request only stamps frames";
    // Another style or scale is another glyph.
    ASSERT_TRUE(impl.RequestCharacters(text.data(), 1, 0, 1.0f, kFontStyleItalic));
    // Both extra requests pass a length of 1 and so cover just the 'a': 2 glyphs, plus one italic,
    // plus one at scale 2, make 4.
    ASSERT_TRUE(impl.RequestCharacters(text.data(), 1, 0, 2.0f, 0));
    EXPECT_EQ(impl.m_CharacterRects.size(), 4u);
}

// The tags are part of the text that is passed in, and the runs say which characters belong to
// them. Those characters are skipped, and the style changes for what comes after. The closing run
// brings back the style from before the opening one, so 'c' is plain again.
TEST_F(FontTest, FormatRunsSetTheStyleAndSizeOfTheCharactersAfterThem)
{
    Font* font = MakeDynamicFont(kDejaVuSans, 16);
    FontImpl& impl = font->GetImpl();
    const std::u16string text = U16("a<b>b</b>c");
    TextFormatRun runs[2];
    // Indices count from 0 in the whole string: "<b>" covers 1 to 3, the bold 'b' is at 4, "</b>"
    // covers 5 to 8 and 'c' is at 9.
    runs[0].startIndex = 1;
    runs[0].length = 3;
    runs[0].flags = kFormatBold;
    runs[1].startIndex = 5;
    runs[1].length = 4;
    runs[1].flags = kFormatClosingTag;
    ASSERT_TRUE(impl.RequestCharacters(text.data(), int32_t(text.size()), 20, 1.0f, 0, runs, 2));
    // Ten characters in the text, less three and four in the tags, leave three glyphs.
    EXPECT_EQ(impl.m_CharacterRects.size(), 3u);
    EXPECT_TRUE(impl.HasCharacter(u'a', 20, 0, 1.0f));
    EXPECT_TRUE(impl.HasCharacter(u'b', 20, kFontStyleBold, 1.0f));
    EXPECT_TRUE(impl.HasCharacter(u'c', 20, 0, 1.0f));
    EXPECT_FALSE(impl.HasCharacter(u'<', 20, 0, 1.0f));
}

// A rebuild empties the texture, so glyphs already used in this frame have to be placed again, or
// text laid out earlier in the frame would lose them. The test fills in ten small glyphs, forces
// growth with 26 large ones and expects both sets afterwards, with a single notification.
TEST_F(FontTest, AnOverflowRebuildsTheTextureWithTheGlyphsOfTheFrame)
{
    Font* font = MakeDynamicFont(kDejaVuSans, 16);
    FontImpl& impl = font->GetImpl();
    const std::u16string first = U16("ABCDEFGHIJ");
    ASSERT_TRUE(impl.RequestCharacters(first.data(), int32_t(first.size()), 0, 1.0f, 0));
    // The counter is global and keeps running, so tests compare the difference and not the total.
    const uint64_t notifications = GetFontTextureRebuiltNotificationCount();
    // Many large glyphs do not fit in 256 x 256: the texture grows and is rebuilt.
    std::u16string second;
    for (char c = 'a'; c <= 'z'; ++c)
        second.push_back(char16_t(c));
    ASSERT_TRUE(impl.RequestCharacters(second.data(), int32_t(second.size()), 100, 1.0f, 0));
    EXPECT_GT(impl.m_TexWidth * impl.m_TexHeight, 256u * 256u);
    EXPECT_EQ(GetFontTextureRebuiltNotificationCount(), notifications + 1);
    // The glyphs used in this frame were placed again with the requested ones.
    for (char16_t c : first)
        EXPECT_TRUE(impl.HasCharacter(c, 0, 0, 1.0f)) << char(c);
    for (char16_t c : second)
        EXPECT_TRUE(impl.HasCharacter(c, 100, 0, 1.0f)) << char(c);
    // 10 small and 26 large glyphs make 36; a higher count would mean that the rebuild had stored
    // some of them twice.
    EXPECT_EQ(impl.m_CharacterRects.size(), first.size() + second.size());
}

namespace
{
// A cached layout whose destruction asks a font for glyphs that rebuild its texture again.
class RebuildingLayout : public CachedTextMesh
{
public:
    // Keeps a reference and uses it in the destructor, so the font must outlive the layout.
    explicit RebuildingLayout(FontImpl& font) : m_Font(font) {}
    // Runs when the text mesh cache drops its layouts, which happens while the font is in the
    // middle of a rebuild. That makes RequestCharacters reentrant: the 36 glyphs at size 120 are
    // requested inside the outer call.
    ~RebuildingLayout() override
    {
        std::u16string text;
        for (char16_t c = u'0'; c <= u'9'; ++c)
            text.push_back(c);
        for (char16_t c = u'A'; c <= u'Z'; ++c)
            text.push_back(c);
        m_Font.RequestCharacters(text.data(), int32_t(text.size()), 120, 1.0f, 0);
    }

private:
    FontImpl& m_Font;
};
} // namespace

// The outer request for 26 glyphs at size 100 rebuilds the texture, the rebuild clears the layout
// cache, and the destroyed layout issues a request that rebuilds again. Listeners must hear of
// this once, after both are done, and the glyphs of the nested request must survive.
TEST_F(FontTest, ANestedRebuildSendsOneNotification)
{
    Font* font = MakeDynamicFont(kDejaVuSans, 16);
    FontImpl& impl = font->GetImpl();
    // The cache takes over the layout and destroys it; the test holds no pointer to it and must
    // not delete it.
    AddToTextMeshCache(SK_NEW(RebuildingLayout, kMemFont)(impl));
    const uint64_t notifications = GetFontTextureRebuiltNotificationCount();
    const uint32_t before = impl.m_TexWidth * impl.m_TexHeight;
    std::u16string text;
    for (char16_t c = u'a'; c <= u'z'; ++c)
        text.push_back(c);
    ASSERT_TRUE(impl.RequestCharacters(text.data(), int32_t(text.size()), 100, 1.0f, 0));
    // Two doublings would reach exactly four times the old area, so a larger area takes at least
    // one more.
    EXPECT_GT(impl.m_TexWidth * impl.m_TexHeight, before * 4) << "the nested request rebuilt too";
    EXPECT_TRUE(impl.HasCharacter(u'Q', 120, 0, 1.0f));
    EXPECT_EQ(GetFontTextureRebuiltNotificationCount(), notifications + 1);
    // An empty cache shows that the layout was really destroyed, without which the nested request
    // would not have run.
    EXPECT_EQ(GetTextMeshCacheSize(), 0u);
}

TEST_F(FontTest, IndexAtPositionSumsAdvances)
{
    Font* font = MakeDynamicFont(kDejaVuSans, 16);
    FontImpl& impl = font->GetImpl();
    const std::u16string text = U16("AAA");
    const float advance = impl.RasterizeGlyph(u'A', 16, 1.0f, 0).advance;
    // The advance of 'A' at this size is 11, so the position is 16.5. That is past the first
    // letter (0 to 11) and inside the second (11 to 22), which has index 1.
    EXPECT_EQ(impl.GetCharacterIndexAtPosition(text.data(), 3, advance * 1.5f, 0, 0), 1);
    // Three letters end at 33, so 1000 lies behind the text and the result is its length.
    EXPECT_EQ(impl.GetCharacterIndexAtPosition(text.data(), 3, 1000.0f, 0, 0), 3);
    EXPECT_EQ(impl.GetCharacterIndexAtPosition(text.data(), 3, 0.0f, 24, 0), -1);
}

TEST_F(FontTest, MissingFontNamesGetArial)
{
    Font* font = Make<Font>();
    font->m_FontSize = 16;
    // This value is what makes the font dynamic. It has neither font data nor names here, so
    // waking up must supply a name.
    font->GetImpl().m_ConvertCase = kDynamicFontConvertCase;
    font->m_Texture = PPtr<Texture>(Make<Texture2D>());
    LogCapture log;
    font->AwakeFromLoad(kAwakeFromLoadDefault);
    EXPECT_TRUE(log.Contains("Font does not contain font names!"));
    ASSERT_EQ(font->GetFontNames().size(), 1u);
    EXPECT_EQ(font->GetFontNames()[0], "Arial");
}

// An unknown mode must not stop the drawing: it is logged, and the glyph comes out as wide as in
// the mode the font had before. Mode 2 draws in pure black and white.
TEST_F(FontTest, AnUnknownRenderingModeIsLoggedAndUnhinted)
{
    Font* font = MakeDynamicFont(kDejaVuSans, 16);
    FontImpl& impl = font->GetImpl();
    const RasterizedGlyph unhinted = impl.RasterizeGlyph(u'A', 16, 1.0f, 0);
    const uint32_t width = unhinted.width;
    impl.m_FontRenderingMode = 9;
    // Created before the call, since the message is logged while the glyph is drawn.
    LogCapture log;
    const RasterizedGlyph unknown = impl.RasterizeGlyph(u'A', 16, 1.0f, 0);
    EXPECT_TRUE(log.Contains("Unknown font rendering mode."));
    EXPECT_EQ(unknown.width, width);
    impl.m_FontRenderingMode = 2;
    const RasterizedGlyph mono = impl.RasterizeGlyph(u'A', 16, 1.0f, 0);
    ASSERT_NE(mono.pixels, nullptr);
    for (uint32_t y = 0; y < mono.rows; ++y)
        for (uint32_t x = 0; x < mono.width; ++x)
        {
            // Indexed by pitch, not by width, as rows may carry padding. One-bit pixels have to be
            // widened to the full range; a 1 left as 1 would be almost invisible in the texture.
            const uint8_t v = mono.pixels[y * mono.pitch + x];
            EXPECT_TRUE(v == 0 || v == 255) << x << "," << y << ": " << int(v);
        }
}

namespace
{
// A bitmap font (BDF) of one 14-pixel strike: glyphs come as 1-bit bitmaps that FreeType does not
// render and that are converted to 8-bit grey.
const char kBitmapFont[] = "STARTFONT 2.1\n"
                           "FONT -seed-fuzz-medium-r-normal--14-140-72-72-c-80-iso10646-1\n"
                           "SIZE 14 72 72\n"
                           "FONTBOUNDINGBOX 8 14 0 -2\n"
                           "STARTPROPERTIES 4\n"
                           "FAMILY_NAME \"Seed\"\n"
                           "PIXEL_SIZE 14\n"
                           "FONT_ASCENT 12\n"
                           "FONT_DESCENT 2\n"
                           "ENDPROPERTIES\n"
                           "CHARS 3\n"
                           "STARTCHAR A\n"
                           "ENCODING 65\n"
                           "SWIDTH 571 0\n"
                           "DWIDTH 8 0\n"
                           "BBX 8 10 0 0\n"
                           "BITMAP\n"
                           "18\n"
                           "24\n"
                           "42\n"
                           "42\n"
                           "7E\n"
                           "42\n"
                           "42\n"
                           "42\n"
                           "00\n"
                           "00\n"
                           "ENDCHAR\n"
                           "STARTCHAR g\n"
                           "ENCODING 103\n"
                           "SWIDTH 571 0\n"
                           "DWIDTH 8 0\n"
                           "BBX 8 6 0 0\n"
                           "BITMAP\n"
                           "3C\n"
                           "44\n"
                           "44\n"
                           "3C\n"
                           "04\n"
                           "38\n"
                           "ENDCHAR\n"
                           "STARTCHAR W\n"
                           "ENCODING 87\n"
                           "SWIDTH 571 0\n"
                           "DWIDTH 8 0\n"
                           "BBX 8 8 0 0\n"
                           "BITMAP\n"
                           "81\n"
                           "81\n"
                           "81\n"
                           "99\n"
                           "A5\n"
                           "C3\n"
                           "81\n"
                           "00\n"
                           "ENDCHAR\n"
                           "ENDFONT\n";
} // namespace

TEST_F(FontTest, BitmapGlyphsAreConvertedToFullRangeGrey)
{
    Font* font = Make<Font>();
    font->m_FontSize = 14;
    FontImpl& impl = font->GetImpl();
    impl.m_ConvertCase = kDynamicFontConvertCase;
    // The array ends with the zero of the string literal, which is not part of the font; the - 1
    // leaves it out.
    impl.m_FontData.assign(kBitmapFont, kBitmapFont + sizeof(kBitmapFont) - 1);
    impl.m_FontNames = {"Body"};
    font->m_Texture = PPtr<Texture>(Make<Texture2D>());
    font->AwakeFromLoad(kAwakeFromLoadDefault);
    // Waking up puts the family name found in the font data in front of the given one, so the list
    // becomes "Seed", "Body".
    ASSERT_EQ(impl.m_FontNames.size(), 2u);
    EXPECT_EQ(impl.m_FontNames[0], "Seed");
    // 14 is the one size this font has. The expected numbers come from its text: BBX 8 10 gives
    // width and rows, DWIDTH 8 the advance.
    const RasterizedGlyph glyph = impl.RasterizeGlyph(u'A', 14, 1.0f, 0);
    ASSERT_NE(glyph.pixels, nullptr);
    EXPECT_EQ(glyph.width, 8u);
    EXPECT_EQ(glyph.rows, 10u);
    EXPECT_EQ(glyph.advance, 8.0f);
    // Row 0 is 0x18: two set pixels in the middle, as 255.
    const uint8_t expected[8] = {0, 0, 0, 255, 255, 0, 0, 0};
    // Row 0 is at the start of the buffer, so x alone is the index. 0x18 is 00011000 in binary
    // with the leftmost pixel in the highest bit, which sets columns 3 and 4.
    for (uint32_t x = 0; x < 8; ++x)
        EXPECT_EQ(glyph.pixels[x], expected[x]) << x;
}
