/*
 * Connects entries to stream objects: the OpenIFile functions forward an entry's I/O to the stream
 * in entry.file, and IFileAdapter puts the stream there on Open. The adapter counts the entries
 * that refer to it and deletes itself when the last one lets go. Close ends the stream at once,
 * even while other entries still hold the adapter.
 */
#include "Runtime/Files/IFile.h"
#include "Runtime/Memory/Memory.h"

IFile* OpenIFile::Of(FileEntryData& entry)
{
    return static_cast<IFile*>(entry.file);
}

bool OpenIFile::ReadAt(FileEntryData& entry, uint64_t position, uint64_t size, void* buffer,
                       uint64_t* bytesRead)
{
    IFile* file = Of(entry);
    return file != nullptr && file->ReadAt(position, size, buffer, bytesRead);
}

bool OpenIFile::Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    IFile* file = Of(entry);
    return file != nullptr && file->Read(size, buffer, bytesRead);
}

bool OpenIFile::WriteAt(FileEntryData& entry, uint64_t position, uint64_t size, const void* data,
                        uint64_t* bytesWritten)
{
    IFile* file = Of(entry);
    return file != nullptr && file->WriteAt(position, size, data, bytesWritten);
}

bool OpenIFile::Write(FileEntryData& entry, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    IFile* file = Of(entry);
    return file != nullptr && file->Write(size, data, bytesWritten);
}

bool OpenIFile::Seek(FileEntryData& entry, int64_t offset, FileSeekOrigin origin)
{
    IFile* file = Of(entry);
    return file != nullptr && file->Seek(uint64_t(offset), origin);
}

uint64_t OpenIFile::Position(FileEntryData& entry)
{
    IFile* file = Of(entry);
    return file != nullptr ? file->Position() : 0;
}

bool OpenIFile::SetLength(FileEntryData& entry, uint64_t size)
{
    IFile* file = Of(entry);
    return file != nullptr && file->SetLength(size);
}

IFileAdapter::IFileAdapter(IFile* file, MemLabelId label, bool owns)
    : m_File(file), m_Label(label), m_Owns(owns)
{
}

IFileAdapter::~IFileAdapter()
{
    DestroyFile();
}

// Clearing the pointer makes a second call harmless: Close and the destructor both come here.
void IFileAdapter::DestroyFile()
{
    if (m_Owns && m_File != nullptr)
        SK_DELETE(m_File, m_Label);
    m_File = nullptr;
}

void IFileAdapter::Retain()
{
    m_References.fetch_add(1, std::memory_order_relaxed);
}

void IFileAdapter::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 marks the last reference. The
    // acquire-release order makes the other threads' earlier work visible before the deletion.
    if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
        SK_DELETE(this, m_Label);
}

bool IFileAdapter::Open(FileEntryData& entry, FileOpenMode, uint32_t)
{
    if (m_File == nullptr || m_Opened)
    {
        entry.lastError = kFileErrorOther;
        return false;
    }
    // Never set back, which is what limits the adapter to one Open.
    m_Opened = true;
    entry.file = m_File;
    entry.lastError = kFileErrorNone;
    return true;
}

bool IFileAdapter::Close(FileEntryData& entry)
{
    IFile* file = OpenIFile::Of(entry);
    if (file == nullptr)
        return true;
    // A stream that is not owned is left open for its owner.
    const bool closed = m_Owns ? file->Close() : true;
    DestroyFile();
    entry.file = nullptr;
    // The entry lets the adapter go; the last entry that does frees it.
    entry.ioHandler = nullptr;
    // This may delete the adapter, so no member may be touched afterwards; the result is already
    // in a local variable.
    Release();
    return closed;
}

uint64_t IFileAdapter::Size(FileEntryData& entry)
{
    IFile* file = OpenIFile::Of(entry);
    return file != nullptr ? file->Size() : 0;
}
