#include "Runtime/Serialize/CachedWriter.h"
#include <algorithm>
#include "Runtime/Serialize/CacheWriterBase.h"

namespace
{
// Stands in for the window before InitWrite, so that the window pointers are never null.
uint8_t kNoWindow[1];
} // namespace

CachedWriter::CachedWriter() : m_Current(kNoWindow), m_WindowStart(kNoWindow), m_WindowEnd(kNoWindow) {}

CachedWriter::~CachedWriter()
{
    UnlockBlock();
}

void CachedWriter::InitWrite(CacheWriterBase& destination)
{
    UnlockBlock();
    m_Destination = &destination;
    m_BlockSize = destination.GetCacheSize();
    LockBlock(0);
}

void CachedWriter::LockBlock(size_t block)
{
    UnlockBlock();
    uint8_t* start = nullptr;
    uint8_t* end = nullptr;
    m_Destination->LockCacheBlock(block, &start, &end);
    m_Block = block;
    m_HasBlock = true;
    m_WindowStart = m_Current = start;
    m_WindowEnd = end;
}

void CachedWriter::UnlockBlock()
{
    if (m_HasBlock)
    {
        m_Destination->UnlockCacheBlock(m_Block);
        m_HasBlock = false;
    }
}

void CachedWriter::WriteAcrossBlocks(const void* source, size_t size)
{
    if (m_Destination == nullptr)
        return;
    const auto* in = static_cast<const uint8_t*>(source);
    while (size > 0)
    {
        if (m_Current == m_WindowEnd)
            LockBlock(m_Block + 1);
        if (m_Current == m_WindowEnd)
            return; // a destination that gives no room: nothing more can be written
        const size_t bytes = std::min(size, size_t(m_WindowEnd - m_Current));
        std::memcpy(m_Current, in, bytes);
        m_Current += bytes;
        in += bytes;
        size -= bytes;
    }
    // Keep the window open for the next write: a full window moves on to the next block now.
    if (m_Current == m_WindowEnd)
        LockBlock(m_Block + 1);
}

void CachedWriter::Align()
{
    static const uint8_t kZeros[4] = {};
    const size_t padding = (4 - GetPosition() % 4) % 4;
    if (padding != 0)
        Write(kZeros, padding);
}

bool CachedWriter::CompleteWriting()
{
    const size_t size = GetPosition();
    UnlockBlock();
    return m_Destination != nullptr && m_Destination->CompleteWriting(size);
}
