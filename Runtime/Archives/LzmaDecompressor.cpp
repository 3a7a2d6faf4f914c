/*
 * Decodes LZMA blocks and streams with liblzma's raw decoder. Both paths read the 5 property
 * bytes, start the decoder in BeginStream and then run Decode; a whole block does this in one call
 * with a temporary lzma_stream, while a stream keeps its own in LzmaStreamState between calls. The
 * caller's sizes are written only on success.
 */
#include "Runtime/Archives/LzmaDecompressor.h"
#include <algorithm>
#include <cstdint>
#include <lzma.h>
#include "Runtime/Memory/Memory.h"

namespace
{
// The smallest dictionary liblzma's decoder works with.
constexpr uint32_t kMinDictionarySize = LZMA_DICT_SIZE_MIN;

void* AllocateForLzma(void*, size_t count, size_t size)
{
    // Refuses a product that would wrap around size_t and yield a block smaller than liblzma asked
    // for; liblzma treats null as out of memory.
    if (size != 0 && count > SIZE_MAX / size)
        return nullptr;
    return AllocateWithLabel(count * size, kDefaultMemoryAlignment, kMemFile, kAllocateMayFail, __FILE__,
                             __LINE__);
}

void FreeForLzma(void*, void* pointer)
{
    if (pointer != nullptr)
        FreeWithLabel(pointer, kMemFile);
}

const lzma_allocator kLzmaAllocator = {&AllocateForLzma, &FreeForLzma, nullptr};

// What a stream keeps between calls. Until propertiesRead is set, the next DecompressStream call
// expects the property bytes at the start of its input.
struct LzmaStreamState
{
    lzma_stream stream = LZMA_STREAM_INIT;
    uint32_t uncompressedSize = kUnknownStreamSize;
    bool propertiesRead = false;
};

// Starts (or restarts, keeping its memory) a raw LZMA1 decoder from the 5 property bytes, with the
// dictionary cut to dictionaryLimit.
bool BeginStream(lzma_stream& stream, const uint8_t* properties, uint32_t dictionaryLimit)
{
    // The LZMA_VLI_UNKNOWN entry ends the filter chain; liblzma reads the array up to it.
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
    if (lzma_properties_decode(&filters[0], &kLzmaAllocator, properties, kLzmaPropertiesSize) != LZMA_OK)
        return false;
    lzma_options_lzma* options = static_cast<lzma_options_lzma*>(filters[0].options);
    // For a block of 131072 bytes, a header asking for 8 MiB is cut to 131072. kUnknownStreamSize
    // ends at the 256 MiB ceiling, and a tiny block is raised to liblzma's minimum.
    const uint32_t limit = std::max(kMinDictionarySize, std::min(dictionaryLimit, kMaxLzmaDictionarySize));
    if (options->dict_size > limit)
        options->dict_size = limit;
    stream.allocator = &kLzmaAllocator;
    const lzma_ret started = lzma_raw_decoder(&stream, filters);
    // lzma_properties_decode allocated the options through kLzmaAllocator, so they are freed the
    // same way, whether or not the decoder started.
    FreeForLzma(nullptr, options);
    return started == LZMA_OK;
}

// Decodes until the output is full, the end marker, or no input is left; adds the bytes used.
bool Decode(lzma_stream& stream, const uint8_t* input, uint32_t inputSize, uint8_t* output,
            uint32_t outputSize, uint32_t& consumed, uint32_t& produced)
{
    while (produced < outputSize)
    {
        // Null with avail_in 0 is accepted by liblzma, and it avoids pointer arithmetic on a
        // source that may itself be null.
        stream.next_in = consumed < inputSize ? input + consumed : nullptr;
        stream.avail_in = inputSize - consumed;
        stream.next_out = output + produced;
        stream.avail_out = outputSize - produced;
        const lzma_ret result = lzma_code(&stream, LZMA_RUN);
        // liblzma lowers avail_in by what it used: with inputSize 100, consumed 5 and 40 bytes
        // left over, 55 are added and consumed becomes 60.
        consumed += uint32_t(inputSize - consumed - stream.avail_in);
        produced += uint32_t(outputSize - produced - stream.avail_out);
        if (result == LZMA_STREAM_END || result == LZMA_BUF_ERROR)
            return true; // the end marker, or no progress possible without more input
        if (result != LZMA_OK)
            return false;
        // Tested after lzma_code rather than before it, so a call without new input still fetches
        // output that the decoder held back when an earlier destination was full.
        if (consumed == inputSize)
            return true;
    }
    return true;
}
} // namespace

bool LzmaDecompressor::Decompress(const void* source, uint32_t* sourceSize, void* destination,
                                  uint32_t* destinationSize) const
{
    if (*sourceSize < kLzmaPropertiesSize)
        return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(source);
    lzma_stream stream = LZMA_STREAM_INIT;
    uint32_t consumed = 0, produced = 0;
    // Here consumed counts from behind the property bytes, so their 5 bytes are added to the
    // result at the end.
    const bool ok = BeginStream(stream, bytes, *destinationSize) &&
                    Decode(stream, bytes + kLzmaPropertiesSize, *sourceSize - kLzmaPropertiesSize,
                           static_cast<uint8_t*>(destination), *destinationSize, consumed, produced);
    // Runs on failure too, since BeginStream may have allocated decoder memory before Decode
    // failed.
    lzma_end(&stream);
    if (!ok)
        return false;
    *sourceSize = consumed + kLzmaPropertiesSize;
    *destinationSize = produced;
    return true;
}

bool LzmaDecompressor::CreateStreamState(void** state, uint32_t uncompressedSize) const
{
    LzmaStreamState* stream = static_cast<LzmaStreamState*>(*state);
    if (stream == nullptr)
    {
        stream = SK_NEW_MAYFAIL(LzmaStreamState, kMemFile)();
        if (stream == nullptr)
            return false;
        *state = stream;
    }
    // The decoder itself stays: the next stream's start reuses its tables and dictionary.
    stream->propertiesRead = false;
    // Used only when the first DecompressStream call starts the decoder, as its dictionary limit.
    stream->uncompressedSize = uncompressedSize;
    return true;
}

void LzmaDecompressor::DestroyStreamState(void* state) const
{
    LzmaStreamState* stream = static_cast<LzmaStreamState*>(state);
    if (stream == nullptr)
        return;
    lzma_end(&stream->stream);
    SK_DELETE(stream, kMemFile);
}

bool LzmaDecompressor::DecompressStream(void* state, const void* source, uint32_t* sourceSize,
                                        void* destination, uint32_t* destinationSize, bool) const
{
    LzmaStreamState* stream = static_cast<LzmaStreamState*>(state);
    if (stream == nullptr)
        return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(source);
    uint32_t consumed = 0, produced = 0;
    if (!stream->propertiesRead)
    {
        if (*sourceSize < kLzmaPropertiesSize ||
            !BeginStream(stream->stream, bytes, stream->uncompressedSize))
            return false;
        stream->propertiesRead = true;
        // Decode gets the whole input here, so consumed starts behind the property bytes and
        // already includes them in the reported size.
        consumed = kLzmaPropertiesSize;
    }
    if (!Decode(stream->stream, bytes, *sourceSize, static_cast<uint8_t*>(destination), *destinationSize,
                consumed, produced))
        return false;
    *sourceSize = consumed;
    *destinationSize = produced;
    return true;
}
