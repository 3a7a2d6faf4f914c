/*
 * Presents one node's byte range as a file by adding the node's offset to positions and passing
 * the reads to the shared archive reader. Read goes through ReadAt, which also sets the position
 * that Seek and later reads start from. Both write methods fail and report 0 bytes.
 */
#include "Runtime/Archives/ArchiveReadFile.h"
#include "Runtime/Archives/ArchiveStorageReader.h"

ArchiveReadFile::ArchiveReadFile(ArchiveStorageReader* reader, const ArchiveNode* node)
    : m_Reader(reader), m_Node(node)
{
    m_Reader->AddRef();
    m_Reader->OpenFile();
}

ArchiveReadFile::~ArchiveReadFile()
{
    Close();
}

bool ArchiveReadFile::Close()
{
    // The destructor calls this again after an explicit Close, so the null pointer keeps the open
    // count and the reference from being given back twice.
    if (m_Reader != nullptr)
    {
        m_Reader->CloseFile();
        m_Reader->Release();
        m_Reader = nullptr;
    }
    return true;
}

bool ArchiveReadFile::ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    if (bytesRead != nullptr)
        *bytesRead = 0;
    if (m_Reader == nullptr || position > m_Node->size)
        return false;
    // Cuts the request at the node's end: in a node of 100 bytes, 50 bytes asked for at position
    // 80 become 20. At position 100 the count is 0.
    const uint64_t count = size < m_Node->size - position ? size : m_Node->size - position;
    // A node whose range wraps around the 64-bit positions cannot be read.
    if (m_Node->offset > UINT64_MAX - position)
        return false;
    uint64_t read = 0;
    const bool ok = m_Reader->Read(m_Node->offset + position, count, buffer, &read);
    m_Position = ok ? position + read : position;
    if (bytesRead != nullptr)
        *bytesRead = read;
    return ok;
}

bool ArchiveReadFile::Read(uint64_t size, void* buffer, uint64_t* bytesRead)
{
    return ReadAt(m_Position, size, buffer, bytesRead);
}

bool ArchiveReadFile::WriteAt(uint64_t, uint64_t, const void*, uint64_t* bytesWritten)
{
    if (bytesWritten != nullptr)
        *bytesWritten = 0;
    return false;
}

bool ArchiveReadFile::Write(uint64_t, const void*, uint64_t* bytesWritten)
{
    if (bytesWritten != nullptr)
        *bytesWritten = 0;
    return false;
}

bool ArchiveReadFile::Seek(uint64_t offset, FileSeekOrigin origin)
{
    uint64_t target;
    if (origin == kSeekEnd)
        target = m_Node->size - offset;
    else if (origin == kSeekCurrent)
        target = m_Position + offset;
    else
        target = offset;
    // Also catches an offset from the end larger than the node (the subtraction wraps).
    if (target >= m_Node->size)
        return false;
    m_Position = target;
    return true;
}

uint64_t ArchiveReadFile::Size()
{
    return m_Node->size;
}
