// The header reader of downloaded images (Managed/Skarrow/Http/ImageDownloadLimits.h) on arbitrary
// bytes, as the image downloader reads a response before the engine decodes it. Checks: nothing
// reads past the bytes (the sanitizers see it), a known kind comes only from bytes that start with
// its signature, and the limits pass only a known kind with both sides in range. The limits are
// the downloader's own (4 MiB, 2048 pixels a side); an input may describe an answer past the byte
// limit (Fuzz/FuzzExpand.h).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include "Fuzz/FuzzExpand.h"
#include "Managed/Skarrow/Http/ImageDownloadLimits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t inputSize)
{
    using imagelimits::kMaxDownloadBytes;
    using imagelimits::kMaxDownloadSide;
    const std::string bytes = fuzz_expand::Expand(input, inputSize, kMaxDownloadBytes + 1);
    const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t size = bytes.size();
    const imagelimits::ImageHeader header = imagelimits::ReadImageHeader(data, size);
    if (header.kind == imagelimits::ImageKind::kPng && (size < 24 || data[0] != 0x89 || data[1] != 'P'))
        std::abort();
    if (header.kind == imagelimits::ImageKind::kJpeg && (size < 4 || data[0] != 0xFF || data[1] != 0xD8))
        std::abort();
    const bool within = imagelimits::WithinLimits(data, size, kMaxDownloadBytes, kMaxDownloadSide);
    if (within && (header.kind == imagelimits::ImageKind::kUnknown || header.width < 1 || header.height < 1 ||
                   header.width > kMaxDownloadSide || header.height > kMaxDownloadSide || size > kMaxDownloadBytes))
        std::abort();
    return 0;
}
