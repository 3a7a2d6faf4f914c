// The glyph bitmaps of a dynamic font are bounded before FreeType renders them: a glyph larger a
// side than the largest font texture is refused, and so is every glyph once a request has rendered
// its budget of bitmap bytes. The fonts here are TrueType files made in memory: one square glyph,
// as large as the case needs, for every capital letter.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/Tests/TextRenderingTestSupport.h"
#include "TestSupport/LogCapture.h"

using namespace TextRendering;
using namespace TextTest;

namespace glyph_bound_tests
{
constexpr uint16_t kUnitsPerEm = 16;
constexpr int32_t kFontSize = 14;

void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value >> 16);
    Put16(out, value & 0xffffu);
}

// A TrueType font named "Square" whose capital letters all map to one square glyph of `side`
// font units, 16 units to the em: at kFontSize pixels the glyph is side * 14 / 16 pixels a side.
std::vector<char> SquareFont(uint16_t side)
{
    std::vector<uint8_t> head;
    Put32(head, 0x00010000u); // version
    Put32(head, 0x00010000u); // font revision
    Put32(head, 0);           // checksum adjustment
    Put32(head, 0x5F0F3CF5u); // magic
    Put16(head, 0);           // flags
    Put16(head, kUnitsPerEm);
    for (int i = 0; i < 4; ++i)
        Put32(head, 0); // created, modified
    Put16(head, 0);
    Put16(head, 0);
    Put16(head, side);
    Put16(head, side); // bounding box
    Put16(head, 0);    // mac style
    Put16(head, 8);    // lowest readable size
    Put16(head, 2);    // direction hint
    Put16(head, 0);    // short offsets in loca
    Put16(head, 0);    // glyph data format

    std::vector<uint8_t> hhea;
    Put32(hhea, 0x00010000u);
    Put16(hhea, side); // ascender
    Put16(hhea, 0);    // descender
    Put16(hhea, 0);    // line gap
    Put16(hhea, side); // advance width max
    Put16(hhea, 0);
    Put16(hhea, 0);
    Put16(hhea, side); // min bearings, x max extent
    Put16(hhea, 1);
    Put16(hhea, 0);
    Put16(hhea, 0); // caret
    for (int i = 0; i < 5; ++i)
        Put16(hhea, 0); // reserved, metric data format
    Put16(hhea, 2);     // horizontal metrics

    std::vector<uint8_t> maxp;
    Put32(maxp, 0x00010000u);
    Put16(maxp, 2);  // glyphs
    Put16(maxp, 4);  // points
    Put16(maxp, 1);  // contours
    Put16(maxp, 0);  // composite points
    Put16(maxp, 0);  // composite contours
    Put16(maxp, 2);  // zones
    for (int i = 0; i < 8; ++i)
        Put16(maxp, 0);

    std::vector<uint8_t> hmtx;
    Put16(hmtx, side);
    Put16(hmtx, 0);
    Put16(hmtx, side);
    Put16(hmtx, 0);

    // Glyph 1: one contour of four on-curve points, coordinates as 16-bit deltas.
    std::vector<uint8_t> glyf;
    Put16(glyf, 1);
    Put16(glyf, 0);
    Put16(glyf, 0);
    Put16(glyf, side);
    Put16(glyf, side);
    Put16(glyf, 3); // last point of the contour
    Put16(glyf, 0); // no instructions
    for (int i = 0; i < 4; ++i)
        glyf.push_back(0x01);
    for (int32_t dx : {0, int32_t(side), 0, -int32_t(side)})
        Put16(glyf, uint32_t(dx) & 0xffffu);
    for (int32_t dy : {0, 0, int32_t(side), 0})
        Put16(glyf, uint32_t(dy) & 0xffffu);

    std::vector<uint8_t> loca;
    Put16(loca, 0);
    Put16(loca, 0);
    Put16(loca, uint32_t(glyf.size() / 2));

    // A trimmed table (format 6) under the Windows Unicode encoding: 'A' to 'Z' to glyph 1.
    std::vector<uint8_t> cmap;
    Put16(cmap, 0);
    Put16(cmap, 1);
    Put16(cmap, 3);
    Put16(cmap, 1);
    Put32(cmap, 12);
    Put16(cmap, 6);
    Put16(cmap, 10 + 2 * 26);
    Put16(cmap, 0);
    Put16(cmap, 'A');
    Put16(cmap, 26);
    for (int i = 0; i < 26; ++i)
        Put16(cmap, 1);

    const std::u16string family = u"Square";
    std::vector<uint8_t> name;
    Put16(name, 0);
    Put16(name, 1);
    Put16(name, 6 + 12);
    Put16(name, 3);
    Put16(name, 1);
    Put16(name, 0x409);
    Put16(name, 1); // family
    Put16(name, uint32_t(family.size() * 2));
    Put16(name, 0);
    for (char16_t c : family)
        Put16(name, c);

    struct Table
    {
        const char* tag;
        const std::vector<uint8_t>* bytes;
    };
    const Table tables[] = {{"cmap", &cmap}, {"glyf", &glyf}, {"head", &head}, {"hhea", &hhea},
                            {"hmtx", &hmtx}, {"loca", &loca}, {"maxp", &maxp}, {"name", &name}};
    const uint32_t count = uint32_t(sizeof(tables) / sizeof(tables[0]));
    std::vector<uint8_t> font;
    Put32(font, 0x00010000u);
    Put16(font, count);
    Put16(font, 128);
    Put16(font, 3);
    Put16(font, count * 16 - 128);
    uint32_t offset = 12 + count * 16;
    for (const Table& table : tables)
    {
        for (int i = 0; i < 4; ++i)
            font.push_back(uint8_t(table.tag[i]));
        Put32(font, 0);
        Put32(font, offset);
        Put32(font, uint32_t(table.bytes->size()));
        offset += (uint32_t(table.bytes->size()) + 3u) & ~3u;
    }
    for (const Table& table : tables)
    {
        font.insert(font.end(), table.bytes->begin(), table.bytes->end());
        while (font.size() % 4 != 0)
            font.push_back(0);
    }
    return std::vector<char>(font.begin(), font.end());
}

// The captured messages that contain the text.
size_t Mentions(const LogCapture& log, const std::string& text)
{
    size_t count = 0;
    for (const CapturedLog& entry : log.Messages())
        count += entry.message.find(text) != std::string::npos ? 1 : 0;
    return count;
}

class FontGlyphBound : public TextRenderingTest
{
protected:
    Font* SquareDynamicFont(uint16_t side)
    {
        Font* font = Make<Font>();
        font->SetName("Crafted");
        font->m_FontSize = kFontSize;
        FontImpl& impl = font->GetImpl();
        impl.m_ConvertCase = kDynamicFontConvertCase;
        impl.m_FontData = SquareFont(side);
        impl.m_FontNames = {"Square"};
        font->m_Texture = PPtr<Texture>(Make<Texture2D>());
        font->AwakeFromLoad(kAwakeFromLoadDefault);
        return font;
    }
};

// The crafted font is read as a font: a small square renders at the size its units give.
TEST_F(FontGlyphBound, ASmallSquareRendersAtItsSize)
{
    Font* font = SquareDynamicFont(64);
    const RasterizedGlyph glyph = font->GetImpl().RasterizeGlyph(u'A', kFontSize, 1.0f, 0);
    ASSERT_NE(glyph.pixels, nullptr);
    EXPECT_EQ(glyph.width, 56u);
    EXPECT_EQ(glyph.rows, 56u);
}

// A glyph one pixel a side above the bound, and one of tens of thousands of pixels (gigabytes of
// bitmap), are refused before they are rendered, with the font, the size and the character
// named once; the request places the glyph empty and goes on.
TEST_F(FontGlyphBound, AGlyphLargerThanTheLargestTextureIsRefusedBeforeRendering)
{
    struct Case
    {
        uint16_t side;
        const char* size;
    };
    const Case cases[] = {{4682, "4097x4097"}, {32000, "28000x28000"}};
    for (const Case& c : cases)
    {
        Font* font = SquareDynamicFont(c.side);
        FontImpl& impl = font->GetImpl();
        LogCapture log;
        const RasterizedGlyph glyph = impl.RasterizeGlyph(u'A', kFontSize, 1.0f, 0);
        EXPECT_EQ(glyph.pixels, nullptr) << c.side;
        EXPECT_TRUE(log.Contains(std::string("The font 'Crafted' asks for a glyph of ") + c.size +
                                 " pixels for the character U+0041"))
            << c.side;

        const std::u16string text = U16("AB");
        EXPECT_TRUE(impl.RequestCharacters(text.data(), int32_t(text.size()), 0, 1.0f, 0)) << c.side;
        EXPECT_TRUE(impl.HasCharacter(u'A', 0, 0, 1.0f)) << c.side;
        EXPECT_EQ(Mentions(log, "The font 'Crafted' asks for a glyph"), 2u) << "once per call: " << c.side;
    }
}

// A glyph of 4096 pixels a side, the largest a texture holds, may still be rendered.
TEST_F(FontGlyphBound, AGlyphAsLargeAsTheLargestTextureRenders)
{
    Font* font = SquareDynamicFont(4681);
    const RasterizedGlyph glyph = font->GetImpl().RasterizeGlyph(u'A', kFontSize, 1.0f, 0);
    ASSERT_NE(glyph.pixels, nullptr);
    EXPECT_EQ(glyph.width, 4096u);
}

// The render device's smaller largest texture is the bound when it is smaller.
TEST_F(FontGlyphBound, TheDevicesLargestTextureBoundsTheSide)
{
    GetGraphicsCaps().maxTextureSize = 1024;
    Font* font = SquareDynamicFont(1200);
    LogCapture log;
    EXPECT_EQ(font->GetImpl().RasterizeGlyph(u'A', kFontSize, 1.0f, 0).pixels, nullptr);
    EXPECT_TRUE(log.Contains("1050x1050 pixels for the character U+0041, above the 1024 pixels"));
}

// Glyphs within the side bound count against the request's budget of bitmap bytes: 4000 pixels a
// side is 16 MB, so the ninth glyph since the request began passes 128 MB and is refused, as is
// every glyph after it; the next request starts with the whole budget again.
TEST_F(FontGlyphBound, TheBitmapsOfOneRequestShareOneBudget)
{
    Font* font = SquareDynamicFont(4571);
    FontImpl& impl = font->GetImpl();
    const std::u16string none = U16("");
    ASSERT_TRUE(impl.RequestCharacters(none.data(), 0, 0, 1.0f, 0));
    LogCapture log;
    for (char16_t c = u'A'; c < u'A' + 8; ++c)
    {
        const RasterizedGlyph glyph = impl.RasterizeGlyph(c, kFontSize, 1.0f, 0);
        ASSERT_NE(glyph.pixels, nullptr) << char(c);
        ASSERT_EQ(glyph.width, 4000u);
    }
    EXPECT_EQ(impl.RasterizeGlyph(u'I', kFontSize, 1.0f, 0).pixels, nullptr);
    EXPECT_EQ(impl.RasterizeGlyph(u'J', kFontSize, 1.0f, 0).pixels, nullptr);
    EXPECT_TRUE(log.Contains("The font 'Crafted' has rendered 128 MB of glyph bitmaps for one text; the glyph "
                             "of the character U+0049"));
    EXPECT_EQ(Mentions(log, "has rendered 128 MB"), 1u);

    ASSERT_TRUE(impl.RequestCharacters(none.data(), 0, 0, 1.0f, 0));
    EXPECT_NE(impl.RasterizeGlyph(u'K', kFontSize, 1.0f, 0).pixels, nullptr);
}
} // namespace glyph_bound_tests
