/*
 * Copies, converts, scales, clears and flips images stored as rows of packed-integer, half or
 * float pixels. BlitImageData chooses the path: a row copy when format and size agree, a converter
 * chain for a new format, a fixed-point scaler for a new size, or converter and scaler together.
 * Templates generate the row functions, and constexpr tables find them by format index, so the
 * index enums and tables must keep one order. ARGB32 is the hub through which integer pairs
 * without a direct converter pass, as do conversions between integer and float formats.
 */
#include "Runtime/Image/ImageBlitter.h"
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/HalfConversion.h"
#include "Runtime/Memory/Memory.h"

const char* const kClearFloatImageMessage = "Clearing float images not supported in player";
const char* const kBilinearFloatFormatsMessage =
    "Bilinear floating-point blitter is not supported for different pixel formats";
// Takes the source format first, then the destination format.
const char* const kUnsupportedBlitFormatsFormat = "Image blit from format %d to format %d is not supported";
// Takes source width and height, then destination width and height.
const char* const kBlitScaleTooLargeFormat = "Image blit cannot scale %d x %d to %d x %d: sides above 65535";

namespace
{
// ---- Pixel layout descriptors

constexpr PixelLayoutChannel IntegerChannel(uint32_t mask)
{
    // An absent channel needs its own branch because std::countr_zero(0) is 32, which would
    // otherwise be recorded as the shift of a channel that has no bits.
    if (mask == 0)
        return {0, 0, 0};
    // Width, shift and mask, so 0x07e0 gives {6, 5, 0x07e0}.
    return {uint32_t(std::popcount(mask)), uint32_t(std::countr_zero(mask)), mask};
}

// In half and float layouts the same three numbers count whole components instead of bits: index 2
// gives {1, 2, 4}. A negative index gives all zeros, matching an absent channel in an integer
// layout.
constexpr PixelLayoutChannel ComponentChannel(int index)
{
    if (index < 0)
        return {0, 0, 0};
    return {1, uint32_t(index), 1u << index};
}

// Masks are passed as alpha, red, green, blue, whatever the order in memory. They apply to the
// pixel read as a word whose lowest byte comes first in memory, which is why RGB24 has red in
// 0x0000ff.
constexpr PixelLayout IntegerDescriptor(int32_t bytes, uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return {1,
            0,
            0,
            bytes,
            {0, 0, 0},
            IntegerChannel(a),
            IntegerChannel(r),
            IntegerChannel(g),
            IntegerChannel(b)};
}

// Component indices of alpha, red, green and blue (-1: absent).
constexpr PixelLayout FloatDescriptor(bool half, int32_t bytes, int a, int r, int g, int b)
{
    // Exactly one of the three leading flags is set in a layout: the first for integer formats,
    // the second for float, the third for half.
    return {0,
            uint8_t(half ? 0 : 1),
            uint8_t(half ? 1 : 0),
            bytes,
            {0, 0, 0},
            ComponentChannel(a),
            ComponentChannel(r),
            ComponentChannel(g),
            ComponentChannel(b)};
}

struct LayoutEntry
{
    int32_t format;
    PixelLayout layout;
};

// Luminance8 has no entry, so ClearImageData deals with that format before it looks up a layout.
// RGBA32 must stay in the table because GetPixelLayout dereferences its entry without a test.
constexpr LayoutEntry kLayouts[] = {
    {kTexFormatAlpha8, IntegerDescriptor(1, 0xff, 0, 0, 0)},
    {kTexFormatARGB4444, IntegerDescriptor(2, 0xf000, 0x0f00, 0x00f0, 0x000f)},
    {kTexFormatRGB24, IntegerDescriptor(3, 0, 0x0000ff, 0x00ff00, 0xff0000)},
    {kTexFormatRGBA32, IntegerDescriptor(4, 0xff000000u, 0x000000ff, 0x0000ff00, 0x00ff0000)},
    {kTexFormatARGB32, IntegerDescriptor(4, 0x000000ff, 0x0000ff00, 0x00ff0000, 0xff000000u)},
    {kTexFormatARGBFloat, FloatDescriptor(false, 16, 0, 1, 2, 3)},
    {kTexFormatRGB565, IntegerDescriptor(2, 0, 0xf800, 0x07e0, 0x001f)},
    {kTexFormatBGR24, IntegerDescriptor(3, 0, 0xff0000, 0x00ff00, 0x0000ff)},
    {kTexFormatRGBA4444, IntegerDescriptor(2, 0x000f, 0xf000, 0x0f00, 0x00f0)},
    {kTexFormatBGRA32, IntegerDescriptor(4, 0xff000000u, 0x00ff0000, 0x0000ff00, 0x000000ff)},
    {kTexFormatRHalf, FloatDescriptor(true, 2, -1, 0, -1, -1)},
    {kTexFormatRGHalf, FloatDescriptor(true, 4, -1, 0, 1, -1)},
    {kTexFormatRGBAHalf, FloatDescriptor(true, 8, 3, 0, 1, 2)},
    {kTexFormatRFloat, FloatDescriptor(false, 4, -1, 0, -1, -1)},
    {kTexFormatRGFloat, FloatDescriptor(false, 8, -1, 0, 1, -1)},
    {kTexFormatRGBAFloat, FloatDescriptor(false, 16, 3, 0, 1, 2)},
    {kTexFormatRGBFloat, FloatDescriptor(false, 12, -1, 0, 1, 2)},
    {kTexFormatABGR32, IntegerDescriptor(4, 0x000000ff, 0xff000000u, 0x00ff0000, 0x0000ff00)},
};

// Linear search by format. The result points into the constant table, so it stays valid for the
// whole run; null means the format has no layout.
const PixelLayout* FindPixelLayout(int32_t format)
{
    for (const LayoutEntry& entry : kLayouts)
        if (entry.format == format)
            return &entry.layout;
    return nullptr;
}

// ---- The luminance weight table

// Entry i = {trunc(i x 0.299), trunc(i x 0.587), trunc(i x 0.114), 0}, each product in single
// precision.
struct LuminanceWeights
{
    uint8_t entry[256][4];
};

// Truncating each product keeps the sum of three weights within a byte. For 255 the parts are 76,
// 149 and 29, which add up to 254, so white becomes 254 and a grey pixel that passes through red,
// green and blue can come back slightly darker.
constexpr LuminanceWeights MakeLuminanceWeights()
{
    LuminanceWeights weights{};
    for (int i = 0; i < 256; ++i)
    {
        weights.entry[i][0] = uint8_t(float(i) * 0.299f);
        weights.entry[i][1] = uint8_t(float(i) * 0.587f);
        weights.entry[i][2] = uint8_t(float(i) * 0.114f);
        weights.entry[i][3] = 0;
    }
    return weights;
}

constexpr LuminanceWeights gLuminanceWeights = MakeLuminanceWeights();

// The arguments index the table unchecked and must lie in 0 to 255. Widen and the 8-bit colour
// fields of ClearImageData both deliver that range.
inline uint32_t Luminance(uint32_t r, uint32_t g, uint32_t b)
{
    return uint32_t(gLuminanceWeights.entry[r][0]) + gLuminanceWeights.entry[g][1] +
           gLuminanceWeights.entry[b][2];
}

// ---- Row jobs and row function types

struct PixelRowJob
{
    uint8_t* destination;
    const uint8_t* source;
    uint32_t reserved;
    // Counted in pixels; each row function derives its own byte strides from the formats it was
    // generated for.
    uint32_t count;
};

// sourceWidth bounds the pixel after the sampled one: at the right edge (where its weight is 0) the
// sampled pixel stands in for it, so no scaler reads past a row.
struct ScaleRowJob
{
    uint8_t* destination;
    const uint8_t* upper;
    // Equals `upper` on the last source row, so blending there needs no special case.
    // PointScaleRow reads just `upper`.
    const uint8_t* lower;
    uint32_t count;
    // Horizontal positions are 16.16 fixed point: the high 16 bits select the source pixel, the
    // low 16 bits are the distance towards the next one. A step of 0x18000 advances 1.5 source
    // pixels per destination pixel.
    uint32_t xStart;
    uint32_t xStep;
    // The low 16 bits of the row position, 0 to 65535: the share of `lower` in the result. Integer
    // scalers shift it down to their own weight precision.
    uint32_t yFraction;
    uint32_t sourceWidth;
};

struct FloatScaleRowJob
{
    uint8_t* destination;
    const uint8_t* upper;
    const uint8_t* lower;
    uint32_t count;
    uint32_t xStart;
    uint32_t xStep;
    // The same share of the lower row as a number from 0 up to, but not including, 1.
    float yFraction;
    uint32_t sourceWidth;
};

using PixelRowFunction = void (*)(const PixelRowJob&);
using ScaleRowFunction = void (*)(const ScaleRowJob&);
using FloatScaleRowFunction = void (*)(const FloatScaleRowJob&);

// ---- Pixel words

template <int Bytes> inline uint32_t LoadPixel(const uint8_t* p)
{
    // The 2 and 4 byte cases use memcpy because a pixel address need not be aligned for a word.
    // The 3 byte case reads exactly three bytes, so the last pixel of a row does not touch the
    // byte after it.
    if constexpr (Bytes == 1)
        return p[0];
    else if constexpr (Bytes == 2)
    {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    else if constexpr (Bytes == 3)
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
    else
    {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
}

template <int Bytes> inline void StorePixel(uint8_t* p, uint32_t v)
{
    // Bits of the value above the pixel size are dropped. Three-byte pixels are written byte by
    // byte, which leaves the first byte of the following pixel untouched.
    if constexpr (Bytes == 1)
        p[0] = uint8_t(v);
    else if constexpr (Bytes == 2)
    {
        const uint16_t w = uint16_t(v);
        std::memcpy(p, &w, 2);
    }
    else if constexpr (Bytes == 3)
    {
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        p[2] = uint8_t(v >> 16);
    }
    else
        std::memcpy(p, &v, 4);
}

// A channel of the word widened to 8 bits by replicating its top bits; `absent` when the mask is 0.
template <uint32_t Mask, uint32_t Absent> inline uint32_t Widen(uint32_t word)
{
    if constexpr (Mask == 0)
        return Absent;
    else
    {
        // Replication maps the full range onto the full range: a 5-bit 31 becomes 248 | 7 = 255,
        // and 16 becomes 128 | 4 = 132. A shift alone would leave the brightest value at 248.
        constexpr int bits = std::popcount(Mask);
        constexpr int shift = std::countr_zero(Mask);
        const uint32_t v = (word & Mask) >> shift;
        if constexpr (bits == 8)
            return v;
        else if constexpr (bits == 4)
            return v * 17;
        else if constexpr (bits == 5)
            return (v << 3) | (v >> 2);
        else
        {
            static_assert(bits == 6, "channels are 4, 5, 6 or 8 bits wide");
            return (v << 2) | (v >> 4);
        }
    }
}

// An 8-bit channel narrowed to the mask's width (top bits kept) and placed in the word.
template <uint32_t Mask> inline uint32_t Narrow(uint32_t value)
{
    if constexpr (Mask == 0)
        return 0;
    else
    {
        // Undoes Widen for the same mask: 132 in a 5-bit channel gives 132 >> 3 = 16, the value it
        // was widened from. Converting to 8 bits and back to the same width therefore loses
        // nothing.
        constexpr int bits = std::popcount(Mask);
        constexpr int shift = std::countr_zero(Mask);
        return (value >> (8 - bits)) << shift;
    }
}

// ---- Integer formats of the row tables

struct IntegerFormat
{
    int32_t format;
    int32_t bytes;
    uint32_t alpha, red, green, blue;
    bool luminance;
};

// The values index kIntegerFormats, both dimensions of kIntegerConverters and kBilinearScalers. A
// new format needs its entry at the same position in each, and kIntegerFormatCount must stay last.
enum IntegerIndex
{
    kIntLuminance8,
    kIntAlpha8,
    kIntRGB565,
    kIntRGB24,
    kIntARGB4444,
    kIntARGB32,
    kIntBGR24,
    kIntABGR32,
    kIntRGBA4444,
    kIntBGRA32,
    kIntRGBA32,
    kIntegerFormatCount
};

// Masks of 0 mark absent channels. Luminance8 has no masks at all and is recognised by its flag,
// which the converters test before they look at a mask. The byte size must be 1 to 4, since
// GetIntegerScaler uses it to index kPointScalers.
constexpr IntegerFormat kIntegerFormats[kIntegerFormatCount] = {
    {kTexFormatLuminance8, 1, 0, 0, 0, 0, true},
    {kTexFormatAlpha8, 1, 0xff, 0, 0, 0, false},
    {kTexFormatRGB565, 2, 0, 0xf800, 0x07e0, 0x001f, false},
    {kTexFormatRGB24, 3, 0, 0x0000ff, 0x00ff00, 0xff0000, false},
    {kTexFormatARGB4444, 2, 0xf000, 0x0f00, 0x00f0, 0x000f, false},
    {kTexFormatARGB32, 4, 0x000000ff, 0x0000ff00, 0x00ff0000, 0xff000000u, false},
    {kTexFormatBGR24, 3, 0, 0xff0000, 0x00ff00, 0x0000ff, false},
    {kTexFormatABGR32, 4, 0x000000ff, 0xff000000u, 0x00ff0000, 0x0000ff00, false},
    {kTexFormatRGBA4444, 2, 0x000f, 0xf000, 0x0f00, 0x00f0, false},
    {kTexFormatBGRA32, 4, 0xff000000u, 0x00ff0000, 0x0000ff00, 0x000000ff, false},
    {kTexFormatRGBA32, 4, 0xff000000u, 0x000000ff, 0x0000ff00, 0x00ff0000, false},
};

// Also serves as the test for an integer format: callers treat -1 as "not in the tables".
int IntegerIndexOf(int32_t format)
{
    for (int i = 0; i < kIntegerFormatCount; ++i)
        if (kIntegerFormats[i].format == format)
            return i;
    return -1;
}

// One converter: every channel through 8 bits (what each of the direct converters computes; the
// compiler folds the masks of a pair into plain shifts and byte moves).
template <int From, int To> void ConvertIntegerRow(const PixelRowJob& job)
{
    constexpr IntegerFormat f = kIntegerFormats[From];
    constexpr IntegerFormat t = kIntegerFormats[To];
    const uint8_t* source = job.source;
    uint8_t* destination = job.destination;
    for (uint32_t i = 0; i < job.count; ++i, source += f.bytes, destination += t.bytes)
    {
        const uint32_t word = LoadPixel<f.bytes>(source);
        uint32_t a, r, g, b;
        if constexpr (f.luminance)
        {
            // A grey pixel fills all three colours equally and counts as opaque.
            r = g = b = word;
            a = 255;
        }
        else
        {
            // A format without alpha reads as opaque, while missing colours read as 0. Alpha8 thus
            // turns into black pixels that carry its alpha.
            a = Widen<f.alpha, 255>(word);
            r = Widen<f.red, 0>(word);
            g = Widen<f.green, 0>(word);
            b = Widen<f.blue, 0>(word);
        }
        uint32_t out;
        if constexpr (t.luminance)
            out = Luminance(r, g, b);
        else
            out = Narrow<t.alpha>(a) | Narrow<t.red>(r) | Narrow<t.green>(g) | Narrow<t.blue>(b);
        StorePixel<t.bytes>(destination, out);
    }
}

struct IntegerConverterTable
{
    PixelRowFunction row[kIntegerFormatCount][kIntegerFormatCount];
};

// The 37 direct converters; every other pair goes through ARGB32.
constexpr IntegerConverterTable MakeIntegerConverterTable()
{
    // Value initialisation leaves every pair that is not listed below at null, including each
    // format with itself. MakeIntegerConverterChain relies on that null to fall back to two steps.
    IntegerConverterTable t{};
#define SK_DIRECT(a, b) t.row[a][b] = &ConvertIntegerRow<a, b>
    // The list must keep a converter from ARGB32 to each other integer format and one back,
    // because the two-step chains and the float chains fetch those without testing for null. The
    // remaining pairs are shortcuts that save the temporary row.
    SK_DIRECT(kIntLuminance8, kIntRGB565);
    SK_DIRECT(kIntLuminance8, kIntRGB24);
    SK_DIRECT(kIntLuminance8, kIntARGB4444);
    SK_DIRECT(kIntLuminance8, kIntARGB32);
    SK_DIRECT(kIntAlpha8, kIntARGB32);
    SK_DIRECT(kIntRGB565, kIntLuminance8);
    SK_DIRECT(kIntRGB565, kIntRGB24);
    SK_DIRECT(kIntRGB565, kIntARGB4444);
    SK_DIRECT(kIntRGB565, kIntARGB32);
    SK_DIRECT(kIntRGB565, kIntBGR24);
    SK_DIRECT(kIntRGB24, kIntLuminance8);
    SK_DIRECT(kIntRGB24, kIntRGB565);
    SK_DIRECT(kIntRGB24, kIntARGB4444);
    SK_DIRECT(kIntRGB24, kIntARGB32);
    SK_DIRECT(kIntARGB4444, kIntLuminance8);
    SK_DIRECT(kIntARGB4444, kIntRGB565);
    SK_DIRECT(kIntARGB4444, kIntRGB24);
    SK_DIRECT(kIntARGB4444, kIntARGB32);
    SK_DIRECT(kIntARGB4444, kIntABGR32);
    SK_DIRECT(kIntARGB32, kIntLuminance8);
    SK_DIRECT(kIntARGB32, kIntAlpha8);
    SK_DIRECT(kIntARGB32, kIntRGB565);
    SK_DIRECT(kIntARGB32, kIntRGB24);
    SK_DIRECT(kIntARGB32, kIntARGB4444);
    SK_DIRECT(kIntARGB32, kIntBGR24);
    SK_DIRECT(kIntARGB32, kIntABGR32);
    SK_DIRECT(kIntARGB32, kIntRGBA4444);
    SK_DIRECT(kIntARGB32, kIntBGRA32);
    SK_DIRECT(kIntARGB32, kIntRGBA32);
    SK_DIRECT(kIntBGR24, kIntARGB32);
    SK_DIRECT(kIntABGR32, kIntARGB32);
    SK_DIRECT(kIntRGBA4444, kIntARGB32);
    SK_DIRECT(kIntRGBA4444, kIntABGR32);
    SK_DIRECT(kIntBGRA32, kIntARGB32);
    SK_DIRECT(kIntBGRA32, kIntABGR32);
    SK_DIRECT(kIntRGBA32, kIntARGB32);
    SK_DIRECT(kIntRGBA32, kIntABGR32);
#undef SK_DIRECT
    return t;
}

constexpr IntegerConverterTable kIntegerConverters = MakeIntegerConverterTable();

// ---- Integer scalers

// The number of leading destination pixels whose sample has a pixel after it in the row.
inline uint32_t PixelsWithRightNeighbour(const ScaleRowJob& job)
{
    // A row of one pixel has no neighbour anywhere, and the limit below would be 0.
    if (job.sourceWidth < 2)
        return 0;
    // Positions below this limit select a pixel no later than the last but one. It is held in 64
    // bits so the rounding term added below cannot overflow.
    const uint64_t limit = uint64_t(job.sourceWidth - 1) << 16;
    if (job.xStart >= limit)
        return 0;
    // A zero step keeps all pixels at the start position, which was just found to be inside; it
    // also must not reach the division.
    if (job.xStep == 0)
        return job.count;
    // Rounds up to count the positions start, start + step and so on that lie below the limit.
    // Scaling 4 pixels to 2 has start 32768, step 131072 and limit 196608: (163840 + 131071) /
    // 131072 = 2, so both samples have a right neighbour.
    const uint64_t n = (limit - job.xStart + job.xStep - 1) / job.xStep;
    return n < job.count ? uint32_t(n) : job.count;
}

// Drops the fraction and copies the selected pixel whole, so it works for any format of that byte
// size. There is no bounds check: start and step must keep positions inside the row, as PointSteps
// does.
template <int Bytes> void PointScaleRow(const ScaleRowJob& job)
{
    uint8_t* out = job.destination;
    uint32_t x = job.xStart;
    for (uint32_t i = 0; i < job.count; ++i, x += job.xStep, out += Bytes)
        std::memcpy(out, job.upper + size_t(x >> 16) * Bytes, Bytes);
}

// Bytes-per-pixel 1 and 3: every byte a channel.
template <int Bytes> void BilinearScaleBytesRow(const ScaleRowJob& job)
{
    // Keeps the top 8 of the 16 fraction bits, so weights run from 0 to 255 out of 256.
    const uint32_t wy = job.yFraction >> 8;
    const uint32_t inside = PixelsWithRightNeighbour(job);
    uint8_t* out = job.destination;
    uint32_t x = job.xStart;
    for (uint32_t i = 0; i < job.count; ++i, x += job.xStep, out += Bytes)
    {
        const size_t k = size_t(x >> 16);
        // Beyond the `inside` count the sample blends with itself, which leaves its value
        // unchanged whatever the weight.
        const size_t k1 = i < inside ? k + 1 : k;
        const uint32_t wx = (x >> 8) & 255u;
        const uint8_t* u0 = job.upper + k * Bytes;
        const uint8_t* u1 = job.upper + k1 * Bytes;
        const uint8_t* l0 = job.lower + k * Bytes;
        const uint8_t* l1 = job.lower + k1 * Bytes;
        for (int c = 0; c < Bytes; ++c)
        {
            // Blends across in both rows, then down, and truncates after each blend. With bytes 10
            // and 20 and a weight of 128, (10 * 128 + 20 * 128) >> 8 = 15.
            const uint32_t hu = (u0[c] * (256 - wx) + u1[c] * wx) >> 8;
            const uint32_t hl = (l0[c] * (256 - wx) + l1[c] * wx) >> 8;
            out[c] = uint8_t((hu * (256 - wy) + hl * wy) >> 8);
        }
    }
}

// A packed-field blend: the fields of `spread` words sit far enough apart that a weight of at most
// 1 << Precision never carries into the next field.
template <int Precision, uint32_t FieldMask> inline uint32_t BlendSpread(uint32_t a, uint32_t b, uint32_t w)
{
    // The two weights add up to 1 << Precision, so a blended field is at most its maximum times
    // that number and must fit in the gap up to the next field. After the shift, the mask removes
    // fraction bits that slid down into the gap below a field.
    return ((a * ((1u << Precision) - w) + b * w) >> Precision) & FieldMask;
}

// 4-byte pixels: the even and the odd bytes as two 16-bit lanes each (with SSE2, the four bytes of
// both neighbours in eight 16-bit lanes). Every blend stays below 65536 in its lane, so both forms
// truncate exactly as the per-channel formula does.
void BilinearScale8888Row(const ScaleRowJob& job)
{
    // Same 8-bit weights as in BilinearScaleBytesRow, so 4-byte pixels blend with the same
    // precision as the 1 and 3 byte ones.
    const uint32_t wy = job.yFraction >> 8;
    const uint32_t inside = PixelsWithRightNeighbour(job);
    uint8_t* out = job.destination;
    uint32_t x = job.xStart;
    // Shared by both loops: the scalar loop continues where the SSE2 loop stops, or does the whole
    // row when SSE2 is not available.
    uint32_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // The weight pair adds up to 256. A lane holds at most 255 * 256 = 65280, which fits in 16
    // unsigned bits, so the low half of each product is the complete product.
    const __m128i wyLower = _mm_set1_epi16(int16_t(wy)), wyUpper = _mm_set1_epi16(int16_t(256 - wy));
    // Each load below takes 8 bytes, that is pixel k and the one after it. The loop must stop at
    // `inside`, or the load at the right edge would read past the row.
    for (; i < inside; ++i, x += job.xStep, out += 4)
    {
        const size_t k = size_t(x >> 16);
        const int16_t wx = int16_t((x >> 8) & 255u), wxLeft = int16_t(256 - wx);
        // _mm_set_epi16 lists lanes from high to low, so the left pixel's weight lands in lanes
        // 0-3 and the right pixel's in lanes 4-7, matching the loads.
        const __m128i weights = _mm_set_epi16(wx, wx, wx, wx, wxLeft, wxLeft, wxLeft, wxLeft);
        // Pixels k and k + 1 of a row: lanes 0-3 and 4-7.
        const __m128i u =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(job.upper + k * 4)), zero);
        const __m128i l =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(job.lower + k * 4)), zero);
        const __m128i pu = _mm_mullo_epi16(u, weights), pl = _mm_mullo_epi16(l, weights);
        // Shifting by 8 bytes brings the right pixel's products down onto the left pixel's, so
        // lanes 0-3 hold the horizontal sum. Lanes 4-7 keep leftovers that the final store
        // ignores.
        const __m128i hu = _mm_srli_epi16(_mm_add_epi16(pu, _mm_srli_si128(pu, 8)), 8);
        const __m128i hl = _mm_srli_epi16(_mm_add_epi16(pl, _mm_srli_si128(pl, 8)), 8);
        const __m128i v =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(hu, wyUpper), _mm_mullo_epi16(hl, wyLower)), 8);
        // Packing narrows the lanes to bytes, and the low 32 bits are the four channels of the
        // blended pixel in their original order.
        StorePixel<4>(out, uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(v, zero))));
    }
#endif
    // Handles pixels at the right edge, where the neighbour is replaced by the pixel itself.
    for (; i < job.count; ++i, x += job.xStep, out += 4)
    {
        const size_t k = size_t(x >> 16);
        const size_t k1 = i < inside ? k + 1 : k;
        const uint32_t wx = (x >> 8) & 255u;
        const uint32_t u0 = LoadPixel<4>(job.upper + k * 4), u1 = LoadPixel<4>(job.upper + k1 * 4);
        const uint32_t l0 = LoadPixel<4>(job.lower + k * 4), l1 = LoadPixel<4>(job.lower + k1 * 4);
        // Selects bytes 0 and 2 of a pixel; bytes 1 and 3 are shifted down by 8 to use the same
        // lanes. That leaves 8 free bits above each byte, enough for a product with a weight of up
        // to 256.
        constexpr uint32_t kLanes = 0x00ff00ffu;
        const uint32_t ue = BlendSpread<8, kLanes>(u0 & kLanes, u1 & kLanes, wx);
        const uint32_t uo = BlendSpread<8, kLanes>((u0 >> 8) & kLanes, (u1 >> 8) & kLanes, wx);
        const uint32_t le = BlendSpread<8, kLanes>(l0 & kLanes, l1 & kLanes, wx);
        const uint32_t lo = BlendSpread<8, kLanes>((l0 >> 8) & kLanes, (l1 >> 8) & kLanes, wx);
        const uint32_t even = BlendSpread<8, kLanes>(ue, le, wy);
        const uint32_t odd = BlendSpread<8, kLanes>(uo, lo, wy);
        StorePixel<4>(out, even | (odd << 8));
    }
}

// The 16-bit packed formats: Spread moves the fields of a pixel far enough apart in a 32-bit word
// that all of them blend at once with weights of Precision bits; Pack moves them back.
// RGB565: green to bits 21-26 (5-bit weights); ARGB4444 and RGBA4444: the nibbles in four byte
// lanes (4-bit weights).
template <int Precision, uint32_t FieldMask, uint32_t (*Spread)(uint32_t), uint32_t (*Pack)(uint32_t)>
void BilinearScalePackedRow(const ScaleRowJob& job)
{
    // Keeps just the top Precision bits of the fraction, as a larger weight would carry into the
    // neighbouring field. For RGB565, a fraction of 0x8000 becomes 16 out of 32.
    const uint32_t wy = job.yFraction >> (16 - Precision);
    const uint32_t inside = PixelsWithRightNeighbour(job);
    uint8_t* out = job.destination;
    uint32_t x = job.xStart;
    for (uint32_t i = 0; i < job.count; ++i, x += job.xStep, out += 2)
    {
        const size_t k = size_t(x >> 16);
        const size_t k1 = i < inside ? k + 1 : k;
        const uint32_t wx = (x >> (16 - Precision)) & ((1u << Precision) - 1u);
        // The blended rows stay spread until both directions are done, so a pixel is packed once.
        // FieldMask has to match the positions that Spread produces.
        const uint32_t hu = BlendSpread<Precision, FieldMask>(Spread(LoadPixel<2>(job.upper + k * 2)),
                                                              Spread(LoadPixel<2>(job.upper + k1 * 2)), wx);
        const uint32_t hl = BlendSpread<Precision, FieldMask>(Spread(LoadPixel<2>(job.lower + k * 2)),
                                                              Spread(LoadPixel<2>(job.lower + k1 * 2)), wx);
        StorePixel<2>(out, Pack(BlendSpread<Precision, FieldMask>(hu, hl, wy)));
    }
}

constexpr uint32_t Spread565(uint32_t p)
{
    // Blue stays in bits 0-4 and red in bits 11-15, while green moves up 16 bits. With 5-bit
    // weights blue needs 10 bits, red ends at bit 20 and green fills bits 21-31, since 63 * 32 =
    // 2016 is below 2048.
    return (p & 0xf81fu) | ((p & 0x07e0u) << 16);
}
constexpr uint32_t Pack565(uint32_t v)
{
    return (v & 0xffffu) | ((v >> 16) & 0x07e0u);
}
constexpr uint32_t Spread4444(uint32_t p)
{
    // Nibbles 0 and 2 stay in place, while nibbles 1 and 3 move to bits 16-19 and 24-27. Each then
    // has a whole byte to itself, and 15 * 16 = 240 fits in it.
    return (p & 0x0f0fu) | ((p & 0xf0f0u) << 12);
}
constexpr uint32_t Pack4444(uint32_t v)
{
    return (v & 0x0f0fu) | ((v >> 12) & 0xf0f0u);
}

// The mask is Spread565 applied to all ones: 0xf81f with the green field 0x07e0 moved up 16 bits.
constexpr ScaleRowFunction BilinearScale565Row =
    &BilinearScalePackedRow<5, 0x07e0f81fu, &Spread565, &Pack565>;
constexpr ScaleRowFunction BilinearScale4444Row =
    &BilinearScalePackedRow<4, 0x0f0f0f0fu, &Spread4444, &Pack4444>;

// Indexed by bytes per pixel minus 1.
constexpr ScaleRowFunction kPointScalers[4] = {&PointScaleRow<1>, &PointScaleRow<2>, &PointScaleRow<3>,
                                               &PointScaleRow<4>};

// Indexed by IntegerIndex, so the entries must follow its order. Formats that differ just in which
// channel sits where share a scaler, because a blend treats the channels alike.
constexpr ScaleRowFunction kBilinearScalers[kIntegerFormatCount] = {
    &BilinearScaleBytesRow<1>, // Luminance8
    &BilinearScaleBytesRow<1>, // Alpha8
    BilinearScale565Row,       // RGB565
    &BilinearScaleBytesRow<3>, // RGB24
    BilinearScale4444Row,      // ARGB4444
    &BilinearScale8888Row,     // ARGB32
    &BilinearScaleBytesRow<3>, // BGR24
    &BilinearScale8888Row,     // ABGR32
    BilinearScale4444Row,      // RGBA4444
    &BilinearScale8888Row,     // BGRA32
    &BilinearScale8888Row,     // RGBA32
};

// Null has two meanings here: a format outside the integer table, or a pair without a direct
// converter. MakeIntegerConverterChain rules out the first before it calls.
PixelRowFunction GetIntegerConverter(int32_t from, int32_t to)
{
    const int a = IntegerIndexOf(from), b = IntegerIndexOf(to);
    return a < 0 || b < 0 ? nullptr : kIntegerConverters.row[a][b];
}

// Returns null for formats outside the integer table. A mode other than kBlitBilinear gets the
// point scaler.
ScaleRowFunction GetIntegerScaler(int32_t format, BlitMode mode)
{
    const int index = IntegerIndexOf(format);
    if (index < 0)
        return nullptr;
    if (mode == kBlitBilinear)
        return kBilinearScalers[index];
    return kPointScalers[kIntegerFormats[index].bytes - 1];
}

// ---- Half and float formats

struct FloatFormat
{
    int32_t format;
    bool half;
    // Components per pixel; entries of `channel` from this position on are -1 and are not read.
    int32_t count;
    // The channel each stored component holds: 0 red, 1 green, 2 blue, 3 alpha.
    int8_t channel[4];
};

// Order shared with kFloatFormats, and through it with the generated converter and scaler arrays,
// which are built by counting from 0 to kFloatFormatCount.
enum FloatIndex
{
    kFloatR,
    kFloatRG,
    kFloatRGB,
    kFloatRGBA,
    kFloatARGB,
    kHalfR,
    kHalfRG,
    kHalfRGBA,
    kFloatFormatCount
};

constexpr FloatFormat kFloatFormats[kFloatFormatCount] = {
    {kTexFormatRFloat, false, 1, {0, -1, -1, -1}}, {kTexFormatRGFloat, false, 2, {0, 1, -1, -1}},
    {kTexFormatRGBFloat, false, 3, {0, 1, 2, -1}}, {kTexFormatRGBAFloat, false, 4, {0, 1, 2, 3}},
    {kTexFormatARGBFloat, false, 4, {3, 0, 1, 2}}, {kTexFormatRHalf, true, 1, {0, -1, -1, -1}},
    {kTexFormatRGHalf, true, 2, {0, 1, -1, -1}},   {kTexFormatRGBAHalf, true, 4, {0, 1, 2, 3}},
};

// Returns -1 for anything but a half or float format, which BlitImageData uses to separate the
// float paths from the integer ones.
int FloatIndexOf(int32_t format)
{
    for (int i = 0; i < kFloatFormatCount; ++i)
        if (kFloatFormats[i].format == format)
            return i;
    return -1;
}

// The single-precision value nearest 1/255; 255 times it is exactly 1.0.
constexpr float kByteToFloat = 1.0f / 255.0f;

inline uint8_t FloatToByte(float v)
{
    // Written as a negated comparison so that NaN lands here as well as negative numbers.
    // Converting either to a byte directly would be undefined or wrong.
    if (!(v >= 0.0f))
        return 0;
    // Caps at 1 and rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and infinity gives 255.
    return uint8_t((v < 1.0f ? v : 1.0f) * 255.0f + 0.5f);
}

// Float to half by truncation of the mantissa (the scalers' conversion).
uint16_t FloatToHalfTruncating(float value)
{
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    const uint32_t sign = (bits >> 16) & 0x8000u;
    const int32_t exponent = int32_t((bits >> 23) & 0xff);
    const uint32_t mantissa = bits & 0x7fffffu;
    // Infinity keeps an empty mantissa. A NaN gets bit 0x200 set, since its remaining mantissa
    // bits may all be shifted out and it would then read as infinity.
    if (exponent == 255)
        return uint16_t(sign | 0x7c00u | (mantissa != 0 ? 0x200u | (mantissa >> 13) : 0u));
    // Moves the exponent from the float bias of 127 to the half bias of 15. For 1.0 the exponent
    // 127 becomes 15, which gives 0x3c00.
    const int32_t halfExponent = exponent - 112;
    // Values of 65536 and above do not fit and become infinity. Those just below it, such as
    // 65535, truncate to 65504, the largest finite half.
    if (halfExponent >= 31)
        return uint16_t(sign | 0x7c00u);
    if (halfExponent <= 0)
    {
        // Too small for even the lowest subnormal bit, so a signed zero is returned. This also
        // keeps the shift below at 24 or less.
        if (halfExponent < -10)
            return uint16_t(sign);
        // Subnormal halves have no implied leading bit, so it is made explicit and shifted into
        // place. 2^-15 has a half exponent of 0, and 0x800000 >> 14 = 0x200, which is 512 * 2^-24.
        const uint32_t full = mantissa | 0x800000u;
        return uint16_t(sign | (full >> (14 - halfExponent)));
    }
    return uint16_t(sign | (uint32_t(halfExponent) << 10) | (mantissa >> 13));
}

template <bool Half> inline float LoadComponent(const uint8_t* p)
{
    // Goes through memcpy because components are addressed as bytes with no promise of alignment.
    if constexpr (Half)
    {
        uint16_t bits;
        std::memcpy(&bits, p, 2);
        return HalfToFloat(bits);
    }
    else
    {
        float v;
        std::memcpy(&v, p, 4);
        return v;
    }
}

// A component stored as a half (the rounding conversion) or a float.
template <bool Half> inline void StoreComponent(uint8_t* p, float v)
{
    if constexpr (Half)
    {
        const uint16_t bits = FloatToHalf(v);
        std::memcpy(p, &bits, 2);
    }
    else
        std::memcpy(p, &v, 4);
}

// The ARGB32 byte of each channel (red, green, blue, alpha).
constexpr int kARGB32ByteOf[4] = {1, 2, 3, 0};

// The stored component holding a channel, or -1.
constexpr int ComponentOf(const FloatFormat& f, int channel)
{
    for (int i = 0; i < f.count; ++i)
        if (f.channel[i] == channel)
            return i;
    return -1;
}

template <int F> void FloatFromARGB32Row(const PixelRowJob& job)
{
    // The format is a compile-time constant, so component count, size and channel order are fixed
    // in each generated function.
    constexpr FloatFormat f = kFloatFormats[F];
    const uint8_t* source = job.source;
    uint8_t* out = job.destination;
    for (uint32_t i = 0; i < job.count; ++i, source += 4)
        for (int c = 0; c < f.count; ++c, out += f.half ? 2 : 4)
            StoreComponent<f.half>(out, float(source[kARGB32ByteOf[f.channel[c]]]) * kByteToFloat);
}

template <int F> void FloatToARGB32Row(const PixelRowJob& job)
{
    constexpr FloatFormat f = kFloatFormats[F];
    const uint8_t* source = job.source;
    uint8_t* out = job.destination;
    for (uint32_t i = 0; i < job.count; ++i, out += 4)
    {
        // Channels the source lacks stay at 255, so a red-only image becomes opaque with full
        // green and blue. This differs from the integer converters, where a missing colour reads
        // as 0.
        out[0] = out[1] = out[2] = out[3] = 255;
        for (int c = 0; c < f.count; ++c, source += f.half ? 2 : 4)
            out[kARGB32ByteOf[f.channel[c]]] = FloatToByte(LoadComponent<f.half>(source));
    }
}

template <int F, int T> void FloatToFloatRow(const PixelRowJob& job)
{
    constexpr FloatFormat f = kFloatFormats[F];
    constexpr FloatFormat t = kFloatFormats[T];
    constexpr int sourceBytes = f.half ? 2 : 4;
    constexpr int destinationBytes = t.half ? 2 : 4;
    const uint8_t* source = job.source;
    uint8_t* out = job.destination;
    // The source advances by a whole pixel per step, since its components are picked by channel
    // and may be read in another order or skipped.
    for (uint32_t i = 0; i < job.count; ++i, source += f.count * sourceBytes)
        for (int c = 0; c < t.count; ++c, out += destinationBytes)
        {
            // Matches by channel, not by position: from ARGBFloat to RGBAFloat, red is taken from
            // component 1 and written to component 0.
            const int s = ComponentOf(f, t.channel[c]);
            if (s < 0)
            {
                // A channel missing in the source is written as 1.0, in the bit pattern of the
                // destination type.
                if constexpr (t.half)
                    StorePixel<2>(out, 0x3c00u);
                else
                    StorePixel<4>(out, 0x3f800000u);
                continue;
            }
            const uint8_t* p = source + s * sourceBytes;
            // With equal component types the bits are copied as they are, which avoids any
            // rounding. Otherwise the value goes through float.
            if constexpr (f.half == t.half)
                std::memcpy(out, p, destinationBytes);
            else
                StoreComponent<t.half>(out, LoadComponent<f.half>(p));
        }
}

template <int F> void FloatBilinearRow(const FloatScaleRowJob& job)
{
    constexpr FloatFormat f = kFloatFormats[F];
    constexpr int componentBytes = f.half ? 2 : 4;
    constexpr int pixelBytes = componentBytes * f.count;
    const float fy = job.yFraction;
    // Stays 0 for a row of one pixel, so the samples blend with themselves.
    uint32_t inside = 0;
    if (job.sourceWidth >= 2)
    {
        // Carries just the fields PixelsWithRightNeighbour reads. Sharing that function gives
        // float rows the same edge rule as integer rows.
        const ScaleRowJob probe{nullptr,    nullptr,   nullptr, job.count,
                                job.xStart, job.xStep, 0,       job.sourceWidth};
        inside = PixelsWithRightNeighbour(probe);
    }
    uint8_t* out = job.destination;
    uint32_t x = job.xStart;
    for (uint32_t i = 0; i < job.count; ++i, x += job.xStep)
    {
        const size_t k = size_t(x >> 16);
        const size_t k1 = i < inside ? k + 1 : k;
        // Uses all 16 fraction bits, where the integer scalers keep 8 or fewer. The result lies in
        // the range from 0 up to, but not including, 1.
        const float fx = float(x & 0xffffu) * (1.0f / 65536.0f);
        for (int c = 0; c < f.count; ++c, out += componentBytes)
        {
            const size_t offset = size_t(c) * componentBytes;
            const float top = (1.0f - fx) * LoadComponent<f.half>(job.upper + k * pixelBytes + offset) +
                              fx * LoadComponent<f.half>(job.upper + k1 * pixelBytes + offset);
            const float bottom = (1.0f - fx) * LoadComponent<f.half>(job.lower + k * pixelBytes + offset) +
                                 fx * LoadComponent<f.half>(job.lower + k1 * pixelBytes + offset);
            const float result = (1.0f - fy) * top + fy * bottom;
            if constexpr (f.half)
            {
                // Scaled halves are truncated, while the format converters store halves through
                // StoreComponent, which uses FloatToHalf. Swapping one for the other would change
                // the lowest bit of some results.
                const uint16_t bits = FloatToHalfTruncating(result);
                std::memcpy(out, &bits, 2);
            }
            else
                std::memcpy(out, &result, 4);
        }
    }
}

template <size_t... I> constexpr auto MakeFromARGB32(std::index_sequence<I...>)
{
    // Expands to one function per index, so entry i handles kFloatFormats[i] without a list kept
    // by hand. The two helpers that follow work the same way.
    return std::array<PixelRowFunction, sizeof...(I)>{&FloatFromARGB32Row<int(I)>...};
}
template <size_t... I> constexpr auto MakeToARGB32(std::index_sequence<I...>)
{
    return std::array<PixelRowFunction, sizeof...(I)>{&FloatToARGB32Row<int(I)>...};
}
template <size_t... I> constexpr auto MakeFloatScalers(std::index_sequence<I...>)
{
    return std::array<FloatScaleRowFunction, sizeof...(I)>{&FloatBilinearRow<int(I)>...};
}

template <int F, size_t... T>
constexpr std::array<PixelRowFunction, kFloatFormatCount> MakeFloatConverterRow(std::index_sequence<T...>)
{
    // The diagonal is null because a format is not converted to itself; BlitImageData copies such
    // images directly when no scaling is needed.
    return {(int(T) == F ? nullptr : &FloatToFloatRow<F, int(T)>)...};
}
template <size_t... F> constexpr auto MakeFloatConverters(std::index_sequence<F...>)
{
    return std::array<std::array<PixelRowFunction, kFloatFormatCount>, kFloatFormatCount>{
        MakeFloatConverterRow<int(F)>(std::make_index_sequence<kFloatFormatCount>())...};
}

constexpr auto kFloatFromARGB32 = MakeFromARGB32(std::make_index_sequence<kFloatFormatCount>());
constexpr auto kFloatToARGB32 = MakeToARGB32(std::make_index_sequence<kFloatFormatCount>());
constexpr auto kFloatScalers = MakeFloatScalers(std::make_index_sequence<kFloatFormatCount>());
// The 56 direct converters between two distinct half/float formats.
constexpr auto kFloatConverters = MakeFloatConverters(std::make_index_sequence<kFloatFormatCount>());

// Null if either format is not half or float, or if both are the same. BlitFloatImage wraps the
// result in a single-step chain.
PixelRowFunction GetFloatConverter(int32_t from, int32_t to)
{
    const int a = FloatIndexOf(from), b = FloatIndexOf(to);
    return a < 0 || b < 0 ? nullptr : kFloatConverters[size_t(a)][size_t(b)];
}

// ---- Converter chains

// One or two converters; a two-step chain owns the temporary row between them.
class ConverterChain
{
public:
    ConverterChain() = default;
    ConverterChain(PixelRowFunction first, PixelRowFunction second, int32_t intermediateBytes)
        : m_TwoStep(second != nullptr), m_First(first), m_Second(second),
          m_IntermediateBytes(intermediateBytes)
    {
    }
    // A single-step chain has not allocated a row, so the pointer freed here is then null.
    ~ConverterChain() { SK_FREE(kMemTempAlloc, m_TempRow); }
    ConverterChain(const ConverterChain&) = delete;
    ConverterChain& operator=(const ConverterChain&) = delete;
    // Copying is deleted because two chains would free the same row. Moving swaps with a freshly
    // initialised object, which leaves the source empty.
    ConverterChain(ConverterChain&& other) noexcept { *this = std::move(other); }
    // Swapping hands this chain's former row to the other object, whose destructor frees it.
    ConverterChain& operator=(ConverterChain&& other) noexcept
    {
        std::swap(m_TwoStep, other.m_TwoStep);
        std::swap(m_First, other.m_First);
        std::swap(m_Second, other.m_Second);
        std::swap(m_TempRow, other.m_TempRow);
        std::swap(m_TempCapacity, other.m_TempCapacity);
        std::swap(m_IntermediateBytes, other.m_IntermediateBytes);
        return *this;
    }

    // Tests the first step alone; a default-constructed chain has none. Run must not be called on
    // an invalid chain, as it calls m_First without a test.
    bool IsValid() const { return m_First != nullptr; }

    // Not const, because a two-step run may enlarge the temporary row. The row is kept between
    // calls, so converting an image allocates once as long as the count does not grow.
    void Run(const PixelRowJob& job)
    {
        if (!m_TwoStep)
        {
            m_First(job);
            return;
        }
        EnsureBuffer(job.count);
        m_First(PixelRowJob{m_TempRow, job.source, 0, job.count});
        m_Second(PixelRowJob{job.destination, m_TempRow, 0, job.count});
    }

private:
    void EnsureBuffer(uint32_t count)
    {
        // A count of 0 returns here even before the first allocation; the converters then loop
        // zero times and leave the null row alone.
        if (m_TempCapacity >= count)
            return;
        SK_FREE(kMemTempAlloc, m_TempRow);
        // Allocates one pixel more than the count. That extra pixel is set to zero below; the
        // others are left as they are because the first converter writes them before the second
        // reads them.
        const size_t bytes = (size_t(count) + 1) * size_t(m_IntermediateBytes);
        m_TempRow = static_cast<uint8_t*>(SK_MALLOC(kMemTempAlloc, bytes));
        std::memset(m_TempRow + bytes - size_t(m_IntermediateBytes), 0, size_t(m_IntermediateBytes));
        m_TempCapacity = count;
    }

    bool m_TwoStep = false;
    PixelRowFunction m_First = nullptr;
    PixelRowFunction m_Second = nullptr;
    uint8_t* m_TempRow = nullptr;
    uint32_t m_TempCapacity = 0;
    int32_t m_IntermediateBytes = 0;
};

// The direct converter, else two steps through ARGB32. Invalid when either format is not one of
// the integer formats.
ConverterChain MakeIntegerConverterChain(int32_t from, int32_t to)
{
    // Equal formats give an invalid chain as well, so callers handle them beforehand.
    if (IntegerIndexOf(from) < 0 || IntegerIndexOf(to) < 0 || from == to)
        return {};
    if (PixelRowFunction direct = GetIntegerConverter(from, to))
        return {direct, nullptr, 0};
    // Four bytes is the pixel size of ARGB32. It holds 8 bits for each channel, the same precision
    // a direct converter works in, so the detour does not cost accuracy.
    return {GetIntegerConverter(from, kTexFormatARGB32), GetIntegerConverter(kTexFormatARGB32, to), 4};
}

// Integer to half/float: from ARGB32 directly, else the integer format to ARGB32 first.
ConverterChain MakeToFloatChain(int32_t from, int32_t to)
{
    const int f = FloatIndexOf(to);
    if (f < 0 || IntegerIndexOf(from) < 0)
        return {};
    // GetIntegerConverter has no entry from ARGB32 to itself, so the two-step form below would
    // have a null first step.
    if (from == kTexFormatARGB32)
        return {kFloatFromARGB32[size_t(f)], nullptr, 0};
    return {GetIntegerConverter(from, kTexFormatARGB32), kFloatFromARGB32[size_t(f)], 4};
}

// Half/float to integer: to ARGB32 directly, else ARGB32 to the integer format second.
ConverterChain MakeFromFloatChain(int32_t from, int32_t to)
{
    const int f = FloatIndexOf(from);
    if (f < 0 || IntegerIndexOf(to) < 0)
        return {};
    // As in MakeToFloatChain, ARGB32 must be caught here: a null second step would make the
    // constructor build a one-step chain.
    if (to == kTexFormatARGB32)
        return {kFloatToARGB32[size_t(f)], nullptr, 0};
    return {kFloatToARGB32[size_t(f)], GetIntegerConverter(kTexFormatARGB32, to), 4};
}

int32_t MinInt(int32_t a, int32_t b)
{
    return a < b ? a : b;
}

// Converts the top-left area common to both images; anything of the destination outside it keeps
// its pixels.
void ConvertImageRows(ImageReference& destination, const ImageReference& source, ConverterChain& chain)
{
    const int32_t rows = MinInt(source.GetHeight(), destination.GetHeight());
    const uint32_t count = uint32_t(MinInt(source.GetWidth(), destination.GetWidth()));
    for (int32_t row = 0; row < rows; ++row)
        chain.Run(PixelRowJob{destination.GetRowPtr(row), source.GetRowPtr(row), 0, count});
}

// ---- Scaling

struct AxisSteps
{
    uint32_t start;
    uint32_t step;
};

// When shrinking, samples sit at the centre of the source span of each destination pixel: 4 to 2
// gives step 131072 and start 32768, positions 0.5 and 2.5, which average pixels 0-1 and 2-3. When
// enlarging, the first samples coincide and the last lands at or just below the last source pixel.
AxisSteps BilinearSteps(int32_t source, int32_t destination)
{
    const uint64_t s = uint64_t(uint32_t(source)) << 16;
    if (destination < source)
    {
        const uint32_t step = uint32_t(s / uint32_t(destination));
        // The step is at least 65536 here, since the destination is smaller, so subtracting half a
        // pixel cannot go below 0.
        return {(step >> 1) - 32768u, step};
    }
    // Divides the distance between first and last pixel centres by the number of gaps. The lower
    // bound of 1 covers a destination of one pixel. For 2 to 4 the step is 65536 / 3 = 21845.
    const uint32_t divisor = uint32_t(destination - 1 > 1 ? destination - 1 : 1);
    return {0u, uint32_t((s - 65536u) / divisor)};
}

// Picks the source pixel under the centre of each destination pixel. 2 to 4 has step 32768 and
// start 16384, which selects 0, 0, 1, 1; 4 to 2 selects 1 and 3.
AxisSteps PointSteps(int32_t source, int32_t destination)
{
    const uint32_t step = uint32_t((uint64_t(uint32_t(source)) << 16) / uint32_t(destination));
    return {step >> 1, step};
}

AxisSteps StepsFor(BlitMode mode, int32_t source, int32_t destination)
{
    return mode == kBlitBilinear ? BilinearSteps(source, destination) : PointSteps(source, destination);
}

// The source row of a 16.16 position, kept inside the image.
int32_t SourceRow(uint32_t y, int32_t height)
{
    const int32_t row = int32_t(y >> 16);
    return row < height ? row : height - 1;
}

// Fixed-point positions hold 16 bits of pixel index.
bool FitsFixedPoint(const ImageReference& a, const ImageReference& b)
{
    // 65535 << 16 still fits in 32 bits, whereas a side of 65536 would wrap to 0. Both images are
    // tested, though the positions depend on the source size.
    return a.GetWidth() <= 65535 && a.GetHeight() <= 65535 && b.GetWidth() <= 65535 && b.GetHeight() <= 65535;
}

// Scales between two integer formats through the working format W: source rows are converted to W
// (each at most once, through a two-row cache), scaled, and converted to the destination.
void ScaleIntegerImage(const ImageReference& source, ImageReference& destination, BlitMode mode)
{
    const int32_t from = source.GetFormat(), to = destination.GetFormat();
    const bool bilinear = mode == kBlitBilinear;
    int32_t working = from;
    if (from != to)
    {
        // Point scaling does not mix pixels, so the order of scaling and converting matters just
        // for the amount of work. A wider source is scaled first and the fewer results are
        // converted; otherwise the source rows are converted first.
        if (!bilinear)
            working = source.GetWidth() > destination.GetWidth() ? from : to;
        else
        {
            // Bilinear blending uses whichever of the two formats comes first here, with wide
            // channels ahead of narrow ones. RGB565 to RGB24 converts first and blends in 8 bits;
            // RGB24 to RGB565 blends first and narrows afterwards. The list covers all integer
            // formats, so a match is found.
            static const int32_t kPreference[] = {kTexFormatARGB32, kTexFormatABGR32,    kTexFormatBGRA32,
                                                  kTexFormatRGBA32, kTexFormatRGB24,     kTexFormatBGR24,
                                                  kTexFormatRGB565, kTexFormatARGB4444,  kTexFormatRGBA4444,
                                                  kTexFormatAlpha8, kTexFormatLuminance8};
            working = 0;
            for (int32_t format : kPreference)
                if (format == from || format == to)
                {
                    working = format;
                    break;
                }
        }
    }
    ScaleRowFunction scaler = GetIntegerScaler(working, mode);
    if (scaler == nullptr)
    {
        working = kTexFormatARGB32;
        scaler = GetIntegerScaler(working, mode);
    }
    // A chain stays invalid when its side already uses the working format. The rest of the
    // function uses IsValid to decide whether a temporary row is needed.
    ConverterChain chain1 = working != from ? MakeIntegerConverterChain(from, working) : ConverterChain();
    ConverterChain chain2 = working != to ? MakeIntegerConverterChain(working, to) : ConverterChain();

    const int32_t sw = source.GetWidth(), sh = source.GetHeight();
    const int32_t dw = destination.GetWidth(), dh = destination.GetHeight();
    const AxisSteps xs = StepsFor(mode, sw, dw);
    const AxisSteps ys = StepsFor(mode, sh, dh);

    // Temporary rows: upper (and lower) converted source rows, then the output row.
    const size_t workingBytes = size_t(GetBytesFromTextureFormat(working));
    const int32_t wIn = chain1.IsValid() ? sw : 0, wOut = chain2.IsValid() ? dw : 0;
    // Sized for the longer of the converted source row and the scaled output row, plus one pixel,
    // so all temporary rows share one stride.
    const size_t rowBytes = workingBytes * size_t((wIn > wOut ? wIn : wOut) + 1);
    // Bilinear scaling needs two converted source rows at a time, point scaling one. The output
    // row comes last in the block.
    const int rowCount = (chain1.IsValid() ? (bilinear ? 2 : 1) : 0) + (chain2.IsValid() ? 1 : 0);
    uint8_t* block =
        rowCount > 0 ? static_cast<uint8_t*>(SK_MALLOC(kMemTempAlloc, rowBytes * size_t(rowCount))) : nullptr;
    if (block != nullptr)
        std::memset(block, 0, rowBytes * size_t(rowCount));
    uint8_t* rowA = block;
    uint8_t* rowB = chain1.IsValid() && bilinear ? block + rowBytes : nullptr;
    uint8_t* output = chain2.IsValid() ? block + rowBytes * size_t(rowCount - 1) : nullptr;
    // Source row numbers whose converted pixels are in rowA and rowB; -1 means none yet. They must
    // be updated together with the row contents.
    int32_t heldA = -1, heldB = -1;

    for (int32_t j = 0; j < dh; ++j)
    {
        // Computed from j and not accumulated. The steps keep the product within 32 bits for sides
        // up to 65535, which the caller has checked.
        const uint32_t y = ys.start + uint32_t(j) * ys.step;
        const int32_t r0 = SourceRow(y, sh);
        // On the last row both pointers name the same row, so the vertical blend has no effect.
        const int32_t r1 = r0 + 1 < sh ? r0 + 1 : r0;
        const uint8_t* upper;
        const uint8_t* lower;
        if (chain1.IsValid())
        {
            if (heldA != r0)
            {
                // When enlarging, the former lower row often becomes the upper one. Going from
                // rows 0 and 1 to rows 1 and 2, the swap makes row 1 the upper row, and just row 2
                // has to be converted.
                if (bilinear && heldB == r0)
                {
                    std::swap(rowA, rowB);
                    std::swap(heldA, heldB);
                }
                else
                {
                    chain1.Run(PixelRowJob{rowA, source.GetRowPtr(r0), 0, uint32_t(sw)});
                    heldA = r0;
                }
            }
            // Tested after the upper row is settled, because the swap above changes what rowB
            // holds.
            if (bilinear && heldB != r1)
            {
                chain1.Run(PixelRowJob{rowB, source.GetRowPtr(r1), 0, uint32_t(sw)});
                heldB = r1;
            }
            upper = rowA;
            lower = bilinear ? rowB : rowA;
        }
        else
        {
            upper = source.GetRowPtr(r0);
            lower = source.GetRowPtr(r1);
        }
        // Without a second conversion the scaler writes straight into the destination row.
        uint8_t* target = output != nullptr ? output : destination.GetRowPtr(j);
        scaler(ScaleRowJob{target, upper, lower, uint32_t(dw), xs.start, xs.step, y & 0xffffu, uint32_t(sw)});
        if (output != nullptr)
            chain2.Run(PixelRowJob{destination.GetRowPtr(j), output, 0, uint32_t(dw)});
    }
    // Holds all temporary rows of this function; rowA, rowB and output point into it and may have
    // been swapped, so the original pointer is the one to free. The chains free their own rows.
    SK_FREE(kMemTempAlloc, block);
}

void BilinearBlitFloat(const ImageReference& source, ImageReference& destination)
{
    // Scaling happens in one format. Callers with two different formats must convert before or
    // after, as BlitFloatImage does for integer formats.
    SK_REFUSE_IF_VOID(source.GetFormat() != destination.GetFormat(), "%s", kBilinearFloatFormatsMessage);
    const int f = FloatIndexOf(source.GetFormat());
    if (f < 0)
        return;
    const FloatScaleRowFunction scaler = kFloatScalers[size_t(f)];
    const int32_t sw = source.GetWidth(), sh = source.GetHeight();
    const int32_t dw = destination.GetWidth(), dh = destination.GetHeight();
    const AxisSteps xs = BilinearSteps(sw, dw);
    const AxisSteps ys = BilinearSteps(sh, dh);
    for (int32_t j = 0; j < dh; ++j)
    {
        const uint32_t y = ys.start + uint32_t(j) * ys.step;
        const int32_t r0 = SourceRow(y, sh);
        const int32_t r1 = r0 + 1 < sh ? r0 + 1 : r0;
        // Scales the low 16 bits to a fraction: 0x8000 gives 0.5, an equal blend of both rows.
        const float fy = float(y & 0xffffu) * (1.0f / 65536.0f);
        scaler(FloatScaleRowJob{destination.GetRowPtr(j), source.GetRowPtr(r0), source.GetRowPtr(r1),
                                uint32_t(dw), xs.start, xs.step, fy, uint32_t(sw)});
    }
}

void ConvertImageToFloat(const ImageReference& source, ImageReference& destination)
{
    ConverterChain chain = MakeToFloatChain(source.GetFormat(), destination.GetFormat());
    SK_REFUSE_UNLESS_VOID(chain.IsValid(), kUnsupportedBlitFormatsFormat, source.GetFormat(),
                          destination.GetFormat());
    ConvertImageRows(destination, source, chain);
}

void ConvertImageFromFloat(const ImageReference& source, ImageReference& destination)
{
    ConverterChain chain = MakeFromFloatChain(source.GetFormat(), destination.GetFormat());
    SK_REFUSE_UNLESS_VOID(chain.IsValid(), kUnsupportedBlitFormatsFormat, source.GetFormat(),
                          destination.GetFormat());
    ConvertImageRows(destination, source, chain);
}

void BlitFloatImage(const ImageReference& source, ImageReference& destination, BlitMode mode)
{
    const int32_t from = source.GetFormat(), to = destination.GetFormat();
    // Repeats the decision made in BlitImageData, since only the mode is passed along. Other modes
    // work on the common area without scaling.
    const bool scale =
        (mode == kBlitPoint || mode == kBlitBilinear) &&
        (source.GetWidth() != destination.GetWidth() || source.GetHeight() != destination.GetHeight());
    const bool fromFloat = FloatIndexOf(from) >= 0, toFloat = FloatIndexOf(to) >= 0;
    // Each side must be known either as a float or as an integer format; the branches below rely
    // on it when they treat "not float" as integer.
    SK_REFUSE_IF_VOID((!fromFloat && IntegerIndexOf(from) < 0) || (!toFloat && IntegerIndexOf(to) < 0),
                      kUnsupportedBlitFormatsFormat, from, to);
    SK_REFUSE_IF_VOID(scale && !FitsFixedPoint(source, destination), kBlitScaleTooLargeFormat,
                      source.GetWidth(), source.GetHeight(), destination.GetWidth(), destination.GetHeight());
    if (fromFloat && toFloat)
    {
        // Both scaling modes use the bilinear float scaler, so kBlitPoint interpolates here as
        // well.
        if (scale)
        {
            BilinearBlitFloat(source, destination);
            return;
        }
        // Formats are known to differ here, since BlitImageData has already copied unscaled images
        // of equal format. The converter is therefore not null.
        ConverterChain chain(GetFloatConverter(from, to), nullptr, 0);
        ConvertImageRows(destination, source, chain);
        return;
    }
    if (fromFloat)
    {
        if (!scale)
        {
            ConvertImageFromFloat(source, destination);
            return;
        }
        // Scales in the float format and converts to 8 bits last, so blending works on the full
        // precision of the source. The intermediate image has the destination's size and the
        // source's format.
        Image scaled(destination.GetWidth(), destination.GetHeight(), from);
        BilinearBlitFloat(source, scaled);
        ConvertImageFromFloat(scaled, destination);
        return;
    }
    if (!scale)
    {
        ConvertImageToFloat(source, destination);
        return;
    }
    // Here the conversion comes first, so that blending happens in the destination's half or float
    // format. The intermediate image has the source's size.
    Image converted(source.GetWidth(), source.GetHeight(), to);
    ConvertImageToFloat(source, converted);
    BilinearBlitFloat(converted, destination);
}

// ---- Clearing and flipping

template <int Bytes> void MaskedFillRow(uint8_t* row, int32_t count, uint32_t value, uint32_t clearMask)
{
    // Bits outside the clear mask keep their old value. The fill value must have no bits outside
    // the mask either, or they would be merged into the kept ones.
    for (int32_t i = 0; i < count; ++i, row += Bytes)
        StorePixel<Bytes>(row, value | (LoadPixel<Bytes>(row) & ~clearMask));
}

using MaskedFillFunction = void (*)(uint8_t*, int32_t, uint32_t, uint32_t);
constexpr MaskedFillFunction kMaskedFills[4] = {&MaskedFillRow<1>, &MaskedFillRow<2>, &MaskedFillRow<3>,
                                                &MaskedFillRow<4>};

// The colour byte placed so that its bit 7 lands on the mask's highest bit, limited to the mask's
// top 8 bits.
uint32_t PlaceColorByte(uint8_t byte, uint32_t mask)
{
    if (mask == 0)
        return 0;
    // Position of the mask's highest bit, which decides the direction of the shift. For 0xf800 it
    // is 15, so 255 << 8 = 0xff00 and masking leaves 0xf800. For 0x001f it is 4, so the byte moves
    // right by 3 and 255 becomes 31.
    const int top = 31 - std::countl_zero(mask);
    const uint32_t placed = top >= 7 ? uint32_t(byte) << (top - 7) : uint32_t(byte) >> (7 - top);
    const uint32_t topBits = top >= 7 ? (0xffu << (top - 7)) : (0xffu >> (7 - top));
    return placed & mask & topBits;
}

void SwapRows(uint8_t* a, uint8_t* b, size_t bytes)
{
    // A fixed buffer avoids an allocation; longer rows are exchanged in pieces of 256 bytes. The
    // two rows must not overlap, because memcpy is used between them.
    uint8_t temp[256];
    while (bytes > 0)
    {
        const size_t n = bytes < sizeof(temp) ? bytes : sizeof(temp);
        std::memcpy(temp, a, n);
        std::memcpy(a, b, n);
        std::memcpy(b, temp, n);
        a += n;
        b += n;
        bytes -= n;
    }
}
} // namespace

// Unknown formats, including Luminance8, get the RGBA32 layout instead of an error. Call
// HasPixelLayout first where the difference matters.
const PixelLayout& GetPixelLayout(int32_t format)
{
    const PixelLayout* layout = FindPixelLayout(format);
    return layout != nullptr ? *layout : *FindPixelLayout(kTexFormatRGBA32);
}

bool HasPixelLayout(int32_t format)
{
    return FindPixelLayout(format) != nullptr;
}

void BlitImageData(const ImageReference& source, ImageReference& destination, BlitMode mode)
{
    if (!source.IsValid() || !destination.IsValid())
        return;
    const int32_t from = source.GetFormat(), to = destination.GetFormat();
    // Scaling takes both a scaling mode and a difference in size. Otherwise just the common
    // top-left area is written.
    const bool scale =
        (mode == kBlitPoint || mode == kBlitBilinear) &&
        (source.GetWidth() != destination.GetWidth() || source.GetHeight() != destination.GetHeight());
    // Comes before any format check, so images of equal format are copied even if the format is in
    // none of the converter tables. memmove allows a source and destination row to overlap.
    if (!scale && from == to)
    {
        const int32_t rows = MinInt(source.GetHeight(), destination.GetHeight());
        const size_t bytes = size_t(MinInt(source.GetWidth(), destination.GetWidth())) *
                             size_t(GetBytesFromTextureFormat(from));
        for (int32_t row = 0; row < rows; ++row)
            std::memmove(destination.GetRowPtr(row), source.GetRowPtr(row), bytes);
        return;
    }
    // One float side is enough to take the float path, which handles mixed pairs itself.
    if (FloatIndexOf(from) >= 0 || FloatIndexOf(to) >= 0)
    {
        BlitFloatImage(source, destination, mode);
        return;
    }
    SK_REFUSE_IF_VOID(IntegerIndexOf(from) < 0 || IntegerIndexOf(to) < 0, kUnsupportedBlitFormatsFormat, from,
                      to);
    if (!scale)
    {
        // The formats are known to differ and to be integer formats at this point, the two
        // conditions under which the chain is valid.
        ConverterChain chain = MakeIntegerConverterChain(from, to);
        ConvertImageRows(destination, source, chain);
        return;
    }
    // Checked for scaling alone, since plain copies and conversions do not use fixed-point
    // positions.
    SK_REFUSE_IF_VOID(!FitsFixedPoint(source, destination), kBlitScaleTooLargeFormat, source.GetWidth(),
                      source.GetHeight(), destination.GetWidth(), destination.GetHeight());
    ScaleIntegerImage(source, destination, mode);
}

void BlitImageAt(const ImageReference& source, ImageReference& destination, int32_t x, int32_t y)
{
    if (!source.IsValid() || !destination.IsValid())
        return;
    // The destination rectangle intersected with the source placed at (x, y).
    const int64_t left = x > 0 ? x : 0, top = y > 0 ? y : 0;
    // 64-bit sums keep a position near the int32_t limits from overflowing. With x = -3, a source
    // width of 10 and a destination width of 5, left is 0 and right is min(5, 7) = 5.
    const int64_t right = std::min<int64_t>(destination.GetWidth(), int64_t(x) + source.GetWidth());
    const int64_t bottom = std::min<int64_t>(destination.GetHeight(), int64_t(y) + source.GetHeight());
    // The placed source lies wholly outside the destination, so there is nothing to copy.
    if (right <= left || bottom <= top)
        return;
    const int32_t width = int32_t(right - left), height = int32_t(bottom - top);
    // Both views cover an area of the same size but keep the row stride of their image, so
    // stepping to the next row still lands in the right column.
    ImageReference target(width, height, destination.GetRowBytes(), destination.GetFormat(),
                          destination.GetRowPtr(int32_t(top)) +
                              size_t(left) * size_t(GetBytesFromTextureFormat(destination.GetFormat())));
    // A negative position skips the hidden part of the source: x = -3 starts at source column 0 -
    // (-3) = 3.
    const ImageReference from(width, height, source.GetRowBytes(), source.GetFormat(),
                              source.GetRowPtr(int32_t(top - y)) +
                                  size_t(left - x) * size_t(GetBytesFromTextureFormat(source.GetFormat())));
    BlitImageData(from, target, kBlitCopy);
}

// Bit 0 of the flags selects the colour channels and bit 1 the alpha channel. Channels that are
// not selected keep their contents.
void ClearImageData(ImageReference& image, ColorRGBA32 color, uint32_t flags)
{
    if (!image.IsValid())
        return;
    const int32_t format = image.GetFormat();
    SK_REFUSE_IF_VOID(FloatIndexOf(format) >= 0, "%s", kClearFloatImageMessage);
    if (format == kTexFormatLuminance8)
    {
        // Grey counts as colour, so clearing alpha alone leaves the image as it is.
        if ((flags & 1u) == 0)
            return;
        const uint32_t grey = Luminance(color.r, color.g, color.b);
        for (int32_t row = 0; row < image.GetHeight(); ++row)
            std::memset(image.GetRowPtr(row), int(grey), size_t(image.GetWidth()));
        return;
    }
    const PixelLayout* layout = FindPixelLayout(format);
    // Leaves the image unchanged if there is no layout, and keeps the index into kMaskedFills
    // within its four entries.
    if (layout == nullptr || layout->bytesPerPixel < 1 || layout->bytesPerPixel > 4)
        return;
    // Absent channels have a mask of 0 and add nothing, so clearing just the colour of an Alpha8
    // image rewrites its pixels unchanged.
    const uint32_t clearMask =
        ((flags & 1u) != 0 ? layout->red.mask | layout->green.mask | layout->blue.mask : 0u) |
        ((flags & 2u) != 0 ? layout->alpha.mask : 0u);
    // Limits the packed colour to the selected channels, as MaskedFillRow requires.
    const uint32_t value =
        clearMask &
        (PlaceColorByte(color.r, layout->red.mask) | PlaceColorByte(color.g, layout->green.mask) |
         PlaceColorByte(color.b, layout->blue.mask) | PlaceColorByte(color.a, layout->alpha.mask));
    const MaskedFillFunction fill = kMaskedFills[layout->bytesPerPixel - 1];
    for (int32_t row = 0; row < image.GetHeight(); ++row)
        fill(image.GetRowPtr(row), image.GetWidth(), value, clearMask);
}

void FlipImageDataY(ImageReference& image)
{
    if (!image.IsValid())
        return;
    // Covers the pixels of a row without any padding up to the row stride, so padding bytes stay
    // where they are.
    const size_t bytes = size_t(image.GetWidth()) * size_t(GetBytesFromTextureFormat(image.GetFormat()));
    // Stops at half the height, since going further would swap the rows back. With 5 rows the
    // pairs are 0-4 and 1-3, and row 2 stays in place.
    for (int32_t i = 0; i < image.GetHeight() / 2; ++i)
        SwapRows(image.GetRowPtr(i), image.GetRowPtr(image.GetHeight() - 1 - i), bytes);
}
