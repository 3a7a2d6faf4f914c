/*
 * Converts pixels between the byte layouts of uncompressed texture formats and 32-bit or float
 * colours, one at a time or by rectangle, and copies rectangles out of compressed images. Float
 * writes meet in WriteFloatPixel, which PackColor reaches after a format check and SetPixelBlock
 * after its own refusals; reads split between ReadPixel32 for integer layouts and ReadFloatPixel
 * for halves and floats. Compressed reads go through DecompressRegion, which allocates a temporary
 * RGBA32 buffer that GetPixelBlock32 copies from and then frees. No state is kept between calls,
 * but the inner readers and writers rely on their callers to have checked the format.
 */
#include "Runtime/Image/PixelAccess.h"
#include <cstring>
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Image/TextureDecompression.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/HalfConversion.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Logging/FormatBuffer.h"

// A const pointer at namespace scope would have internal linkage on its own; the extern
// declarations in the header, included above, are what let other sources link to these messages.
const char* const kPixelWriteFormatMessage =
    "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";
const char* const kPixelReadFormatMessage = "Unsupported texture format - needs to be ARGB32, RGBA32, "
                                            "BGRA32, RGB24, Alpha8, RGBAFloat, RGBAHalf or one "
                                            "of supported compressed formats.";
const char* const kPixelBlockSizeMessage = "Width and height must be positive";
const char* const kPixelArraySizeMessage = "Array size must be at least width*height";
// Used by SetPixelBlock; GetPixelBlock32 builds its own text with the failing numbers in it.
const char* const kPixelBoundsMessage = "Texture rectangle is out of bounds";

namespace
{
// A float channel in an integer field of `maximum`: clamped to 0..1, scaled, rounded up from .5.
uint32_t ToField(float value, float maximum)
{
    // NaN compares false both ways and ends at 0.
    const float clamped = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
    // The cast truncates, so adding 0.5 rounds to nearest: 0.5 with maximum 255 gives 127.5 + 0.5
    // = 128. Since the clamped value is at most 1, the result never exceeds the maximum, which
    // lets callers shift and OR fields together without one spilling into the next.
    return uint32_t(clamped * maximum + 0.5f);
}

uint8_t ToByte(float value)
{
    return uint8_t(ToField(value, 255.0f));
}

void StoreFloats(uint8_t* destination, const float* values, int count)
{
    // Values go out unclamped, so float formats keep negatives and values above 1. The copy is
    // bytewise because a pixel address need not be aligned for float.
    std::memcpy(destination, values, size_t(count) * sizeof(float));
}

void StoreHalves(uint8_t* destination, const float* values, int count)
{
    for (int i = 0; i < count; ++i)
    {
        // No clamp to 0..1 here either; only the half conversion limits the range and precision.
        const uint16_t half = FloatToHalf(values[i]);
        std::memcpy(destination + 2 * i, &half, sizeof(half));
    }
}

void StoreWord(uint8_t* destination, uint32_t word)
{
    // Callers build the word from fields that together fill at most 16 bits, so the narrowing
    // drops nothing.
    const uint16_t value = uint16_t(word);
    std::memcpy(destination, &value, sizeof(value));
}

uint16_t LoadWord(const uint8_t* source)
{
    uint16_t value;
    // Copying bytes instead of casting the pointer avoids an unaligned read and an aliasing
    // violation. The value is taken in the host's byte order, matching StoreWord.
    std::memcpy(&value, source, sizeof(value));
    return value;
}

float LoadFloat(const uint8_t* source, int index)
{
    float value;
    // The index counts channels, not bytes: index 3 reads bytes 12 to 15 of the pixel.
    std::memcpy(&value, source + 4 * index, sizeof(value));
    return value;
}

float LoadHalf(const uint8_t* source, int index)
{
    return HalfToFloat(LoadWord(source + 2 * index));
}

// The high bits repeated into the low ones.
uint8_t Expand4(uint32_t v)
{
    // Multiplying by 17 is v x 16 + v, so the nibble appears twice: 10 becomes 170 (0xAA) and 15
    // becomes 255.
    return uint8_t(v * 17u);
}
uint8_t Expand5(uint32_t v)
{
    // Both ends of the range stay exact: 0 gives 0 and 31 gives 248 | 7 = 255. Values between can
    // differ by one from rounding v / 31: 3 gives 24 here, while 3 / 31 x 255 = 24.7 rounds to 25.
    // UnpackColor32 and a rounded UnpackColor therefore need not agree on 5-bit fields.
    return uint8_t((v << 3) | (v >> 2));
}
uint8_t Expand6(uint32_t v)
{
    // The same scheme with two spare bits: 32 gives 128 | 2 = 130 and 63 gives 252 | 3 = 255.
    return uint8_t((v << 2) | (v >> 4));
}

// The formats a float colour is written into (PackColor) and read from (UnpackColor).
bool HasFloatLayout(int32_t format)
{
    // This is the gate for ReadFloatPixel and WriteFloatPixel. A format added here needs a case in
    // both switches; otherwise it would read as zero and write nothing while the callers report
    // success.
    return (format >= 1 && format <= 8) || (format >= 13 && format <= 20) || format == 23;
}

// Decoded through the float reader when read as a 32-bit colour.
bool IsFloatReadFormat(int32_t format)
{
    // These are the half and float formats within HasFloatLayout. The remaining ones, 1 to 5, 7,
    // 8, 13 and 14, have integer fields and a case of their own in ReadPixel32.
    return format == 6 || (format >= 15 && format <= 20) || format == 23;
}

uint8_t FloatToByte(float value)
{
    return ToByte(value);
}

ColorRGBA32 ToColor32(const ColorRGBAf& c)
{
    // High-range values saturate: a channel of 2.5 becomes 255, and a negative or NaN channel
    // becomes 0.
    return ColorRGBA32(FloatToByte(c.r), FloatToByte(c.g), FloatToByte(c.b), FloatToByte(c.a));
}

// The float colour of a pixel of a float layout (the caller checked the format).
ColorRGBAf ReadFloatPixel(const uint8_t* p, int32_t format)
{
    // Integer fields are divided by their own maximum, so a full field reads as exactly 1.0, while
    // halves and floats pass through unscaled and may lie outside 0..1.
    switch (format)
    {
    case kTexFormatAlpha8:
        return ColorRGBAf(1.0f, 1.0f, 1.0f, p[0] / 255.0f);
    case kTexFormatARGB4444:
    {
        const uint32_t w = LoadWord(p);
        return ColorRGBAf(((w >> 8) & 15u) / 15.0f, ((w >> 4) & 15u) / 15.0f, (w & 15u) / 15.0f,
                          ((w >> 12) & 15u) / 15.0f);
    }
    case kTexFormatRGB24:
        return ColorRGBAf(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f);
    case kTexFormatRGBA32:
        return ColorRGBAf(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
    case kTexFormatARGB32:
        return ColorRGBAf(p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f, p[0] / 255.0f);
    case kTexFormatARGBFloat:
        return ColorRGBAf(LoadFloat(p, 1), LoadFloat(p, 2), LoadFloat(p, 3), LoadFloat(p, 0));
    case kTexFormatRGB565:
    {
        const uint32_t w = LoadWord(p);
        return ColorRGBAf(((w >> 11) & 31u) / 31.0f, ((w >> 5) & 63u) / 63.0f, (w & 31u) / 31.0f, 1.0f);
    }
    case kTexFormatBGR24:
        return ColorRGBAf(p[2] / 255.0f, p[1] / 255.0f, p[0] / 255.0f, 1.0f);
    case kTexFormatRGBA4444:
    {
        const uint32_t w = LoadWord(p);
        return ColorRGBAf(((w >> 12) & 15u) / 15.0f, ((w >> 8) & 15u) / 15.0f, ((w >> 4) & 15u) / 15.0f,
                          (w & 15u) / 15.0f);
    }
    case kTexFormatBGRA32:
        return ColorRGBAf(p[2] / 255.0f, p[1] / 255.0f, p[0] / 255.0f, p[3] / 255.0f);
    case kTexFormatRHalf:
        return ColorRGBAf(LoadHalf(p, 0), 1.0f, 1.0f, 1.0f);
    case kTexFormatRGHalf:
        return ColorRGBAf(LoadHalf(p, 0), LoadHalf(p, 1), 1.0f, 1.0f);
    case kTexFormatRGBAHalf:
        return ColorRGBAf(LoadHalf(p, 0), LoadHalf(p, 1), LoadHalf(p, 2), LoadHalf(p, 3));
    case kTexFormatRFloat:
        return ColorRGBAf(LoadFloat(p, 0), 1.0f, 1.0f, 1.0f);
    case kTexFormatRGFloat:
        return ColorRGBAf(LoadFloat(p, 0), LoadFloat(p, 1), 1.0f, 1.0f);
    case kTexFormatRGBAFloat:
        return ColorRGBAf(LoadFloat(p, 0), LoadFloat(p, 1), LoadFloat(p, 2), LoadFloat(p, 3));
    case kTexFormatRGBFloat:
        return ColorRGBAf(LoadFloat(p, 0), LoadFloat(p, 1), LoadFloat(p, 2), 1.0f);
    default:
        return ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    }
}

// The integer layouts read straight into 32-bit colours (the caller checked the format).
ColorRGBA32 ReadPixel32(const uint8_t* p, int32_t format)
{
    // Works in integers throughout for these layouts: bytes are only reordered and narrow fields
    // widened by the Expand functions, so 8-bit channels come back unchanged.
    switch (format)
    {
    case kTexFormatAlpha8:
        return ColorRGBA32(255, 255, 255, p[0]);
    case kTexFormatARGB4444:
    {
        const uint32_t w = LoadWord(p);
        return ColorRGBA32(Expand4((w >> 8) & 15u), Expand4((w >> 4) & 15u), Expand4(w & 15u),
                           Expand4((w >> 12) & 15u));
    }
    case kTexFormatRGB24:
        return ColorRGBA32(p[0], p[1], p[2], 255);
    case kTexFormatRGBA32:
        return ColorRGBA32(p[0], p[1], p[2], p[3]);
    case kTexFormatARGB32:
        return ColorRGBA32(p[1], p[2], p[3], p[0]);
    case kTexFormatRGB565:
    {
        const uint32_t w = LoadWord(p);
        return ColorRGBA32(Expand5((w >> 11) & 31u), Expand6((w >> 5) & 63u), Expand5(w & 31u), 255);
    }
    case kTexFormatBGR24:
        return ColorRGBA32(p[2], p[1], p[0], 255);
    case kTexFormatRGBA4444:
    {
        const uint32_t w = LoadWord(p);
        return ColorRGBA32(Expand4((w >> 12) & 15u), Expand4((w >> 8) & 15u), Expand4((w >> 4) & 15u),
                           Expand4(w & 15u));
    }
    case kTexFormatBGRA32:
        return ColorRGBA32(p[2], p[1], p[0], p[3]);
    default:
        return ToColor32(ReadFloatPixel(p, format));
    }
}

// Writes a float colour into a float layout (the caller checked the format).
void WriteFloatPixel(uint8_t* p, const ColorRGBAf& c, int32_t format)
{
    // Integer layouts clamp and round through ToByte and ToField; half and float layouts store the
    // channels as they are. Channels the format lacks are dropped, so RGB24 loses alpha and Alpha8
    // keeps nothing else.
    switch (format)
    {
    case kTexFormatAlpha8:
        p[0] = ToByte(c.a);
        break;
    case kTexFormatARGB4444:
        // Opaque (1, 0.5, 0) packs as 15 << 12 | 15 << 8 | 8 << 4 | 0 = 0xFF80, the 0.5 becoming
        // 7.5 + 0.5 = 8.
        StoreWord(p, (ToField(c.a, 15) << 12) | (ToField(c.r, 15) << 8) | (ToField(c.g, 15) << 4) |
                         ToField(c.b, 15));
        break;
    case kTexFormatRGB24:
        p[0] = ToByte(c.r);
        p[1] = ToByte(c.g);
        p[2] = ToByte(c.b);
        break;
    case kTexFormatRGBA32:
        p[0] = ToByte(c.r);
        p[1] = ToByte(c.g);
        p[2] = ToByte(c.b);
        p[3] = ToByte(c.a);
        break;
    case kTexFormatARGB32:
        p[0] = ToByte(c.a);
        p[1] = ToByte(c.r);
        p[2] = ToByte(c.g);
        p[3] = ToByte(c.b);
        break;
    case kTexFormatARGBFloat:
    {
        // Alpha comes first in this layout, so the channels are reordered in a local array; the
        // other float layouts can copy straight from the colour.
        const float values[4] = {c.a, c.r, c.g, c.b};
        StoreFloats(p, values, 4);
        break;
    }
    case kTexFormatRGB565:
        // Green has 6 bits and the others 5, hence the different maximum: (1, 0.5, 0) gives 31 <<
        // 11 | 32 << 5 | 0 = 0xFC00.
        StoreWord(p, (ToField(c.r, 31) << 11) | (ToField(c.g, 63) << 5) | ToField(c.b, 31));
        break;
    case kTexFormatBGR24:
        p[0] = ToByte(c.b);
        p[1] = ToByte(c.g);
        p[2] = ToByte(c.r);
        break;
    case kTexFormatRGBA4444:
        StoreWord(p, (ToField(c.r, 15) << 12) | (ToField(c.g, 15) << 8) | (ToField(c.b, 15) << 4) |
                         ToField(c.a, 15));
        break;
    case kTexFormatBGRA32:
        p[0] = ToByte(c.b);
        p[1] = ToByte(c.g);
        p[2] = ToByte(c.r);
        p[3] = ToByte(c.a);
        break;
    case kTexFormatRHalf:
    case kTexFormatRGHalf:
    case kTexFormatRGBAHalf:
        // Reads up to four floats starting at c.r, so ColorRGBAf must keep r, g, b and a adjacent
        // and in that order. The count picks how many leading channels are stored.
        StoreHalves(p, &c.r, format == kTexFormatRHalf ? 1 : format == kTexFormatRGHalf ? 2 : 4);
        break;
    case kTexFormatRFloat:
    case kTexFormatRGFloat:
    case kTexFormatRGBAFloat:
    case kTexFormatRGBFloat:
        StoreFloats(p, &c.r,
                    format == kTexFormatRFloat     ? 1
                    : format == kTexFormatRGFloat  ? 2
                    : format == kTexFormatRGBFloat ? 3
                                                   : 4);
        break;
    default:
        break;
    }
}

int32_t Wrap(int32_t value, int32_t size, bool clamp)
{
    // Without this guard a size of 0 would divide by zero below, and clamping would give -1.
    if (size <= 0)
        return 0;
    if (clamp)
        return value < 0 ? 0 : (value >= size ? size - 1 : value);
    // The remainder takes the sign of the dividend in C++, so negative results are shifted up by
    // one size. With size 4, -1 gives -1 and then 3, -4 gives 0 and 5 gives 1.
    const int32_t wrapped = value % size;
    return wrapped < 0 ? wrapped + size : wrapped;
}

// Block geometry of the formats DecompressRegion decodes region-wise: edge length in pixels and
// bytes per block; false for formats decoded whole or not at all.
bool GetBlockGeometry(int32_t format, int32_t& edgeX, int32_t& edgeY, int32_t& blockBytes)
{
    // The edges are set before the format is known, so they are 4 even when the result is false.
    // DecompressRegion relies on this for PVRTC, whose row length it rounds up to a multiple of 4.
    // blockBytes is left untouched in that case.
    edgeX = edgeY = 4;
    switch (format)
    {
    case kTexFormatDXT1:
    case kTexFormatETC_RGB4:
    case kTexFormatEAC_R:
    case kTexFormatEAC_R_SIGNED:
    case kTexFormatETC2_RGB:
    case kTexFormatETC2_RGBA1:
    case kTexFormatATC_RGB4:
    case kTexFormatBC4:
        blockBytes = 8;
        return true;
    case kTexFormatATC_RGBA8:
    case kTexFormatBC5:
    case kTexFormatBC6H:
    case kTexFormatBC7:
    case kTexFormatDXT3:
    case kTexFormatDXT5:
    case kTexFormatEAC_RG:
    case kTexFormatEAC_RG_SIGNED:
    case kTexFormatETC2_RGBA8:
        blockBytes = 16;
        return true;
    default:
        break;
    }
    if (format >= kTexFormatASTC_RGB_4x4 && format <= kTexFormatASTC_RGBA_12x12)
    {
        static const int32_t kEdges[6] = {4, 5, 6, 8, 10, 12};
        // The range holds two runs of the same six block sizes, RGB and then RGBA, so the
        // remainder picks the size in either run: an offset of 9 gives 3, an 8 x 8 block. An ASTC
        // block takes 16 bytes at every size, so larger blocks only mean fewer of them.
        edgeX = edgeY = kEdges[(format - kTexFormatASTC_RGB_4x4) % 6];
        blockBytes = 16;
        return true;
    }
    return false;
}

bool IsPVRTC(int32_t format)
{
    return format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4;
}

// The compressed formats GetPixelBlock32 reads (PVRTC only whole).
bool IsReadableCompressed(int32_t format)
{
    // Narrower than GetBlockGeometry: DecompressRegion also decodes the DXT, BC, ATC and EAC
    // formats, but GetPixelBlock32 refuses them because they are not listed here. A format added
    // here needs its geometry there too, or the read still fails.
    return format == kTexFormatETC_RGB4 || (format >= kTexFormatETC2_RGB && format <= kTexFormatETC2_RGBA8) ||
           (format >= kTexFormatASTC_RGB_4x4 && format <= kTexFormatASTC_RGBA_12x12);
}
} // namespace

bool PackColor32(uint8_t* destination, const ColorRGBA32& color, int32_t format)
{
    // Handled before the layout check because this format lies outside HasFloatLayout and would be
    // refused there.
    if (format == kTexFormatABGR32)
    {
        destination[0] = color.a;
        destination[1] = color.b;
        destination[2] = color.g;
        destination[3] = color.r;
        return true;
    }
    SK_REFUSE_IF(!HasFloatLayout(format), false, "%s", kPixelWriteFormatMessage);
    switch (format)
    {
    case kTexFormatAlpha8:
        destination[0] = color.a;
        return true;
    case kTexFormatRGB24:
        destination[0] = color.r;
        destination[1] = color.g;
        destination[2] = color.b;
        return true;
    case kTexFormatRGBA32:
        // Copies the colour object itself, which depends on ColorRGBA32 being four bytes in the
        // order r, g, b, a.
        std::memcpy(destination, &color, 4);
        return true;
    case kTexFormatARGB32:
        destination[0] = color.a;
        destination[1] = color.r;
        destination[2] = color.g;
        destination[3] = color.b;
        return true;
    case kTexFormatBGR24:
        destination[0] = color.b;
        destination[1] = color.g;
        destination[2] = color.r;
        return true;
    case kTexFormatBGRA32:
        destination[0] = color.b;
        destination[1] = color.g;
        destination[2] = color.r;
        destination[3] = color.a;
        return true;
    default:
        // Packed 16-bit fields, halves and floats: through the float colour (bytes / 255).
        WriteFloatPixel(destination, ColorRGBAf(color), format);
        return true;
    }
}

bool PackColor(uint8_t* destination, const ColorRGBAf& color, int32_t format)
{
    SK_REFUSE_IF(!HasFloatLayout(format), false, "%s", kPixelWriteFormatMessage);
    WriteFloatPixel(destination, color, format);
    return true;
}

ColorRGBA32 UnpackColor32(const uint8_t* source, int32_t format)
{
    SK_REFUSE_IF(!HasFloatLayout(format), ColorRGBA32(0, 0, 0, 0), "%s", kPixelReadFormatMessage);
    // HasFloatLayout has passed by now, so each format reaches a reader with a case for it.
    // GetPixelBlock32 calls this for every pixel, which repeats the check each time.
    return IsFloatReadFormat(format) ? ToColor32(ReadFloatPixel(source, format))
                                     : ReadPixel32(source, format);
}

ColorRGBAf UnpackColor(const uint8_t* source, int32_t format)
{
    SK_REFUSE_IF(!HasFloatLayout(format), ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), "%s", kPixelReadFormatMessage);
    return ReadFloatPixel(source, format);
}

void SetPixelWrapped(ImageReference& image, int32_t x, int32_t y, bool clamp, const ColorRGBAf& color)
{
    if (!image.IsValid())
        return;
    x = Wrap(x, image.GetWidth(), clamp);
    y = Wrap(y, image.GetHeight(), clamp);
    const int32_t bytesPerPixel = GetBytesFromTextureFormat(image.GetFormat());
    // The column is widened to 64 bits before it is multiplied into a byte offset. If the image's
    // format has no layout, PackColor logs the refusal and the image stays as it was.
    PackColor(image.GetRowPtr(y) + int64_t(x) * bytesPerPixel, color, image.GetFormat());
}

bool SetPixelBlock(uint8_t* pixels, int32_t imageWidth, int32_t imageHeight, int32_t format, int32_t x,
                   int32_t y, int32_t blockWidth, int32_t blockHeight, int32_t colorCount,
                   const ColorRGBAf* colors)
{
    SK_REFUSE_IF(IsCompressedTextureFormat(format), false, "%s", kPixelWriteFormatMessage);
    // This has to come before the count check: two negative sides such as -2 and -3 have the
    // product 6 and would look like a valid area.
    SK_REFUSE_IF(blockWidth < 1 || blockHeight < 1, false, "%s", kPixelBlockSizeMessage);
    // The product is taken in 64 bits, since 65536 x 65536 does not fit in 32. Surplus colours are
    // allowed and ignored.
    SK_REFUSE_IF(int64_t(colorCount) < int64_t(blockWidth) * blockHeight || colors == nullptr, false, "%s",
                 kPixelArraySizeMessage);
    // The sums are widened so that a start near the top of the int range cannot wrap round to a
    // small value and pass.
    SK_REFUSE_IF(x < 0 || y < 0 || int64_t(x) + blockWidth > imageWidth ||
                     int64_t(y) + blockHeight > imageHeight,
                 false, "%s", kPixelBoundsMessage);
    // Several of these have a case in WriteFloatPixel and can be written pixel by pixel through
    // PackColor; only the block write refuses them.
    SK_REFUSE_IF(format == kTexFormatARGB4444 || format == kTexFormatARGBFloat ||
                     (format >= kTexFormatBGR24 && format <= kTexFormatBGRA32),
                 false, "%s", kPixelWriteFormatMessage);
    // No layout: formats 21, 22 (they pass the checks) and anything a CPU image cannot hold.
    if (pixels == nullptr || !IsSupportedImageFormat(format) || format == 21 || format == 22)
        return true;
    const int32_t bytesPerPixel = GetBytesFromTextureFormat(format);
    // Rows are taken as tightly packed, with no padding at their ends; an image with a longer
    // stride would be written at the wrong places.
    const int64_t rowBytes = int64_t(imageWidth) * bytesPerPixel;
    for (int32_t j = 0; j < blockHeight; ++j)
    {
        uint8_t* row = pixels + (int64_t(y) + j) * rowBytes + int64_t(x) * bytesPerPixel;
        const ColorRGBAf* source = colors + int64_t(j) * blockWidth;
        for (int32_t i = 0; i < blockWidth; ++i)
            WriteFloatPixel(row + int64_t(i) * bytesPerPixel, source[i], format);
    }
    return true;
}

bool DecompressRegion(DecompressedRegion& result, const uint8_t* pixels, uint32_t dataSize,
                      int32_t imageWidth, int32_t imageHeight, int32_t format, int32_t x, int32_t y,
                      int32_t width, int32_t height)
{
    // Every failure below leaves the result empty. The old contents are overwritten without being
    // freed, so a region that still owns pixels must go through FreeDecompressedRegion first.
    result = DecompressedRegion();
    if (pixels == nullptr || imageWidth <= 0 || imageHeight <= 0)
        return false;
    int32_t edgeX = 1, edgeY = 1, blockBytes = 0;
    // The flag separates formats whose block rows can be decoded on their own from PVRTC, where
    // pixels blend the colours of neighbouring blocks and the image has to be decoded whole.
    const bool regional = GetBlockGeometry(format, edgeX, edgeY, blockBytes);
    if (!regional && !IsPVRTC(format))
        return false;
    int32_t firstRow = 0, rowCount = imageHeight;
    const uint8_t* source = pixels;
    size_t sourceSize = dataSize;
    if (regional)
    {
        // Whole blocks: the block rows from the one holding y to the one holding y + height - 1.
        const int32_t firstBlockRow = y / edgeY;
        // Division by the edge rounds down, so both ends snap to the block rows holding them. With
        // 6 x 6 blocks, an image 20 wide, y 7 and height 6: rows 1 to 12 / 6 = 2, 4 blocks per
        // row, 64 bytes per block row, so 128 bytes are read from offset 64 and the result holds
        // 12 pixel rows starting at row 6. The caller must pass a rectangle inside the image, as
        // GetPixelBlock32 does.
        const int32_t lastBlockRow = (y + height - 1) / edgeY;
        const int64_t blocksPerRow = (int64_t(imageWidth) + edgeX - 1) / edgeX;
        const int64_t blockRowBytes = blocksPerRow * blockBytes;
        const int64_t offset = int64_t(firstBlockRow) * blockRowBytes;
        const int64_t bytes = int64_t(lastBlockRow - firstBlockRow + 1) * blockRowBytes;
        // Only the block rows needed have to be present; data that ends after them is accepted.
        if (offset + bytes > int64_t(dataSize))
            return false;
        firstRow = firstBlockRow * edgeY;
        rowCount = (lastBlockRow - firstBlockRow + 1) * edgeY;
        source = pixels + offset;
        sourceSize = size_t(bytes);
        result.blockSize = edgeX;
    }
    // Rows span the full image width rounded up to whole blocks, so originX stays 0 and a 20-pixel
    // row of 6-pixel blocks becomes 24 long. Readers must step by rowWidth, not by the image
    // width.
    const int32_t rowWidth = int32_t(((int64_t(imageWidth) + edgeX - 1) / edgeX) * edgeX);
    const size_t targetBytes = size_t(rowWidth) * size_t(rowCount) * 4;
    uint8_t* target = static_cast<uint8_t*>(SK_MALLOC_ALIGNED(kMemTempAlloc, targetBytes, 16));
    // Pixels the decoder does not write, such as padding to the right of the image, then hold zero
    // instead of leftover memory.
    std::memset(target, 0, targetBytes);
    // The decoders write whole blocks; the height given is the decoded rows'.
    const int32_t decodeHeight = regional ? rowCount : imageHeight;
    if (!DecompressNativeTextureFormat(format, imageWidth, decodeHeight, source, sourceSize, rowWidth,
                                       rowCount, target))
    {
        SK_FREE(kMemTempAlloc, target);
        return false;
    }
    // Ownership passes to the result here; on the failure path above the buffer has already been
    // freed.
    result.pixels = target;
    result.rowWidth = rowWidth;
    result.rowCount = rowCount;
    result.originY = firstRow;
    return true;
}

void FreeDecompressedRegion(DecompressedRegion& region)
{
    SK_FREE(kMemTempAlloc, region.pixels);
    // Clearing the region leaves no pointer to the freed memory behind.
    region = DecompressedRegion();
}

bool GetPixelBlock32(const uint8_t* pixels, int32_t imageWidth, int32_t imageHeight, int32_t format,
                     int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, ColorRGBA32* output)
{
    SK_REFUSE_IF(blockWidth < 1 || blockHeight < 1, false, "%s", kPixelBlockSizeMessage);
    // The text names the last bound that fails.
    FormatBuffer text;
    // The four tests are independent, not chained, so a later failure replaces an earlier text.
    // For an 8 x 8 image with x -1, y 6 and a 4 x 4 block, the message is (6 + 4 > 8), not (-1 <
    // 0).
    if (x < 0)
        text.Format("Texture rectangle is out of bounds (%d < 0)", int(x));
    if (y < 0)
        text.Format("Texture rectangle is out of bounds (%d < 0)", int(y));
    if (int64_t(x) + blockWidth > imageWidth)
        text.Format("Texture rectangle is out of bounds (%d + %d > %d)", int(x), int(blockWidth),
                    int(imageWidth));
    if (int64_t(y) + blockHeight > imageHeight)
        text.Format("Texture rectangle is out of bounds (%d + %d > %d)", int(y), int(blockHeight),
                    int(imageHeight));
    // An empty text means that none of the four bounds failed.
    SK_REFUSE_IF(text.Text()[0] != 0, false, "%s", text.Text());
    // Null buffers give false without a message, and only after the rectangle has been checked.
    if (output == nullptr || pixels == nullptr)
        return false;

    // A partial PVRTC read fails this test, falls through to the format switch and is refused
    // there with the read message.
    const bool wholeImage = x == 0 && y == 0 && blockWidth == imageWidth && blockHeight == imageHeight;
    if (IsReadableCompressed(format) || (IsPVRTC(format) && wholeImage))
    {
        // The function receives no data length, so the size is computed from the dimensions; the
        // caller's buffer must hold the complete image even when the rectangle is small.
        const int64_t dataSize = ComputeTextureSize(imageWidth, imageHeight, format);
        DecompressedRegion region;
        // The size tests come first so that the cast to 32 bits cannot truncate and the decoder
        // never runs on a bad size. When DecompressRegion itself fails, it has kept no buffer, so
        // returning here leaks nothing.
        SK_REFUSE_IF(dataSize <= 0 || dataSize > int64_t(UINT32_MAX) ||
                         !DecompressRegion(region, pixels, uint32_t(dataSize), imageWidth, imageHeight,
                                           format, x, y, blockWidth, blockHeight),
                     false, "%s", kPixelReadFormatMessage);
        for (int32_t j = 0; j < blockHeight; ++j)
        {
            // The region starts at a block boundary, so the origin is subtracted: y 7 with originY
            // 6 begins at row 1 of the buffer. The factor 4 is the size of an RGBA32 pixel.
            const uint8_t* row =
                region.pixels +
                (int64_t(y - region.originY + j) * region.rowWidth + (x - region.originX)) * 4;
            std::memcpy(output + int64_t(j) * blockWidth, row, size_t(blockWidth) * 4);
        }
        FreeDecompressedRegion(region);
        return true;
    }
    // Only these formats are read by block. Others that UnpackColor32 could convert, such as
    // RGBA4444 or RFloat, are refused here, so this list and not HasFloatLayout decides what
    // callers may pass.
    switch (format)
    {
    case kTexFormatAlpha8:
    case kTexFormatRGB24:
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
    case kTexFormatRGB565:
    case kTexFormatBGRA32:
    case kTexFormatRGBAHalf:
    case kTexFormatRGBAFloat:
        break;
    default:
        SK_REFUSE(false, "%s", kPixelReadFormatMessage);
    }
    const int32_t bytesPerPixel = GetBytesFromTextureFormat(format);
    const int64_t rowBytes = int64_t(imageWidth) * bytesPerPixel;
    for (int32_t j = 0; j < blockHeight; ++j)
    {
        // The source steps by the image's packed rows while the output steps by blockWidth, so the
        // result is a tight block with no gaps.
        const uint8_t* row = pixels + (int64_t(y) + j) * rowBytes + int64_t(x) * bytesPerPixel;
        ColorRGBA32* target = output + int64_t(j) * blockWidth;
        for (int32_t i = 0; i < blockWidth; ++i)
            target[i] = UnpackColor32(row + int64_t(i) * bytesPerPixel, format);
    }
    return true;
}
