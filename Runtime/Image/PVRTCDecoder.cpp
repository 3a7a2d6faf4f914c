/*
 * Decodes a PVRTC image at 4 or 2 bits per pixel into RGBA bytes in two passes. The first expands
 * the modulation word of each block into one weight per pixel, and 2-bit images then fill the
 * pixels that store no weight from their neighbours. The second blends the two colours of four
 * adjoining blocks across the area between their centres and mixes both blends by the pixel's
 * weight. The weights must be complete before the second pass reads them. Block and pixel
 * coordinates wrap at the grid's edges by masking, so both grid sides have to be powers of two.
 */
#include "Runtime/Image/PVRTCDecoder.h"
#include <bit>
#include <cstring>
#include "Runtime/Memory/DynamicArray.h"

namespace
{
// Red, green and blue on a 5-bit scale, alpha on a 4-bit scale.
struct Colour
{
    int32_t r, g, b, a;
};

// The top bit is repeated at the bottom so the range ends stay exact: 15 gives 30 | 1 = 31, and 8
// gives 16 | 1 = 17.
int32_t Widen4To5(uint32_t v)
{
    return int32_t((v << 1) | (v >> 3));
}

int32_t Widen3To5(uint32_t v)
{
    return int32_t((v << 2) | (v >> 1));
}

// Colour A: bits 0-15 of the colour word, bit 0 being the mode flag.
Colour UnpackColourA(uint32_t word)
{
    // A set top bit means an opaque colour with no alpha bits. Blue has 4 bits here against 5 in
    // colour B, because the mode flag takes the lowest one.
    if ((word & 0x8000u) != 0)
        return {int32_t((word >> 10) & 31u), int32_t((word >> 5) & 31u), Widen4To5((word >> 1) & 15u), 15};
    // The 3-bit alpha is doubled onto the 4-bit scale, so its maximum 7 becomes 14, which ToBytes
    // turns into 238; 255 needs the opaque form.
    return {Widen4To5((word >> 8) & 15u), Widen4To5((word >> 4) & 15u), Widen3To5((word >> 1) & 7u),
            int32_t(((word >> 12) & 7u) << 1)};
}

// Colour B: bits 16-31 of the colour word.
Colour UnpackColourB(uint32_t word)
{
    const uint32_t v = word >> 16;
    if ((v & 0x8000u) != 0)
        return {int32_t((v >> 10) & 31u), int32_t((v >> 5) & 31u), int32_t(v & 31u), 15};
    return {Widen4To5((v >> 8) & 15u), Widen4To5((v >> 4) & 15u), Widen4To5(v & 15u),
            int32_t(((v >> 12) & 7u) << 1)};
}

// Modulation weights in eighths.
constexpr uint8_t kStandardWeights[4] = {0, 3, 5, 8};
// Punch-through: value 2 also makes the pixel transparent.
constexpr uint8_t kPunchThroughWeights[4] = {0, 4, 4, 8};
// Kept above the weight's own bits (0 to 8), so one byte carries both and the reader masks them
// apart.
constexpr uint8_t kTransparentBit = 0x10;
// Cannot collide with a real entry, whose largest value is 0x10 | 4.
constexpr uint8_t kPendingWeight = 0xff;

// Interpolation of the pixels that store no value in a 2-bit block with its mode flag set.
enum InterpolationMode : uint8_t
{
    kBothDirections = 1,
    kHorizontalOnly = 2,
    kVerticalOnly = 3,
};

// Finds blocks in the source, which it borrows and doesn't own. Both counts must be powers of two.
struct BlockGrid
{
    const uint8_t* blocks;
    uint32_t countX, countY;
    uint32_t sharedBits; // bit count of the shorter side

    // Interleaves the bits of y (even places) and x (odd places), then puts the longer side's
    // leftover bits on top. With 8 x 2 blocks, (5, 1) shares one bit: 1 | 2 = 3, the rest is 5 >>
    // 1 = 2, and the index is 3 | 2 << 2 = 11.
    uint32_t Index(uint32_t x, uint32_t y) const
    {
        // Wraps neighbours past the last column or row to the first, so callers may pass bx + 1
        // unchecked.
        x &= countX - 1;
        y &= countY - 1;
        uint32_t index = 0;
        for (uint32_t bit = 0; bit < sharedBits; ++bit)
        {
            index |= ((y >> bit) & 1u) << (2 * bit);
            index |= ((x >> bit) & 1u) << (2 * bit + 1);
        }
        const uint32_t rest = countX > countY ? x >> sharedBits : y >> sharedBits;
        return index | (rest << (2 * sharedBits));
    }
    uint32_t Word(uint32_t x, uint32_t y, int word) const
    {
        uint32_t v;
        // Copied rather than read through a cast pointer, since the source bytes may have any
        // alignment.
        std::memcpy(&v, blocks + size_t(Index(x, y)) * 8 + size_t(word) * 4, 4);
        return v;
    }
};

struct Decoder
{
    BlockGrid grid;
    bool twoBits;
    uint32_t blockWidth, blockHeight;
    uint32_t fullWidth, fullHeight;
    dynamic_array<uint8_t> weights{kMemTempAlloc}; // per pixel of the block grid
    dynamic_array<uint8_t> modes{kMemTempAlloc};   // per block: InterpolationMode or 0

    // Unsigned wrap makes x - 1 at x = 0 land on the last column after the mask.
    uint8_t& Weight(uint32_t x, uint32_t y)
    {
        return weights[size_t(y & (fullHeight - 1)) * fullWidth + size_t(x & (fullWidth - 1))];
    }

    void UnpackModulation(uint32_t bx, uint32_t by)
    {
        uint32_t modulation = grid.Word(bx, by, 0);
        const bool flag = (grid.Word(bx, by, 1) & 1u) != 0;
        const uint32_t x0 = bx * blockWidth, y0 = by * blockHeight;
        uint8_t mode = 0;
        if (twoBits && flag)
        {
            // Bit 0 chooses both directions (0) or one (1); then bit 20 chooses vertical (1) or
            // horizontal (0). Their places in the stored values take the bits above them.
            if ((modulation & 1u) != 0)
            {
                // The direction bit has to be read before the next line overwrites it with bit 21.
                mode = (modulation & (1u << 20)) != 0 ? kVerticalOnly : kHorizontalOnly;
                modulation = (modulation & ~(1u << 20)) | ((modulation >> 1) & (1u << 20));
            }
            else
                mode = kBothDirections;
            // The value that loses its low bit gets a copy of its high bit, so it can be just 0 or
            // 3, which is weight 0 or 8.
            modulation = (modulation & ~1u) | ((modulation >> 1) & 1u);
        }
        modes[size_t(by) * grid.countX + bx] = mode;
        for (uint32_t ly = 0; ly < blockHeight; ++ly)
            for (uint32_t lx = 0; lx < blockWidth; ++lx)
            {
                uint8_t weight;
                if (!twoBits)
                {
                    const uint32_t m = (modulation >> (2 * (ly * 4 + lx))) & 3u;
                    weight = flag ? uint8_t(kPunchThroughWeights[m] | (m == 2 ? kTransparentBit : 0))
                                  : kStandardWeights[m];
                }
                else if (!flag)
                    weight = ((modulation >> (ly * 8 + lx)) & 1u) != 0 ? 8 : 0;
                else if (((lx ^ ly) & 1u) == 0)
                {
                    // Half of the 32 pixels store 2 bits each in a checkerboard, using up the
                    // whole word. The shift consumes them in row order, so the loops must keep
                    // this order.
                    weight = kStandardWeights[modulation & 3u];
                    modulation >>= 2;
                }
                else
                    weight = kPendingWeight;
                weights[size_t(y0 + ly) * fullWidth + x0 + lx] = weight;
            }
    }

    // The pixels of interpolated 2-bit blocks that store no value: their neighbours all do.
    void FillPendingWeights()
    {
        for (uint32_t y = 0; y < fullHeight; ++y)
            for (uint32_t x = 0; x < fullWidth; ++x)
            {
                if (weights[size_t(y) * fullWidth + x] != kPendingWeight)
                    continue;
                const uint8_t mode = modes[size_t(y / blockHeight) * grid.countX + x / blockWidth];
                const uint32_t left = Weight(x - 1, y), right = Weight(x + 1, y);
                const uint32_t up = Weight(x, y - 1), down = Weight(x, y + 1);
                uint32_t weight;
                if (mode == kHorizontalOnly)
                    weight = (left + right + 1) / 2;
                else if (mode == kVerticalOnly)
                    weight = (up + down + 1) / 2;
                else
                    weight = (left + right + up + down + 2) / 4;
                weights[size_t(y) * fullWidth + x] = uint8_t(weight);
            }
    }
};

// A colour channel blended over the four blocks, scaled by the block's pixel count.
int32_t Blend(int32_t p, int32_t q, int32_t r, int32_t s, int32_t lx, int32_t ly, int32_t width,
              int32_t height)
{
    // The four factors add up to width * height, so the result is 16 or 32 times the colour and
    // nothing is rounded yet. At lx = ly = 0 it is exactly p.
    return (height - ly) * (width * p + lx * (q - p)) + ly * (width * r + lx * (s - r));
}

struct Colour8
{
    int32_t r, g, b, a;
};

// The blend widened to 8 bits the way the channel bits are replicated.
Colour8 ToBytes(const Colour& p, const Colour& q, const Colour& r, const Colour& s, int32_t lx, int32_t ly,
                int32_t width, int32_t height, bool twoBits)
{
    const int32_t cr = Blend(p.r, q.r, r.r, s.r, lx, ly, width, height);
    const int32_t cg = Blend(p.g, q.g, r.g, s.g, lx, ly, width, height);
    const int32_t cb = Blend(p.b, q.b, r.b, s.b, lx, ly, width, height);
    const int32_t ca = Blend(p.a, q.a, r.a, s.a, lx, ly, width, height);
    // Shifts differ because the blend is scaled by 32 here and by 16 below. Full red: 31 * 32 =
    // 992 gives 248 + 7 = 255; full alpha: 15 * 32 = 480 gives 240 + 15 = 255.
    if (twoBits) // scale 32
        return {(cr >> 2) + (cr >> 7), (cg >> 2) + (cg >> 7), (cb >> 2) + (cb >> 7), (ca >> 1) + (ca >> 5)};
    return {(cr >> 1) + (cr >> 6), (cg >> 1) + (cg >> 6), (cb >> 1) + (cb >> 6), ca + (ca >> 4)};
}

int32_t Modulate(int32_t a, int32_t b, int32_t weight)
{
    // Weight 0 returns a and weight 8 returns b exactly. The sum can't be negative, so the
    // division rounds down: 100 and 255 at weight 3 give 1265 / 8 = 158.
    return (a * 8 + (b - a) * weight) / 8;
}
} // namespace

bool DecodePVRTCImage(const uint8_t* source, size_t sourceSize, int32_t width, int32_t height,
                      bool twoBitsPerPixel, uint8_t* destination, int32_t destinationRowLength,
                      int32_t destinationHeight)
{
    if (source == nullptr || destination == nullptr || width <= 0 || height <= 0 || destinationHeight <= 0 ||
        destinationRowLength < width)
        return false;
    const uint32_t blockWidth = twoBitsPerPixel ? 8 : 4, blockHeight = 4;
    // The grid has at least 2 x 2 blocks, so even a 4 x 4 image needs 32 source bytes.
    const uint32_t countX = uint32_t(width) / blockWidth > 2 ? uint32_t(width) / blockWidth : 2;
    const uint32_t countY = uint32_t(height) / blockHeight > 2 ? uint32_t(height) / blockHeight : 2;
    // The division above rounds down, so the size is checked again: at 4 bits a width of 12 fails
    // with 3 blocks, and 10 fails because 2 blocks cover 8 pixels. A width of 5 passes and is
    // cropped from 8.
    if (!std::has_single_bit(countX) || !std::has_single_bit(countY) ||
        countX * blockWidth < uint32_t(width) || countY * blockHeight < uint32_t(height))
        return false;
    if (sourceSize / 8 < size_t(countX) * size_t(countY))
        return false;

    Decoder decoder;
    decoder.grid = {source, countX, countY, uint32_t(std::countr_zero(countX < countY ? countX : countY))};
    decoder.twoBits = twoBitsPerPixel;
    decoder.blockWidth = blockWidth;
    decoder.blockHeight = blockHeight;
    decoder.fullWidth = countX * blockWidth;
    decoder.fullHeight = countY * blockHeight;
    // May start uninitialized because the loop below writes every entry.
    decoder.weights.resize_uninitialized(size_t(decoder.fullWidth) * decoder.fullHeight);
    decoder.modes.resize_initialized(size_t(countX) * countY, 0);
    for (uint32_t by = 0; by < countY; ++by)
        for (uint32_t bx = 0; bx < countX; ++bx)
            decoder.UnpackModulation(bx, by);
    if (twoBitsPerPixel)
        decoder.FillPendingWeights();

    // Each neighbourhood of 2 x 2 blocks covers the block-sized area from the centre of its top-left
    // block (P) to the centre of its bottom-right one (S); its four blocks are unpacked once.
    const uint32_t rows = uint32_t(height < destinationHeight ? height : destinationHeight);
    // Signed copies, since the blend subtracts colours and needs signed arithmetic.
    const int32_t bw = int32_t(blockWidth), bh = int32_t(blockHeight);
    for (uint32_t by = 0; by < countY; ++by)
        for (uint32_t bx = 0; bx < countX; ++bx)
        {
            const uint32_t words[4] = {decoder.grid.Word(bx, by, 1), decoder.grid.Word(bx + 1, by, 1),
                                       decoder.grid.Word(bx, by + 1, 1),
                                       decoder.grid.Word(bx + 1, by + 1, 1)};
            const Colour a[4] = {UnpackColourA(words[0]), UnpackColourA(words[1]), UnpackColourA(words[2]),
                                 UnpackColourA(words[3])};
            const Colour b[4] = {UnpackColourB(words[0]), UnpackColourB(words[1]), UnpackColourB(words[2]),
                                 UnpackColourB(words[3])};
            for (int32_t ly = 0; ly < bh; ++ly)
            {
                // Starts half a block in, at the centre of P, and wraps: with 8 rows, by = 1 and
                // ly = 3 give 9 & 7 = 1. The last neighbourhoods thus fill the image's first rows
                // and columns.
                const uint32_t y =
                    (by * blockHeight + blockHeight / 2 + uint32_t(ly)) & (decoder.fullHeight - 1);
                if (y >= rows)
                    continue;
                uint8_t* row = destination + size_t(y) * size_t(destinationRowLength) * 4;
                for (int32_t lx = 0; lx < bw; ++lx)
                {
                    const uint32_t x =
                        (bx * blockWidth + blockWidth / 2 + uint32_t(lx)) & (decoder.fullWidth - 1);
                    if (x >= uint32_t(width))
                        continue;
                    const Colour8 ca = ToBytes(a[0], a[1], a[2], a[3], lx, ly, bw, bh, twoBitsPerPixel);
                    const Colour8 cb = ToBytes(b[0], b[1], b[2], b[3], lx, ly, bw, bh, twoBitsPerPixel);
                    const uint8_t stored = decoder.Weight(x, y);
                    const int32_t weight = stored & 0x0f;
                    uint8_t* out = row + size_t(x) * 4;
                    out[0] = uint8_t(Modulate(ca.r, cb.r, weight));
                    out[1] = uint8_t(Modulate(ca.g, cb.g, weight));
                    out[2] = uint8_t(Modulate(ca.b, cb.b, weight));
                    // Punch-through clears alpha alone; the colour keeps its half-way mix.
                    out[3] = (stored & kTransparentBit) != 0 ? 0 : uint8_t(Modulate(ca.a, cb.a, weight));
                }
            }
        }
    return true;
}
