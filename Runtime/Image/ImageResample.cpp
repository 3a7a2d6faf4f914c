// Blit mode 3: filtered resampling. The pixels are worked in a format the resampler reads (8-bit
// or float channels), chosen from the two formats; conversions into and out of it go through the
// blitter. The resampler is separable: every source row is filtered horizontally once, then the
// filtered rows are combined vertically. Axes that grow or keep their size use the cubic B-spline;
// axes that shrink use the Mitchell filter (8-bit data) or its positive form (high-dynamic-range
// data), stretched over the source pixels that fall into one output pixel.
#include <cmath>
#include <cstring>
#include "Runtime/Image/ImageBlitter.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/Memory.h"

namespace
{
enum ResampleFilter
{
    kFilterCubicBSpline = 3,
    kFilterMitchell = 5,
    kFilterMitchellPositive = 6,
};

double FilterKernel(int filter, double x)
{
    const double a = std::fabs(x);
    if (a >= 2.0)
        return 0.0;
    switch (filter)
    {
    case kFilterCubicBSpline:
        return a < 1.0 ? (a * a * (3.0 * a - 6.0) + 4.0) / 6.0 : (a * (a * (6.0 - a) - 12.0) + 8.0) / 6.0;
    case kFilterMitchell:
        return a < 1.0 ? (a * a * (21.0 * a - 36.0) + 16.0) / 18.0
                       : (a * (a * (36.0 - 7.0 * a) - 60.0) + 32.0) / 18.0;
    default:
    {
        const float mitchell = float(FilterKernel(kFilterMitchell, a));
        return (double(mitchell) + 2.0 / 27.0) * 27.0 / 35.0;
    }
    }
}

// Per destination index: the first source index and the normalised weights of its taps.
struct AxisWeights
{
    dynamic_array<int32_t> first{kMemTempAlloc};
    dynamic_array<int32_t> count{kMemTempAlloc};
    dynamic_array<float> weights{kMemTempAlloc};
    int32_t taps = 0;
};

void BuildAxis(AxisWeights& axis, int filter, int32_t source, int32_t destination)
{
    const double scale = double(destination) / double(source);
    // Shrinking stretches the filter over 1 / scale source pixels.
    const double stretch = scale < 1.0 ? 1.0 / scale : 1.0;
    const double radius = 2.0 * stretch;
    axis.taps = int32_t(std::ceil(2.0 * radius)) + 1;
    axis.first.resize_uninitialized(size_t(destination));
    axis.count.resize_uninitialized(size_t(destination));
    axis.weights.resize_initialized(size_t(destination) * size_t(axis.taps), 0.0f);
    for (int32_t o = 0; o < destination; ++o)
    {
        const double centre = (double(o) + 0.5) / scale;
        const int32_t first = int32_t(std::floor(centre - radius + 0.5));
        float* w = axis.weights.data() + size_t(o) * size_t(axis.taps);
        double sum = 0.0;
        int32_t n = 0;
        for (; n < axis.taps; ++n)
        {
            const double distance = (double(first + n) + 0.5 - centre) / stretch;
            const double weight = FilterKernel(filter, distance);
            w[n] = float(weight);
            sum += weight;
        }
        if (sum != 0.0)
            for (int32_t i = 0; i < n; ++i)
                w[i] = float(double(w[i]) / sum);
        axis.first[size_t(o)] = first;
        axis.count[size_t(o)] = n;
    }
}

int32_t Clamp(int32_t value, int32_t size)
{
    return value < 0 ? 0 : (value >= size ? size - 1 : value);
}

float DecodeSRGB(float v)
{
    return v <= 0.04045f ? v / 12.92f : float(std::pow((double(v) + 0.055) / 1.055, 2.4));
}

float EncodeSRGB(float v)
{
    return v <= 0.0031308f ? v * 12.92f : float(1.055 * std::pow(double(v), 1.0 / 2.4) - 0.055);
}

// Resizes an image of `channels` interleaved 8-bit (floats false) or float channels.
void ResizeImageFiltered(const ImageReference& source, ImageReference& destination, int channels,
                         int alphaIndex, bool floats, int horizontalFilter, int verticalFilter, bool sRGB)
{
    const int32_t sw = source.GetWidth(), sh = source.GetHeight();
    const int32_t dw = destination.GetWidth(), dh = destination.GetHeight();
    AxisWeights horizontal, vertical;
    BuildAxis(horizontal, horizontalFilter, sw, dw);
    BuildAxis(vertical, verticalFilter, sh, dh);

    // Horizontally filtered source rows: sh x dw x channels floats.
    dynamic_array<float> filtered(kMemTempAlloc);
    filtered.resize_initialized(size_t(sh) * size_t(dw) * size_t(channels), 0.0f);
    dynamic_array<float> decoded(kMemTempAlloc);
    decoded.resize_uninitialized(size_t(sw) * size_t(channels));
    for (int32_t y = 0; y < sh; ++y)
    {
        const uint8_t* row = source.GetRowPtr(y);
        for (int32_t i = 0; i < sw * channels; ++i)
        {
            float v;
            if (floats)
                std::memcpy(&v, row + size_t(i) * 4, 4);
            else
                v = float(row[i]) / 255.0f;
            if (sRGB && i % channels != alphaIndex)
                v = DecodeSRGB(v);
            decoded[size_t(i)] = v;
        }
        float* out = filtered.data() + size_t(y) * size_t(dw) * size_t(channels);
        for (int32_t o = 0; o < dw; ++o)
        {
            const float* w = horizontal.weights.data() + size_t(o) * size_t(horizontal.taps);
            for (int32_t n = 0; n < horizontal.count[size_t(o)]; ++n)
            {
                const float* pixel =
                    decoded.data() + size_t(Clamp(horizontal.first[size_t(o)] + n, sw)) * size_t(channels);
                for (int c = 0; c < channels; ++c)
                    out[size_t(o) * size_t(channels) + size_t(c)] += w[n] * pixel[c];
            }
        }
    }
    dynamic_array<float> accumulated(kMemTempAlloc);
    accumulated.resize_uninitialized(size_t(dw) * size_t(channels));
    for (int32_t y = 0; y < dh; ++y)
    {
        std::memset(accumulated.data(), 0, accumulated.size() * sizeof(float));
        const float* w = vertical.weights.data() + size_t(y) * size_t(vertical.taps);
        for (int32_t n = 0; n < vertical.count[size_t(y)]; ++n)
        {
            const float* row = filtered.data() + size_t(Clamp(vertical.first[size_t(y)] + n, sh)) *
                                                     size_t(dw) * size_t(channels);
            for (size_t i = 0; i < accumulated.size(); ++i)
                accumulated[i] += w[n] * row[i];
        }
        uint8_t* out = destination.GetRowPtr(y);
        for (int32_t i = 0; i < dw * channels; ++i)
        {
            float v = accumulated[size_t(i)];
            if (sRGB && i % channels != alphaIndex)
                v = EncodeSRGB(v < 0.0f ? 0.0f : v);
            if (floats)
                std::memcpy(out + size_t(i) * 4, &v, 4);
            else
                out[i] = !(v >= 0.0f) ? 0 : uint8_t(double(float((v < 1.0f ? v : 1.0f) * 255.0f)) + 0.5);
        }
    }
}

// The channel count and alpha index the resampler works with for a working format.
struct WorkingLayout
{
    int channels;
    int alphaIndex;
    bool floats;
};

WorkingLayout LayoutOf(int32_t format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        return {1, 0, false};
    case kTexFormatRGB24:
    case kTexFormatBGR24:
        return {3, -1, false};
    case kTexFormatRGBA32:
    case kTexFormatBGRA32:
        return {4, 3, false};
    case kTexFormatARGB32:
        return {4, 0, false};
    case kTexFormatRGBFloat:
        return {3, -1, true};
    case kTexFormatARGBFloat:
        return {4, 0, true};
    default: // RGBAFloat
        return {4, 3, true};
    }
}

int32_t ChooseWorkingFormat(int32_t from, int32_t to)
{
    static const int32_t kPreference[] = {1, 3, 8, 4, 14, 5, 23, 6, 20};
    const bool keepsAlpha = !HasAlphaTextureFormat(from) || HasAlphaTextureFormat(to);
    for (int32_t format : kPreference)
        if (format == from || (format == to && keepsAlpha))
            return format;
    if (from == kTexFormatARGB4444 || to == kTexFormatARGB4444)
        return kTexFormatARGB32;
    if (from == kTexFormatRGBA4444 || to == kTexFormatRGBA4444)
        return kTexFormatRGBA32;
    if (from == kTexFormatRGB565 || to == kTexFormatRGB565)
        return kTexFormatRGB24;
    return 0;
}

void Resample(const ImageReference& source, ImageReference& destination, int32_t colorSpace)
{
    const int32_t format = source.GetFormat();
    const WorkingLayout layout = LayoutOf(format);
    const bool hdr = IsHDRTextureFormat(format);
    const int shrink = hdr ? kFilterMitchellPositive : kFilterMitchell;
    const int horizontal = destination.GetWidth() < source.GetWidth() ? shrink : kFilterCubicBSpline;
    const int vertical = destination.GetHeight() < source.GetHeight() ? shrink : kFilterCubicBSpline;
    ResizeImageFiltered(source, destination, layout.channels, layout.alphaIndex, layout.floats, horizontal,
                        vertical, colorSpace != 0);
}
} // namespace

int32_t GetResampleWorkingFormat(int32_t sourceFormat, int32_t destinationFormat)
{
    return ChooseWorkingFormat(sourceFormat, destinationFormat);
}

void ResampleBlitImage(const ImageReference& source, ImageReference& destination, int32_t colorSpace)
{
    if (!source.IsValid() || !destination.IsValid())
        return;
    const int32_t working = ChooseWorkingFormat(source.GetFormat(), destination.GetFormat());
    if (working == 0)
        return;
    if (source.GetWidth() == destination.GetWidth() && source.GetHeight() == destination.GetHeight())
    {
        BlitImageData(source, destination, kBlitCopy);
        return;
    }
    const bool sourceIsWorking = source.GetFormat() == working;
    const bool destinationIsWorking = destination.GetFormat() == working;
    Image convertedSource;
    const ImageReference* input = &source;
    if (!sourceIsWorking)
    {
        convertedSource.Reallocate(source.GetWidth(), source.GetHeight(), working);
        BlitImageData(source, convertedSource, kBlitCopy);
        input = &convertedSource;
    }
    if (destinationIsWorking)
    {
        Resample(*input, destination, colorSpace);
        return;
    }
    Image resampled(destination.GetWidth(), destination.GetHeight(), working);
    Resample(*input, resampled, colorSpace);
    BlitImageData(resampled, destination, kBlitCopy);
}
