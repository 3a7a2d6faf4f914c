#pragma once
// The codecs of archive blocks. An ICompressor encodes, an IDecompressor decodes; CreateCompressor
// and CreateDecompressor pick the implementation for a compression type (CompressionType.h):
//
//   IDecompressor* decoder = CreateDecompressor(kCompressionLz4, kMemFile);
//   uint32_t consumed = storedSize, produced = blockSize;
//   bool ok = decoder->Decompress(stored, &consumed, block, &produced);
//   SK_DELETE(decoder, kMemFile);
//
//   type        compressor       decompressor
//   1 LZMA      none             LzmaDecompressor (LzmaDecompressor.h): whole blocks and streams
//   2, 3 LZ4    Lz4Compressor    Lz4Decompressor (Lz4Codec.h): whole blocks only
//
// Sizes are 32-bit; "in/out" sizes hold the room given on entry and the bytes used on return. A
// decoder never writes beyond the destination size it is given, an encoder never beyond the
// capacity. Codec objects keep no state between calls and may be used by several threads at once; a
// stream state is used by one thread at a time. Failures are reported by the result alone; only the
// factories log.
#include <cstdint>
#include "Runtime/Archives/CompressionType.h"
#include "Runtime/Memory/MemoryLabels.h"

// A stream's decoded size when it is not known (see IDecompressor::CreateStreamState).
constexpr uint32_t kUnknownStreamSize = 0xFFFFFFFF;

class ICompressor
{
public:
    virtual ~ICompressor() = default;

    virtual CompressionType GetCompressionType() const = 0;
    // The most bytes Compress can produce from sourceSize bytes; 0 when sourceSize is too large.
    virtual uint32_t GetMaxCompressedSize(uint32_t sourceSize) const = 0;
    // destinationSize: the capacity in, the compressed size out. False when the result does not
    // fit. level: the codec's own scale; codecs without levels ignore it.
    virtual bool Compress(const void* source, uint32_t sourceSize, void* destination,
                          uint32_t* destinationSize, int level) const = 0;
    // A new stream state in *state; false when the codec cannot stream.
    virtual bool CreateStreamState(void** state, int level) const = 0;
    virtual void DestroyStreamState(void* state) const = 0;
    // Encodes a piece of a stream; finish: this is the stream's last piece.
    virtual bool CompressStream(void* state, const void* source, uint32_t* sourceSize, void* destination,
                                uint32_t* destinationSize, bool finish) const = 0;
};

class IDecompressor
{
public:
    virtual ~IDecompressor() = default;

    virtual CompressionType GetCompressionType() const = 0;
    // Decodes one whole block. sourceSize: the stored bytes in, the bytes consumed out;
    // destinationSize: the capacity in, the bytes produced out.
    virtual bool Decompress(const void* source, uint32_t* sourceSize, void* destination,
                            uint32_t* destinationSize) const = 0;
    // Makes *state a fresh stream state, or resets the existing one for a new stream (whose first
    // bytes are read again from the start). uncompressedSize: what the stream decodes to, or
    // kUnknownStreamSize; a decoder that keeps a window of past output needs no more than that.
    virtual bool CreateStreamState(void** state, uint32_t uncompressedSize) const = 0;
    // Frees the state (null is ignored).
    virtual void DestroyStreamState(void* state) const = 0;
    // Decodes the next piece of a stream. sourceSize and destinationSize as for Decompress; source
    // may be null when sourceSize is 0. finish: no stored bytes follow these.
    virtual bool DecompressStream(void* state, const void* source, uint32_t* sourceSize, void* destination,
                                  uint32_t* destinationSize, bool finish) const = 0;
};

// A new compressor made under label, owned by the caller (SK_DELETE with the same label), or null:
// silently for kCompressionNone; for a type without a compressor the error "Compressing this format
// (%d) is not supported on this platform." is logged.
ICompressor* CreateCompressor(uint32_t type, MemLabelId label);
// A new decompressor made under label, or null: silently for kCompressionNone; for an unknown type
// the error "Decompressing this format (%d) is not supported on this platform." is logged.
IDecompressor* CreateDecompressor(uint32_t type, MemLabelId label);
