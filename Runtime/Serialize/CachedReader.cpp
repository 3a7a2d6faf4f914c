#include "Runtime/Serialize/CachedReader.h"
#include <algorithm>
#include <cstdint>
#include <string>
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/CacheReaderBase.h"

namespace
{
// The log kind of the corruption report (the same bits as the out-of-memory report).
constexpr int kCorruptionLogMode = kLogModeOutOfMemory;
} // namespace

const uint8_t CachedReader::kEmptyWindow[1] = {0};

void CachedReader::InitRead(CacheReaderBase& source, size_t position, size_t size)
{
    UnlockBlock();
    m_InPlace = false;
    m_Source = &source;
    m_FileSize = source.GetFileSize();
    m_BlockSize = source.GetCacheSize();
    m_RangeBegin = position;
    m_RangeEnd = size > SIZE_MAX - position ? SIZE_MAX : position + size;
    m_OutOfBounds = false;
    m_Block = 0;
    m_Current = m_WindowStart = m_ReadBegin = m_WindowEnd = kEmptyWindow;
    if (m_BlockSize == 0 || m_BlockSize % 4 != 0)
    {
        GoOutOfBounds();
        return;
    }
    SetPosition(position);
}

size_t CachedReader::EndSlow()
{
    size_t position = GetPosition();
    if (m_Source != nullptr)
        CheckBounds(position, 0);
    UnlockBlock();
    m_Current = m_WindowStart = m_ReadBegin = m_WindowEnd = kEmptyWindow;
    m_Block = 0;
    m_InPlace = false;
    return position;
}

void CachedReader::LockBlock(size_t block)
{
    UnlockBlock();
    const uint8_t* start = nullptr;
    const uint8_t* end = nullptr;
    m_Source->LockCacheBlock(block, &start, &end);
    m_Block = block;
    m_HasBlock = true;
    if (start == nullptr || end < start)
        start = end = kEmptyWindow;
    const size_t length = std::min(size_t(end - start), m_BlockSize);
    const size_t blockBegin = block * m_BlockSize;
    // Cut the window to the range so that the fast path never returns bytes outside it.
    size_t readBegin = m_RangeBegin > blockBegin ? std::min(m_RangeBegin - blockBegin, length) : 0;
    size_t readEnd = m_RangeEnd > blockBegin ? std::min(m_RangeEnd - blockBegin, length) : 0;
    readEnd = std::max(readEnd, readBegin);
    m_WindowStart = start;
    m_ReadBegin = start + readBegin;
    m_WindowEnd = start + readEnd;
    m_Current = m_ReadBegin;
}

void CachedReader::UnlockBlock()
{
    if (m_HasBlock)
    {
        m_Source->UnlockCacheBlock(m_Block);
        m_HasBlock = false;
    }
}

void CachedReader::MoveTo(size_t position, bool stayAtWindowEnd)
{
    if (m_OutOfBounds)
        return;
    if (m_InPlace)
    {
        if (position < size_t(m_ReadBegin - m_WindowStart) || position > size_t(m_WindowEnd - m_WindowStart))
        {
            GoOutOfBounds();
            return;
        }
        m_Current = m_WindowStart + position;
        return;
    }
    // A position right at the end of the locked window may stay in it, so that a read ending on
    // a block boundary does not lock the next block before it is needed.
    const size_t lockedBegin = m_Block * m_BlockSize;
    const size_t lockedEnd = lockedBegin + size_t(m_WindowEnd - m_WindowStart);
    const bool inLocked = m_HasBlock && position >= lockedBegin + size_t(m_ReadBegin - m_WindowStart) &&
                          (position < lockedEnd || (stayAtWindowEnd && position == lockedEnd));
    if (!inLocked)
    {
        const size_t block = position / m_BlockSize;
        if (!m_HasBlock || block != m_Block)
            LockBlock(block);
    }
    const size_t offset = position - m_Block * m_BlockSize;
    if (offset < size_t(m_ReadBegin - m_WindowStart) || offset > size_t(m_WindowEnd - m_WindowStart))
    {
        // The source holds fewer bytes than its size promised.
        GoOutOfBounds();
        return;
    }
    m_Current = m_WindowStart + offset;
}

bool CachedReader::CheckBounds(size_t position, size_t size)
{
    if (m_OutOfBounds)
        return false;
    if (m_Source == nullptr)
    {
        GoOutOfBounds();
        return false;
    }
    const size_t fileSize = m_FileSize;
    const bool pastFile = size > fileSize || position > fileSize - size;
    const bool pastRange = size > m_RangeEnd || position > m_RangeEnd - size;
    const bool beforeRange = position < m_RangeBegin;
    if (pastFile || pastRange || beforeRange)
    {
        GoOutOfBounds();
        return false;
    }
    return true;
}

void CachedReader::GoOutOfBounds()
{
    if (m_OutOfBounds)
        return;
    m_OutOfBounds = true;
    std::string message = "The file '";
    message += m_Source != nullptr ? m_Source->GetPathName() : "";
    message += "' is corrupted! Remove it and launch vexel again!\n[Position out of bounds!]";
    LogMessage(message.c_str(), 0, __FILE__, __LINE__, kCorruptionLogMode);
    // Collapse the window at the current position: every later read takes the slow path, which
    // yields zeros, and the position stays where the data ran out.
    m_ReadBegin = m_WindowEnd = m_Current;
}

void CachedReader::ReadSlow(void* destination, size_t size)
{
    auto* out = static_cast<uint8_t*>(destination);
    size_t position = GetPosition();
    if (!CheckBounds(position, size))
    {
        std::memset(out, 0, size);
        return;
    }
    while (size > 0)
    {
        const size_t offset = position % m_BlockSize;
        if (offset == 0 && size >= m_BlockSize)
        {
            // Whole blocks go straight from the source into the destination.
            const size_t bytes = size / m_BlockSize * m_BlockSize;
            m_Source->DirectRead(out, position, bytes);
            out += bytes;
            position += bytes;
            size -= bytes;
            continue;
        }
        MoveTo(position, false);
        const size_t bytes = std::min(size, m_BlockSize - offset);
        if (m_OutOfBounds || bytes > size_t(m_WindowEnd - m_Current))
        {
            GoOutOfBounds();
            std::memset(out, 0, size);
            return;
        }
        std::memcpy(out, m_Current, bytes);
        m_Current += bytes;
        out += bytes;
        position += bytes;
        size -= bytes;
    }
    if (GetPosition() != position)
        MoveTo(position);
}

void CachedReader::ReadAt(void* destination, size_t position, size_t size)
{
    const size_t blockBegin = m_Block * m_BlockSize;
    if ((m_HasBlock || m_InPlace) && position >= blockBegin + size_t(m_ReadBegin - m_WindowStart) &&
        position - blockBegin <= size_t(m_WindowEnd - m_WindowStart) &&
        size <= size_t(m_WindowEnd - m_WindowStart) - (position - blockBegin))
    {
        m_Current = m_WindowStart + (position - blockBegin);
        std::memcpy(destination, m_Current, size);
        m_Current += size;
        return;
    }
    if (!CheckBounds(position, size))
    {
        std::memset(destination, 0, size);
        return;
    }
    MoveTo(position);
    Read(destination, size);
}

uint8_t CachedReader::ReadByteAt(size_t position)
{
    uint8_t value;
    ReadAt(&value, position, 1);
    return value;
}

uint16_t CachedReader::ReadUInt16At(size_t position)
{
    uint16_t value;
    ReadAt(&value, position, 2);
    return value;
}

uint32_t CachedReader::ReadUInt32At(size_t position)
{
    uint32_t value;
    ReadAt(&value, position, 4);
    return value;
}

uint64_t CachedReader::ReadUInt64At(size_t position)
{
    uint64_t value;
    ReadAt(&value, position, 8);
    return value;
}

void CachedReader::SetPosition(size_t position)
{
    if (CheckBounds(position, 0))
        MoveTo(position);
}

void CachedReader::Skip(size_t count)
{
    if (count <= size_t(m_WindowEnd - m_Current))
    {
        m_Current += count;
        return;
    }
    const size_t position = GetPosition();
    if (CheckBounds(position, count))
        MoveTo(position + count);
}

size_t CachedReader::GetRemainingBytesSlow() const
{
    if (m_OutOfBounds || m_Source == nullptr)
        return 0;
    const size_t limit = std::min(m_RangeEnd, m_FileSize);
    const size_t position = GetPosition();
    return position < limit ? limit - position : 0;
}

bool CachedReader::RequireAvailable(size_t size)
{
    return CheckBounds(GetPosition(), size);
}
