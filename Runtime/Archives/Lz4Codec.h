#pragma once
// LZ4 block format (one LZ4 block per archive block, no frame) through liblz4. Both sides work on
// whole blocks and allocate nothing per call; neither streams (their stream calls answer false).
// Blocks made with the high-compression encoder (kCompressionLz4Variant) decode the same way.
#include "Runtime/Archives/Compression.h"

// The largest source and capacity LZ4 accepts.
constexpr uint32_t kMaxLz4Size = 0x7FFFFFFE;

class Lz4Compressor : public ICompressor
{
public:
    CompressionType GetCompressionType() const override { return kCompressionLz4; }
    // n + n / 255 + 16; 0 above 0x7E000000.
    uint32_t GetMaxCompressedSize(uint32_t sourceSize) const override;
    // One bounded block compression at the default acceleration; the level is ignored. False when a
    // size exceeds kMaxLz4Size or the result does not fit.
    bool Compress(const void* source, uint32_t sourceSize, void* destination, uint32_t* destinationSize,
                  int level) const override;
    bool CreateStreamState(void** state, int level) const override { return false; }
    void DestroyStreamState(void* state) const override {}
    bool CompressStream(void*, const void*, uint32_t*, void*, uint32_t*, bool) const override
    {
        return false;
    }
};

class Lz4Decompressor : public IDecompressor
{
public:
    // kCompressionLz4, also when made for kCompressionLz4Variant.
    CompressionType GetCompressionType() const override { return kCompressionLz4; }
    // Safe decompression of exactly the given stored bytes into at most the capacity. An empty block
    // (the single token byte LZ4 writes for no input) decodes to 0 bytes and succeeds. The consumed
    // size is left as given.
    bool Decompress(const void* source, uint32_t* sourceSize, void* destination,
                    uint32_t* destinationSize) const override;
    bool CreateStreamState(void** state, uint32_t uncompressedSize) const override { return false; }
    void DestroyStreamState(void* state) const override {}
    bool DecompressStream(void*, const void*, uint32_t*, void*, uint32_t*, bool) const override
    {
        return false;
    }
};
