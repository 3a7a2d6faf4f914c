/*
 * Maps a compression type code to a newly allocated codec, with separate factories because more
 * formats can be read than written.
 */
#include "Runtime/Archives/Compression.h"
#include "Runtime/Archives/Lz4Codec.h"
#include "Runtime/Archives/LzmaDecompressor.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"

ICompressor* CreateCompressor(uint32_t type, MemLabelId label)
{
    switch (type)
    {
    case kCompressionNone:
        return nullptr;
    case kCompressionLz4:
        return SK_NEW(Lz4Compressor, label)();
    // LZMA and kCompressionLz4Variant also end here: both can be decoded but have no encoder.
    default:
        SK_REFUSE(nullptr, "Compressing this format (%d) is not supported on this platform.", int(type));
    }
}

IDecompressor* CreateDecompressor(uint32_t type, MemLabelId label)
{
    switch (type)
    {
    case kCompressionNone:
        return nullptr;
    case kCompressionLzma:
        return SK_NEW(LzmaDecompressor, label)();
    case kCompressionLz4:
    // Both LZ4 codes share one decoder, since the high-compression encoder changes how matches are
    // chosen, not the block format.
    case kCompressionLz4Variant:
        return SK_NEW(Lz4Decompressor, label)();
    default:
        SK_REFUSE(nullptr, "Decompressing this format (%d) is not supported on this platform.", int(type));
    }
}
