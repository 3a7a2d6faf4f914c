// Feeds arbitrary bytes to LoadImage at the device's real side limit (8192), the limit scripts and
// image downloads load under: a few bytes may describe an image of 8192 x 8192 pixels, and what
// they make the decoders take (libpng's chunk blocks, libjpeg's scans and coefficients) must stay
// within -rss_limit_mb=2048 and finish. A loaded image is within the limit; a refused one leaves
// the 8 x 8 error picture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include "Runtime/Image/ImageLoad.h"
#include "Runtime/Image/TextureFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ImageLoadTargetImage target;
    if (target.GetMaxImageSide() != 8192)
        abort();
    const bool loaded = LoadImage(target, data, size);
    const Image& image = target.GetImage();
    if (!image.IsValid())
        abort();
    if (!loaded)
    {
        if (image.GetWidth() != 8 || image.GetHeight() != 8 || image.GetFormat() != kTexFormatRGB24)
            abort();
        return 0;
    }
    if (image.GetWidth() < 1 || image.GetWidth() > 8192 || image.GetHeight() < 1 || image.GetHeight() > 8192)
        abort();
    if (image.GetFormat() != kTexFormatARGB32 && image.GetFormat() != kTexFormatRGB24)
        abort();
    return 0;
}
