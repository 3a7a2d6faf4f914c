// The header reader of downloaded images (Managed/Skarrow/Http/ImageDownloadLimits.h) on arbitrary
// bytes, as the image downloader reads a response before the engine decodes it. Checks: nothing
// reads past the bytes (the sanitizers see it), a known kind comes only from bytes that start with
// its signature, and the limits pass only a known kind with both sides in range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include "Managed/Skarrow/Http/ImageDownloadLimits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const imagelimits::ImageHeader header = imagelimits::ReadImageHeader(data, size);
    if (header.kind == imagelimits::ImageKind::kPng && (size < 24 || data[0] != 0x89 || data[1] != 'P'))
        std::abort();
    if (header.kind == imagelimits::ImageKind::kJpeg && (size < 4 || data[0] != 0xFF || data[1] != 0xD8))
        std::abort();
    const bool within = imagelimits::WithinLimits(data, size, 1 << 20, 2048);
    if (within && (header.kind == imagelimits::ImageKind::kUnknown || header.width < 1 || header.height < 1 ||
                   header.width > 2048 || header.height > 2048 || size > (1u << 20)))
        std::abort();
    return 0;
}
