// Feeds arbitrary bytes to LoadImage (the texture script call and image downloads hand it outside
// data). An image that loads is encoded as PNG and loaded again: the pixels must come back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include "Runtime/Image/ImageEncoder.h"
#include "Runtime/Image/ImageLoad.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ImageLoadTargetImage target;
    // A small side limit keeps each run short; the limit itself is part of what is checked.
    target.SetMaxImageSide(1024);
    if (!LoadImage(target, data, size))
        return 0;
    const Image& image = target.GetImage();
    if (int64_t(image.GetWidth()) * image.GetHeight() > 256 * 256)
        return 0;
    dynamic_array<uint8_t> png;
    if (!EncodeImageToPNG(image, png))
        abort();
    ImageLoadTargetImage again;
    if (!LoadImage(again, png.data(), png.size()))
        abort();
    const Image& reloaded = again.GetImage();
    // RGB24 comes back as ARGB32 with alpha 255; ARGB32 as itself.
    Image expected(image.GetWidth(), image.GetHeight(), reloaded.GetFormat());
    ImageReference::BlitImage(image, expected, kBlitCopy);
    const size_t rowBytes = size_t(expected.GetWidth()) * 4;
    for (int32_t row = 0; row < expected.GetHeight(); ++row)
        if (std::memcmp(expected.GetRowPtr(row), reloaded.GetRowPtr(row), rowBytes) != 0)
            abort();
    dynamic_array<uint8_t> jpg;
    if (!EncodeImageToJPG(image, jpg, 50))
        abort();
    return 0;
}
