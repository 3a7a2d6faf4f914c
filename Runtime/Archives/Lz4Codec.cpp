/*
 * Wraps liblz4's one-shot block calls, turning its signed results into a bool and an in/out size
 * that is changed only on success.
 */
#include "Runtime/Archives/Lz4Codec.h"
#include <lz4.h>

namespace
{
// LZ4's own bound on what one block may hold.
constexpr uint32_t kMaxLz4InputSize = 0x7E000000;
} // namespace

uint32_t Lz4Compressor::GetMaxCompressedSize(uint32_t sourceSize) const
{
    // Covers incompressible input: 65536 bytes give 65536 + 257 + 16 = 65809.
    return sourceSize > kMaxLz4InputSize ? 0 : sourceSize + sourceSize / 255 + 16;
}

bool Lz4Compressor::Compress(const void* source, uint32_t sourceSize, void* destination,
                             uint32_t* destinationSize, int) const
{
    // liblz4 takes int sizes, so larger values would turn negative in the casts below.
    if (sourceSize > kMaxLz4Size || *destinationSize > kMaxLz4Size)
        return false;
    const int produced =
        LZ4_compress_default(static_cast<const char*>(source), static_cast<char*>(destination),
                             int(sourceSize), int(*destinationSize));
    // liblz4 returns 0 when the result does not fit the capacity.
    if (produced <= 0)
        return false;
    *destinationSize = uint32_t(produced);
    return true;
}

bool Lz4Decompressor::Decompress(const void* source, uint32_t* sourceSize, void* destination,
                                 uint32_t* destinationSize) const
{
    if (*sourceSize > kMaxLz4Size || *destinationSize > kMaxLz4Size)
        return false;
    // 0 is a result, not a failure: an empty block decodes to nothing.
    const int produced =
        LZ4_decompress_safe(static_cast<const char*>(source), static_cast<char*>(destination),
                            int(*sourceSize), int(*destinationSize));
    if (produced < 0)
        return false;
    *destinationSize = uint32_t(produced);
    return true;
}
