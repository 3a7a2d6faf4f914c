// The glyph packer: cells, corner order, rotation of wide glyphs, padding, growth and the maximum
// texture size.
#include <gtest/gtest.h>
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/Tests/TextRenderingTestSupport.h"
#include "TestSupport/LogCapture.h"

using namespace TextRendering;
using namespace TextTest;

namespace
{
class FontTexturePackingTest : public TextRenderingTest
{
};
} // namespace

// The cell size follows from the font size when the texture is reset: 16 * 8 = 128, which gives
// two by two cells in 256 x 256. Packing starts in cell 0.
TEST_F(FontTexturePackingTest, AResetDividesTheTextureIntoCellsOfEightTimesTheFontSize)
{
    Font* font = MakeDynamicFont(kDejaVuSans, 16);
    FontImpl& impl = font->GetImpl();
    EXPECT_EQ(impl.m_TexWidth, 256u);
    EXPECT_EQ(impl.m_TexHeight, 256u);
    EXPECT_EQ(impl.m_CellSize, 128u);
    EXPECT_EQ(impl.m_CellIndex, 0u);
    const GlyphDevice::Copy& texture = TextureOf(*font);
    EXPECT_EQ(texture.width, 256);
    EXPECT_EQ(texture.height, 256);
    // Size 100 asks for cells of 1024, cut to the texture width.
    font->m_FontSize = 100;
    // Assigning a font size does not change the cells by itself; they are computed again in this
    // call.
    ASSERT_TRUE(impl.ResetCachedTexture());
    EXPECT_EQ(impl.m_CellSize, 256u);
}

TEST_F(FontTexturePackingTest, GlyphsFillCornersInOrderOfXPlusYThenX)
{
    // 'l' (tall and narrow) first, then 'o'.
    Font* real = MakeDynamicFont(kDejaVuSans, 16);
    FontImpl& packer = real->GetImpl();
    // Without padding, the placed rectangles have exactly the size of the bitmaps, so the corners
    // can be compared with the glyph's own width and rows. The reset then starts from an empty
    // cell.
    packer.m_CharacterPadding = 0;
    ASSERT_TRUE(packer.ResetCachedTexture());
    const RasterizedGlyph l = packer.RasterizeGlyph(u'l', 16, 1.0f, 0);
    const int32_t lw = int32_t(l.width), lh = int32_t(l.rows);
    // The corner order checked below holds for an upright glyph that is taller than wide; a wide
    // one would be stored rotated.
    ASSERT_LT(lw, lh);
    ASSERT_TRUE(packer.AddCharacterToTexture(u'l', 16, 1.0f, 0));
    ASSERT_EQ(packer.m_PlacedRects.size(), 1u);
    EXPECT_EQ(packer.m_PlacedRects[0].x, 0);
    EXPECT_EQ(packer.m_PlacedRects[0].y, 0);
    // Corners (w, 0) and (0, h): w < h puts (w, 0) first.
    ASSERT_EQ(packer.m_FreeCorners.size(), 2u);
    EXPECT_EQ(packer.m_FreeCorners[0], std::make_pair(lw, 0));
    EXPECT_EQ(packer.m_FreeCorners[1], std::make_pair(0, lh));
    ASSERT_TRUE(packer.AddCharacterToTexture(u'o', 16, 1.0f, 0));
    // 'o' takes the first corner in the list that has room, directly to the right of 'l'. Taking
    // (0, lh) instead would mean that the corners were not tried in order.
    EXPECT_EQ(packer.m_PlacedRects[1].x, lw);
    EXPECT_EQ(packer.m_PlacedRects[1].y, 0);
}

// A glyph wider than high is turned before it is stored, and flipped tells the text code to turn
// its texture coordinates too. The test checks the flag, the swapped sides of the rectangle and
// the position of the pixels.
TEST_F(FontTexturePackingTest, AWideGlyphIsStoredRotated)
{
    Font* font = MakeDynamicFont(kDejaVuSans, 40);
    FontImpl& impl = font->GetImpl();
    const RasterizedGlyph source = impl.RasterizeGlyph(u'_', 40, 1.0f, 0);
    const uint32_t width = source.width, rows = source.rows;
    ASSERT_GT(width, rows);
    // Copied out before the glyph is added, because adding it rasterises again and the earlier
    // pixel pointer should not be relied on after that.
    std::vector<uint8_t> pixels;
    for (uint32_t y = 0; y < rows; ++y)
        pixels.insert(pixels.end(), source.pixels + y * source.pitch,
                      source.pixels + y * source.pitch + width);

    ASSERT_TRUE(impl.AddCharacterToTexture(u'_', 40, 1.0f, 0));
    const CharacterInfo& info = impl.m_CharacterRects.back();
    EXPECT_TRUE(info.flipped);
    const float texels = float(impl.m_TexWidth);
    // Stored rows wide and width tall, with the padding of 1 around.
    EXPECT_FLOAT_EQ(info.uv.width * texels, float(rows + 2));
    // The height in texture coordinates is negative, hence the minus sign before comparing it with
    // a length.
    EXPECT_FLOAT_EQ(-info.uv.height * float(impl.m_TexHeight), float(width + 2));
    // Source (x, y) lands at column rows - 1 - y, row width - 1 - x of the stored image.
    const GlyphDevice::Copy& texture = TextureOf(*font);
    const int32_t originX = int32_t(info.uv.x * texels) + 1;
    // As the height is negative, y plus height is the edge with the smaller coordinate. The 0.5
    // rounds to the nearest texel before the cast cuts off the fraction, and the last 1 steps over
    // the padding.
    const int32_t originY = int32_t((info.uv.y + info.uv.height) * float(impl.m_TexHeight) + 0.5f) + 1;
    // With a width of 20 and 2 rows, source pixel (0, 0) would be found at column 1, row 19, and
    // source pixel (19, 1) at column 0, row 0.
    for (uint32_t y = 0; y < rows; ++y)
        for (uint32_t x = 0; x < width; ++x)
            ASSERT_EQ(texture.At(originX + int32_t(rows - 1 - y), originY + int32_t(width - 1 - x)),
                      pixels[y * width + x])
                << x << "," << y;
}

TEST_F(FontTexturePackingTest, PaddingSurroundsTheGlyphInItsQuadAndItsTextureRectangle)
{
    Font* font = MakeDynamicFont(kDejaVuSans, 16);
    FontImpl& impl = font->GetImpl();
    const RasterizedGlyph source = impl.RasterizeGlyph(u'B', 16, 1.0f, 0);
    const uint32_t width = source.width, rows = source.rows;
    const Rectf vert = source.vert;
    // The checks below assume an upright glyph; a rotated one would have width and rows exchanged.
    ASSERT_LE(width, rows);
    std::vector<uint8_t> pixels;
    for (uint32_t y = 0; y < rows; ++y)
        pixels.insert(pixels.end(), source.pixels + y * source.pitch,
                      source.pixels + y * source.pitch + width);
    ASSERT_TRUE(impl.AddCharacterToTexture(u'B', 16, 1.0f, 0));
    const CharacterInfo& info = impl.m_CharacterRects.back();
    EXPECT_FALSE(info.flipped);
    EXPECT_EQ(info.uv,
              Rectf(0.0f, float(rows + 2) / 256.0f, float(width + 2) / 256.0f, -float(rows + 2) / 256.0f));
    // The quad grows by 1 on all sides so that it matches the padded texture rectangle; growing
    // one without the other would scale the glyph. For example (0, 12, 11, -12) becomes (-1, 13,
    // 13, -14).
    EXPECT_EQ(info.vert, Rectf(vert.x - 1, vert.y + 1, vert.width + 2, vert.height - 2));
    ASSERT_EQ(impl.m_PlacedRects.size(), 1u);
    EXPECT_EQ(impl.m_PlacedRects[0].width, int32_t(width + 2));
    EXPECT_EQ(impl.m_PlacedRects[0].height, int32_t(rows + 2));
    const GlyphDevice::Copy& texture = TextureOf(*font);
    for (uint32_t y = 0; y < rows; ++y)
        for (uint32_t x = 0; x < width; ++x)
            ASSERT_EQ(texture.At(int32_t(x) + 1, int32_t(y) + 1), pixels[y * width + x]) << x << "," << y;
    // Spacing widens the reservation but not the texture rectangle.
    impl.m_CharacterSpacing = 3;
    ASSERT_TRUE(impl.AddCharacterToTexture(u'B', 16, 1.0f, kFontStyleBold));
    EXPECT_EQ(impl.m_PlacedRects.back().height - 2 - 3,
              int32_t(impl.m_CharacterRects.back().uv.height * -256.0f) - 2);
}

// AddCharacterToTexture does not grow the texture by itself: when the last cell has no room it
// returns false and must leave texels and table as they were, so that the caller can rebuild.
TEST_F(FontTexturePackingTest, AFullLastCellRefusesTheGlyphAndLeavesTheTexture)
{
    Font* font = MakeDynamicFont(kDejaVuSans, 16);
    FontImpl& impl = font->GetImpl();
    int32_t added = 0;
    // The style changes after every 26 letters, so up to 104 different glyphs are offered: number
    // 27 is 'A' again, in style 1. The loop ends at the first refusal.
    while (impl.AddCharacterToTexture(char16_t(u'A' + added % 26), 100, 1.0f, uint32_t(added / 26 % 4)))
        ++added;
    EXPECT_GT(added, 0);
    EXPECT_EQ(impl.m_CellIndex, 3u) << "four cells of 128 in 256 x 256";
    // A copy and not a reference, or the later comparison would hold the texture against itself.
    const std::vector<uint8_t> before = TextureOf(*font).texels;
    const size_t glyphs = impl.m_CharacterRects.size();
    EXPECT_FALSE(impl.AddCharacterToTexture(u'W', 100, 1.0f, 0));
    EXPECT_EQ(TextureOf(*font).texels, before);
    EXPECT_EQ(impl.m_CharacterRects.size(), glyphs);
}

TEST_F(FontTexturePackingTest, GrowingDoublesTheShorterSideHeightFirst)
{
    // No font data is passed, as growth works on sizes alone and draws no glyph.
    Font* font = MakeDynamicFont(nullptr, 16);
    FontImpl& impl = font->GetImpl();
    const std::pair<uint32_t, uint32_t> expected[] = {
        {256, 512}, {512, 512}, {512, 1024}, {1024, 1024}, {1024, 2048}};
    for (const auto& size : expected)
    {
        // With equal sides the height doubles, otherwise the shorter width does: 256 x 256 becomes
        // 256 x 512, then 512 x 512.
        impl.GrowTexture(10);
        EXPECT_EQ(impl.m_TexWidth, size.first);
        EXPECT_EQ(impl.m_TexHeight, size.second);
    }
    // Cells of the next power of two of 4 x the glyph size, at most the width.
    EXPECT_EQ(impl.m_CellSize, 128u);
    // 4 * 300 = 1200 rounds up to 2048. The width grows from 1024 to 2048 in the same call, so the
    // cell is measured against the new width and is not cut.
    impl.GrowTexture(300);
    EXPECT_EQ(impl.m_TexWidth, 2048u);
    EXPECT_EQ(impl.m_CellSize, 2048u);
}

// The reset reports failure even though it has already cut the size back to one that is allowed.
// The caller learns that the characters did not fit, and the texture does not stay over the limit.
TEST_F(FontTexturePackingTest, ATextureAboveTheMaximumIsCutBackAndRefused)
{
    GetGraphicsCaps().maxTextureSize = 2048;
    Font* font = MakeDynamicFont(nullptr, 16);
    FontImpl& impl = font->GetImpl();
    impl.m_TexWidth = 4096;
    impl.m_TexHeight = 2048;
    LogCapture log;
    EXPECT_FALSE(impl.ResetCachedTexture());
    EXPECT_TRUE(
        log.Contains("Failed to update dynamic font (Test font) texture; all the needed characters do not "
                     "fit onto a single texture (max size 2048). Try using less text or a smaller font "
                     "size."));
    EXPECT_EQ(impl.m_TexWidth, 2048u);
    // The height was within the limit and is left alone; the two sides are cut separately.
    EXPECT_EQ(impl.m_TexHeight, 2048u);
    // A maximum above 4096 is cut to 4096.
    GetGraphicsCaps().maxTextureSize = 16384;
    impl.m_TexWidth = 8192;
    EXPECT_FALSE(impl.ResetCachedTexture());
    EXPECT_EQ(impl.m_TexWidth, 4096u);
}

// Rectangles are given as x, y, width, height and do not include their far edges. The placed one
// covers 4 to 11, so a neighbour at 12 fits and one at 11 overlaps. The same holds at the cell
// border of 32: 30 + 2 fits, 30 + 3 does not.
TEST_F(FontTexturePackingTest, RectFitsRejectsTheCellEdgesAndOverlaps)
{
    Font* font = MakeDynamicFont(nullptr, 16);
    FontImpl& impl = font->GetImpl();
    impl.m_CellSize = 32;
    impl.m_PlacedRects = {{4, 4, 8, 8}};
    struct Case
    {
        PackedRect rect;
        bool fits;
    };
    const Case cases[] = {{{-1, 0, 2, 2}, false}, {{0, -1, 2, 2}, false}, {{30, 0, 3, 2}, false},
                          {{0, 30, 2, 3}, false}, {{12, 4, 4, 4}, true},  {{11, 4, 4, 4}, false},
                          {{4, 12, 4, 4}, true},  {{0, 0, 4, 4}, true},   {{30, 30, 2, 2}, true}};
    for (const Case& c : cases)
        EXPECT_EQ(impl.RectFits(c.rect), c.fits) << c.rect.x << "," << c.rect.y;
}

// When no free corner of a cell can take the glyph, the packer moves on and drops the rectangles
// of the old cell. Positions in m_PlacedRects are relative to the current cell, while the texture
// coordinates include the cell's own offset.
TEST_F(FontTexturePackingTest, AGlyphThatFillsNoCornerStartsTheNextCellAtItsOrigin)
{
    Font* font = MakeDynamicFont(kDejaVuSans, 16);
    FontImpl& impl = font->GetImpl();
    ASSERT_EQ(impl.m_CellSize, 128u);
    ASSERT_TRUE(impl.AddCharacterToTexture(u'M', 100, 1.0f, 0));
    EXPECT_EQ(impl.m_CellIndex, 0u);
    // Free corners must be left, so that the move to the next cell is caused by lack of room at
    // them and not by an empty list.
    ASSERT_GT(impl.m_FreeCorners.size(), 1u) << "the first glyph leaves two corners";
    ASSERT_TRUE(impl.AddCharacterToTexture(u'W', 100, 1.0f, 0));
    EXPECT_EQ(impl.m_CellIndex, 1u);
    ASSERT_EQ(impl.m_PlacedRects.size(), 1u) << "the new cell holds only the new glyph";
    EXPECT_EQ(impl.m_PlacedRects[0].x, 0);
    EXPECT_EQ(impl.m_PlacedRects[0].y, 0);
    const CharacterInfo& info = impl.m_CharacterRects.back();
    // 128 / 256 = 0.5. The padding belongs to the rectangle, so it starts exactly at the cell's
    // edge.
    EXPECT_EQ(info.uv.x, 0.5f) << "cell 1 starts at x 128";
    EXPECT_EQ(info.uv.y + info.uv.height, 0.0f);
}
