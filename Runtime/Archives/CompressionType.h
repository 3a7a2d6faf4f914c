#pragma once
// The compression type codes of archives: the low six bits of an archive's header flags (its
// block information) and of each block's flags.
#include <cstdint>

enum CompressionType : uint32_t
{
    kCompressionNone = 0,
    kCompressionLzma = 1,
    kCompressionLz4 = 2,
    // LZ4 blocks made with the high-compression encoder: read exactly as kCompressionLz4, never
    // written by the engine.
    kCompressionLz4Variant = 3,
};

constexpr uint32_t kCompressionTypeMask = 0x3F;
