/*
 * Reads and writes at a moving position through one page buffer, which holds either file data or
 * pending writes, never both. A non-zero m_DirtyLength marks pending writes, and Read flushes them
 * before it uses the buffer. Transfers that do not suit the buffer go straight to the file. Failed
 * file calls clear m_Ok, and nothing here sets it again.
 */
#include "Runtime/GI/GIFileStream.h"
#include <cstring>
#include "Runtime/Files/FileAccessor.h"

GIFileStream::GIFileStream(FileAccessor& file) : m_File(file)
{
}

uint64_t GIFileStream::Size() const
{
    if (!m_SizeKnown)
    {
        m_Size = m_File.Size();
        m_SizeKnown = true;
    }
    return m_Size;
}

GIFileStream::~GIFileStream()
{
    // The result is lost here, so a caller that must know whether the last bytes were written has
    // to call Flush itself first.
    Flush();
}

uint64_t GIFileStream::BytesLeft() const
{
    const uint64_t size = Size();
    return m_Position < size ? size - m_Position : 0;
}

uint64_t GIFileStream::Read(void* destination, uint64_t elementSize, uint64_t count)
{
    if (elementSize == 0 || count == 0)
        return 0;
    // Dividing tests for overflow without multiplying, so the byte count below cannot wrap.
    if (count > UINT64_MAX / elementSize)
    {
        m_Ok = false;
        return 0;
    }
    const uint64_t n = elementSize * count;
    if (m_DirtyLength != 0 && !Flush())
        return 0;
    // The start is compared first so the unsigned subtractions cannot wrap. With a window of 4096
    // bytes at 0 and position 4000, 96 bytes fit and 97 do not.
    const bool inWindow = m_Position >= m_WindowStart && m_Position - m_WindowStart <= m_WindowLength &&
                          n <= m_WindowLength - (m_Position - m_WindowStart);
    if (!inWindow)
    {
        // Position 5000 gives page 4096, so a read of 100 bytes loads that page, while one of 4000
        // bytes would cross 8192 and skips it.
        const uint64_t page = m_Position - m_Position % kPageSize;
        if (m_Position + n <= page + kPageSize)
        {
            uint64_t got = 0;
            ++m_FileReads;
            if (!m_File.ReadAt(page, kPageSize, m_Page, &got))
            {
                m_WindowStart = m_WindowLength = 0;
                m_Ok = false;
                return 0;
            }
            m_WindowStart = page;
            m_WindowLength = got;
            if (got < kPageSize && m_DirtyLength == 0)
            {
                // A short page read ends at the end of the file.
                m_Size = page + got;
                m_SizeKnown = true;
            }
        }
    }
    // Tested again because the loaded page may be short. The request then falls through to the
    // direct read, which finds how many bytes exist.
    if (m_Position >= m_WindowStart && m_Position - m_WindowStart <= m_WindowLength &&
        n <= m_WindowLength - (m_Position - m_WindowStart))
    {
        std::memcpy(destination, m_Page + (m_Position - m_WindowStart), n);
        m_Position += n;
        return count;
    }
    uint64_t got = 0;
    ++m_FileReads;
    const bool ok = m_File.ReadAt(m_Position, n, destination, &got);
    if (!ok || got < n)
    {
        m_Ok = false;
        // Counts whole elements only: 10 bytes of 4-byte elements give 2. The position stays where
        // it was.
        return got / elementSize;
    }
    m_Position += n;
    return count;
}

uint64_t GIFileStream::Write(const void* data, uint64_t elementSize, uint64_t count)
{
    if (elementSize == 0 || count == 0 || count > UINT64_MAX / elementSize)
        return 0;
    const uint64_t n = elementSize * count;
    // The buffer describes one unbroken range, so a write after a seek elsewhere must flush first.
    const bool appends = m_DirtyLength != 0 && m_Position == m_WindowStart + m_DirtyLength;
    if (!appends || m_DirtyLength + n > kPageSize)
    {
        if (!Flush())
            return 0;
    }
    if (n > kPageSize)
    {
        uint64_t written = 0;
        if (!m_File.WriteAt(m_Position, n, data, &written) || written < n)
        {
            m_Ok = false;
            return 0;
        }
        m_Position += n;
        m_Size = m_Position > Size() ? m_Position : m_Size;
        return count;
    }
    if (m_DirtyLength == 0)
    {
        m_WindowStart = m_Position;
        m_WindowLength = 0;
    }
    std::memcpy(m_Page + m_DirtyLength, data, n);
    m_DirtyLength += n;
    m_Position += n;
    return count;
}

bool GIFileStream::Flush()
{
    if (m_DirtyLength == 0)
        return m_Ok;
    uint64_t written = 0;
    const bool ok = m_File.WriteAt(m_WindowStart, m_DirtyLength, m_Page, &written) && written == m_DirtyLength;
    const uint64_t end = m_WindowStart + m_DirtyLength;
    m_Size = end > Size() ? end : m_Size;
    m_DirtyLength = 0;
    m_WindowStart = m_WindowLength = 0;
    if (!ok)
        m_Ok = false;
    return ok;
}
