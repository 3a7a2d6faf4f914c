#pragma once
// StreamedReader: reads transferred fields stored in the machine's byte order.
//
//   MemoryCacheReader memory(bytes);
//   StreamedReader reader(kNoTransferInstructionFlags, object.GetMemoryLabel());
//   reader.GetCachedReader().InitRead(memory, 0, bytes.size());
//   object.Transfer(reader);
//   size_t end = reader.GetCachedReader().End();   // compare with the expected end
#include "Runtime/Serialize/StreamedReaderBase.h"

class StreamedReader : public StreamedReaderBase<StreamedReader, false>
{
public:
    explicit StreamedReader(uint32_t flags = kNoTransferInstructionFlags, MemLabelId label = kMemDefault)
        : StreamedReaderBase(flags, label)
    {
    }
};
