/*
 * Decodes PNG and JPEG images from a read callback into caller-owned rows of pixels, through
 * libpng and libjpeg. SetSource stores the callback and reads the header, which yields the size;
 * Decode then continues in the same stream and releases the library state whether it succeeds or
 * not, so each further Decode needs a new header read. Both libraries report fatal errors by a
 * long jump, so the calls that can jump sit in the "Protected" functions, and whatever must be
 * freed afterwards hangs on a member that Release can reach. Size, memory, chunk and scan limits
 * bound what a file can make the decoder spend.
 */
#include "Runtime/Image/ImageDecoder.h"
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <png.h>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include "Runtime/Image/TextureFormat.h"

// Hands out at most what is left and moves the cursor. With 10 bytes left, a request for 65536
// returns 10 and the next returns 0; the decoders take such a short count as the end of the data.
// An empty source never reaches memcpy, so its pointer may be null.
size_t MemoryImageSource::Read(void* userData, uint8_t* buffer, size_t size)
{
    MemoryImageSource* source = static_cast<MemoryImageSource*>(userData);
    const size_t count = size < source->remaining ? size : source->remaining;
    if (count != 0)
    {
        std::memcpy(buffer, source->current, count);
        source->current += count;
        source->remaining -= count;
    }
    return count;
}

// The side test comes first and keeps the product below within 64 bits, since both factors then
// fit in 32. A maxSide of 0 admits no image.
bool IsDecodableImageSize(uint64_t width, uint64_t height, uint32_t maxSide)
{
    if (width == 0 || height == 0 || width > maxSide || height > maxSide)
        return false;
    // Counts four bytes a pixel, the widest output of either decoder, so a three-byte JPEG output
    // is held to the same pixel count.
    return width * height <= kMaxDecodedImageBytes / 4;
}

uint64_t PngLibraryMemoryLimit(uint32_t maxSide)
{
    constexpr uint64_t kFixedBytes = uint64_t(2) << 20;
    // Eight bytes is the widest PNG pixel, four channels of 16 bits. A maxSide of 4096 gives 4096
    // * 8 + 64 = 32832 bytes a row, and the limit has room for two such rows besides the fixed
    // part and one chunk of the largest size.
    const uint64_t widestRow = uint64_t(maxSide == 0 ? kDefaultMaxImageSide : maxSide) * 8 + 64;
    return kFixedBytes + 2 * widestRow + kMaxPngChunkBytes;
}

// Reading starts here, inside the call. The callback and its user data must stay valid until
// Decode returns, because Decode pulls the rest of the stream through them.
bool ImageDecoder::SetSource(ImageReadFunction read, void* userData)
{
    m_Read = read;
    m_ReadUserData = userData;
    return ReadHeader();
}

// Keeps the first text and ignores later ones, so callers can add a general message after a
// library has already reported a precise one. The size drops to 0 x 0 on each failure; ReadHeader
// clears the error state.
void ImageDecoder::Fail(const char* text)
{
    m_Error = true;
    m_Width = 0;
    m_Height = 0;
    if (text != nullptr && m_ErrorText[0] == 0)
        std::snprintf(m_ErrorText, sizeof(m_ErrorText), "%s", text);
}

// ---- PNG

namespace
{
void PngReadData(png_structp png, png_bytep data, png_size_t length)
{
    ImageDecoder* decoder = static_cast<ImageDecoder*>(png_get_io_ptr(png));
    // libpng has no notion of a short read: the callback must fill the whole request or raise an
    // error, which jumps out and does not return here.
    if (decoder->ReadSource(data, length) < length)
        png_error(png, "Read Error");
}

void PngOnError(png_structp png, png_const_charp message)
{
    PngDecoder::OnError(png, message);
}

void PngOnWarning(png_structp png, png_const_charp message)
{
    PngDecoder::OnWarning(png, message);
}

png_voidp PngAllocate(png_structp png, png_alloc_size_t size)
{
    return PngDecoder::Allocate(png, size);
}

void PngFree(png_structp png, png_voidp block)
{
    PngDecoder::Free(png, block);
}

// Every block handed to libpng starts with its size, so that freeing it lowers the count.
constexpr size_t kPngBlockHeader = alignof(std::max_align_t);

// Chunks the decoder never reads whose handlers take a block as long as the chunk claims (texts,
// suggested palettes, camera data, calibration): libpng skips them without reading them into
// memory. Five bytes an entry.
const png_byte kSkippedPngChunks[] = "tEXt\0zTXt\0iTXt\0sPLT\0eXIf\0pCAL\0sCAL";
// The literal's own closing zero completes the last five-byte entry: 7 names make 35 bytes, and 35
// / 5 = 7. A new name needs a \0 between it and its neighbour.
constexpr int kSkippedPngChunkCount = int(sizeof(kSkippedPngChunks) / 5);
// The most ancillary chunks libpng keeps in its caches.
constexpr png_uint_32 kMaxCachedPngChunks = 32;

// Transparency can also come from a tRNS chunk, on a palette, grey or RGB image without an alpha
// channel. png_set_expand later turns that into real alpha, so such an image must not get a filler
// byte as well.
bool PngHasAlpha(png_structp png, png_infop info)
{
    const int colorType = png_get_color_type(png, info);
    return (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
}
} // namespace

// Must not return, as libpng cannot go on after an error. It records the text, with the last
// warning in brackets if there was one, then jumps to the setjmp of whichever protected function
// is running.
void PngDecoder::OnError(void* pngPointer, const char* message)
{
    png_structp png = static_cast<png_structp>(pngPointer);
    PngDecoder* decoder = static_cast<PngDecoder*>(png_get_error_ptr(png));
    char text[sizeof(decoder->m_ErrorText)];
    std::snprintf(text, sizeof(text), decoder->m_LastWarning[0] != 0 ? "%s (%s)" : "%s",
                  message != nullptr ? message : "libpng error", decoder->m_LastWarning);
    decoder->Fail(text);
    png_longjmp(png, 1);
}

void PngDecoder::OnWarning(void* pngPointer, const char* message)
{
    PngDecoder* decoder = static_cast<PngDecoder*>(png_get_error_ptr(static_cast<png_structp>(pngPointer)));
    std::snprintf(decoder->m_LastWarning, sizeof(decoder->m_LastWarning), "%s",
                  message != nullptr ? message : "");
}

// Caps the sum of live blocks, not just single requests. A null result makes libpng fail the
// allocation, which ends in a normal decode error.
void* PngDecoder::Allocate(void* pngPointer, size_t size)
{
    PngDecoder* decoder = static_cast<PngDecoder*>(png_get_mem_ptr(static_cast<png_structp>(pngPointer)));
    const uint64_t limit = PngLibraryMemoryLimit(decoder->m_MaxSide);
    // Comparing with the remaining allowance, instead of adding size to the count, keeps a huge
    // size from wrapping around.
    if (size == 0 || size > limit - decoder->m_LibraryBytes)
        return nullptr;
    uint8_t* block = static_cast<uint8_t*>(std::malloc(size + kPngBlockHeader));
    if (block == nullptr)
        return nullptr;
    std::memcpy(block, &size, sizeof(size));
    decoder->m_LibraryBytes += size;
    if (decoder->m_LibraryBytes > decoder->m_LibraryPeakBytes)
        decoder->m_LibraryPeakBytes = decoder->m_LibraryBytes;
    // The header is as long as the strictest basic alignment, so the address given to libpng is
    // aligned as well as malloc's own. Free steps back by the same amount.
    return block + kPngBlockHeader;
}

void PngDecoder::Free(void* pngPointer, void* pointer)
{
    if (pointer == nullptr)
        return;
    PngDecoder* decoder = static_cast<PngDecoder*>(png_get_mem_ptr(static_cast<png_structp>(pngPointer)));
    uint8_t* block = static_cast<uint8_t*>(pointer) - kPngBlockHeader;
    size_t size = 0;
    std::memcpy(&size, block, sizeof(size));
    decoder->m_LibraryBytes -= size;
    std::free(block);
}

PngDecoder::~PngDecoder()
{
    Release();
}

void PngDecoder::Release()
{
    if (m_Png != nullptr)
    {
        png_structp png = static_cast<png_structp>(m_Png);
        png_infop info = static_cast<png_infop>(m_Info);
        // Destroying the structs calls Free for their blocks, which updates this object's byte
        // count, so the decoder must still be alive here.
        png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    }
    m_Png = nullptr;
    m_Info = nullptr;
    std::free(m_Rows);
    m_Rows = nullptr;
}

bool PngDecoder::ReadHeader()
{
    Release();
    m_Error = false;
    m_ErrorText[0] = 0;
    m_LastWarning[0] = 0;
    m_LibraryPeakBytes = m_LibraryBytes;
    if (!ReadHeaderProtected())
    {
        // Takes effect only if nothing more precise was recorded, for example when libpng could
        // not create its structs.
        Fail("PNG header could not be read");
        Release();
        return false;
    }
    return true;
}

bool PngDecoder::ReadHeaderProtected()
{
    png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, this, PngOnError, PngOnWarning, this,
                                               PngAllocate, PngFree);
    if (png == nullptr)
        return false;
    // Stored at once, as is the info struct below, so that Release can destroy them after an early
    // return or a long jump.
    m_Png = png;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
        return false;
    m_Info = info;
    if (setjmp(png_jmpbuf(png)))
        return false;
    // PngReadData casts the void pointer back to ImageDecoder, so exactly that pointer type has to
    // go in. The error and memory callbacks get the plain this pointer because they cast to
    // PngDecoder. All limits below must be set before png_read_info, which already parses chunks
    // up to the image data.
    png_set_read_fn(png, static_cast<ImageDecoder*>(this), PngReadData);
    // libpng refuses larger images while reading the header.
    png_set_user_limits(png, m_MaxSide, m_MaxSide);
    png_set_chunk_malloc_max(png, kMaxPngChunkBytes);
    png_set_chunk_cache_max(png, kMaxCachedPngChunks);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkippedPngChunks, kSkippedPngChunkCount);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    if (!IsDecodableImageSize(width, height, m_MaxSide))
    {
        Fail("PNG image is larger than the device allows");
        return false;
    }
    m_Width = width;
    m_Height = height;
    return true;
}

// Every path out releases the libpng structs, so a second call without a new header fails. On
// failure some rows may already have been written.
bool PngDecoder::Decode(uint8_t* pixels, int32_t rowBytes, bool flipRows, int32_t format)
{
    if (m_Error || m_Png == nullptr)
    {
        Fail("PNG decoder has no header");
        return false;
    }
    if (format != kTexFormatRGBA32 && format != kTexFormatARGB32 && format != kTexFormatBGRA32)
    {
        Fail("PNG decoder does not produce this format");
        Release();
        return false;
    }
    if (pixels == nullptr || rowBytes < 0 || uint64_t(rowBytes) < uint64_t(m_Width) * 4)
    {
        Fail("PNG destination rows are too short");
        Release();
        return false;
    }
    const bool decoded = DecodeProtected(pixels, rowBytes, flipRows, format);
    if (!decoded)
        Fail("PNG data could not be decoded");
    Release();
    return decoded;
}

bool PngDecoder::DecodeProtected(uint8_t* pixels, int32_t rowBytes, bool flipRows, int32_t format)
{
    png_structp png = static_cast<png_structp>(m_Png);
    png_infop info = static_cast<png_infop>(m_Info);
    const uint32_t height = m_Height;
    // Held in a member, not a local, so that Release frees the table even when libpng jumps out of
    // this function.
    m_Rows = static_cast<uint8_t**>(std::malloc(sizeof(uint8_t*) * height));
    if (m_Rows == nullptr)
        return false;
    // Flipped, row 0 of a 4-row image goes to row 3. The index is widened to 64 bits before
    // multiplying: 20000 rows of 120000 bytes pass the signed 32-bit range.
    for (uint32_t r = 0; r < height; ++r)
        m_Rows[r] = pixels + int64_t(flipRows ? height - 1 - r : r) * rowBytes;
    // The jump target set while reading the header died with that function's frame, so this must
    // come before any libpng call that can raise an error.
    if (setjmp(png_jmpbuf(png)))
        return false;

    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    const bool hasAlpha = PngHasAlpha(png, info);
    if (format == kTexFormatBGRA32)
        png_set_bgr(png);
    // Four bytes a pixel come out in each case: an image with alpha has it moved to the front for
    // ARGB32, and one without gets an opaque 0xFF before or after the colour.
    if (format == kTexFormatARGB32)
    {
        if (!hasAlpha)
            png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
        else
            png_set_swap_alpha(png);
    }
    else if (!hasAlpha)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_strip_16(png);
    png_set_packing(png);
    // Accepts chunks with a wrong checksum silently. It covers only chunks checked from here on;
    // those before the image data were read under libpng's default handling.
    if (!m_StrictCRC)
        png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    if (colorType == PNG_COLOR_TYPE_PALETTE || (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) ||
        png_get_valid(png, info, PNG_INFO_tRNS) != 0)
        png_set_expand(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    double fileGamma = 0.0;
    // libpng corrects by the product of the two values: a file gamma of 0.5 gives 2.0 * 0.5 = 1
    // and leaves the samples as they are. Files that state no gamma are not adjusted.
    if (png_get_gAMA(png, info, &fileGamma) != 0 && fileGamma > 0.0)
        png_set_gamma(png, 2.0, fileGamma);
    // Lets png_read_image merge the passes of an interlaced file into the same rows. Like the
    // transformations above, it must be requested before png_read_update_info fixes the row
    // layout.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Every transformed row must be exactly four bytes a pixel, or rows would overrun.
    if (png_get_rowbytes(png, info) != png_size_t(m_Width) * 4)
        return false;
    png_read_image(png, m_Rows);
    // Reads on to the end chunk, so a file cut off after its pixels still fails the decode.
    png_read_end(png, nullptr);
    return true;
}

// ---- JPEG

namespace
{
constexpr size_t kJpegBufferSize = 65536;

// The manager must stay the first member: libjpeg hands back only a pointer to it, and the
// callbacks cast that to the whole struct. The same holds for JpegSource.
struct JpegError
{
    jpeg_error_mgr manager;
    jmp_buf jump;
    ImageDecoder* decoder;
    char lastMessage[JMSG_LENGTH_MAX];
};

struct JpegSource
{
    jpeg_source_mgr manager;
    ImageReadFunction read;
    void* userData;
    // Room for a buffer's worth plus the appended end-of-image marker.
    JOCTET buffer[kJpegBufferSize + 2];
};
} // namespace

// Everything libjpeg points into during a decode, kept in one heap block so that addresses stay
// fixed between ReadHeader and Decode. The client_data field leads back to it from callbacks.
struct JpegDecoder::State
{
    jpeg_decompress_struct info;
    JpegError error;
    JpegSource source;
    jpeg_progress_mgr progress;
    // The number of the last scan begun (the library's input scan number).
    int32_t scans = 0;
    bool created = false;
};

namespace
{
// Stores warnings instead of printing them. A warning alone does not stop the decode, but its text
// is reported if a later step fails without a message of its own.
void JpegOutputMessage(j_common_ptr info)
{
    JpegError* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->lastMessage);
}

void JpegErrorExit(j_common_ptr info)
{
    JpegError* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->lastMessage);
    std::longjmp(error->jump, 1);
}

// libjpeg calls this before each step of its input: a scan number past the bound stops the decode
// before that scan's data is read.
void JpegProgress(j_common_ptr common)
{
    JpegDecoder::State* state = static_cast<JpegDecoder::State*>(common->client_data);
    state->scans = state->info.input_scan_number;
    if (state->scans > kMaxJpegScans)
    {
        // No libjpeg message exists for this limit, so the text is written directly and the jump
        // skips JpegErrorExit, which would overwrite it. A scan number equal to the bound still
        // passes.
        std::snprintf(state->error.lastMessage, sizeof(state->error.lastMessage),
                      "JPEG image has more than %d scans", int(kMaxJpegScans));
        std::longjmp(state->error.jump, 1);
    }
}

void JpegInitSource(j_decompress_ptr) {}

// The read callback must fill the request unless the data has ended, since a short count closes
// the stream. The longest short read, 65535 bytes, plus the marker's two fits the buffer.
// Returning TRUE each time means libjpeg never suspends for lack of input.
boolean JpegFillInputBuffer(j_decompress_ptr info)
{
    JpegSource* source = reinterpret_cast<JpegSource*>(info->src);
    size_t count = source->read(source->userData, source->buffer, kJpegBufferSize);
    if (count < kJpegBufferSize)
    {
        // A short read ends the stream: an end-of-image marker lets a truncated file finish.
        source->buffer[count++] = 0xFF;
        source->buffer[count++] = JPEG_EOI;
    }
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = count;
    return TRUE;
}

void JpegSkipInputData(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    JpegSource* source = reinterpret_cast<JpegSource*>(info->src);
    size_t remaining = size_t(count);
    // Skips across as many buffers as needed. With 100 bytes buffered, skipping 70000 leaves
    // 69900; a full read of 65536 leaves 4364, which are then stepped over in the next buffer. A
    // short read is accepted here, and the following fill finds the end.
    while (remaining > source->manager.bytes_in_buffer)
    {
        remaining -= source->manager.bytes_in_buffer;
        const size_t read = source->read(source->userData, source->buffer, kJpegBufferSize);
        if (read == 0)
        {
            // The data ended inside the skipped bytes: leave only the end-of-image marker.
            source->buffer[0] = 0xFF;
            source->buffer[1] = JPEG_EOI;
            source->manager.next_input_byte = source->buffer;
            source->manager.bytes_in_buffer = 2;
            return;
        }
        source->manager.next_input_byte = source->buffer;
        source->manager.bytes_in_buffer = read;
    }
    source->manager.next_input_byte += remaining;
    source->manager.bytes_in_buffer -= remaining;
}

void JpegTermSource(j_decompress_ptr) {}

// Leaves space untouched when it returns false. The extended colour spaces make libjpeg write the
// channel order directly, with opaque alpha where there is a fourth byte.
bool JpegColorSpace(int32_t format, J_COLOR_SPACE& space)
{
    switch (format)
    {
    case kTexFormatRGB24:
        space = JCS_EXT_RGB;
        return true;
    case kTexFormatRGBA32:
        space = JCS_EXT_RGBA;
        return true;
    case kTexFormatARGB32:
        space = JCS_EXT_ARGB;
        return true;
    case kTexFormatBGR24:
        space = JCS_EXT_BGR;
        return true;
    case kTexFormatBGRA32:
        space = JCS_EXT_BGRA;
        return true;
    default:
        return false;
    }
}

// Header and decode steps run in plain functions: the long jump of the error handler returns here,
// and no frame between holds anything with a destructor.
bool JpegReadHeaderProtected(JpegDecoder::State& state)
{
    if (setjmp(state.error.jump))
        return false;
    jpeg_create_decompress(&state.info);
    // Tells Release that the library struct may be destroyed. The source and progress pointers are
    // set only now because creation clears the struct, keeping just err and client_data.
    state.created = true;
    state.info.src = &state.source.manager;
    state.progress.progress_monitor = JpegProgress;
    state.info.progress = &state.progress;
    if (jpeg_read_header(&state.info, TRUE) != JPEG_HEADER_OK)
        return false;
    return state.info.image_height > 0;
}

bool JpegDecodeProtected(JpegDecoder::State& state, uint8_t* pixels, int32_t rowBytes, bool flipRows,
                         J_COLOR_SPACE space, uint32_t bytesPerPixel)
{
    if (setjmp(state.error.jump))
        return false;
    jpeg_decompress_struct& info = state.info;
    info.out_color_space = space;
    jpeg_start_decompress(&info);
    // Checks the layout libjpeg actually settled on before the first row is written, as each row
    // is stored straight into the caller's memory.
    if (uint32_t(info.output_components) != bytesPerPixel ||
        uint64_t(info.output_width) * bytesPerPixel > uint64_t(rowBytes))
        return false;
    const uint32_t height = info.output_height;
    while (info.output_scanline < height)
    {
        const uint32_t line = info.output_scanline;
        JSAMPROW row = pixels + int64_t(flipRows ? height - 1 - line : line) * rowBytes;
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            return false;
    }
    // Reads to the end-of-image marker; an error here fails the decode although the rows are
    // already filled.
    jpeg_finish_decompress(&info);
    return true;
}
} // namespace

JpegDecoder::JpegDecoder() = default;

JpegDecoder::~JpegDecoder()
{
    Release();
}

void JpegDecoder::Release()
{
    if (m_State != nullptr)
    {
        if (m_State->created)
            jpeg_destroy_decompress(&m_State->info);
        delete m_State;
    }
    m_State = nullptr;
}

bool JpegDecoder::ReadHeader()
{
    Release();
    m_Error = false;
    m_ErrorText[0] = 0;
    m_ScansRead = 0;
    // The parentheses zero the whole state, so an empty lastMessage reliably means that libjpeg
    // has reported nothing.
    m_State = new State();
    State& state = *m_State;
    // The error manager must be in place before jpeg_create_decompress, which can already report
    // errors through it. jpeg_std_error fills in the defaults, so the overrides come after.
    state.info.err = jpeg_std_error(&state.error.manager);
    state.info.client_data = &state;
    state.error.manager.error_exit = JpegErrorExit;
    state.error.manager.output_message = JpegOutputMessage;
    state.error.decoder = this;
    state.source.read = m_Read;
    state.source.userData = m_ReadUserData;
    state.source.manager.init_source = JpegInitSource;
    state.source.manager.fill_input_buffer = JpegFillInputBuffer;
    state.source.manager.skip_input_data = JpegSkipInputData;
    state.source.manager.resync_to_restart = jpeg_resync_to_restart;
    state.source.manager.term_source = JpegTermSource;
    state.source.manager.next_input_byte = nullptr;
    // An empty buffer makes libjpeg call JpegFillInputBuffer for its first byte, which is why
    // JpegInitSource has nothing to do.
    state.source.manager.bytes_in_buffer = 0;
    if (!JpegReadHeaderProtected(state))
    {
        Fail(state.error.lastMessage[0] != 0 ? state.error.lastMessage : "JPEG header could not be read");
        Release();
        return false;
    }
    if (!IsDecodableImageSize(state.info.image_width, state.info.image_height, m_MaxSide))
    {
        Fail("JPEG image is larger than the device allows");
        Release();
        return false;
    }
    m_Width = state.info.image_width;
    m_Height = state.info.image_height;
    return true;
}

bool JpegDecoder::Decode(uint8_t* pixels, int32_t rowBytes, bool flipRows, int32_t format)
{
    J_COLOR_SPACE space = JCS_UNKNOWN;
    if (m_Error || m_State == nullptr)
    {
        Fail("JPEG decoder has no header");
        return false;
    }
    if (!JpegColorSpace(format, space))
    {
        Fail("JPEG decoder does not produce this format");
        Release();
        return false;
    }
    const uint32_t bytesPerPixel = uint32_t(GetBytesFromTextureFormat(format));
    // For RGB24, a width of 100 needs at least 300 bytes a row, for RGBA32 400. Longer rows are
    // fine, and their extra bytes are not written.
    if (pixels == nullptr || rowBytes < 0 || uint64_t(rowBytes) < uint64_t(m_Width) * bytesPerPixel)
    {
        Fail("JPEG destination rows are too short");
        Release();
        return false;
    }
    const bool decoded = JpegDecodeProtected(*m_State, pixels, rowBytes, flipRows, space, bytesPerPixel);
    // Copied out before Release deletes the state; the count is kept for failed decodes too.
    m_ScansRead = m_State->scans;
    if (!decoded)
        Fail(m_State->error.lastMessage[0] != 0 ? m_State->error.lastMessage
                                                : "JPEG data could not be decoded");
    Release();
    return decoded;
}
