/*
 * Decodes ETC and EAC blocks to RGBA bytes. DecodeETCImage refuses other formats, picks the block
 * size and gives DecodeBlockImage a callback that fills one Block: from a colour block, a colour
 * and an alpha block, or one or two 11-bit channels. SetPixel writes all four bytes of a pixel, so
 * it must run before DecodeAlphaBlock and DecodeChannel11Block, which replace a single byte per
 * pixel. The functions share only constant tables.
 */
#include "Runtime/Image/ETCDecoder.h"
#include <cstring>
#include "Runtime/Image/Internal/BlockImage.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
// Intensity modifiers of the individual and differential modes: (small, large) per table.
constexpr int kModifiers[8][2] = {{2, 8},   {5, 17},  {9, 29},   {13, 42},
                                  {18, 60}, {24, 80}, {33, 106}, {47, 183}};
// Distances of the T and H modes.
constexpr int kDistances[8] = {3, 6, 11, 16, 23, 32, 41, 64};
// EAC alpha modifiers per table.
constexpr int kAlphaModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11},  {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10},  {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},   {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},   {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8},
};

// Needed because a base colour plus a modifier can leave the byte range: 255 + 183 = 438 becomes
// 255, and 0 - 183 becomes 0.
uint8_t Clamp(int value)
{
    return uint8_t(value < 0 ? 0 : (value > 255 ? 255 : value));
}

// Repeats the nibble in both halves of the byte: 10 (0xA) gives 170 (0xAA), and 15 gives 255.
int Extend4(int v)
{
    return v * 17;
}

int Extend5(int v)
{
    return (v << 3) | (v >> 2);
}

int Extend6(int v)
{
    return (v << 2) | (v >> 4);
}

// The top bit fills the freed low bit: 127 gives 254 | 1 = 255, and 64 gives 129.
int Extend7(int v)
{
    return (v << 1) | (v >> 6);
}

// Reads three bits as two's complement: 0 to 3 stay, 4 to 7 become -4 to -1.
int SignExtend3(int v)
{
    return v >= 4 ? v - 8 : v;
}

// One decoded block: 16 pixels, index x * 4 + y, RGBA.
struct Block
{
    uint8_t rgba[16][4];
};

// Colours may arrive out of range and are clamped here; alpha is only cast, so callers pass 0 or
// 255.
void SetPixel(Block& block, int index, int r, int g, int b, int a)
{
    block.rgba[index][0] = Clamp(r);
    block.rgba[index][1] = Clamp(g);
    block.rgba[index][2] = Clamp(b);
    block.rgba[index][3] = uint8_t(a);
}

// punchThrough: the block belongs to format 46 (its differential bit is the opaque bit).
void DecodeColorBlock(const uint8_t* b, bool punchThrough, Block& block)
{
    // One bit has two meanings. In format 46 it says whether the block is opaque, so such a block
    // always takes the differential path and never the individual mode.
    const bool differential = punchThrough || (b[3] & 2) != 0;
    const bool opaque = !punchThrough || (b[3] & 2) != 0;
    const bool flip = (b[3] & 1) != 0;
    // The index bits lie in two planes: pixel i takes its high bit from bit i of msbWord and its
    // low bit from bit i of lsbWord. A 1 in the first and a 0 in the second give index 2.
    const int msbWord = (b[4] << 8) | b[5];
    const int lsbWord = (b[6] << 8) | b[7];
    auto pixelIndex = [&](int i) { return (((msbWord >> i) & 1) << 1) | ((lsbWord >> i) & 1); };

    int base[2][3];
    if (!differential)
    {
        // Each byte holds one channel of both halves: the high nibble for the first, the low
        // nibble for the second.
        base[0][0] = Extend4(b[0] >> 4);
        base[1][0] = Extend4(b[0] & 15);
        base[0][1] = Extend4(b[1] >> 4);
        base[1][1] = Extend4(b[1] & 15);
        base[0][2] = Extend4(b[2] >> 4);
        base[1][2] = Extend4(b[2] & 15);
    }
    else
    {
        const int r = b[0] >> 3, g = b[1] >> 3, bl = b[2] >> 3;
        // A 5-bit base plus a delta of -4 to 3 can leave 0 to 31, and such sums mark the other
        // modes. For example, a first byte of 0x04 gives r = 0 and r2 = -4, which is T mode.
        const int r2 = r + SignExtend3(b[0] & 7), g2 = g + SignExtend3(b[1] & 7),
                  b2 = bl + SignExtend3(b[2] & 7);
        // Red, green and blue are tested in this order and the first sum out of range decides, so
        // green and blue sums do not matter once red has overflowed. Reordering the tests would
        // change the mode of blocks with several overflows.
        if (r2 < 0 || r2 > 31)
        {
            // T mode.
            const int c1[3] = {Extend4((((b[0] >> 3) & 3) << 2) | (b[0] & 3)), Extend4(b[1] >> 4),
                               Extend4(b[1] & 15)};
            const int c2[3] = {Extend4(b[2] >> 4), Extend4(b[2] & 15), Extend4(b[3] >> 4)};
            // The distance index skips bit 1 of byte 3, which is the differential or opaque bit. A
            // byte of 0x0D gives (3 << 1) | 1 = 7, so the distance is 64.
            const int d = kDistances[(((b[3] >> 2) & 3) << 1) | (b[3] & 1)];
            const int paint[4][3] = {{c1[0], c1[1], c1[2]},
                                     {c2[0] + d, c2[1] + d, c2[2] + d},
                                     {c2[0], c2[1], c2[2]},
                                     {c2[0] - d, c2[1] - d, c2[2] - d}};
            for (int i = 0; i < 16; ++i)
            {
                const int index = pixelIndex(i);
                // When the opaque bit is clear, index 2 means transparent black instead of the
                // plain second colour.
                if (!opaque && index == 2)
                    SetPixel(block, i, 0, 0, 0, 0);
                else
                    SetPixel(block, i, paint[index][0], paint[index][1], paint[index][2], 255);
            }
            return;
        }
        if (g2 < 0 || g2 > 31)
        {
            // H mode.
            const int r1 = (b[0] >> 3) & 15, g1 = ((b[0] & 7) << 1) | ((b[1] >> 4) & 1);
            // Bits 7 to 5 and bit 2 of byte 1 carry no colour in this mode; they are left for
            // pushing the green sum out of range. The colour fields are therefore gathered around
            // them.
            const int b1 = (b[1] & 8) | ((b[1] & 3) << 1) | (b[2] >> 7);
            const int rr2 = (b[2] >> 3) & 15, gg2 = ((b[2] & 7) << 1) | (b[3] >> 7), bb2 = (b[3] >> 3) & 15;
            // The lowest bit of the distance index is not stored but comes from the order of the
            // two colours, packed as 12-bit numbers; equal colours give 1. With bit 2 of byte 3
            // set and bit 0 clear, the index is 5 (distance 32) or 4 (distance 23). The comparison
            // must use the 4-bit values in the order red, green, blue.
            const int order = ((r1 << 8) | (g1 << 4) | b1) >= ((rr2 << 8) | (gg2 << 4) | bb2) ? 1 : 0;
            const int d = kDistances[(b[3] & 4) | ((b[3] & 1) << 1) | order];
            const int c1[3] = {Extend4(r1), Extend4(g1), Extend4(b1)};
            const int c2[3] = {Extend4(rr2), Extend4(gg2), Extend4(bb2)};
            const int paint[4][3] = {{c1[0] + d, c1[1] + d, c1[2] + d},
                                     {c1[0] - d, c1[1] - d, c1[2] - d},
                                     {c2[0] + d, c2[1] + d, c2[2] + d},
                                     {c2[0] - d, c2[1] - d, c2[2] - d}};
            for (int i = 0; i < 16; ++i)
            {
                const int index = pixelIndex(i);
                if (!opaque && index == 2)
                    SetPixel(block, i, 0, 0, 0, 0);
                else
                    SetPixel(block, i, paint[index][0], paint[index][1], paint[index][2], 255);
            }
            return;
        }
        if (b2 < 0 || b2 > 31)
        {
            // Planar mode: always opaque.
            const int ro = Extend6((b[0] >> 1) & 63), go = Extend7(((b[0] & 1) << 6) | ((b[1] >> 1) & 63));
            // Blue of the origin is scattered over three bytes: one bit from byte 1, two pairs
            // from byte 2 around its unused bit 2, and the last bit from byte 3.
            const int bo = Extend6(((b[1] & 1) << 5) | (b[2] & 0x18) | ((b[2] & 3) << 1) | (b[3] >> 7));
            // From here the colours run on through bytes 4 to 7, which hold pixel indices in the
            // other modes. Bit 1 of byte 3 is skipped again.
            const int rh = Extend6((((b[3] >> 2) & 31) << 1) | (b[3] & 1)), gh = Extend7(b[4] >> 1);
            const int bh = Extend6(((b[4] & 1) << 5) | (b[5] >> 3));
            const int rv = Extend6(((b[5] & 7) << 3) | (b[6] >> 5)),
                      gv = Extend7(((b[6] & 31) << 2) | (b[7] >> 6));
            const int bv = Extend6(b[7] & 63);
            // Each channel is a plane through the origin colour and the colours at x = 4 and y =
            // 4, just outside the block. With ro = 0, rh = 255 and rv = 0, x = 3 gives (765 + 2)
            // >> 2 = 191. Falling slopes can go below 0, and SetPixel clamps them.
            for (int x = 0; x < 4; ++x)
                for (int y = 0; y < 4; ++y)
                    SetPixel(block, x * 4 + y, (x * (rh - ro) + y * (rv - ro) + 4 * ro + 2) >> 2,
                             (x * (gh - go) + y * (gv - go) + 4 * go + 2) >> 2,
                             (x * (bh - bo) + y * (bv - bo) + 4 * bo + 2) >> 2, 255);
            return;
        }
        base[0][0] = Extend5(r);
        base[1][0] = Extend5(r2);
        base[0][1] = Extend5(g);
        base[1][1] = Extend5(g2);
        base[0][2] = Extend5(bl);
        base[1][2] = Extend5(b2);
    }
    // Each half of the block has its own modifier table: bits 7 to 5 for the first, bits 4 to 2
    // for the second.
    const int tables[2] = {(b[3] >> 5) & 7, (b[3] >> 2) & 7};
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
        {
            const int i = x * 4 + y;
            // The flip bit splits the block into upper and lower halves by y; otherwise the halves
            // are split by x.
            const int sub = flip ? (y >= 2 ? 1 : 0) : (x >= 2 ? 1 : 0);
            const int index = pixelIndex(i);
            if (!opaque && index == 2)
            {
                SetPixel(block, i, 0, 0, 0, 0);
                continue;
            }
            const int* pair = kModifiers[tables[sub]];
            // Bit 0 of the index picks the larger modifier and bit 1 makes it negative: in table
            // 0, indices 0 to 3 give 2, 8, -2 and -8.
            int modifier = (index & 1) != 0 ? pair[1] : pair[0];
            if ((index & 2) != 0)
                modifier = -modifier;
            // Without the opaque bit, index 0 keeps the base colour.
            if (!opaque && index == 0)
                modifier = 0;
            SetPixel(block, i, base[sub][0] + modifier, base[sub][1] + modifier, base[sub][2] + modifier,
                     255);
        }
}

// The modifiers of an EAC block's sixteen pixels: its table (low nibble of byte 1) indexed by the
// 3-bit indices of bytes 2-7, read as a big-endian word.
void EACModifiers(const uint8_t* b, int modifiers[16])
{
    const int* table = kAlphaModifiers[b[1] & 15];
    uint64_t bits = 0;
    for (int i = 2; i < 8; ++i)
        bits = (bits << 8) | b[i];
    // Pixel 0 has the top three of the 48 bits (shift 45) and pixel 15 the lowest (shift 0).
    for (int i = 0; i < 16; ++i)
        modifiers[i] = table[(bits >> (45 - 3 * i)) & 7];
}

void DecodeAlphaBlock(const uint8_t* b, Block& block)
{
    const int base = b[0];
    // A multiplier of 0 leaves all sixteen pixels at the base value, unlike in the 11-bit
    // channels.
    const int multiplier = b[1] >> 4;
    int modifiers[16];
    EACModifiers(b, modifiers);
    for (int i = 0; i < 16; ++i)
        block.rgba[i][3] = Clamp(base + modifiers[i] * multiplier);
}
// An EAC 11-bit channel (formats 41-44) into one byte channel: unsigned values 0-2047 and signed
// values -1023 to 1023 are scaled to 0-255 with rounding.
void DecodeChannel11Block(const uint8_t* b, bool isSigned, int channel, Block& block)
{
    int base = isSigned ? int(int8_t(b[0])) : int(b[0]);
    // Folds -128 into -127 so that the signed range is symmetric around 0.
    if (base == -128)
        base = -127;
    const int multiplier = b[1] >> 4;
    int modifiers[16];
    EACModifiers(b, modifiers);
    for (int i = 0; i < 16; ++i)
    {
        // A multiplier of 0 counts as 1/8.
        const int step = multiplier != 0 ? modifiers[i] * multiplier * 8 : modifiers[i];
        // Both branches work in 11-bit units, where the 8-bit base counts eight steps: a modifier
        // of 3 moves the value by 24 with multiplier 1, but only by 3 with multiplier 0.
        int value;
        if (isSigned)
        {
            value = base * 8 + step;
            value = value < -1023 ? -1023 : (value > 1023 ? 1023 : value);
            // Moves -1023..1023 to 0..2046 before scaling; adding half the divisor rounds. A value
            // of 0 gives 128, and the ends give 0 and 255.
            value = ((value + 1023) * 255 + 1023) / 2046;
        }
        else
        {
            // The 4 puts the base in the middle of its eight steps: base 128 starts at 1028, which
            // scales to byte 128.
            value = base * 8 + 4 + step;
            value = value < 0 ? 0 : (value > 2047 ? 2047 : value);
            value = (value * 255 + 1023) / 2047;
        }
        block.rgba[i][channel] = uint8_t(value);
    }
}

bool IsEAC11Format(int32_t format)
{
    return format >= kTexFormatEAC_R && format <= kTexFormatEAC_RG_SIGNED;
}
} // namespace

bool DecodeETCImage(int32_t format, const uint8_t* source, size_t sourceSize, int32_t width, int32_t height,
                    uint8_t* destination, int32_t destinationRowBytes)
{
    if (format != kTexFormatETC_RGB4 && format != kTexFormatETC2_RGB && format != kTexFormatETC2_RGBA1 &&
        format != kTexFormatETC2_RGBA8 && !IsEAC11Format(format))
        return false;
    // These formats store two 8-byte halves per block.
    const size_t blockBytes =
        format == kTexFormatETC2_RGBA8 || format == kTexFormatEAC_RG || format == kTexFormatEAC_RG_SIGNED ? 16
                                                                                                          : 8;
    return DecodeBlockImage(
        source, sourceSize, width, height, destination, destinationRowBytes, blockBytes, false,
        [format, blockBytes](const uint8_t* data, BlockPixels& pixels)
        {
            Block block;
            if (IsEAC11Format(format))
            {
                const bool isSigned = format == kTexFormatEAC_R_SIGNED || format == kTexFormatEAC_RG_SIGNED;
                // The channel decoder writes one byte per pixel, so the other channels and alpha
                // must be filled beforehand.
                for (int i = 0; i < 16; ++i)
                    SetPixel(block, i, 0, 0, 0, 255);
                DecodeChannel11Block(data, isSigned, 0, block);
                if (blockBytes == 16)
                    DecodeChannel11Block(data + 8, isSigned, 1, block);
            }
            else if (format == kTexFormatETC2_RGBA8)
            {
                // Alpha is stored first but decoded last, since the colour decoder sets alpha to
                // 255.
                DecodeColorBlock(data + 8, false, block);
                DecodeAlphaBlock(data, block);
            }
            else
                DecodeColorBlock(data, format == kTexFormatETC2_RGBA1, block);
            std::memcpy(pixels, block.rgba, sizeof(block.rgba));
        });
}
