/*
 * Checks the image blitter, clear and flip code against a slow model that handles one pixel at a
 * time and shares little with it beyond the half conversion functions and the format sizes.
 * ReferenceConvert moves a pixel between formats through 8-bit or float channels, and
 * ReferenceScale adds sample positions, a working format and filtering on top of it. The first
 * tests fill padded TestImage buffers from fixed seeds, run the blitter and compare the bytes with
 * the model's, so a change to the model's rounding or order of operations shows up as a failure.
 * The later tests use small Image objects with results worked out by hand, which also guard
 * against the model and the blitter being wrong in the same way.
 */
#include <gtest/gtest.h>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <cstdio>
#include <algorithm>
#include <vector>
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageBlitter.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/HalfConversion.h"
#include "TestSupport/LogCapture.h"

namespace
{
// T has to be named by the caller, as Fill<uint16_t>, because a bare braced list of ints would
// otherwise be deduced as int and fail the size check.
template <class T> void Fill(Image& image, std::initializer_list<T> values)
{
    // A failed ASSERT returns from Fill alone; the calling test goes on with the image unfilled.
    ASSERT_TRUE(image.IsValid());
    // The values must cover the whole buffer, rows times row bytes, so an image with row padding
    // would be rejected here.
    ASSERT_EQ(size_t(image.GetHeight()) * size_t(image.GetRowBytes()), values.size() * sizeof(T));
    std::memcpy(image.GetImageData(), values.begin(), values.size() * sizeof(T));
}

// ---- A straightforward per-pixel model of the conversions, written from the channel rules.

struct Masks
{
    int32_t format;
    int bytes;
    // Bit positions within the pixel read as a little-endian word; a zero mask means the format
    // has no such channel.
    uint32_t a, r, g, b;
};

// In the 4-byte and 3-byte rows the lowest mask is the first byte in memory, so ARGB32 with alpha
// 0x000000ff stores alpha first. Luminance8 has no masks at all, and the decode, encode and clear
// code here treats it apart.
const Masks kIntegerMasks[] = {
    {kTexFormatLuminance8, 1, 0, 0, 0, 0},
    {kTexFormatAlpha8, 1, 0xff, 0, 0, 0},
    {kTexFormatRGB565, 2, 0, 0xf800, 0x07e0, 0x001f},
    {kTexFormatRGB24, 3, 0, 0x0000ff, 0x00ff00, 0xff0000},
    {kTexFormatARGB4444, 2, 0xf000, 0x0f00, 0x00f0, 0x000f},
    {kTexFormatARGB32, 4, 0x000000ff, 0x0000ff00, 0x00ff0000, 0xff000000u},
    {kTexFormatBGR24, 3, 0, 0xff0000, 0x00ff00, 0x0000ff},
    {kTexFormatABGR32, 4, 0x000000ff, 0xff000000u, 0x00ff0000, 0x0000ff00},
    {kTexFormatRGBA4444, 2, 0x000f, 0xf000, 0x0f00, 0x00f0},
    {kTexFormatBGRA32, 4, 0xff000000u, 0x00ff0000, 0x0000ff00, 0x000000ff},
    {kTexFormatRGBA32, 4, 0xff000000u, 0x000000ff, 0x0000ff00, 0x00ff0000},
};

const int32_t kFloatFormats[] = {kTexFormatRFloat,    kTexFormatRGFloat,   kTexFormatRGBFloat,
                                 kTexFormatRGBAFloat, kTexFormatARGBFloat, kTexFormatRHalf,
                                 kTexFormatRGHalf,    kTexFormatRGBAHalf};

// Null for a format outside the table, float formats included. DecodeInteger and EncodeInteger
// dereference the result unchecked, so ReferenceConvert sorts out the float formats before it
// calls them.
const Masks* MasksOf(int32_t format)
{
    for (const Masks& m : kIntegerMasks)
        if (m.format == format)
            return &m;
    return nullptr;
}

bool IsFloatFormat(int32_t format)
{
    for (int32_t f : kFloatFormats)
        if (f == format)
            return true;
    return false;
}

// Builds the word from single bytes, first byte lowest, so the result depends neither on alignment
// nor on the host's byte order. The RGB24 bytes 1, 2, 3 give 0x030201, whose red mask 0xff picks
// the 1. At most 4 bytes fit.
uint32_t ReadWord(const uint8_t* p, int bytes)
{
    uint32_t w = 0;
    for (int i = 0; i < bytes; ++i)
        w |= uint32_t(p[i]) << (8 * i);
    return w;
}

void WriteWord(uint8_t* p, int bytes, uint32_t w)
{
    for (int i = 0; i < bytes; ++i)
        p[i] = uint8_t(w >> (8 * i));
}

// Widens a channel to 8 bits by repeating its high bits in the low ones, so that zero stays 0 and
// a full channel becomes 255. Five bits of 16 give 128 | 4 = 132, and four bits of 10 give 10 * 17
// = 170.
uint32_t WidenChannel(uint32_t word, uint32_t mask, uint32_t absent)
{
    // Has to come before the shift: countr_zero of an empty mask is 32, and shifting a 32-bit
    // value by 32 is undefined.
    if (mask == 0)
        return absent;
    const uint32_t v = (word & mask) >> std::countr_zero(mask);
    switch (std::popcount(mask))
    {
    case 4:
        return v * 17;
    case 5:
        return (v << 3) | (v >> 2);
    case 6:
        return (v << 2) | (v >> 4);
    default:
        return v;
    }
}

// 8-bit channels r, g, b, a.
struct Bytes4
{
    uint32_t r, g, b, a;
    bool operator==(const Bytes4& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// Formats without alpha decode as opaque, while missing colour channels decode as 0; Alpha8
// holding 200 therefore becomes (0, 0, 0, 200).
Bytes4 DecodeInteger(int32_t format, const uint8_t* p)
{
    const Masks& m = *MasksOf(format);
    if (format == kTexFormatLuminance8)
        return {p[0], p[0], p[0], 255};
    const uint32_t w = ReadWord(p, m.bytes);
    return {WidenChannel(w, m.r, 0), WidenChannel(w, m.g, 0), WidenChannel(w, m.b, 0),
            WidenChannel(w, m.a, 255)};
}

// Each product is truncated before the sum, so white gives 76 + 149 + 29 = 254 and not 255. Adding
// the floats first and truncating once would give other results.
uint32_t ReferenceLuminance(uint32_t r, uint32_t g, uint32_t b)
{
    return uint32_t(float(r) * 0.299f) + uint32_t(float(g) * 0.587f) + uint32_t(float(b) * 0.114f);
}

// Narrowing keeps the top bits without rounding: 7 in a 5-bit channel is 7 >> 3 = 0. Channels the
// target lacks are dropped, and Luminance8 ignores alpha.
void EncodeInteger(int32_t format, const Bytes4& c, uint8_t* p)
{
    const Masks& m = *MasksOf(format);
    if (format == kTexFormatLuminance8)
    {
        p[0] = uint8_t(ReferenceLuminance(c.r, c.g, c.b));
        return;
    }
    // The channel value must be at most 255, or its upper bits would spill into the neighbouring
    // field.
    auto place = [](uint32_t v, uint32_t mask) -> uint32_t
    { return mask == 0 ? 0 : (v >> (8 - std::popcount(mask))) << std::countr_zero(mask); };
    WriteWord(p, m.bytes, place(c.r, m.r) | place(c.g, m.g) | place(c.b, m.b) | place(c.a, m.a));
}

// Float pixels: the stored components of each format (0 r, 1 g, 2 b, 3 a) and whether they are halves.
struct FloatComponents
{
    bool half;
    // Listed in memory order, so the position in this vector times the component size is the byte
    // offset within the pixel.
    std::vector<int> channels;
};

FloatComponents ComponentsOf(int32_t format)
{
    switch (format)
    {
    case kTexFormatRFloat:
        return {false, {0}};
    case kTexFormatRGFloat:
        return {false, {0, 1}};
    case kTexFormatRGBFloat:
        return {false, {0, 1, 2}};
    case kTexFormatRGBAFloat:
        return {false, {0, 1, 2, 3}};
    case kTexFormatARGBFloat:
        // Alpha comes first in memory, so red sits at byte 4.
        return {false, {3, 0, 1, 2}};
    case kTexFormatRHalf:
        return {true, {0}};
    case kTexFormatRGHalf:
        return {true, {0, 1}};
    // Stands for RGBAHalf, but also catches any format not named above; callers must pass one of
    // kFloatFormats.
    default:
        return {true, {0, 1, 2, 3}};
    }
}

// Channels the format lacks read as `absent`.
void DecodeFloat(int32_t format, const uint8_t* p, float rgba[4], float absent)
{
    const FloatComponents f = ComponentsOf(format);
    // Set before the loop, which overwrites just the channels the format stores.
    rgba[0] = rgba[1] = rgba[2] = rgba[3] = absent;
    for (int channel : f.channels)
    {
        if (f.half)
        {
            uint16_t h;
            // Copied through memcpy because the padded rows of TestImage can start at odd
            // addresses, where a direct uint16_t or float read would be misaligned.
            std::memcpy(&h, p, 2);
            rgba[channel] = HalfToFloat(h);
            p += 2;
        }
        else
        {
            std::memcpy(&rgba[channel], p, 4);
            p += 4;
        }
    }
}

// Writes the stored channels in memory order and drops the rest, the counterpart of DecodeFloat.
// The caller always supplies four values, even for a one-channel format.
void EncodeFloat(int32_t format, const float rgba[4], uint8_t* p)
{
    const FloatComponents f = ComponentsOf(format);
    for (int channel : f.channels)
    {
        if (f.half)
        {
            const uint16_t h = FloatToHalf(rgba[channel]);
            std::memcpy(p, &h, 2);
            p += 2;
        }
        else
        {
            std::memcpy(p, &rgba[channel], 4);
            p += 4;
        }
    }
}

uint32_t ReferenceFloatToByte(float v)
{
    // NaN needs its own test, since it compares false with everything and converting it to an
    // integer is undefined.
    if (std::isnan(v) || v < 0.0f)
        return 0;
    // Clamping at 1 keeps the result within a byte, and the added 0.5 rounds to nearest: 0.5 gives
    // 127.5 + 0.5 = 128.
    return uint32_t(std::trunc(std::min(v, 1.0f) * 255.0f + 0.5f));
}

// One pixel converted from one format to another, as the channel rules say.
void ReferenceConvert(int32_t from, const uint8_t* source, int32_t to, uint8_t* destination)
{
    // The two flags split the work into four paths: integer to integer, float to float, integer to
    // float, and float to integer as the remainder. Equal formats are not special here, and
    // Luminance8 onto itself would turn 255 into 254, so callers copy the bytes themselves in that
    // case.
    const bool fromFloat = IsFloatFormat(from), toFloat = IsFloatFormat(to);
    if (!fromFloat && !toFloat)
    {
        EncodeInteger(to, DecodeInteger(from, source), destination);
        return;
    }
    if (fromFloat && toFloat)
    {
        // Same-name channels copied bit for bit when both are halves or both floats.
        const FloatComponents f = ComponentsOf(from), t = ComponentsOf(to);
        // Walks the target's components and looks up where the source stores the same channel.
        // From ARGBFloat to RGBAFloat, component 0 is red, found at source index 1, so the 4 bytes
        // at offset 4 are read.
        for (size_t i = 0; i < t.channels.size(); ++i)
        {
            const int channel = t.channels[i];
            const int bytes = t.half ? 2 : 4;
            uint8_t* out = destination + i * size_t(bytes);
            int sourceIndex = -1;
            for (size_t j = 0; j < f.channels.size(); ++j)
                if (f.channels[j] == channel)
                    sourceIndex = int(j);
            // A channel the source lacks becomes 1.0, colour as well as alpha; the two constants
            // are the bit patterns of 1.0 as a half and as a float.
            if (sourceIndex < 0)
            {
                WriteWord(out, bytes, t.half ? 0x3c00u : 0x3f800000u);
                continue;
            }
            const uint8_t* in = source + size_t(sourceIndex) * (f.half ? 2 : 4);
            if (f.half == t.half)
                std::memcpy(out, in, size_t(bytes));
            else if (f.half)
            {
                const float v = HalfToFloat(uint16_t(ReadWord(in, 2)));
                std::memcpy(out, &v, 4);
            }
            else
            {
                float v;
                std::memcpy(&v, in, 4);
                WriteWord(out, 2, FloatToHalf(v));
            }
        }
        return;
    }
    if (toFloat)
    {
        const Bytes4 c = DecodeInteger(from, source);
        // Multiplying by the rounded reciprocal can differ from a division by 255 in the last bit,
        // and the results are compared byte for byte, so the form of this expression matters.
        const float k = 1.0f / 255.0f;
        const float rgba[4] = {float(c.r) * k, float(c.g) * k, float(c.b) * k, float(c.a) * k};
        EncodeFloat(to, rgba, destination);
        return;
    }
    float rgba[4];
    // Missing channels read as 1.0, so a one-channel red pixel turns into ARGB32 with green, blue
    // and alpha at 255.
    DecodeFloat(from, source, rgba, 1.0f);
    EncodeInteger(to,
                  {ReferenceFloatToByte(rgba[0]), ReferenceFloatToByte(rgba[1]),
                   ReferenceFloatToByte(rgba[2]), ReferenceFloatToByte(rgba[3])},
                  destination);
}

// An image whose rows are `extra` bytes longer than its pixels, filled with random bytes (float
// formats with random values in -0.5 to 1.5, so that clamping is exercised).
struct TestImage
{
    // The extra bytes make the row stride differ from width times pixel size, so code that ignores
    // GetRowBytes lands on the wrong pixels. With 7 RGBA32 pixels and 5 extra bytes, row 1 starts
    // at byte 33, which is also misaligned for 4-byte access.
    TestImage(int32_t width, int32_t height, int32_t format, std::mt19937& random, int extra = 5)
        : bytes(size_t(height) * size_t(width * GetBytesFromTextureFormat(format) + extra) + 16)
    {
        const int32_t rowBytes = width * GetBytesFromTextureFormat(format) + extra;
        // Padding and trailing bytes get random content as well, so a stray write into them is
        // likely to show. The generator is advanced once per byte, so changing an image's size
        // changes the contents of the images made after it.
        for (uint8_t& b : bytes)
            b = uint8_t(random());
        // Arbitrary bits read as floats would include NaNs and enormous values, so the pixels are
        // overwritten with ordinary numbers; the padding keeps its random bytes.
        if (IsFloatFormat(format))
        {
            const FloatComponents f = ComponentsOf(format);
            std::uniform_real_distribution<float> values(-0.5f, 1.5f);
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x)
                {
                    // Four values are drawn whatever the format stores, and a braced list
                    // evaluates them left to right, which keeps the channel order fixed for a
                    // given generator state.
                    float rgba[4] = {values(random), values(random), values(random), values(random)};
                    EncodeFloat(format, rgba,
                                bytes.data() + size_t(y) * rowBytes +
                                    size_t(x) * size_t(GetBytesFromTextureFormat(format)));
                }
            (void)f;
        }
        // The view points into the vector's storage, so bytes must not be resized from here on.
        view = ImageReference(width, height, rowBytes, format, bytes.data());
    }
    // Points the new view at the copied bytes. A memberwise copy would leave it on the other
    // image's storage, and a test that keeps a copy as its "before" picture would then see the
    // blitter's writes in it.
    TestImage(const TestImage& other)
        : bytes(other.bytes), view(other.view.GetWidth(), other.view.GetHeight(), other.view.GetRowBytes(),
                                   other.view.GetFormat(), bytes.data())
    {
    }
    // Memberwise assignment would leave the view pointing into the other object's bytes.
    TestImage& operator=(const TestImage&) = delete;
    const uint8_t* Pixel(int32_t x, int32_t y) const
    {
        return view.GetRowPtr(y) + size_t(x) * size_t(GetBytesFromTextureFormat(view.GetFormat()));
    }
    uint8_t* Pixel(int32_t x, int32_t y)
    {
        return view.GetRowPtr(y) + size_t(x) * size_t(GetBytesFromTextureFormat(view.GetFormat()));
    }
    // Must stay declared ahead of view: members are initialised in declaration order, and the copy
    // constructor passes bytes.data() to view.
    std::vector<uint8_t> bytes;
    ImageReference view;
};

// The 11 integer and 8 float formats, 19 in all, give the conversion test 361 ordered pairs.
std::vector<int32_t> AllBlitterFormats()
{
    std::vector<int32_t> formats;
    for (const Masks& m : kIntegerMasks)
        formats.push_back(m.format);
    for (int32_t f : kFloatFormats)
        formats.push_back(f);
    return formats;
}

// Truncation toward zero to the nearest half below the value's magnitude.
uint16_t ReferenceHalfTruncated(float v)
{
    uint16_t h = FloatToHalf(v);
    // For one sign, the bits of a half ordered as an integer follow its magnitude, so subtracting
    // 1 gives the next smaller value even across an exponent: 0x3c00 (1.0) becomes 0x3bff. A value
    // that overshot cannot be zero, so the decrement never wraps, and NaN fails the comparison and
    // stays as it is.
    if (std::fabs(HalfToFloat(h)) > std::fabs(v))
        --h; // one step towards zero in magnitude (same sign)
    return h;
}

// Sample positions along one axis in 16.16 fixed point. Output i reads at start + i * step, where
// the upper 16 bits are the source index and the lower 16 the fraction.
struct Steps
{
    uint32_t start, step;
};

// Computes positions for s source and d destination pixels along one axis; both must be positive.
// Width and height go through it separately, so one image can grow along one axis and shrink along
// the other.
Steps ReferenceSteps(bool bilinear, int32_t s, int32_t d)
{
    if (!bilinear)
    {
        // Point sampling starts half a step in. From 4 to 3 pixels the step is 262144 / 3 = 87381
        // and the positions are 43690, 131071 and 218452, which select source pixels 0, 1 and 3.
        // The second falls one unit short of pixel 2, so the truncation of the step matters.
        const uint32_t step = uint32_t((uint64_t(s) << 16) / uint64_t(d));
        return {step >> 1, step};
    }
    // Shrinking samples at the centres of the destination pixels, less half a source pixel. From 4
    // to 2 the step is 2.0 and the start 1.0 - 0.5, so the samples lie at 0.5 and 2.5. The step is
    // at least 65536 here, so the subtraction cannot wrap.
    if (d < s)
    {
        const uint32_t step = uint32_t((uint64_t(s) << 16) / uint64_t(d));
        return {(step >> 1) - 32768u, step};
    }
    // Growing, or keeping the size, maps the first and last pixels onto each other. From 2 to 4
    // the step is 65536 / 3 = 21845, and the last position, 65535, lies just short of pixel 1. The
    // max avoids a division by zero when d is 1.
    return {0, uint32_t(((uint64_t(s) << 16) - 65536u) / uint64_t(std::max(d - 1, 1)))};
}

// Chooses the format in which the samples are taken. This affects the output, since conversion and
// filtering both lose bits and the result depends on which happens first.
int32_t ReferenceWorkingFormat(bool bilinear, int32_t from, int32_t to, int32_t sw, int32_t dw)
{
    if (from == to)
        return from;
    // Point sampling converts on the narrower side: after sampling when the width shrinks, before
    // it otherwise. Heights play no part.
    if (!bilinear)
        return sw > dw ? from : to;
    const int32_t preference[] = {kTexFormatARGB32, kTexFormatABGR32,    kTexFormatBGRA32,
                                  kTexFormatRGBA32, kTexFormatRGB24,     kTexFormatBGR24,
                                  kTexFormatRGB565, kTexFormatARGB4444,  kTexFormatRGBA4444,
                                  kTexFormatAlpha8, kTexFormatLuminance8};
    // The first list entry that matches either side wins, so the order of the list is the rule:
    // RGB565 to ARGB32 filters in ARGB32, and RGB565 to RGBA4444 filters in RGB565.
    for (int32_t f : preference)
        if (f == from || f == to)
            return f;
    return kTexFormatARGB32;
}

// Weight w must be below 1 << precision, so b is never reached in full: from 0 to 255 with w = 255
// and 8 bits the result is 254. Two equal inputs come back unchanged.
uint32_t Blend(uint32_t a, uint32_t b, uint32_t w, int precision)
{
    return (a * ((1u << precision) - w) + b * w) >> precision;
}

// One bilinear sample of a W-format image, field by field.
void ReferenceBilinearPixel(int32_t format, const uint8_t* u0, const uint8_t* u1, const uint8_t* l0,
                            const uint8_t* l1, uint32_t x, uint32_t yFraction, uint8_t* out)
{
    const int bytes = GetBytesFromTextureFormat(format);
    // The channels of these 16-bit formats straddle bytes or share them, so each field is blended
    // by itself; blending whole bytes would mix neighbouring channels.
    if (format == kTexFormatRGB565 || format == kTexFormatARGB4444 || format == kTexFormatRGBA4444)
    {
        const bool is565 = format == kTexFormatRGB565;
        const int precision = is565 ? 5 : 4;
        // Weights are as coarse as the format, 5 bits for RGB565 (its 6-bit green too) and 4 bits
        // for the others. Halfway, 0x8000, is weight 16 of 32 or 8 of 16. x still carries its
        // pixel index, which the mask removes; yFraction arrives without one.
        const uint32_t wx = (x >> (16 - precision)) & ((1u << precision) - 1),
                       wy = yFraction >> (16 - precision);
        const std::vector<std::pair<int, uint32_t>> fields =
            is565 ? std::vector<std::pair<int, uint32_t>>{{11, 31}, {5, 63}, {0, 31}}
                  : std::vector<std::pair<int, uint32_t>>{{12, 15}, {8, 15}, {4, 15}, {0, 15}};
        const uint32_t a = ReadWord(u0, 2), b = ReadWord(u1, 2), c = ReadWord(l0, 2), d = ReadWord(l1, 2);
        uint32_t word = 0;
        for (auto [shift, mask] : fields)
        {
            // Horizontal first, then vertical. Each blend truncates, so swapping the two
            // directions could change the result.
            const uint32_t top = Blend((a >> shift) & mask, (b >> shift) & mask, wx, precision);
            const uint32_t bottom = Blend((c >> shift) & mask, (d >> shift) & mask, wx, precision);
            word |= Blend(top, bottom, wy, precision) << shift;
        }
        WriteWord(out, 2, word);
        return;
    }
    // In the remaining integer formats a channel is a whole byte, so the loop blends byte by byte
    // without needing to know the channel order.
    const uint32_t wx = (x >> 8) & 255, wy = yFraction >> 8;
    for (int i = 0; i < bytes; ++i)
        out[i] = uint8_t(Blend(Blend(u0[i], u1[i], wx, 8), Blend(l0[i], l1[i], wx, 8), wy, 8));
}

void ReferenceFloatBilinearPixel(int32_t format, const uint8_t* u0, const uint8_t* u1, const uint8_t* l0,
                                 const uint8_t* l1, uint32_t x, float fy, uint8_t* out)
{
    const FloatComponents f = ComponentsOf(format);
    const int bytes = f.half ? 2 : 4;
    // Sixteen fraction bits fit a float's mantissa, so this division is exact.
    const float fx = float(x & 0xffff) / 65536.0f;
    auto load = [&](const uint8_t* p)
    {
        if (f.half)
            return HalfToFloat(uint16_t(ReadWord(p, 2)));
        float v;
        std::memcpy(&v, p, 4);
        return v;
    };
    for (size_t c = 0; c < f.channels.size(); ++c)
    {
        const size_t o = c * size_t(bytes);
        // Kept in this form on purpose of exact comparison: a rewrite such as a + fx * (b - a) is
        // equal on paper but can round differently, and the scaling test compares bytes.
        const float top = (1.0f - fx) * load(u0 + o) + fx * load(u1 + o);
        const float bottom = (1.0f - fx) * load(l0 + o) + fx * load(l1 + o);
        const float result = (1.0f - fy) * top + fy * bottom;
        if (f.half)
            WriteWord(out + o, 2, ReferenceHalfTruncated(result));
        else
            std::memcpy(out + o, &result, 4);
    }
}

// The whole scaled image as the scaling rules describe it, pixel by pixel.
std::vector<uint8_t> ReferenceScale(const TestImage& source, int32_t to, int32_t dw, int32_t dh,
                                    bool bilinear)
{
    const int32_t from = source.view.GetFormat();
    const int32_t sw = source.view.GetWidth(), sh = source.view.GetHeight();
    const bool floats = IsFloatFormat(from) || IsFloatFormat(to);
    // Float images have no point mode, so a float format on either side turns the request into a
    // bilinear one.
    if (floats)
        bilinear = true;
    // With floats involved the filtering happens in the float format, the source's own if it has
    // one. ARGB32 to RGBAFloat thus converts first and filters afterwards, while RGBFloat to
    // RGB565 filters first.
    const int32_t working =
        floats ? (IsFloatFormat(from) ? from : to) : ReferenceWorkingFormat(bilinear, from, to, sw, dw);
    const int wb = GetBytesFromTextureFormat(working);
    // The whole source in the working format, packed without row padding; the at lambda relies on
    // that stride.
    std::vector<uint8_t> converted(size_t(sw) * size_t(sh) * size_t(wb));
    for (int32_t y = 0; y < sh; ++y)
        for (int32_t x = 0; x < sw; ++x)
        {
            uint8_t* out = converted.data() + (size_t(y) * size_t(sw) + size_t(x)) * size_t(wb);
            if (working == from)
                std::memcpy(out, source.Pixel(x, y), size_t(wb));
            else
                ReferenceConvert(from, source.Pixel(x, y), working, out);
        }
    auto at = [&](int32_t x, int32_t y)
    { return converted.data() + (size_t(y) * size_t(sw) + size_t(x)) * size_t(wb); };
    const Steps xs = ReferenceSteps(bilinear, sw, dw), ys = ReferenceSteps(bilinear, sh, dh);
    const int db = GetBytesFromTextureFormat(to);
    std::vector<uint8_t> result(size_t(dw) * size_t(dh) * size_t(db));
    // Large enough for the biggest pixel, four floats.
    std::vector<uint8_t> sample(16);
    for (int32_t j = 0; j < dh; ++j)
    {
        const uint32_t y = ys.start + uint32_t(j) * ys.step;
        const int32_t r0 = std::min(int32_t(y >> 16), sh - 1);
        // At the last row the lower neighbour is the row itself, so a one-row source blends row 0
        // with itself and repeats it down the image.
        const int32_t r1 = r0 + 1 < sh ? r0 + 1 : r0;
        for (int32_t i = 0; i < dw; ++i)
        {
            const uint32_t x = xs.start + uint32_t(i) * xs.step;
            const int32_t k = int32_t(x >> 16);
            // Guards the reads below, as k is not clamped the way r0 is. It has to be an EXPECT,
            // because ASSERT macros cannot be used in a function that returns a value.
            EXPECT_LT(k, sw);
            const int32_t k1 = k + 1 < sw ? k + 1 : k;
            if (!bilinear)
                std::memcpy(sample.data(), at(k, r0), size_t(wb));
            else if (floats)
                ReferenceFloatBilinearPixel(working, at(k, r0), at(k1, r0), at(k, r1), at(k1, r1), x,
                                            float(y & 0xffff) / 65536.0f, sample.data());
            else
                ReferenceBilinearPixel(working, at(k, r0), at(k1, r0), at(k, r1), at(k1, r1), x, y & 0xffff,
                                       sample.data());
            uint8_t* out = result.data() + (size_t(j) * size_t(dw) + size_t(i)) * size_t(db);
            // Conversion to the target format comes last, on the filtered sample.
            if (working == to)
                std::memcpy(out, sample.data(), size_t(db));
            else
                ReferenceConvert(working, sample.data(), to, out);
        }
    }
    return result;
}

std::string Describe(const std::vector<uint8_t>& bytes)
{
    std::string text;
    // Room for two hex digits, the space and the terminator.
    char hex[4];
    for (uint8_t b : bytes)
    {
        std::snprintf(hex, sizeof(hex), "%02x ", b);
        text += hex;
    }
    return text;
}

// A vector lets gtest compare whole pixels and print their bytes on failure; a pointer would be
// compared by address.
std::vector<uint8_t> PixelBytes(const uint8_t* p, int32_t format)
{
    return std::vector<uint8_t>(p, p + GetBytesFromTextureFormat(format));
}

TEST(ImageBlitter, DescriptorsHoldTheChannelMasksOfEachFormat)
{
    for (const Masks& m : kIntegerMasks)
    {
        SCOPED_TRACE(testing::Message() << "format " << m.format);
        if (m.format == kTexFormatLuminance8)
        {
            EXPECT_FALSE(HasPixelLayout(m.format));
            continue;
        }
        ASSERT_TRUE(HasPixelLayout(m.format));
        const PixelLayout& layout = GetPixelLayout(m.format);
        EXPECT_EQ(layout.isInteger, 1);
        EXPECT_EQ(layout.bytesPerPixel, m.bytes);
        EXPECT_EQ(layout.alpha.mask, m.a);
        EXPECT_EQ(layout.red.mask, m.r);
        EXPECT_EQ(layout.green.mask, m.g);
        EXPECT_EQ(layout.blue.mask, m.b);
        EXPECT_EQ(layout.red.bits, uint32_t(std::popcount(m.r)));
        // countr_zero of an absent channel's mask would be 32, whereas the layout stores a shift
        // of 0.
        EXPECT_EQ(layout.red.shift, m.r != 0 ? uint32_t(std::countr_zero(m.r)) : 0u);
        EXPECT_EQ(layout.luminance.mask, 0u);
    }
    const PixelLayout& argbFloat = GetPixelLayout(kTexFormatARGBFloat);
    EXPECT_EQ(argbFloat.isFloat, 1);
    EXPECT_EQ(argbFloat.bytesPerPixel, 16);
    EXPECT_EQ(argbFloat.alpha.shift, 0u);
    EXPECT_EQ(argbFloat.red.mask, 2u);
    const PixelLayout& rgHalf = GetPixelLayout(kTexFormatRGHalf);
    EXPECT_EQ(rgHalf.isHalf, 1);
    EXPECT_EQ(rgHalf.bytesPerPixel, 4);
    EXPECT_EQ(rgHalf.blue.mask, 0u);
    // Codes without a descriptor of their own answer the RGBA32 one.
    for (int32_t format : {9, 21, 22, 12, int(kTexFormatLuminance8)})
    {
        EXPECT_FALSE(HasPixelLayout(format)) << format;
        // Compares addresses, so the fallback has to be the same descriptor object and not an
        // equal copy.
        EXPECT_EQ(&GetPixelLayout(format), &GetPixelLayout(kTexFormatRGBA32)) << format;
    }
}

TEST(ImageBlitter, ConversionsFollowTheChannelRulesForEveryPairOfFormats)
{
    std::mt19937 random(17);
    const std::vector<int32_t> formats = AllBlitterFormats();
    for (int32_t from : formats)
        for (int32_t to : formats)
        {
            SCOPED_TRACE(testing::Message() << "from " << from << " to " << to);
            // Source and destination differ in both directions, so the copied region is 7 by 2:
            // columns 7 and 8 of the destination must survive, and source row 2 is never used. The
            // different padding, 5 and 3 bytes, gives the two images separate strides.
            TestImage source(7, 3, from, random);
            TestImage destination(9, 2, to, random, 3);
            const std::vector<uint8_t> before = destination.bytes;
            TestImage original = destination;
            BlitImageData(source.view, destination.view, kBlitCopy);
            for (int32_t y = 0; y < 2; ++y)
                for (int32_t x = 0; x < 9; ++x)
                {
                    // Starts from the pixel's old bytes, so columns outside the source are checked
                    // for being left alone.
                    std::vector<uint8_t> expected = PixelBytes(original.Pixel(x, y), to);
                    if (x < 7)
                    {
                        // Equal formats must copy the bytes exactly; going through
                        // ReferenceConvert would lower a luminance of 255 to 254.
                        if (from == to)
                            expected = PixelBytes(source.Pixel(x, y), to);
                        else
                            ReferenceConvert(from, source.Pixel(x, y), to, expected.data());
                    }
                    ASSERT_EQ(PixelBytes(destination.Pixel(x, y), to), expected)
                        << "pixel " << x << ", " << y << " of source "
                        << Describe(PixelBytes(source.Pixel(x, y), from));
                }
            // Nothing outside the pixels changes (row padding included).
            for (int32_t y = 0; y < 2; ++y)
            {
                const size_t rowEnd = size_t(y) * size_t(destination.view.GetRowBytes());
                const size_t pixelsEnd = rowEnd + size_t(9 * GetBytesFromTextureFormat(to));
                for (size_t i = pixelsEnd; i < rowEnd + size_t(destination.view.GetRowBytes()); ++i)
                    ASSERT_EQ(destination.bytes[i], before[i]);
            }
        }
}

TEST(ImageBlitter, ScalingMatchesTheSampledReference)
{
    struct Size
    {
        int32_t sw, sh, dw, dh;
    };
    // Covers growing and shrinking, mixed directions (13x6 to 5x9), a single source row or column,
    // a single destination row, and equal widths with unequal heights (3x8 to 3x2). No entry keeps
    // both sides, since that would be a copy and not a scale.
    const Size sizes[] = {{4, 4, 9, 7},  {9, 7, 4, 3},  {5, 1, 11, 3}, {1, 5, 3, 2},
                          {13, 6, 5, 9}, {2, 2, 16, 1}, {6, 6, 5, 5},  {3, 8, 3, 2}};
    // Pairs of two different float formats are left out because the blitter refuses to scale them;
    // RefusedAndUnsupportedPairs covers that.
    const std::pair<int32_t, int32_t> pairs[] = {
        {kTexFormatARGB32, kTexFormatARGB32},       {kTexFormatRGBA32, kTexFormatRGBA32},
        {kTexFormatRGB24, kTexFormatRGB24},         {kTexFormatRGB565, kTexFormatRGB565},
        {kTexFormatARGB4444, kTexFormatARGB4444},   {kTexFormatRGBA4444, kTexFormatRGBA4444},
        {kTexFormatAlpha8, kTexFormatAlpha8},       {kTexFormatLuminance8, kTexFormatLuminance8},
        {kTexFormatRGB565, kTexFormatARGB32},       {kTexFormatARGB32, kTexFormatRGB565},
        {kTexFormatRGBA4444, kTexFormatBGR24},      {kTexFormatAlpha8, kTexFormatRGBA32},
        {kTexFormatLuminance8, kTexFormatARGB4444}, {kTexFormatBGRA32, kTexFormatLuminance8},
        {kTexFormatRGB565, kTexFormatRGBA4444},     {kTexFormatABGR32, kTexFormatBGR24},
        {kTexFormatRGBAFloat, kTexFormatRGBAFloat}, {kTexFormatRGBAHalf, kTexFormatRGBAHalf},
        {kTexFormatRGHalf, kTexFormatRGHalf},       {kTexFormatARGB32, kTexFormatRGBAFloat},
        {kTexFormatRGBFloat, kTexFormatRGB565},     {kTexFormatRHalf, kTexFormatARGB32},
    };
    std::mt19937 random(5);
    for (BlitMode mode : {kBlitPoint, kBlitBilinear})
        for (const Size& size : sizes)
            for (auto [from, to] : pairs)
            {
                SCOPED_TRACE(testing::Message()
                             << "mode " << mode << ", " << size.sw << "x" << size.sh << " to " << size.dw
                             << "x" << size.dh << ", format " << from << " to " << to);
                TestImage source(size.sw, size.sh, from, random);
                TestImage destination(size.dw, size.dh, to, random);
                // A point request on float formats is still expected to be filtered, as
                // ReferenceScale switches such pairs to bilinear.
                const std::vector<uint8_t> expected =
                    ReferenceScale(source, to, size.dw, size.dh, mode == kBlitBilinear);
                BlitImageData(source.view, destination.view, mode);
                const int db = GetBytesFromTextureFormat(to);
                for (int32_t y = 0; y < size.dh; ++y)
                    for (int32_t x = 0; x < size.dw; ++x)
                    {
                        const uint8_t* e =
                            expected.data() + (size_t(y) * size_t(size.dw) + size_t(x)) * size_t(db);
                        ASSERT_EQ(PixelBytes(destination.Pixel(x, y), to), std::vector<uint8_t>(e, e + db))
                            << "pixel " << x << ", " << y;
                    }
            }
}

TEST(ImageBlitter, ClearsPlaceTheColourInTheMaskedChannels)
{
    std::mt19937 random(9);
    const ColorRGBA32 colors[] = {{255, 0, 0, 255}, {0x12, 0x9a, 0xe7, 0x4c}, {1, 254, 128, 0}};
    for (const Masks& m : kIntegerMasks)
    {
        // Without masks the formula below would predict no change at all; a grey clear is checked
        // at the end of the test.
        if (m.format == kTexFormatLuminance8)
            continue;
        for (const ColorRGBA32& color : colors)
            for (uint32_t flags = 0; flags < 4; ++flags)
            {
                SCOPED_TRACE(testing::Message() << "format " << m.format << ", flags " << flags);
                TestImage image(5, 3, m.format, random);
                // The copy has its own bytes, so it keeps the random pixels from before the clear.
                const TestImage original = image;
                ClearImageData(image.view, color, flags);
                // The colour byte's top bits in each channel, by the channel's width.
                auto place = [](uint8_t v, uint32_t mask) -> uint32_t {
                    return mask == 0 ? 0
                                     : (uint32_t(v) >> (8 - std::popcount(mask))) << std::countr_zero(mask);
                };
                // Bit 0 of the flags selects red, green and blue, bit 1 alpha. For ARGB4444 with
                // flags 2 the mask is 0xf000, and an alpha of 0x4c places 4 there, giving 0x4000.
                const uint32_t clearMask = ((flags & 1) ? m.r | m.g | m.b : 0) | ((flags & 2) ? m.a : 0);
                const uint32_t value = clearMask & (place(color.r, m.r) | place(color.g, m.g) |
                                                    place(color.b, m.b) | place(color.a, m.a));
                for (int32_t y = 0; y < 3; ++y)
                    for (int32_t x = 0; x < 5; ++x)
                    {
                        const uint32_t word = ReadWord(original.Pixel(x, y), m.bytes);
                        // Bits outside the mask must keep their random content, so flags 0, or
                        // alpha alone on RGB565, has to leave the pixel as it was.
                        ASSERT_EQ(ReadWord(image.Pixel(x, y), m.bytes), value | (word & ~clearMask))
                            << x << ", " << y;
                    }
            }
    }
    // RGB565 red with the colour flag stores 0xf800; the alpha flag alone changes nothing.
    Image packed(2, 1, kTexFormatRGB565);
    packed.ClearImage({255, 0, 0, 255}, kClearImageColor);
    EXPECT_EQ(0xf800, reinterpret_cast<const uint16_t*>(packed.GetImageData())[1]);
    // Luminance8 takes the colour's luminance.
    Image grey(3, 1, kTexFormatLuminance8);
    grey.ClearImage({255, 255, 255, 0}, kClearImageColor);
    // 76 + 149 + 29, each term truncated, as in ReferenceLuminance.
    EXPECT_EQ(254, grey.GetImageData()[2]);
}

TEST(ImageBlitter, FlipsAndPlacedCopiesMatchTheReference)
{
    std::mt19937 random(3);
    // Odd heights have a middle row that stays in place, and a height of 1 must leave the image as
    // it is.
    for (int32_t height = 1; height <= 6; ++height)
    {
        TestImage image(3, height, kTexFormatRGB24, random);
        const TestImage original = image;
        FlipImageDataY(image.view);
        for (int32_t y = 0; y < height; ++y)
            ASSERT_EQ(0, std::memcmp(image.view.GetRowPtr(y), original.view.GetRowPtr(height - 1 - y), 9))
                << height;
    }
    // For a 4x3 source on a 6x5 target, -4 and 8 miss it entirely, -1 cuts off the first column or
    // row, and 2 ends exactly at the far edge. An offset of 5 leaves one column visible
    // horizontally but nothing vertically.
    const int32_t offsets[] = {-4, -1, 0, 2, 5, 8};
    for (int32_t ox : offsets)
        for (int32_t oy : offsets)
        {
            SCOPED_TRACE(testing::Message() << "at " << ox << ", " << oy);
            TestImage source(4, 3, kTexFormatRGBA32, random);
            TestImage destination(6, 5, kTexFormatRGB565, random);
            const TestImage original = destination;
            BlitImageAt(source.view, destination.view, ox, oy);
            for (int32_t y = 0; y < 5; ++y)
                for (int32_t x = 0; x < 6; ++x)
                {
                    std::vector<uint8_t> expected = PixelBytes(original.Pixel(x, y), kTexFormatRGB565);
                    // Maps the destination pixel back into the source: with ox = -1, destination
                    // column 0 shows source column 1. Pixels with no source behind them keep their
                    // old value.
                    const int32_t sx = x - ox, sy = y - oy;
                    if (sx >= 0 && sx < 4 && sy >= 0 && sy < 3)
                        ReferenceConvert(kTexFormatRGBA32, source.Pixel(sx, sy), kTexFormatRGB565,
                                         expected.data());
                    ASSERT_EQ(PixelBytes(destination.Pixel(x, y), kTexFormatRGB565), expected)
                        << x << ", " << y;
                }
        }
}

TEST(ImageBlitter, ScalingImagesAboveTheFixedPointRangeIsRefused)
{
    LogCapture log;
    std::vector<uint8_t> wide(70000 * 4 + 16, 7);
    // 70000 << 16 no longer fits in 32 bits, which puts this width beyond 16.16 positions.
    const ImageReference source(70000, 1, 70000 * 4, kTexFormatRGBA32, wide.data());
    Image destination(4, 1, kTexFormatRGBA32);
    std::memset(destination.GetImageData(), 0x55, 16);
    BlitImageData(source, destination, kBlitBilinear);
    EXPECT_TRUE(log.Contains("Image blit cannot scale 70000 x 1 to 4 x 1: sides above 65535"));
    EXPECT_EQ(0x55, destination.GetImageData()[0]);
    // A copy needs no positions.
    BlitImageData(source, destination, kBlitCopy);
    EXPECT_EQ(7, destination.GetImageData()[0]);
}

TEST(ImageBlitter, CopyTakesTheOverlappingTopLeftRegion)
{
    Image source(4, 4, kTexFormatAlpha8);
    // Each pixel holds 4 * y + x, so a value tells which source pixel it came from.
    for (int i = 0; i < 16; ++i)
        source.GetImageData()[i] = uint8_t(i);
    Image small(2, 2, kTexFormatAlpha8);
    ImageReference::BlitImage(source, small, kBlitCopy);
    const uint8_t expected[4] = {0, 1, 4, 5};
    EXPECT_EQ(0, std::memcmp(small.GetImageData(), expected, 4));

    Image large(8, 8, kTexFormatAlpha8);
    std::memset(large.GetImageData(), 99, 64);
    ImageReference::BlitImage(source, large, kBlitCopy);
    EXPECT_EQ(5, large.GetRowPtr(1)[1]);
    // Column 4 is the first one beyond the source's right edge, and row 5, checked next, lies
    // below it.
    EXPECT_EQ(99, large.GetRowPtr(1)[4]);
    EXPECT_EQ(99, large.GetRowPtr(5)[0]);

    // Point and bilinear modes copy when the sizes are equal.
    Image same(4, 4, kTexFormatAlpha8);
    ImageReference::BlitImage(source, same, kBlitBilinear);
    EXPECT_EQ(0, std::memcmp(same.GetImageData(), source.GetImageData(), 16));
}

TEST(ImageBlitter, IntegerConversions)
{
    Image rgb565(1, 1, kTexFormatRGB565);
    Fill<uint16_t>(rgb565, {0xffff});
    Image argb(1, 1, kTexFormatARGB32);
    ImageReference::BlitImage(rgb565, argb, kBlitCopy);
    const uint8_t white[4] = {255, 255, 255, 255};
    EXPECT_EQ(0, std::memcmp(argb.GetImageData(), white, 4));

    // ARGB32 bytes are alpha, red, green, blue, so red is 7, which loses its low three bits and
    // becomes 0.
    Fill<uint8_t>(argb, {255, 7, 0, 0});
    ImageReference::BlitImage(argb, rgb565, kBlitCopy);
    EXPECT_EQ(0, *reinterpret_cast<uint16_t*>(rgb565.GetImageData()) >> 11);

    Image alpha(1, 1, kTexFormatAlpha8);
    Fill<uint8_t>(alpha, {200});
    Image rgba(1, 1, kTexFormatRGBA32);
    ImageReference::BlitImage(alpha, rgba, kBlitCopy);
    const uint8_t onlyAlpha[4] = {0, 0, 0, 200};
    EXPECT_EQ(0, std::memcmp(rgba.GetImageData(), onlyAlpha, 4));

    // RGB24 to RGBA32 gets opaque alpha; ARGB4444 widens by 17.
    Image rgb(1, 1, kTexFormatRGB24);
    Fill<uint8_t>(rgb, {1, 2, 3});
    ImageReference::BlitImage(rgb, rgba, kBlitCopy);
    const uint8_t opaque[4] = {1, 2, 3, 255};
    EXPECT_EQ(0, std::memcmp(rgba.GetImageData(), opaque, 4));
    Image nibbles(1, 1, kTexFormatARGB4444);
    // Alpha 15, red 1, green 10 and blue 2; times 17 and in BGRA order that is 34, 170, 17, 255.
    Fill<uint16_t>(nibbles, {0xf1a2});
    Image bgra(1, 1, kTexFormatBGRA32);
    ImageReference::BlitImage(nibbles, bgra, kBlitCopy);
    const uint8_t widened[4] = {34, 170, 17, 255};
    EXPECT_EQ(0, std::memcmp(bgra.GetImageData(), widened, 4));
}

TEST(ImageBlitter, FloatConversions)
{
    Image red(4, 1, kTexFormatRFloat);
    Fill<float>(red, {1.5f, -0.1f, std::numeric_limits<float>::quiet_NaN(), 0.5f});
    Image argb(4, 1, kTexFormatARGB32);
    ImageReference::BlitImage(red, argb, kBlitCopy);
    // Pixels in alpha, red, green, blue order. Red is clamped to 255, clamped to 0, 0 for NaN and
    // rounded to 128, while the channels that RFloat lacks read as 1.0 and become 255.
    const uint8_t expected[16] = {255, 255, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 128, 255, 255};
    EXPECT_EQ(0, std::memcmp(argb.GetImageData(), expected, 16));

    Image rgbaFloat(4, 1, kTexFormatRGBAFloat);
    ImageReference::BlitImage(red, rgbaFloat, kBlitCopy);
    const float* f = reinterpret_cast<const float*>(rgbaFloat.GetImageData());
    // Float to float keeps values outside 0 to 1; clamping belongs to the byte conversion.
    EXPECT_FLOAT_EQ(1.5f, f[0]);
    EXPECT_FLOAT_EQ(1.0f, f[1]);
    EXPECT_FLOAT_EQ(1.0f, f[2]);
    EXPECT_FLOAT_EQ(1.0f, f[3]);

    Image halfRed(1, 1, kTexFormatRHalf);
    Fill<uint16_t>(halfRed, {FloatToHalf(0.25f)});
    Image halfRGBA(1, 1, kTexFormatRGBAHalf);
    ImageReference::BlitImage(halfRed, halfRGBA, kBlitCopy);
    const uint16_t* h = reinterpret_cast<const uint16_t*>(halfRGBA.GetImageData());
    EXPECT_EQ(FloatToHalf(0.25f), h[0]);
    EXPECT_EQ(0x3c00, h[1]);
    EXPECT_EQ(0x3c00, h[3]);

    // 8-bit to float: 255 is exactly 1.0.
    Image bytes(1, 1, kTexFormatRGBA32);
    Fill<uint8_t>(bytes, {255, 0, 51, 255});
    Image floats(1, 1, kTexFormatARGBFloat);
    ImageReference::BlitImage(bytes, floats, kBlitCopy);
    const float* argbFloat = reinterpret_cast<const float*>(floats.GetImageData());
    // Exact comparison, as an opaque byte must not land just below 1.0; 51 / 255 further down has
    // no exact float and gets a tolerance.
    EXPECT_EQ(1.0f, argbFloat[0]);
    EXPECT_EQ(1.0f, argbFloat[1]);
    EXPECT_EQ(0.0f, argbFloat[2]);
    EXPECT_FLOAT_EQ(0.2f, argbFloat[3]);
}

TEST(ImageBlitter, BilinearAndPointScaling)
{
    Image row(2, 1, kTexFormatAlpha8);
    Fill<uint8_t>(row, {0, 255});
    Image grown(4, 1, kTexFormatAlpha8);
    ImageReference::BlitImage(row, grown, kBlitBilinear);
    // The positions 0, 21845, 43690 and 65535 give weights 0, 85, 170 and 255 of 256, hence 255 *
    // 85 >> 8 = 84, then 169 and 254. The last pixel falls short of 255 because the weight never
    // reaches 256.
    const uint8_t up[4] = {0, 84, 169, 254};
    EXPECT_EQ(0, std::memcmp(grown.GetImageData(), up, 4));

    Image four(4, 1, kTexFormatAlpha8);
    Fill<uint8_t>(four, {10, 20, 30, 40});
    Image two(2, 1, kTexFormatAlpha8);
    ImageReference::BlitImage(four, two, kBlitBilinear);
    // Sampled at 0.5 and 2.5, halfway between 10 and 20 and between 30 and 40.
    EXPECT_EQ(15, two.GetImageData()[0]);
    EXPECT_EQ(35, two.GetImageData()[1]);

    Image three(3, 1, kTexFormatAlpha8);
    ImageReference::BlitImage(four, three, kBlitPoint);
    const uint8_t picked[3] = {10, 20, 40};
    EXPECT_EQ(0, std::memcmp(three.GetImageData(), picked, 3));

    // One source row repeats in every destination row.
    Image tall(2, 3, kTexFormatAlpha8);
    ImageReference::BlitImage(four, tall, kBlitBilinear);
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(0, std::memcmp(tall.GetRowPtr(y), two.GetImageData(), 2)) << y;

    // A 4x4 float image scaled in point mode is filtered bilinearly.
    Image floats(4, 4, kTexFormatRGBAFloat);
    float* f = reinterpret_cast<float*>(floats.GetImageData());
    // All four channels of a pixel hold its column number, so a result reads directly as a
    // horizontal position.
    for (int i = 0; i < 64; ++i)
        f[i] = float(i / 4 % 4);
    Image halfSize(2, 2, kTexFormatRGBAFloat);
    ImageReference::BlitImage(floats, halfSize, kBlitPoint);
    // The first sample lies at 0.5, between columns 0 and 1. Point sampling would have picked
    // column 1 and returned 1.0.
    EXPECT_FLOAT_EQ(0.5f, reinterpret_cast<const float*>(halfSize.GetImageData())[0]);
}

TEST(ImageBlitter, PackedFormatsScaleFieldByField)
{
    // RGB565 red 31 and 1 average to 16 (5-bit weights).
    Image packed(2, 1, kTexFormatRGB565);
    Fill<uint16_t>(packed, {uint16_t(31 << 11), uint16_t(1 << 11)});
    Image one(1, 1, kTexFormatRGB565);
    ImageReference::BlitImage(packed, one, kBlitBilinear);
    // The sample is halfway, weight 16 of 32: (31 * 16 + 1 * 16) >> 5 = 16.
    EXPECT_EQ(16, *reinterpret_cast<const uint16_t*>(one.GetImageData()) >> 11);

    Image nibbles(2, 1, kTexFormatRGBA4444);
    Fill<uint16_t>(nibbles, {0xf00f, 0x100f});
    Image half(1, 1, kTexFormatRGBA4444);
    ImageReference::BlitImage(nibbles, half, kBlitBilinear);
    // Red is (15 * 8 + 1 * 8) >> 4 = 8, and alpha blends 15 with 15 and stays 15.
    EXPECT_EQ(0x800f, *reinterpret_cast<const uint16_t*>(half.GetImageData()));
}

TEST(ImageBlitter, RefusedAndUnsupportedPairs)
{
    LogCapture log;
    Image floats(4, 4, kTexFormatRGBAFloat);
    Image halves(2, 2, kTexFormatRGBAHalf);
    // A known pattern, so the check after the refused blit shows that the target was not touched.
    std::memset(halves.GetImageData(), 0x11, 16);
    ImageReference::BlitImage(floats, halves, kBlitBilinear);
    EXPECT_TRUE(log.Contains("Bilinear floating-point blitter is not supported for different pixel formats"));
    EXPECT_EQ(0x11, halves.GetImageData()[0]);

    Image sameSize(4, 4, kTexFormatRGBAHalf);
    // Drops the message from the refused scale, so that the check for an empty log speaks for the
    // next call alone.
    log.Clear();
    // Equal sizes make this a copy, and a copy may convert between the two float formats that
    // scaling refuses.
    ImageReference::BlitImage(floats, sameSize, kBlitBilinear);
    EXPECT_TRUE(log.Messages().empty());

    // Format 21 has no channel layout: only a copy onto itself works.
    Image odd(2, 2, 21);
    Image rgba(2, 2, kTexFormatRGBA32);
    ImageReference::BlitImage(odd, rgba, kBlitCopy);
    EXPECT_TRUE(log.Contains("Image blit from format 21 to format 4 is not supported"));
}

TEST(ImageBlitter, ClearFlipAndPlacedCopy)
{
    Image packed(2, 1, kTexFormatRGB565);
    const ColorRGBA32 red(255, 0, 0, 255);
    packed.ClearImage(red, kClearImageColor);
    EXPECT_EQ(0xf800, reinterpret_cast<const uint16_t*>(packed.GetImageData())[1]);
    Fill<uint16_t>(packed, {0x1234, 0x1234});
    packed.ClearImage(red, kClearImageAlpha);
    // RGB565 has no alpha bits, so an alpha clear must leave the word as it was.
    EXPECT_EQ(0x1234, reinterpret_cast<const uint16_t*>(packed.GetImageData())[0]);
    Image nibbles(1, 1, kTexFormatARGB4444);
    Fill<uint16_t>(nibbles, {0x0abc});
    nibbles.ClearImage(red, kClearImageAlpha);
    // Just the alpha nibble is replaced, by the top four bits of 255.
    EXPECT_EQ(0xfabc, *reinterpret_cast<const uint16_t*>(nibbles.GetImageData()));

    LogCapture log;
    Image floats(1, 1, kTexFormatRFloat);
    floats.ClearImage(red);
    EXPECT_TRUE(log.Contains("Clearing float images not supported in player"));

    Image rows(1, 3, kTexFormatAlpha8);
    Fill<uint8_t>(rows, {1, 2, 3});
    rows.FlipImageY();
    const uint8_t flipped[3] = {3, 2, 1};
    EXPECT_EQ(0, std::memcmp(rows.GetImageData(), flipped, 3));

    Image source(2, 1, kTexFormatAlpha8);
    Fill<uint8_t>(source, {7, 8});
    Image target(2, 2, kTexFormatAlpha8);
    std::memset(target.GetImageData(), 0, 4);
    target.BlitImageAt(-1, 1, source);
    // With an offset of -1, source column 1 (value 8) lands in column 0. Column 1 would need a
    // source column 2, which does not exist, so it stays 0.
    EXPECT_EQ(8, target.GetRowPtr(1)[0]);
    EXPECT_EQ(0, target.GetRowPtr(1)[1]);
    // Entirely outside the target, so the call must write nothing.
    target.BlitImageAt(5, 5, source);
    EXPECT_EQ(0, target.GetRowPtr(0)[0]);
}

} // namespace
