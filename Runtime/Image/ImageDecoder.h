#pragma once
// PNG and JPEG decoding (libpng and libjpeg-turbo) from a read function into 8-bit pixels, rows
// stored top row first or, with flipRows, bottom row first as the engine keeps them.
//
// Every decoder works within limits: each side at most GetMaxSide() (the device's largest texture
// side, 8192 by default), and the decoded size (width x height x 4 bytes, counted in 64 bits) at
// most kMaxDecodedImageBytes. A header beyond them fails like a broken file. A failed header or
// decode sets the error flag, zeroes the size and keeps the library's message (GetErrorText).
// The libraries' own memory is bounded too, so that a few hostile bytes cannot claim gigabytes or
// minutes: libpng's allocations go through the decoder's counter and stop at
// PngLibraryMemoryLimit, and a JPEG of more than kMaxJpegScans scans is refused.
//
// Thread rules: one decoder per thread; decoders share nothing.
#include <cstddef>
#include <cstdint>

// Reads up to `size` bytes into `buffer`; returns the count delivered (0 at the end).
using ImageReadFunction = size_t (*)(void* userData, uint8_t* buffer, size_t size);

// A read function over a block of memory: a read of n bytes copies min(n, remaining) and advances.
struct MemoryImageSource
{
    const uint8_t* current = nullptr;
    size_t remaining = 0;

    static size_t Read(void* userData, uint8_t* buffer, size_t size);
};

constexpr uint32_t kDefaultMaxImageSide = 8192;
// 8192 x 8192 pixels of 4 bytes.
constexpr uint64_t kMaxDecodedImageBytes = uint64_t(8192) * 8192 * 4;

// True when an image of this size may be decoded under the side limit: both sides above 0 and at
// most maxSide, and width x height x 4 at most kMaxDecodedImageBytes (64-bit arithmetic).
bool IsDecodableImageSize(uint64_t width, uint64_t height, uint32_t maxSide);

// The largest block libpng may take for one chunk other than the image data (whose length libpng
// checks against the header's size): a colour profile or a decompressed text. Larger ones are
// skipped with a warning.
constexpr uint32_t kMaxPngChunkBytes = 1u << 20;
// All that libpng may hold at once while reading an image of at most maxSide pixels a side: its
// structures, the zlib stream and gamma tables (a fixed part), two rows of 16-bit RGBA pixels at
// the widest, and one chunk. An allocation beyond it fails as if memory had run out.
uint64_t PngLibraryMemoryLimit(uint32_t maxSide);

// The most scans a JPEG may have (a progressive file from an encoder has ten to twenty). Each scan
// costs a pass over the whole image, even an empty one (about 15 ms at 8192 x 8192), so more are
// refused before they are read: the worst file costs about what two decodes of the largest image
// do.
constexpr int32_t kMaxJpegScans = 100;

class ImageDecoder
{
public:
    ImageDecoder() = default;
    virtual ~ImageDecoder() = default;
    ImageDecoder(const ImageDecoder&) = delete;
    ImageDecoder& operator=(const ImageDecoder&) = delete;

    // Sets the source and reads the header; false (error flag set) when the header is unusable.
    bool SetSource(ImageReadFunction read, void* userData);
    // Reads the header: sets width and height, or the error flag.
    virtual bool ReadHeader() = 0;
    // Decodes the whole image into `pixels` (rowBytes apart, rows of width pixels of the format);
    // false (error flag set) for a format the decoder does not produce or a broken file. After a
    // failure the destination holds whatever rows were decoded.
    virtual bool Decode(uint8_t* pixels, int32_t rowBytes, bool flipRows, int32_t format) = 0;

    bool HasError() const { return m_Error; }
    uint32_t GetWidth() const { return m_Width; }
    uint32_t GetHeight() const { return m_Height; }
    // The library's (or the decoder's) message of the last failure; empty when none.
    const char* GetErrorText() const { return m_ErrorText; }

    // Reads from the source set by SetSource; 0 without one.
    size_t ReadSource(uint8_t* buffer, size_t size)
    {
        return m_Read != nullptr ? m_Read(m_ReadUserData, buffer, size) : 0;
    }

    // The largest side accepted; set before SetSource. 0 keeps the default.
    void SetMaxSide(uint32_t side) { m_MaxSide = side == 0 ? kDefaultMaxImageSide : side; }
    uint32_t GetMaxSide() const { return m_MaxSide; }

protected:
    void Fail(const char* text);

    ImageReadFunction m_Read = nullptr;
    void* m_ReadUserData = nullptr;
    bool m_Error = false;
    uint32_t m_Width = 0;
    uint32_t m_Height = 0;
    uint32_t m_MaxSide = kDefaultMaxImageSide;
    char m_ErrorText[200] = {};
};

class PngDecoder : public ImageDecoder
{
public:
    PngDecoder() = default;
    ~PngDecoder() override;

    bool ReadHeader() override;
    // Formats 4 (RGBA32), 5 (ARGB32) and 14 (BGRA32); images without alpha get alpha 255, 16-bit
    // channels become 8-bit, palette and grey images become RGB.
    bool Decode(uint8_t* pixels, int32_t rowBytes, bool flipRows, int32_t format) override;

    // CRC errors fail the decode instead of being ignored.
    void SetStrictCRC(bool strict) { m_StrictCRC = strict; }

    // The most bytes libpng held at once since the last ReadHeader (its memory is counted from the
    // creation of its structures to their release).
    uint64_t GetLibraryPeakBytes() const { return m_LibraryPeakBytes; }

    // libpng's error callback: keeps the message (with the last warning, which names the cause of
    // errors such as "Invalid IHDR data") and jumps back to the decoder's call.
    static void OnError(void* png, const char* message);
    static void OnWarning(void* png, const char* message);
    // libpng's memory functions: counted, and refused past PngLibraryMemoryLimit(GetMaxSide()).
    static void* Allocate(void* png, size_t size);
    static void Free(void* png, void* block);

private:
    void Release();
    bool ReadHeaderProtected();
    bool DecodeProtected(uint8_t* pixels, int32_t rowBytes, bool flipRows, int32_t format);

    void* m_Png = nullptr;  // png_structp
    void* m_Info = nullptr; // png_infop
    uint8_t** m_Rows = nullptr;
    bool m_StrictCRC = false;
    uint64_t m_LibraryBytes = 0;
    uint64_t m_LibraryPeakBytes = 0;
    char m_LastWarning[120] = {};
};

class JpegDecoder : public ImageDecoder
{
public:
    JpegDecoder();
    ~JpegDecoder() override;

    bool ReadHeader() override;
    // Formats 3 (RGB24), 4 (RGBA32), 5 (ARGB32), 8 (BGR24) and 14 (BGRA32).
    bool Decode(uint8_t* pixels, int32_t rowBytes, bool flipRows, int32_t format) override;

    // The number of the last scan the decoder began to read (0 before the first); a file with more
    // than kMaxJpegScans stops at kMaxJpegScans + 1.
    int32_t GetScansRead() const { return m_ScansRead; }

    struct State;

private:
    void Release();

    State* m_State = nullptr;
    int32_t m_ScansRead = 0;
};
