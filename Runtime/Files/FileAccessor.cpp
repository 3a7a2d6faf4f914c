/*
 * Keeps a private copy of an entry and passes each operation on it to that entry's I/O handler.
 * Open and AdoptOpenEntry both close the previous file before replacing the entry, and set the
 * open mark that Close relies on. The handler records its state, such as lastError, in the copy,
 * so callers read it through GetEntry.
 */
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystemHandler.h"

FileAccessor::~FileAccessor()
{
    Close();
}

bool FileAccessor::Open(const FileEntryData& entry, FileOpenMode mode, uint32_t flags)
{
    // Closing comes first because the assignment below overwrites the entry that the old file is
    // closed through.
    Close();
    m_Entry = entry;
    m_Entry.file = nullptr;
    if (m_Entry.ioHandler == nullptr)
        return false;
    m_IsOpen = m_Entry.ioHandler->Open(m_Entry, mode, flags);
    return m_IsOpen;
}

bool FileAccessor::OpenPath(const char* path, FileOpenMode mode, uint32_t flags)
{
    // The temporary entry may die after this call, as Open works on its own copy.
    return Open(FileEntryData(path), mode, flags);
}

void FileAccessor::AdoptOpenEntry(const FileEntryData& entry)
{
    Close();
    m_Entry = entry;
    // Assigning an entry leaves its file null, so the open file is handed over separately; the
    // giver must then drop its own pointer, as FileEntryData::Lock does.
    m_Entry.file = entry.file;
    m_IsOpen = entry.file != nullptr;
}

bool FileAccessor::Close()
{
    if (!m_IsOpen)
        return true;
    // Cleared before the handler is asked, so a failed close is reported once and not tried again
    // by the destructor.
    m_IsOpen = false;
    return m_Entry.ioHandler != nullptr && m_Entry.ioHandler->Close(m_Entry);
}

bool FileAccessor::Read(uint64_t size, void* buffer, uint64_t* bytesRead)
{
    return m_Entry.ioHandler != nullptr && m_Entry.ioHandler->Read(m_Entry, size, buffer, bytesRead);
}

bool FileAccessor::ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    return m_Entry.ioHandler != nullptr &&
           m_Entry.ioHandler->ReadAt(m_Entry, position, size, buffer, bytesRead);
}

bool FileAccessor::Write(uint64_t size, const void* data, uint64_t* bytesWritten)
{
    return m_Entry.ioHandler != nullptr && m_Entry.ioHandler->Write(m_Entry, size, data, bytesWritten);
}

bool FileAccessor::WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    return m_Entry.ioHandler != nullptr &&
           m_Entry.ioHandler->WriteAt(m_Entry, position, size, data, bytesWritten);
}

bool FileAccessor::Seek(int64_t offset, FileSeekOrigin origin)
{
    return m_Entry.ioHandler != nullptr && m_Entry.ioHandler->Seek(m_Entry, offset, origin);
}

uint64_t FileAccessor::Position()
{
    return m_Entry.ioHandler != nullptr ? m_Entry.ioHandler->Position(m_Entry) : 0;
}

bool FileAccessor::SetLength(uint64_t size)
{
    return m_Entry.ioHandler != nullptr && m_Entry.ioHandler->SetLength(m_Entry, size);
}

uint64_t FileAccessor::Size()
{
    return m_Entry.ioHandler != nullptr ? m_Entry.ioHandler->Size(m_Entry) : 0;
}
