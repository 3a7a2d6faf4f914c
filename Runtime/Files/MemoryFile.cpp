/*
 * Turns shared memory bytes into an open file with a position and a mode. Read and Write go
 * through ReadAt and WriteAt at m_Position, and those move the position past the bytes handled, so
 * a positioned call also changes where the next plain one starts. This class takes no lock around
 * m_Position; the data's own mutex covers just the bytes.
 */
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Files/MemoryFileData.h"
#include "Runtime/Memory/Memory.h"

MemoryFile::MemoryFile(MemLabelId label, MemoryFileData* data, FileOpenMode mode)
    : m_Data(data), m_Mode(mode), m_Label(label)
{
    if (m_Data != nullptr)
        m_Data->AddRef();
    else
        m_Data =
            SK_NEW(MultiBlocksMemoryFileData, label)(label, MultiBlocksMemoryFileData::kDefaultBlockSize);
}

MemoryFile::~MemoryFile()
{
    Close();
}

bool MemoryFile::Close()
{
    if (m_Data != nullptr)
        m_Data->Release();
    // Null here makes a second Close, such as the destructor's, release nothing.
    m_Data = nullptr;
    return true;
}

bool MemoryFile::ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    if (bytesRead != nullptr)
        *bytesRead = 0;
    if (m_Data == nullptr || m_Mode == kWriteMode || m_Mode == kAppendMode)
        return false;
    // Reading at or past the end succeeds with 0 bytes and leaves the position alone.
    if (position >= m_Data->Size())
        return true;
    const uint64_t count = m_Data->ReadAt(position, size, buffer);
    m_Position = position + count;
    if (bytesRead != nullptr)
        *bytesRead = count;
    return true;
}

bool MemoryFile::Read(uint64_t size, void* buffer, uint64_t* bytesRead)
{
    return ReadAt(m_Position, size, buffer, bytesRead);
}

bool MemoryFile::WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    if (bytesWritten != nullptr)
        *bytesWritten = 0;
    if (m_Data == nullptr || m_Mode == kReadMode)
        return false;
    const uint64_t count = m_Data->WriteAt(position, size, data);
    m_Position = position + count;
    if (bytesWritten != nullptr)
        *bytesWritten = count;
    // True even when count is below size; a caller learns of a short write from bytesWritten.
    return true;
}

bool MemoryFile::Write(uint64_t size, const void* data, uint64_t* bytesWritten)
{
    return WriteAt(m_Position, size, data, bytesWritten);
}

bool MemoryFile::Seek(uint64_t offset, FileSeekOrigin origin)
{
    if (m_Data == nullptr)
        return false;
    const uint64_t size = m_Data->Size();
    uint64_t target;
    if (origin == kSeekEnd)
    {
        if (offset > size)
            return false;
        target = size - offset;
    }
    else if (origin == kSeekCurrent)
        target = m_Position + offset; // a negative offset arrives as its two's complement
    else
        target = offset;
    // From position 10, an offset of -4 wraps round to 6; from position 3, an offset of -5 wraps
    // to a huge number and fails here.
    if (target > size)
        return false;
    m_Position = target;
    return true;
}

bool MemoryFile::SetLength(uint64_t size)
{
    if (m_Data == nullptr || m_Mode == kReadMode)
        return false;
    // The position stays where it was even if the file is now shorter; a read there gives 0 bytes.
    m_Data->SetLength(size);
    return true;
}

uint64_t MemoryFile::Size()
{
    return m_Data != nullptr ? m_Data->Size() : 0;
}

void MakeMemoryFileEntry(FileEntryData& entry, MemLabelId label, FileOpenMode mode, void* bytes,
                         uint64_t length, bool adopt)
{
    MemoryFileData* data = SK_NEW(SingleBlockMemoryFileData, label)(label, bytes, length, adopt);
    MemoryFile* file = SK_NEW(MemoryFile, label)(label, data, mode);
    data->Release(); // the file holds the data now
    entry = FileEntryData(file, label, true);
}
