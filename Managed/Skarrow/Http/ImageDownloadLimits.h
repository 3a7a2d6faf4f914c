#pragma once
// What a downloaded image must be before the engine decodes it: a PNG or a JPEG whose header
// declares both sides between 1 and the limit. The reader looks only at the header: the PNG
// signature and its first chunk (IHDR), or the JPEG markers up to the first frame header (SOF0 to
// SOF15 but DHT, JPG and DAC), skipping each segment by its length; anything else, a truncated
// header or a segment length past the data, is refused.
#include <cstddef>
#include <cstdint>

namespace imagelimits
{
// The limits the image downloader reads its answers with: 4 MiB of bytes, 2048 pixels a side.
constexpr size_t kMaxDownloadBytes = 4194304;
constexpr uint32_t kMaxDownloadSide = 2048;

enum class ImageKind
{
    kUnknown,
    kPng,
    kJpeg
};

struct ImageHeader
{
    ImageKind kind = ImageKind::kUnknown;
    uint32_t width = 0;
    uint32_t height = 0;
};

// The kind and declared size; kind kUnknown when the bytes hold neither header whole.
ImageHeader ReadImageHeader(const uint8_t* data, size_t size);

// The bytes may go to the decoder: at most maxBytes of them, a known kind, both sides in
// [1, maxSide].
bool WithinLimits(const uint8_t* data, size_t size, size_t maxBytes, uint32_t maxSide);
} // namespace imagelimits
