// The glyph packer of dynamic fonts: the font texture (one byte per texel) is divided into square
// cells; glyphs are placed in the current cell at free corners (ordered by x + y, then x), slid
// left and up while they fit, and the next cell starts when one is full. A glyph wider than tall is
// stored rotated (flipped). Each glyph reserves its bitmap plus m_CharacterPadding texels on every
// side plus m_CharacterSpacing texels right and below.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Utilities/StringFormat.h"

namespace TextRendering
{
namespace
{
// Cap on either side of the font texture; ResetCachedTexture uses the smaller of this and the
// device's own limit.
constexpr int32_t kMaximumFontTextureSize = 4096;

// The smallest power of two not below n; 0 for 0.
uint32_t NextPowerOfTwo(uint32_t n)
{
    // The loop below would answer 1 for 0; callers rely on 0 here, so that a zero glyph or font
    // size asks for no minimum cell size.
    if (n == 0)
        return 0;
    uint32_t p = 1;
    // The second condition stops p at 2^31: one more shift would make it 0 and the loop would
    // never end. For n = 100, p runs 1, 2, 4 up to 64 and ends at 128.
    while (p < n && p < (1u << 31))
        p <<= 1;
    return p;
}

Texture2D* FontTexture2D(const Font& font)
{
    Texture* texture = font.GetTexture();
    return texture != nullptr && texture->Is<Texture2D>() ? static_cast<Texture2D*>(texture) : nullptr;
}

// For these renderers ResetCachedTexture runs InitTexture again even when the size already
// matches.
bool RendererReinitialisesTextures(int32_t renderer)
{
    return renderer == 8 || renderer == 11 || renderer == 16 || renderer == 17;
}

int32_t UploadColorSpace()
{
    return GetActiveColorSpace() == 1 ? 1 : 0;
}
} // namespace

// Rects and corners are relative to the current cell, so the same start at (0, 0) serves whichever
// cell comes next. The caller sets m_CellIndex itself.
void FontImpl::ResetFreeCorners()
{
    m_PlacedRects.clear();
    m_FreeCorners.clear();
    m_FreeCorners.emplace_back(0, 0);
    m_CornerCursor = 0;
}

// Changes only the recorded sizes. The limit check, the texture and the packing state follow in
// ResetCachedTexture, which has to run before glyphs are placed at the new size.
void FontImpl::GrowTexture(int32_t glyphSize)
{
    // On a tie the height grows first: 256x256 becomes 256x512, then 512x512.
    if (m_TexWidth < m_TexHeight)
        m_TexWidth *= 2;
    else
        m_TexHeight *= 2;
    // Room for about four glyphs along a cell side: a glyph size of 20 gives 80, rounded up to
    // 128. The cell keeps its size if that is already larger, but is never wider than the texture.
    const uint32_t wanted = NextPowerOfTwo(uint32_t(std::max(glyphSize, 0)) * 4u);
    m_CellSize = std::min(m_TexWidth, std::max(m_CellSize, wanted));
}

bool FontImpl::ResetCachedTexture()
{
    if (!IsDynamic())
        return true;
    const int32_t maximum = std::min(GetGraphicsCaps().maxTextureSize, kMaximumFontTextureSize);
    if (maximum > 0 && (m_TexWidth > uint32_t(maximum) || m_TexHeight > uint32_t(maximum)))
    {
        SK_LOG_ERROR(
            Format("Failed to update dynamic font (%s) texture; all the needed characters do not fit "
                   "onto a single texture (max size %i). Try using less text or a smaller font size.",
                   m_Owner.GetName(), maximum)
                .c_str());
        // Both sides are set to the limit, so a later reset passes the check above. This return
        // leaves the cached characters as they were.
        m_TexWidth = uint32_t(maximum);
        m_TexHeight = uint32_t(maximum);
        return false;
    }
    // The cached rects point at pixels that are about to be cleared, so they are dropped before
    // the texture is touched. A failure further down therefore returns with the caches already
    // empty.
    m_CharacterRects.clear();
    m_CharacterCache.clear();
    m_CacheVersion = NextCharacterCacheVersion();
    Texture2D* texture = FontTexture2D(m_Owner);
    if (texture == nullptr)
        return false;

    GfxDevice* device = GetGfxDevice();
    const int32_t width = int32_t(m_TexWidth), height = int32_t(m_TexHeight);
    if ((device != nullptr && RendererReinitialisesTextures(device->GetRenderer())) ||
        texture->GetDataWidth() != width || texture->GetDataHeight() != height || !texture->IsUploaded())
    {
        if (!texture->InitTexture(width, height, kTexFormatAlpha8, 0, 1))
            return false;
        texture->UpdateImageData();
    }

    const size_t bytes = size_t(width) * size_t(height);
    if (device != nullptr)
    {
        // UploadGlyph writes only the bitmap and not the padding around it, so without this
        // clearing old pixels would stay visible at the edges of new glyphs.
        std::vector<uint8_t> zeros(bytes, 0);
        device->UploadTextureSubData2D(texture->GetTextureID(), zeros.data(), uint32_t(bytes), 0, 0, 0, width,
                                       height, kTexFormatAlpha8, UploadColorSpace());
    }

    ResetFreeCorners();
    m_CellIndex = 0;
    // At least eight font sizes a side: font size 16 gives 128. The maximum keeps a cell size that
    // GrowTexture raised earlier.
    const uint32_t wanted = NextPowerOfTwo(uint32_t(std::max(m_Owner.m_FontSize, 0)) * 8u);
    m_CellSize = std::min(m_TexWidth, std::max(m_CellSize, wanted));
    return true;
}

bool FontImpl::RectFits(const PackedRect& rect) const
{
    // The sums are made in 64 bits so that a large width or height cannot wrap around and pass the
    // test.
    if (rect.x < 0 || rect.y < 0 || int64_t(rect.x) + rect.width > int64_t(m_CellSize) ||
        int64_t(rect.y) + rect.height > int64_t(m_CellSize))
        return false;
    for (const PackedRect& placed : m_PlacedRects)
    {
        // Touching edges do not overlap: a rect placed at x = 0 with width 10 leaves x = 10 free,
        // because 10 > 10 is false.
        if (placed.x + placed.width > rect.x && placed.y + placed.height > rect.y &&
            placed.x < rect.x + rect.width && placed.y < rect.y + rect.height)
            return false;
    }
    return true;
}

// Takes width and rows as they are stored, after any rotation, and needs dense rows because the
// byte count is their product. Without a texture or device nothing is uploaded, yet the caller
// still records the glyph.
void FontImpl::UploadGlyph(const uint8_t* pixels, int32_t x, int32_t y, int32_t width, int32_t rows)
{
    Texture2D* texture = FontTexture2D(m_Owner);
    GfxDevice* device = GetGfxDevice();
    if (texture == nullptr || device == nullptr)
        return;
    device->UploadTextureSubData2D(texture->GetTextureID(), pixels, uint32_t(width) * uint32_t(rows), 0, x, y,
                                   width, rows, kTexFormatAlpha8, UploadColorSpace());
}

bool FontImpl::AddCharacterToTexture(uint32_t character, int32_t size, float scale, uint32_t style)
{
    // The default style only affects rasterising; the character is recorded below under the style
    // that was asked for, so lookups use that one.
    RasterizedGlyph glyph = RasterizeGlyph(character, size, scale, style | m_DefaultStyle);
    // An empty bitmap (a space) keeps the advance the rasteriser measured; a failed rasterisation
    // measured none.
    if (glyph.pixels == nullptr)
    {
        // With zero sizes the glyph still goes through the packer and reserves just its padding
        // and spacing.
        glyph.width = glyph.rows = glyph.pitch = 0;
        glyph.vert = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    }

    // Orientation: wider than tall is stored rotated; rows with padding are made dense.
    std::vector<uint8_t> buffer;
    const uint8_t* pixels = glyph.pixels;
    int32_t width = int32_t(glyph.width), rows = int32_t(glyph.rows);
    bool flipped = false;
    if (pixels != nullptr && width > rows)
    {
        buffer.resize(size_t(width) * size_t(rows));
        // Pixel (x, y) moves to row width - 1 - x, column rows - 1 - y. In a 3x2 bitmap the first
        // pixel goes to index 2 * 2 + 1 = 5, the last place, and pixel (2, 1) goes to index 0.
        // Reading through the pitch also removes any row padding.
        for (int32_t y = 0; y < rows; ++y)
            for (int32_t x = 0; x < width; ++x)
                buffer[size_t(width - 1 - x) * size_t(rows) + size_t(rows - 1 - y)] =
                    pixels[size_t(y) * glyph.pitch + size_t(x)];
        std::swap(width, rows);
        pixels = buffer.data();
        flipped = true;
    }
    else if (pixels != nullptr && glyph.pitch > glyph.width)
    {
        buffer.resize(size_t(width) * size_t(rows));
        for (int32_t y = 0; y < rows; ++y)
            std::memcpy(&buffer[size_t(y) * size_t(width)], pixels + size_t(y) * glyph.pitch, size_t(width));
        pixels = buffer.data();
    }

    // Padding is in texels while vert is in units before scaling: one texel at scale 2 widens the
    // quad by 0.5 on each side. With a height that runs negative, y = 10 and height -8 under
    // padding 1 become 11 and -10, growing both ways.
    const float padding = float(m_CharacterPadding) / scale;
    Rectf vert(glyph.vert.x - padding, glyph.vert.y + padding, glyph.vert.width + 2.0f * padding,
               glyph.vert.height - 2.0f * padding);

    const int32_t reservedWidth = width + m_CharacterSpacing + 2 * m_CharacterPadding;
    const int32_t reservedHeight = rows + m_CharacterSpacing + 2 * m_CharacterPadding;
    // A 512x256 texture with cells of 128 has 4 * 2 = 8 cells. A cell size of 0 counts no cells
    // instead of dividing by zero.
    const uint32_t cellsPerRow = m_CellSize != 0 ? m_TexWidth / m_CellSize : 0;
    const uint32_t cellCount = m_CellSize != 0 ? cellsPerRow * (m_TexHeight / m_CellSize) : 0;

    // Search the free corners from the cursor, wrap to the first once, then go to the next cell.
    constexpr size_t kNoCorner = SIZE_MAX;
    auto search = [&](size_t from) -> size_t
    {
        for (size_t i = from; i < m_FreeCorners.size(); ++i)
            if (RectFits({m_FreeCorners[i].first, m_FreeCorners[i].second, reservedWidth, reservedHeight}))
                return i;
        return kNoCorner;
    };
    size_t winner = kNoCorner;
    for (;;)
    {
        const size_t start = std::min(m_CornerCursor, m_FreeCorners.size());
        winner = search(start);
        // A start of 0 has already covered the whole list, so it is not searched twice.
        if (winner == kNoCorner && start != 0)
            winner = search(0);
        if (winner != kNoCorner)
            break;
        // A rect larger than a cell fails in each remaining cell and ends here too. Nothing is
        // recorded for the character in that case.
        if (m_CellIndex + 1 >= cellCount)
            return false;
        ++m_CellIndex;
        // The corners of the old cell are dropped, so the space left in it is not used by later
        // glyphs.
        ResetFreeCorners();
    }

    PackedRect rect{m_FreeCorners[winner].first, m_FreeCorners[winner].second, reservedWidth, reservedHeight};
    // The rect is not yet in m_PlacedRects, so it cannot collide with itself while it slides.
    while (RectFits({rect.x - 1, rect.y, rect.width, rect.height}))
        --rect.x;
    while (RectFits({rect.x, rect.y - 1, rect.width, rect.height}))
        --rect.y;
    m_PlacedRects.push_back(rect);
    // The winner's index is valid only until the list changes, so it is erased before the new
    // corners go in.
    m_FreeCorners.erase(m_FreeCorners.begin() + std::ptrdiff_t(winner));
    // The cursor is the corner after the winner, which now sits at the winner's position.
    m_CornerCursor = winner;
    auto insertCorner = [this](int32_t x, int32_t y)
    {
        const std::pair<int32_t, int32_t> corner(x, y);
        auto at = std::lower_bound(m_FreeCorners.begin(), m_FreeCorners.end(), corner, FreeCornerOrder());
        if (at != m_FreeCorners.end() && *at == corner)
            return;
        const size_t position = size_t(at - m_FreeCorners.begin());
        m_FreeCorners.insert(at, corner);
        // An insertion at or before the cursor moves the corner it marks one place on, and the
        // cursor follows: at cursor 2, inserting at 2 makes it 3.
        if (position <= m_CornerCursor)
            ++m_CornerCursor;
    };
    // A 10x12 rect at (0, 0) opens the corners (10, 0) and (0, 12). One on the cell's border has
    // no room and is left out; one covered by another rect is rejected later by RectFits.
    if (uint32_t(rect.x + rect.width) < m_CellSize)
        insertCorner(rect.x + rect.width, rect.y);
    if (uint32_t(rect.y + rect.height) < m_CellSize)
        insertCorner(rect.x, rect.y + rect.height);

    // Cells run left to right, then down: cell 5 of size 128 in a width of 512 gives 640 % 512 =
    // 128 across and 128 * (640 / 512) = 128 down. This holds as long as the cell size divides the
    // width.
    const int32_t originX = int32_t((uint64_t(m_CellSize) * m_CellIndex) % m_TexWidth);
    const int32_t originY =
        int32_t(uint64_t(m_CellSize) * ((uint64_t(m_CellSize) * m_CellIndex) / m_TexWidth));
    const int32_t textureX = rect.x + originX;
    const int32_t textureY = rect.y + originY;
    if (pixels != nullptr)
        UploadGlyph(pixels, textureX + m_CharacterPadding, textureY + m_CharacterPadding, width, rows);

    const float texWidth = float(m_TexWidth), texHeight = float(m_TexHeight);
    const float paddedWidth = float(width + 2 * m_CharacterPadding);
    const float paddedRows = float(rows + 2 * m_CharacterPadding);
    // The quad covers the padding but not the spacing, and starts at the far y edge with a
    // negative height: 14 rows with padding 1 at textureY 0 in a height of 256 give y = 0.0625 and
    // height -0.0625.
    const Rectf uv(float(textureX) / texWidth, (float(textureY) + paddedRows) / texHeight,
                   paddedWidth / texWidth, -paddedRows / texHeight);
    AddCharacterInfo(uv, vert, glyph.advance, character, flipped, size, style, scale);
    return true;
}
} // namespace TextRendering
