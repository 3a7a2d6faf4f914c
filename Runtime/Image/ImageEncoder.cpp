/*
 * Encodes a CPU image into a byte array as PNG or JPEG. Both encoders clear the output, refuse an
 * image without pixels, convert it to the layout the library takes and hand it over row by row,
 * starting with the highest row index. The library's bytes reach the array through AppendBytes,
 * called from callbacks that run inside the library. A library error is logged and jumps back into
 * WritePNG or WriteJPG, which then return false normally, so that the public function can release
 * the library's structures and empty the output.
 */
#include "Runtime/Image/ImageEncoder.h"
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <png.h>
#include <jpeglib.h>
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Logging/Check.h"

namespace
{
constexpr size_t kInitialPNGCapacity = 4096;
constexpr size_t kJpegOutputBufferSize = 65535;

// Appends bytes, growing to max(needed, 1.5 x capacity). False when the array cannot grow.
bool AppendBytes(dynamic_array<uint8_t>& output, const uint8_t* bytes, size_t count)
{
    const size_t needed = output.size() + count;
    if (needed > output.capacity())
    {
        // Growing by half keeps repeated small appends cheap: a full array of 4096 bytes that gets
        // 100 more grows to 6144 instead of 4196, while one that gets 8192 more takes exactly the
        // 12288 it needs.
        const size_t grown = output.capacity() + output.capacity() / 2;
        if (!output.reserve(needed > grown ? needed : grown))
            return false;
    }
    const size_t start = output.size();
    if (!output.resize_uninitialized(needed))
        return false;
    if (count != 0)
        std::memcpy(output.data() + start, bytes, count);
    return true;
}

// An image in `format` with the source's pixels: the source itself when it already has it.
const ImageReference& ConvertedImage(const ImageReference& source, int32_t format, Image& storage)
{
    // The result refers to either source or storage, so both must outlive its use; the callers
    // keep storage beside it and test IsValid before encoding.
    if (source.GetFormat() == format)
        return source;
    storage.Reallocate(source.GetWidth(), source.GetHeight(), format, true);
    ImageReference::BlitImage(source, storage, kBlitCopy);
    return storage;
}

void PngWriteData(png_structp png, png_bytep data, png_size_t length)
{
    dynamic_array<uint8_t>* output = static_cast<dynamic_array<uint8_t>*>(png_get_io_ptr(png));
    // png_error does not return: it goes through PngOnError to the setjmp in WritePNG, so a failed
    // append ends the encode at once.
    if (!AppendBytes(*output, data, length))
        png_error(png, "Write Error");
}

void PngFlush(png_structp) {}

// libpng requires that its error callback does not return. The jump skips the frames in between
// without unwinding them, so WritePNG holds no local with a destructor and the converted image
// lives in its caller.
void PngOnError(png_structp png, png_const_charp message)
{
    LogMessage(message, 0, __FILE__, __LINE__, kLogModeWarning);
    png_longjmp(png, 1);
}

void PngOnWarning(png_structp, png_const_charp) {}

// Runs the libpng calls; the long jump of a library error returns here.
bool WritePNG(png_structp png, png_infop info, const ImageReference& image, bool alpha,
              const PNGEncodeOptions& options, dynamic_array<uint8_t>& output)
{
    // Has to precede the calls below, because their errors jump to this point. Cleanup is left to
    // EncodeImageToPNG, which owns both structures.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, &output, PngWriteData, PngFlush);
    // A level of 12 becomes 9, and -1, which zlib reads as its default level, becomes 0 and stores
    // without compressing.
    png_set_compression_level(png, std::clamp(options.compressionLevel, 0, 9));
    switch (options.filter)
    {
    case kPNGFilterNone:
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        break;
    case kPNGFilterSub:
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        break;
    case kPNGFilterUp:
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
        break;
    case kPNGFilterAverage:
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_AVG);
        break;
    case kPNGFilterPaeth:
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_PAETH);
        break;
    default:
        break; // libpng's own choice: all five filters for 8-bit colour
    }
    png_set_IHDR(png, info, png_uint_32(image.GetWidth()), png_uint_32(image.GetHeight()), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // PNG stores the top row first, while row 0 of the image is the bottom one.
    for (int32_t row = image.GetHeight() - 1; row >= 0; --row)
        png_write_row(png, image.GetRowPtr(row));
    png_write_end(png, info);
    return true;
}

// The manager has to stay the first member: libjpeg hands back only info->err, and JpegErrorExit
// casts that pointer to reach the jump buffer.
struct JpegErrorManager
{
    jpeg_error_mgr manager;
    jmp_buf jump;
};

// As with the error manager, the callbacks cast info->dest to this type, so the manager comes
// first. The failed flag carries an append failure past libjpeg to EncodeImageToJPG.
struct JpegDestination
{
    jpeg_destination_mgr manager;
    dynamic_array<uint8_t>* output;
    JOCTET* buffer;
    bool failed;
};

void JpegErrorExit(j_common_ptr info)
{
    char message[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, message);
    LogMessage(message, 0, __FILE__, __LINE__, kLogModeWarning);
    std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

void JpegOutputMessage(j_common_ptr) {}

void JpegInitDestination(j_compress_ptr info)
{
    JpegDestination* destination = reinterpret_cast<JpegDestination*>(info->dest);
    destination->manager.next_output_byte = destination->buffer;
    destination->manager.free_in_buffer = kJpegOutputBufferSize;
}

// libjpeg expects the whole buffer to be taken here, whatever free_in_buffer says. The answer is
// TRUE even after a failed append, since FALSE would ask libjpeg to suspend; the encode runs on
// and its result is dropped at the end.
boolean JpegEmptyOutputBuffer(j_compress_ptr info)
{
    JpegDestination* destination = reinterpret_cast<JpegDestination*>(info->dest);
    if (!AppendBytes(*destination->output, destination->buffer, kJpegOutputBufferSize))
        destination->failed = true;
    destination->manager.next_output_byte = destination->buffer;
    destination->manager.free_in_buffer = kJpegOutputBufferSize;
    return TRUE;
}

void JpegTermDestination(j_compress_ptr info)
{
    JpegDestination* destination = reinterpret_cast<JpegDestination*>(info->dest);
    // Only the used part of the last buffer is appended: with 65000 bytes still free, 535 are.
    const size_t count = kJpegOutputBufferSize - destination->manager.free_in_buffer;
    if (!AppendBytes(*destination->output, destination->buffer, count))
        destination->failed = true;
}

bool WriteJPG(jpeg_compress_struct& info, JpegErrorManager& error, JpegDestination& destination,
              const ImageReference& image, int32_t quality)
{
    if (setjmp(error.jump))
        return false;
    // Creation clears the structure but keeps err, so the error manager is attached before this
    // call and the destination after it.
    jpeg_create_compress(&info);
    info.dest = &destination.manager;
    info.image_width = JDIMENSION(image.GetWidth());
    info.image_height = JDIMENSION(image.GetHeight());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, FALSE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height)
    {
        // next_scanline advances with each line written, so a height of 4 reads rows 3, 2, 1 and
        // 0.
        JSAMPROW row = image.GetRowPtr(int32_t(info.image_height - 1 - info.next_scanline));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}
} // namespace

bool EncodeImageToPNG(const ImageReference& image, dynamic_array<uint8_t>& output)
{
    return EncodeImageToPNG(image, output, PNGEncodeOptions());
}

bool EncodeImageToPNG(const ImageReference& image, dynamic_array<uint8_t>& output, const PNGEncodeOptions& options)
{
    output.clear();
    SK_REFUSE_UNLESS(image.IsValid(), false, "EncodeToPNG: the image has no pixels to encode");
    // Taken from the source's format, as it decides both the conversion and the PNG colour type;
    // the two must agree on 4 or 3 bytes per pixel.
    const bool alpha = HasAlphaTextureFormat(image.GetFormat());
    Image storage;
    const ImageReference& converted =
        ConvertedImage(image, alpha ? kTexFormatRGBA32 : kTexFormatRGB24, storage);
    SK_REFUSE_UNLESS(converted.IsValid(), false, "EncodeToPNG: the image could not be converted");
    if (!output.reserve(kInitialPNGCapacity))
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngOnError, PngOnWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    const bool written = info != nullptr && WritePNG(png, info, converted, alpha, options, output);
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    if (!written)
        output.clear();
    return !output.empty();
}

bool EncodeImageToJPG(const ImageReference& image, dynamic_array<uint8_t>& output, int32_t quality)
{
    output.clear();
    SK_REFUSE_UNLESS(image.IsValid(), false, "EncodeToJPG: the image has no pixels to encode");
    Image storage;
    const ImageReference& converted = ConvertedImage(image, kTexFormatRGB24, storage);
    SK_REFUSE_UNLESS(converted.IsValid(), false, "EncodeToJPG: the image could not be converted");

    dynamic_array<JOCTET> buffer(kMemTempAlloc);
    if (!buffer.resize_uninitialized(kJpegOutputBufferSize))
        return false;
    // Zeroed so that jpeg_destroy_compress finds nothing to release if an error jumps out before
    // the memory manager exists.
    jpeg_compress_struct info = {};
    JpegErrorManager error = {};
    // jpeg_std_error fills in the default handlers, so the two replacements have to follow it.
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegErrorExit;
    error.manager.output_message = JpegOutputMessage;
    JpegDestination destination = {};
    destination.manager.init_destination = JpegInitDestination;
    destination.manager.empty_output_buffer = JpegEmptyOutputBuffer;
    destination.manager.term_destination = JpegTermDestination;
    destination.output = &output;
    destination.buffer = buffer.data();
    // The flag is read after WriteJPG returns, because the last append happens in
    // JpegTermDestination during jpeg_finish_compress.
    const bool written = WriteJPG(info, error, destination, converted, quality) && !destination.failed;
    jpeg_destroy_compress(&info);
    if (!written)
        output.clear();
    return !output.empty();
}
