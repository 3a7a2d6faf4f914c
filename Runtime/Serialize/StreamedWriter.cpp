#include "Runtime/Serialize/StreamedWriter.h"

void StreamedWriter::TransferTypelessData(uint32_t byteSize, const void* data, TransferMetaFlags)
{
    if (data != nullptr)
    {
        if (byteSize != 0)
            m_Cache.Write(data, byteSize);
    }
    else
    {
        // No bytes given for a counted block: zeros keep the stream in step with its count.
        static const uint8_t kZeros[256] = {};
        for (uint32_t left = byteSize; left != 0;)
        {
            const uint32_t bytes = left < sizeof(kZeros) ? left : uint32_t(sizeof(kZeros));
            m_Cache.Write(kZeros, bytes);
            left -= bytes;
        }
    }
    Align();
}
