#pragma once
// LZMA blocks: the 5 property bytes (lc/lp/pb in one byte, the dictionary size as u32 little-endian),
// then the raw LZMA stream, with or without an end marker and without a size field.
//
// The decoder is liblzma's raw LZMA1 decoder (Debian's liblzma5), not the LZMA SDK sources that
// Debian's lzma-dev ships: liblzma is a maintained, security-patched shared library that is already
// a dependency of the system, it decodes the same streams, takes an allocator (every allocation goes
// through memory label kMemFile) and encodes LZMA1 too, which the tests and fixtures use. Its one
// difference: properties with lc + lp above 4, which no LZMA encoder writes by default, are refused.
//
// The dictionary a stream asks for is cut to what the block decodes to (the destination size of a
// whole block, the uncompressedSize given to CreateStreamState), so a damaged header cannot make the
// decoder reserve memory the block can never use, and to kMaxLzmaDictionarySize, the ceiling of a
// block decoded whole, so that a streamed block claiming gigabytes reserves no more either. A stream
// whose matches reach further back than that fails to decode; it never gives wrong bytes. A stream
// state keeps its decoder and dictionary from one stream to the next.
#include "Runtime/Archives/Compression.h"

constexpr uint32_t kLzmaPropertiesSize = 5;
constexpr uint32_t kMaxLzmaDictionarySize = 256u << 20;

class LzmaDecompressor : public IDecompressor
{
public:
    CompressionType GetCompressionType() const override { return kCompressionLzma; }
    // Properties, then everything behind them decoded in one go into at most the capacity; the stream
    // need not end with an end marker. False for fewer than 5 bytes, bad properties or a decoder
    // error. The consumed size counts the 5 property bytes.
    bool Decompress(const void* source, uint32_t* sourceSize, void* destination,
                    uint32_t* destinationSize) const override;
    bool CreateStreamState(void** state, uint32_t uncompressedSize) const override;
    void DestroyStreamState(void* state) const override;
    // The first call of a stream needs the 5 property bytes (false with fewer), which count as
    // consumed. Then decodes until the destination is full, the stream's end marker, or the input is
    // used up. The finish flag changes nothing: the decoder hands out everything it can decode.
    bool DecompressStream(void* state, const void* source, uint32_t* sourceSize, void* destination,
                          uint32_t* destinationSize, bool finish) const override;
};
