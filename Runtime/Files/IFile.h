#pragma once
// IFile: a byte stream with its own position, for objects that can only be read or written as a
// stream (a memory file, an archive node). IFileAdapter makes one usable as the I/O handler of an
// entry (FileEntryData's IFile constructor makes the adapter).
//
// Sizes and positions are unsigned 64-bit. An IFile is used by one thread at a time.
#include <atomic>
#include <cstdint>
#include "Runtime/Files/FileSystemHandler.h"

class IFile
{
public:
    IFile() = default;
    virtual ~IFile() = default;
    IFile(const IFile&) = delete;
    IFile& operator=(const IFile&) = delete;

    // Whether the object has its data and can be used.
    virtual bool IsValid() = 0;
    virtual bool Close() = 0;
    virtual bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) = 0;
    // ReadAt at the current position.
    virtual bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten) = 0;
    virtual bool Write(uint64_t size, const void* data, uint64_t* bytesWritten) = 0;
    // How origin kSeekEnd counts is the implementation's (MemoryFile: offset bytes before the end).
    virtual bool Seek(uint64_t offset, FileSeekOrigin origin) = 0;
    virtual uint64_t Position() = 0;
    virtual bool SetLength(uint64_t size) = 0;
    virtual uint64_t Size() = 0;
    virtual bool Flush() = 0;
};

// The I/O of an entry whose open file (entry.file) is an IFile, for the handlers that keep one
// there: each forwards to the file, and answers false or 0 when the entry is not open.
namespace OpenIFile
{
IFile* Of(FileEntryData& entry);
bool ReadAt(FileEntryData& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead);
bool Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t* bytesRead);
bool WriteAt(FileEntryData& entry, uint64_t position, uint64_t size, const void* data,
             uint64_t* bytesWritten);
bool Write(FileEntryData& entry, uint64_t size, const void* data, uint64_t* bytesWritten);
// The offset is handed on as its 64-bit two's complement.
bool Seek(FileEntryData& entry, int64_t offset, FileSeekOrigin origin);
uint64_t Position(FileEntryData& entry);
bool SetLength(FileEntryData& entry, uint64_t size);
} // namespace OpenIFile

// A handler (Handler: FileAccessorHandler or FileSystemHandler) whose open entries hold an IFile
// in entry.file: its reads, writes, seeks and lengths go to that file.
template <class Handler> class IFileIOHandler : public Handler
{
public:
    bool ReadAt(FileEntryData& entry, uint64_t position, uint64_t size, void* buffer,
                uint64_t* bytesRead) override
    {
        return OpenIFile::ReadAt(entry, position, size, buffer, bytesRead);
    }
    bool Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override
    {
        return OpenIFile::Read(entry, size, buffer, bytesRead);
    }
    bool WriteAt(FileEntryData& entry, uint64_t position, uint64_t size, const void* data,
                 uint64_t* bytesWritten) override
    {
        return OpenIFile::WriteAt(entry, position, size, data, bytesWritten);
    }
    bool Write(FileEntryData& entry, uint64_t size, const void* data, uint64_t* bytesWritten) override
    {
        return OpenIFile::Write(entry, size, data, bytesWritten);
    }
    bool Seek(FileEntryData& entry, int64_t offset, FileSeekOrigin origin) override
    {
        return OpenIFile::Seek(entry, offset, origin);
    }
    uint64_t Position(FileEntryData& entry) override { return OpenIFile::Position(entry); }
    bool SetLength(FileEntryData& entry, uint64_t size) override { return OpenIFile::SetLength(entry, size); }
};

// The I/O handler of entries made over an IFile. Every entry that refers to it (the one made
// over the file and its copies) holds a reference; the last one to let go frees it under its
// label, and the file too when the adapter owns it and no one freed it yet. The file is opened
// once: after the first Close the adapter refuses to open it again, so that no entry reaches a
// file that is gone.
class IFileAdapter : public IFileIOHandler<FileAccessorHandler>
{
public:
    IFileAdapter(IFile* file, MemLabelId label, bool owns);
    ~IFileAdapter() override;

    // Stores the file into entry.file whatever the mode and flags; false (kFileErrorOther) when
    // the file was closed before or is already open.
    bool Open(FileEntryData& entry, FileOpenMode mode, uint32_t flags) override;
    // Closes the file (and destroys it when owned; true when not owned), then lets the entry go:
    // entry.ioHandler and entry.file are cleared. True on an entry that is not open.
    bool Close(FileEntryData& entry) override;
    uint64_t Size(FileEntryData& entry) override;

    // Called by FileEntryData for each entry that starts or stops referring to the adapter.
    void Retain();
    void Release();

private:
    void DestroyFile();

    IFile* m_File;
    MemLabelId m_Label;
    bool m_Owns;
    bool m_Opened = false;
    std::atomic<int> m_References{0};
};
