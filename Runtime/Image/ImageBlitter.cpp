#include "Runtime/Image/ImageBlitter.h"
#include <cmath>
#include <cstring>
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/HalfConversion.h"
#include "Runtime/Memory/Memory.h"

const char* const kClearFloatImageMessage = "Clearing float images not supported in player";
const char* const kBilinearFloatFormatsMessage =
    "Bilinear floating-point blitter is not supported for different pixel formats";
const char* const kUnsupportedBlitFormatsFormat = "Image blit from format %d to format %d is not supported";

namespace
{
// ---- Pixel layouts

// An integer format: bytes per pixel and the channel masks within the little-endian pixel word.
struct IntegerLayout
{
    int32_t format;
    int32_t bytes;
    uint32_t alpha, red, green, blue;
};

constexpr IntegerLayout kIntegerLayouts[] = {
    {kTexFormatAlpha8, 1, 0xff, 0, 0, 0},
    {kTexFormatARGB4444, 2, 0xf000, 0x0f00, 0x00f0, 0x000f},
    {kTexFormatRGB24, 3, 0, 0x0000ff, 0x00ff00, 0xff0000},
    {kTexFormatRGBA32, 4, 0xff000000u, 0x000000ff, 0x0000ff00, 0x00ff0000},
    {kTexFormatARGB32, 4, 0x000000ff, 0x0000ff00, 0x00ff0000, 0xff000000u},
    {kTexFormatRGB565, 2, 0, 0xf800, 0x07e0, 0x001f},
    {kTexFormatBGR24, 3, 0, 0xff0000, 0x00ff00, 0x0000ff},
    {kTexFormatRGBA4444, 2, 0x000f, 0xf000, 0x0f00, 0x00f0},
    {kTexFormatBGRA32, 4, 0xff000000u, 0x00ff0000, 0x0000ff00, 0x000000ff},
    {kTexFormatABGR32, 4, 0x000000ff, 0xff000000u, 0x00ff0000, 0x0000ff00},
    // Luminance8 has no channel masks: it is converted by the luminance rules.
    {kTexFormatLuminance8, 1, 0, 0, 0, 0},
};

const IntegerLayout* FindIntegerLayout(int32_t format)
{
    for (const IntegerLayout& layout : kIntegerLayouts)
        if (layout.format == format)
            return &layout;
    return nullptr;
}

// A half or float format: its components in storage order (0 red, 1 green, 2 blue, 3 alpha).
struct FloatLayout
{
    int32_t format;
    bool half;
    int32_t count;
    int8_t channel[4];
};

constexpr FloatLayout kFloatLayouts[] = {
    {kTexFormatRFloat, false, 1, {0}},
    {kTexFormatRGFloat, false, 2, {0, 1}},
    {kTexFormatRGBFloat, false, 3, {0, 1, 2}},
    {kTexFormatRGBAFloat, false, 4, {0, 1, 2, 3}},
    {kTexFormatARGBFloat, false, 4, {3, 0, 1, 2}},
    {kTexFormatRHalf, true, 1, {0}},
    {kTexFormatRGHalf, true, 2, {0, 1}},
    {kTexFormatRGBAHalf, true, 4, {0, 1, 2, 3}},
};

const FloatLayout* FindFloatLayout(int32_t format)
{
    for (const FloatLayout& layout : kFloatLayouts)
        if (layout.format == format)
            return &layout;
    return nullptr;
}

int32_t PixelBytes(int32_t format)
{
    return GetBytesFromTextureFormat(format);
}

// ---- Channel arithmetic

int LowestBit(uint32_t mask)
{
    return mask == 0 ? 0 : __builtin_ctz(mask);
}

int BitCount(uint32_t mask)
{
    return __builtin_popcount(mask);
}

uint8_t Widen(uint32_t value, int bits)
{
    switch (bits)
    {
    case 4:
        return uint8_t(value * 17);
    case 5:
        return uint8_t((value << 3) | (value >> 2));
    case 6:
        return uint8_t((value << 2) | (value >> 4));
    default:
        return uint8_t(value);
    }
}

uint32_t ReadWord(const uint8_t* pixel, int bytes)
{
    uint32_t word = 0;
    for (int i = 0; i < bytes; ++i)
        word |= uint32_t(pixel[i]) << (8 * i);
    return word;
}

void WriteWord(uint8_t* pixel, int bytes, uint32_t word)
{
    for (int i = 0; i < bytes; ++i)
        pixel[i] = uint8_t(word >> (8 * i));
}

struct LuminanceWeights
{
    uint8_t red[256], green[256], blue[256];
    LuminanceWeights()
    {
        for (int i = 0; i < 256; ++i)
        {
            red[i] = uint8_t(float(i) * 0.299f);
            green[i] = uint8_t(float(i) * 0.587f);
            blue[i] = uint8_t(float(i) * 0.114f);
        }
    }
};

const LuminanceWeights& GetLuminanceWeights()
{
    static const LuminanceWeights weights;
    return weights;
}

// Pixels in ARGB32 byte order: a, r, g, b.
void UnpackToARGB32(const IntegerLayout& layout, const uint8_t* source, uint8_t* argb, int32_t count)
{
    for (int32_t i = 0; i < count; ++i, source += layout.bytes, argb += 4)
    {
        if (layout.format == kTexFormatLuminance8)
        {
            argb[0] = 255;
            argb[1] = argb[2] = argb[3] = source[0];
            continue;
        }
        const uint32_t word = ReadWord(source, layout.bytes);
        const uint32_t masks[4] = {layout.alpha, layout.red, layout.green, layout.blue};
        for (int c = 0; c < 4; ++c)
        {
            if (masks[c] == 0)
                argb[c] = c == 0 ? 255 : 0;
            else
                argb[c] = Widen((word & masks[c]) >> LowestBit(masks[c]), BitCount(masks[c]));
        }
    }
}

void PackFromARGB32(const IntegerLayout& layout, const uint8_t* argb, uint8_t* destination, int32_t count)
{
    const LuminanceWeights& weights = GetLuminanceWeights();
    for (int32_t i = 0; i < count; ++i, destination += layout.bytes, argb += 4)
    {
        if (layout.format == kTexFormatLuminance8)
        {
            destination[0] = uint8_t(weights.red[argb[1]] + weights.green[argb[2]] + weights.blue[argb[3]]);
            continue;
        }
        const uint32_t masks[4] = {layout.alpha, layout.red, layout.green, layout.blue};
        uint32_t word = 0;
        for (int c = 0; c < 4; ++c)
            if (masks[c] != 0)
                word |= (uint32_t(argb[c]) >> (8 - BitCount(masks[c]))) << LowestBit(masks[c]);
        WriteWord(destination, layout.bytes, word);
    }
}

// Float pixels as red, green, blue, alpha; channels the format lacks read as 1.0.
void UnpackToFloat(const FloatLayout& layout, const uint8_t* source, float* rgba, int32_t count)
{
    for (int32_t i = 0; i < count; ++i, rgba += 4)
    {
        rgba[0] = rgba[1] = rgba[2] = rgba[3] = 1.0f;
        for (int c = 0; c < layout.count; ++c)
        {
            if (layout.half)
            {
                uint16_t bits;
                std::memcpy(&bits, source, 2);
                rgba[layout.channel[c]] = HalfToFloat(bits);
                source += 2;
            }
            else
            {
                std::memcpy(&rgba[layout.channel[c]], source, 4);
                source += 4;
            }
        }
    }
}

void PackFromFloat(const FloatLayout& layout, const float* rgba, uint8_t* destination, int32_t count)
{
    for (int32_t i = 0; i < count; ++i, rgba += 4)
        for (int c = 0; c < layout.count; ++c)
        {
            if (layout.half)
            {
                const uint16_t bits = FloatToHalf(rgba[layout.channel[c]]);
                std::memcpy(destination, &bits, 2);
                destination += 2;
            }
            else
            {
                std::memcpy(destination, &rgba[layout.channel[c]], 4);
                destination += 4;
            }
        }
}

uint8_t FloatToByte(float v)
{
    if (!(v >= 0.0f))
        return 0;
    return uint8_t(std::trunc((v < 1.0f ? v : 1.0f) * 255.0f + 0.5f));
}

// Float to half by truncation of the mantissa (the scalers' rounding).
uint16_t FloatToHalfTruncating(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    const uint32_t sign = (bits >> 16) & 0x8000u;
    const int32_t exponent = int32_t((bits >> 23) & 0xff);
    const uint32_t mantissa = bits & 0x7fffffu;
    if (exponent == 255)
        return uint16_t(sign | 0x7c00u | (mantissa != 0 ? 0x200u | (mantissa >> 13) : 0u));
    const int32_t halfExponent = exponent - 112;
    if (halfExponent >= 31)
        return uint16_t(sign | 0x7c00u);
    if (halfExponent <= 0)
    {
        if (halfExponent < -10)
            return uint16_t(sign);
        const uint32_t full = mantissa | 0x800000u;
        return uint16_t(sign | (full >> (14 - halfExponent)));
    }
    return uint16_t(sign | (uint32_t(halfExponent) << 10) | (mantissa >> 13));
}

// ---- Row conversion between any two formats of the blitter

// Converts `count` pixels; false when the pair has no conversion.
class RowConverter
{
public:
    RowConverter(int32_t from, int32_t to)
        : m_FromInt(FindIntegerLayout(from)), m_ToInt(FindIntegerLayout(to)),
          m_FromFloat(FindFloatLayout(from)), m_ToFloat(FindFloatLayout(to)), m_Same(from == to),
          m_Bytes(PixelBytes(from))
    {
    }
    ~RowConverter() { SK_FREE(kMemTempAlloc, m_Temp); }
    RowConverter(const RowConverter&) = delete;
    RowConverter& operator=(const RowConverter&) = delete;

    bool IsValid() const
    {
        return m_Same || ((m_FromInt != nullptr || m_FromFloat != nullptr) &&
                          (m_ToInt != nullptr || m_ToFloat != nullptr));
    }

    void Convert(const uint8_t* source, uint8_t* destination, int32_t count)
    {
        if (m_Same)
        {
            std::memmove(destination, source, size_t(count) * size_t(m_Bytes));
            return;
        }
        Reserve(count);
        if (m_FromInt != nullptr && m_ToInt != nullptr)
        {
            UnpackToARGB32(*m_FromInt, source, m_Bytes8, count);
            PackFromARGB32(*m_ToInt, m_Bytes8, destination, count);
            return;
        }
        if (m_FromInt != nullptr)
        {
            UnpackToARGB32(*m_FromInt, source, m_Bytes8, count);
            // The single-precision value nearest 1/255; 255 gives exactly 1.0.
            const float k = 1.0f / 255.0f;
            for (int32_t i = 0; i < count; ++i)
            {
                const uint8_t* argb = m_Bytes8 + 4 * i;
                float* rgba = m_Floats + 4 * i;
                rgba[0] = float(argb[1]) * k;
                rgba[1] = float(argb[2]) * k;
                rgba[2] = float(argb[3]) * k;
                rgba[3] = float(argb[0]) * k;
            }
            PackFromFloat(*m_ToFloat, m_Floats, destination, count);
            return;
        }
        UnpackToFloat(*m_FromFloat, source, m_Floats, count);
        if (m_ToFloat != nullptr)
        {
            PackFromFloat(*m_ToFloat, m_Floats, destination, count);
            return;
        }
        for (int32_t i = 0; i < count; ++i)
        {
            const float* rgba = m_Floats + 4 * i;
            uint8_t* argb = m_Bytes8 + 4 * i;
            argb[0] = FloatToByte(rgba[3]);
            argb[1] = FloatToByte(rgba[0]);
            argb[2] = FloatToByte(rgba[1]);
            argb[3] = FloatToByte(rgba[2]);
        }
        PackFromARGB32(*m_ToInt, m_Bytes8, destination, count);
    }

private:
    void Reserve(int32_t count)
    {
        if (count <= m_Capacity)
            return;
        SK_FREE(kMemTempAlloc, m_Temp);
        // One block: float pixels, then ARGB32 pixels.
        m_Temp = static_cast<uint8_t*>(SK_MALLOC(kMemTempAlloc, size_t(count) * 20 + 16));
        m_Floats = reinterpret_cast<float*>(m_Temp);
        m_Bytes8 = m_Temp + size_t(count) * 16;
        m_Capacity = count;
    }

    const IntegerLayout* m_FromInt;
    const IntegerLayout* m_ToInt;
    const FloatLayout* m_FromFloat;
    const FloatLayout* m_ToFloat;
    bool m_Same;
    int32_t m_Bytes;
    uint8_t* m_Temp = nullptr;
    float* m_Floats = nullptr;
    uint8_t* m_Bytes8 = nullptr;
    int32_t m_Capacity = 0;
};

bool ConvertImageRows(const ImageReference& source, ImageReference& destination)
{
    RowConverter converter(source.GetFormat(), destination.GetFormat());
    SK_REFUSE_UNLESS(converter.IsValid(), false, kUnsupportedBlitFormatsFormat, source.GetFormat(),
                     destination.GetFormat());
    const int32_t rows =
        source.GetHeight() < destination.GetHeight() ? source.GetHeight() : destination.GetHeight();
    const int32_t width =
        source.GetWidth() < destination.GetWidth() ? source.GetWidth() : destination.GetWidth();
    for (int32_t row = 0; row < rows; ++row)
        converter.Convert(source.GetRowPtr(row), destination.GetRowPtr(row), width);
    return true;
}

// ---- Scaling

struct AxisSteps
{
    uint32_t start;
    uint32_t step;
};

AxisSteps BilinearSteps(int32_t source, int32_t destination)
{
    if (destination < source)
    {
        const uint32_t step = uint32_t((uint64_t(uint32_t(source)) << 16) / uint32_t(destination));
        return {(step >> 1) - 32768u, step};
    }
    const int32_t divisor = destination - 1 > 1 ? destination - 1 : 1;
    return {0u, uint32_t(((uint64_t(uint32_t(source)) << 16) - 65536u) / uint32_t(divisor))};
}

AxisSteps PointSteps(int32_t source, int32_t destination)
{
    const uint32_t step = uint32_t((uint64_t(uint32_t(source)) << 16) / uint32_t(destination));
    return {step >> 1, step};
}

int32_t NextIndex(int32_t index, int32_t size)
{
    return index + 1 < size ? index + 1 : index;
}

enum ScaleFamily
{
    kFamilyBytes,
    kFamily565,
    kFamily4444,
};

// a x (1 - w) + b x w with the weight w in 1/2^precision, truncated.
uint32_t BlendField(uint32_t a, uint32_t b, uint32_t weight, int precision)
{
    return (a * ((1u << precision) - weight) + b * weight) >> precision;
}

// Scales a source image of format W into a destination image of the same format.
void ScaleIntegerImage(const ImageReference& source, ImageReference& destination, bool bilinear)
{
    const int32_t bytes = PixelBytes(source.GetFormat());
    const int32_t sw = source.GetWidth(), sh = source.GetHeight();
    const int32_t dw = destination.GetWidth(), dh = destination.GetHeight();
    const AxisSteps xs = bilinear ? BilinearSteps(sw, dw) : PointSteps(sw, dw);
    const AxisSteps ys = bilinear ? BilinearSteps(sh, dh) : PointSteps(sh, dh);
    const int32_t format = source.GetFormat();
    const ScaleFamily family = format == kTexFormatRGB565                                     ? kFamily565
                               : format == kTexFormatARGB4444 || format == kTexFormatRGBA4444 ? kFamily4444
                                                                                              : kFamilyBytes;
    for (int32_t j = 0; j < dh; ++j)
    {
        const uint32_t y = ys.start + uint32_t(j) * ys.step;
        const int32_t r0 = int32_t(y >> 16) < sh ? int32_t(y >> 16) : sh - 1;
        const uint8_t* upper = source.GetRowPtr(r0);
        const uint8_t* lower = source.GetRowPtr(NextIndex(r0, sh));
        uint8_t* out = destination.GetRowPtr(j);
        for (int32_t i = 0; i < dw; ++i, out += bytes)
        {
            const uint32_t x = xs.start + uint32_t(i) * xs.step;
            const int32_t k = int32_t(x >> 16) < sw ? int32_t(x >> 16) : sw - 1;
            if (!bilinear)
            {
                std::memcpy(out, upper + size_t(k) * size_t(bytes), size_t(bytes));
                continue;
            }
            // The pixel after k has weight 0 at the right edge: the edge pixel stands in for it.
            const int32_t k1 = NextIndex(k, sw);
            const uint8_t* u0 = upper + size_t(k) * size_t(bytes);
            const uint8_t* u1 = upper + size_t(k1) * size_t(bytes);
            const uint8_t* l0 = lower + size_t(k) * size_t(bytes);
            const uint8_t* l1 = lower + size_t(k1) * size_t(bytes);
            if (family == kFamilyBytes)
            {
                const uint32_t wx = (x >> 8) & 255u, wy = (y & 0xffffu) >> 8;
                for (int32_t c = 0; c < bytes; ++c)
                {
                    const uint32_t hu = BlendField(u0[c], u1[c], wx, 8);
                    const uint32_t hl = BlendField(l0[c], l1[c], wx, 8);
                    out[c] = uint8_t(BlendField(hu, hl, wy, 8));
                }
                continue;
            }
            const int precision = family == kFamily565 ? 5 : 4;
            const uint32_t wx = (x >> (16 - precision)) & ((1u << precision) - 1u);
            const uint32_t wy = (y & 0xffffu) >> (16 - precision);
            static const uint32_t k565Fields[3][2] = {{11, 0x1f}, {5, 0x3f}, {0, 0x1f}};
            static const uint32_t k4444Fields[4][2] = {{12, 0xf}, {8, 0xf}, {4, 0xf}, {0, 0xf}};
            const uint32_t(*fields)[2] = family == kFamily565 ? k565Fields : k4444Fields;
            const int fieldCount = family == kFamily565 ? 3 : 4;
            const uint32_t wu0 = ReadWord(u0, 2), wu1 = ReadWord(u1, 2), wl0 = ReadWord(l0, 2),
                           wl1 = ReadWord(l1, 2);
            uint32_t word = 0;
            for (int f = 0; f < fieldCount; ++f)
            {
                const uint32_t shift = fields[f][0], mask = fields[f][1];
                const uint32_t hu = BlendField((wu0 >> shift) & mask, (wu1 >> shift) & mask, wx, precision);
                const uint32_t hl = BlendField((wl0 >> shift) & mask, (wl1 >> shift) & mask, wx, precision);
                word |= (BlendField(hu, hl, wy, precision) & mask) << shift;
            }
            WriteWord(out, 2, word);
        }
    }
}

void ScaleFloatImage(const ImageReference& source, ImageReference& destination)
{
    const FloatLayout& layout = *FindFloatLayout(source.GetFormat());
    const int32_t sw = source.GetWidth(), sh = source.GetHeight();
    const int32_t dw = destination.GetWidth(), dh = destination.GetHeight();
    const AxisSteps xs = BilinearSteps(sw, dw);
    const AxisSteps ys = BilinearSteps(sh, dh);
    const int32_t componentBytes = layout.half ? 2 : 4;
    const int32_t pixelBytes = componentBytes * layout.count;
    auto sample = [&](const uint8_t* row, int32_t pixel, int c)
    {
        const uint8_t* p = row + size_t(pixel) * size_t(pixelBytes) + size_t(c) * size_t(componentBytes);
        if (layout.half)
        {
            uint16_t bits;
            std::memcpy(&bits, p, 2);
            return HalfToFloat(bits);
        }
        float value;
        std::memcpy(&value, p, 4);
        return value;
    };
    for (int32_t j = 0; j < dh; ++j)
    {
        const uint32_t y = ys.start + uint32_t(j) * ys.step;
        const int32_t r0 = int32_t(y >> 16) < sh ? int32_t(y >> 16) : sh - 1;
        const uint8_t* upper = source.GetRowPtr(r0);
        const uint8_t* lower = source.GetRowPtr(NextIndex(r0, sh));
        const float fy = float(y & 0xffffu) * (1.0f / 65536.0f);
        uint8_t* out = destination.GetRowPtr(j);
        for (int32_t i = 0; i < dw; ++i)
        {
            const uint32_t x = xs.start + uint32_t(i) * xs.step;
            const int32_t k = int32_t(x >> 16) < sw ? int32_t(x >> 16) : sw - 1;
            const int32_t k1 = NextIndex(k, sw);
            const float fx = float(x & 0xffffu) * (1.0f / 65536.0f);
            for (int c = 0; c < layout.count; ++c)
            {
                const float top = (1.0f - fx) * sample(upper, k, c) + fx * sample(upper, k1, c);
                const float bottom = (1.0f - fx) * sample(lower, k, c) + fx * sample(lower, k1, c);
                const float result = (1.0f - fy) * top + fy * bottom;
                if (layout.half)
                {
                    const uint16_t bits = FloatToHalfTruncating(result);
                    std::memcpy(out, &bits, 2);
                }
                else
                    std::memcpy(out, &result, 4);
                out += componentBytes;
            }
        }
    }
}

// The bilinear working format: the first of the preference list that is either format.
int32_t BilinearWorkingFormat(int32_t a, int32_t b)
{
    static const int32_t kPreference[] = {kTexFormatARGB32, kTexFormatABGR32,    kTexFormatBGRA32,
                                          kTexFormatRGBA32, kTexFormatRGB24,     kTexFormatBGR24,
                                          kTexFormatRGB565, kTexFormatARGB4444,  kTexFormatRGBA4444,
                                          kTexFormatAlpha8, kTexFormatLuminance8};
    for (int32_t format : kPreference)
        if (format == a || format == b)
            return format;
    return kTexFormatARGB32;
}

void ScaleImage(const ImageReference& source, ImageReference& destination, BlitMode mode)
{
    const int32_t from = source.GetFormat(), to = destination.GetFormat();
    const bool fromFloat = FindFloatLayout(from) != nullptr, toFloat = FindFloatLayout(to) != nullptr;
    if (fromFloat || toFloat)
    {
        if (fromFloat && toFloat)
        {
            SK_REFUSE_IF_VOID(from != to, "%s", kBilinearFloatFormatsMessage);
            ScaleFloatImage(source, destination);
            return;
        }
        if (fromFloat)
        {
            Image scaled(destination.GetWidth(), destination.GetHeight(), from);
            ScaleFloatImage(source, scaled);
            ConvertImageRows(scaled, destination);
            return;
        }
        Image converted(source.GetWidth(), source.GetHeight(), to);
        if (ConvertImageRows(source, converted))
            ScaleFloatImage(converted, destination);
        return;
    }
    SK_REFUSE_IF_VOID(FindIntegerLayout(from) == nullptr || FindIntegerLayout(to) == nullptr,
                      kUnsupportedBlitFormatsFormat, from, to);
    const bool bilinear = mode == kBlitBilinear;
    int32_t working = from;
    if (from != to)
        working = bilinear ? BilinearWorkingFormat(from, to)
                           : (source.GetWidth() > destination.GetWidth() ? from : to);
    Image convertedSource;
    const ImageReference* input = &source;
    if (working != from)
    {
        convertedSource.Reallocate(source.GetWidth(), source.GetHeight(), working);
        ConvertImageRows(source, convertedSource);
        input = &convertedSource;
    }
    if (working == to)
    {
        ScaleIntegerImage(*input, destination, bilinear);
        return;
    }
    Image scaled(destination.GetWidth(), destination.GetHeight(), working);
    ScaleIntegerImage(*input, scaled, bilinear);
    ConvertImageRows(scaled, destination);
}
} // namespace

void BlitImageData(const ImageReference& source, ImageReference& destination, BlitMode mode)
{
    if (!source.IsValid() || !destination.IsValid())
        return;
    const bool scale =
        (mode == kBlitPoint || mode == kBlitBilinear) &&
        (source.GetWidth() != destination.GetWidth() || source.GetHeight() != destination.GetHeight());
    if (scale)
        ScaleImage(source, destination, mode);
    else
        ConvertImageRows(source, destination);
}

void BlitImageAt(const ImageReference& source, ImageReference& destination, int32_t x, int32_t y)
{
    if (!source.IsValid() || !destination.IsValid())
        return;
    const int32_t left = x > 0 ? x : 0, top = y > 0 ? y : 0;
    const int64_t sourceRight = int64_t(x) + source.GetWidth(),
                  sourceBottom = int64_t(y) + source.GetHeight();
    const int64_t right = sourceRight < destination.GetWidth() ? sourceRight : destination.GetWidth();
    const int64_t bottom = sourceBottom < destination.GetHeight() ? sourceBottom : destination.GetHeight();
    if (right <= left || bottom <= top)
        return;
    const int32_t width = int32_t(right - left), height = int32_t(bottom - top);
    ImageReference target(width, height, destination.GetRowBytes(), destination.GetFormat(),
                          destination.GetRowPtr(top) +
                              size_t(left) * size_t(PixelBytes(destination.GetFormat())));
    const ImageReference from(width, height, source.GetRowBytes(), source.GetFormat(),
                              source.GetRowPtr(top - y) +
                                  size_t(left - x) * size_t(PixelBytes(source.GetFormat())));
    BlitImageData(from, target, kBlitCopy);
}

void ClearImageData(ImageReference& image, ColorRGBA32 color, uint32_t flags)
{
    if (!image.IsValid())
        return;
    SK_REFUSE_IF_VOID(FindFloatLayout(image.GetFormat()) != nullptr, "%s", kClearFloatImageMessage);
    const IntegerLayout* layout = FindIntegerLayout(image.GetFormat());
    if (layout == nullptr)
        return;
    auto place = [](uint8_t byte, uint32_t mask) -> uint32_t
    {
        if (mask == 0)
            return 0;
        const int top = 31 - __builtin_clz(mask);
        const uint32_t placed = top >= 7 ? uint32_t(byte) << (top - 7) : uint32_t(byte) >> (7 - top);
        const uint32_t topBits = top >= 7 ? (0xffu << (top - 7)) : (0xffu >> (7 - top));
        return placed & mask & topBits;
    };
    const uint32_t colorMasks = layout->red | layout->green | layout->blue;
    const uint32_t clearMask = ((flags & kClearImageColor) != 0 ? colorMasks : 0u) |
                               ((flags & kClearImageAlpha) != 0 ? layout->alpha : 0u);
    const uint32_t value = clearMask & (place(color.r, layout->red) | place(color.g, layout->green) |
                                        place(color.b, layout->blue) | place(color.a, layout->alpha));
    for (int32_t row = 0; row < image.GetHeight(); ++row)
    {
        uint8_t* pixel = image.GetRowPtr(row);
        for (int32_t i = 0; i < image.GetWidth(); ++i, pixel += layout->bytes)
            WriteWord(pixel, layout->bytes, value | (ReadWord(pixel, layout->bytes) & ~clearMask));
    }
}

void FlipImageDataY(ImageReference& image)
{
    if (!image.IsValid())
        return;
    const size_t bytes = size_t(image.GetWidth()) * size_t(PixelBytes(image.GetFormat()));
    uint8_t* temp = static_cast<uint8_t*>(SK_MALLOC(kMemTempAlloc, bytes));
    for (int32_t i = 0; i < image.GetHeight() / 2; ++i)
    {
        uint8_t* a = image.GetRowPtr(i);
        uint8_t* b = image.GetRowPtr(image.GetHeight() - 1 - i);
        std::memcpy(temp, a, bytes);
        std::memcpy(a, b, bytes);
        std::memcpy(b, temp, bytes);
    }
    SK_FREE(kMemTempAlloc, temp);
}
