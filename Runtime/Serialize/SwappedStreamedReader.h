#pragma once
// SwappedStreamedReader: reads transferred fields stored in the other byte order; every 2-, 4- and
// 8-byte value and every count is byte-reversed, so arrays of wider values go element by element.
#include "Runtime/Serialize/StreamedReaderBase.h"

class SwappedStreamedReader : public StreamedReaderBase<SwappedStreamedReader, true>
{
public:
    explicit SwappedStreamedReader(uint32_t flags = kSwapEndianess, MemLabelId label = kMemDefault)
        : StreamedReaderBase(flags, label)
    {
    }
};
