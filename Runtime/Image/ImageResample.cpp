// Blit mode 3: filtered resampling. The pixels are worked in a format the resampler reads (8-bit
// or float channels), chosen from the two formats; conversions into and out of it go through the
// blitter. Axes that grow or keep their size use the cubic B-spline; axes that shrink use the
// Mitchell filter (8-bit data) or its positive form (float data).
#include "Runtime/Image/ImageBlitter.h"
#include "Runtime/Image/ImageResampler.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
// The channel count and alpha index the resampler works with for a working format.
struct WorkingLayout
{
    int channels;
    // Position of alpha inside a pixel, or -1 for none; the calls made here leave this channel out
    // of the sRGB curves.
    int alphaIndex;
    bool floats;
};

WorkingLayout LayoutOf(int32_t format)
{
    switch (format)
    {
    // The one channel of this format counts as alpha, so its values are filtered as they stand
    // even when the blit asks for sRGB.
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

// Takes the first list entry equal to the source format, or to the destination format if that
// loses no alpha. An RGB24 destination is not picked for an RGBA32 source, because alpha would
// vanish before filtering. A result of 0 makes ResampleBlitImage return with the destination
// untouched.
int32_t ChooseWorkingFormat(int32_t from, int32_t to)
{
    static const int32_t kPreference[] = {1, 3, 8, 4, 14, 5, 23, 6, 20};
    const bool keepsAlpha = !HasAlphaTextureFormat(from) || HasAlphaTextureFormat(to);
    for (int32_t format : kPreference)
        if (format == from || (format == to && keepsAlpha))
            return format;
    // A packed 16-bit format on either side is widened to 8 bits per channel, since the resampler
    // reads whole bytes or floats.
    if (from == kTexFormatARGB4444 || to == kTexFormatARGB4444)
        return kTexFormatARGB32;
    if (from == kTexFormatRGBA4444 || to == kTexFormatRGBA4444)
        return kTexFormatRGBA32;
    if (from == kTexFormatRGB565 || to == kTexFormatRGB565)
        return kTexFormatRGB24;
    return 0;
}

// Both images must already share one format, because the layout is taken from the source alone.
void Resample(const ImageReference& source, ImageReference& destination, int32_t colorSpace)
{
    const int32_t format = source.GetFormat();
    const WorkingLayout layout = LayoutOf(format);
    const int32_t shrink = layout.floats ? kFilterMitchellPositive : kFilterMitchell;
    // Each axis picks its filter separately: 256 x 64 to 128 x 128 shrinks across and grows down,
    // so x uses a Mitchell form and y the B-spline.
    const int32_t horizontal = destination.GetWidth() < source.GetWidth() ? shrink : kFilterCubicBSpline;
    const int32_t vertical = destination.GetHeight() < source.GetHeight() ? shrink : kFilterCubicBSpline;
    ResizeImageFiltered(source.GetImageData(), source.GetWidth(), source.GetHeight(), source.GetRowBytes(),
                        destination.GetImageData(), destination.GetWidth(), destination.GetHeight(),
                        destination.GetRowBytes(), layout.floats ? kResampleFloat : kResampleUInt8,
                        layout.channels, layout.alphaIndex, kResamplePremultipliedAlpha, kResampleEdgeClamp,
                        kResampleEdgeClamp, horizontal, vertical,
                        colorSpace != 0 ? kResampleSRGB : kResampleLinear, GetTempResampleAllocator());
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
    // Equal sizes bypass the filter, because the B-spline blurs even at scale 1: its weights at
    // offsets -1, 0 and 1 are 1/6, 4/6 and 1/6.
    if (source.GetWidth() == destination.GetWidth() && source.GetHeight() == destination.GetHeight())
    {
        BlitImageData(source, destination, kBlitCopy);
        return;
    }
    const bool sourceIsWorking = source.GetFormat() == working;
    const bool destinationIsWorking = destination.GetFormat() == working;
    // Declared outside the branch because input may point at it until Resample has run.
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
