/*
 * Turns PNG or JPEG bytes into the pixels of a texture. LoadImage picks the decoder from the first
 * byte, and LoadIntoTexture reads the header, makes the texture match it and decodes into level 0
 * without a buffer in between. When a step fails, the reason is reported and the error picture
 * replaces whatever the texture held, including half-decoded rows.
 */
#include "Runtime/Image/ImageLoad.h"
#include <cstring>
#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Logging/Check.h"

namespace
{
// Each macro is one pixel of three bytes, so a line of the table is a 24-byte row. The picture
// looks upside down here: the dot of the question mark is in the first two lines.
#define W 255, 255, 255
#define R 255, 0, 0
// A red question mark on white, row 0 (the bottom row) first.
const uint8_t kErrorPicture[8 * 8 * 3] = {
    W, W, W, R, R, W, W, W, //
    W, W, W, R, R, W, W, W, //
    W, W, W, W, W, W, W, W, //
    W, W, W, R, R, W, W, W, //
    W, W, W, W, R, R, W, W, //
    W, R, R, W, W, R, R, W, //
    W, R, R, W, W, R, R, W, //
    W, W, R, R, R, R, W, W, //
};
#undef W
#undef R

bool SetErrorPicture(ImageLoadTarget& texture)
{
    if (!texture.InitTexture(8, 8, kTexFormatRGB24, false))
        return false;
    ImageReference view;
    if (!texture.GetLevel0(view) || view.GetWidth() != 8 || view.GetHeight() != 8 ||
        view.GetFormat() != kTexFormatRGB24)
        return false;
    // Copied row by row, because the distance between rows in the view need not be 24 bytes.
    for (int32_t row = 0; row < 8; ++row)
        std::memcpy(view.GetRowPtr(row), kErrorPicture + row * 24, 24);
    return true;
}

// Reads the header, prepares the texture and decodes straight into its first level.
bool LoadIntoTexture(ImageLoadTarget& texture, ImageDecoder& decoder, const char* kind, const uint8_t* bytes,
                     size_t size, int32_t format)
{
    MemoryImageSource source{bytes, size};
    // The limit must be in place before SetSource, which already reads the header and judges the
    // size.
    decoder.SetMaxSide(texture.GetMaxImageSide());
    SK_REFUSE_UNLESS(decoder.SetSource(&MemoryImageSource::Read, &source), false,
                     "LoadImage: the %s data could not be read (%s)", kind, decoder.GetErrorText());
    const int32_t width = int32_t(decoder.GetWidth());
    const int32_t height = int32_t(decoder.GetHeight());
    // A match in size and format keeps the existing storage, and its mip chain setting with it.
    const bool sameSize = texture.GetDataWidth() == width && texture.GetDataHeight() == height;
    if (!sameSize || texture.GetDataFormat() != format)
        SK_REFUSE_UNLESS(texture.InitTexture(width, height, format, texture.HasMipMap()), false,
                         "LoadImage: a %d x %d texture of format %d could not be created", width, height,
                         format);
    // The view is fetched after InitTexture, which may have replaced the pixels, and checked
    // because Decode writes height rows of width pixels through it.
    ImageReference view;
    SK_REFUSE_UNLESS(texture.GetLevel0(view) && view.GetWidth() == width && view.GetHeight() == height &&
                         view.GetFormat() == format,
                     false, "LoadImage: the texture holds no %d x %d image of format %d", width, height,
                     format);
    SK_REFUSE_UNLESS(decoder.Decode(view.GetImageData(), view.GetRowBytes(), true, format), false,
                     "LoadImage: the %s data could not be decoded (%s)", kind, decoder.GetErrorText());
    return true;
}
} // namespace

const uint8_t* GetErrorPicturePixels()
{
    return kErrorPicture;
}

bool ImageLoadTargetImage::InitTexture(int32_t width, int32_t height, int32_t format, bool)
{
    // The mip chain flag is ignored, in line with HasMipMap returning false.
    m_Image.Reallocate(width, height, format, true);
    return m_Image.IsValid();
}

bool ImageLoadTargetImage::GetLevel0(ImageReference& view)
{
    if (!m_Image.IsValid())
        return false;
    view = m_Image;
    return true;
}

bool LoadImage(ImageLoadTarget& texture, const uint8_t* bytes, size_t size, int32_t compressionHint,
               bool markNonReadable)
{
    // Comes before the outcome is known, since a failed load writes to the texture as well.
    texture.MakeDataUnique();
    const bool uncompressedRGBA = compressionHint != 0 && texture.SupportsTextureFormat(kTexFormatDXT5);
    bool loaded = false;
    // The empty case is tested first because the branches after it read bytes[0].
    if (bytes == nullptr || size == 0)
        ReportRefusal(__FILE__, __LINE__, 0, "LoadImage: there are no bytes to load");
    else if (bytes[0] == 0xFF)
    {
        JpegDecoder decoder;
        loaded = LoadIntoTexture(texture, decoder, "JPEG", bytes, size,
                                 uncompressedRGBA ? kTexFormatRGBA32 : kTexFormatRGB24);
    }
    else if (bytes[0] == 0x89)
    {
        PngDecoder decoder;
        loaded = LoadIntoTexture(texture, decoder, "PNG", bytes, size,
                                 uncompressedRGBA ? kTexFormatRGBA32 : kTexFormatARGB32);
    }
    else
        ReportRefusal(__FILE__, __LINE__, 0,
                      "LoadImage: the data is neither PNG nor JPEG (first byte 0x%02X)", bytes[0]);
    if (!loaded)
    {
        // The result is ignored: the load has failed whether or not the picture could be set.
        SetErrorPicture(texture);
        return false;
    }
    // Reached only after a successful load, so a texture showing the error picture is not marked.
    if (markNonReadable)
        texture.MarkNonReadable();
    return true;
}
