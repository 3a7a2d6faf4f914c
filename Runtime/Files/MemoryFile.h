#pragma once
// MemoryFile: an open memory file, an IFile over shared MemoryFileData (MemoryFileData.h) with its
// own position and open mode. It holds one reference to the data, so the bytes stay alive while
// it is open even when the memory file system deletes the file.
//
//   MemoryFile* file = SK_NEW(MemoryFile, kMemFile)(kMemFile, data, kReadMode);
//
// Reads are refused in kWriteMode and kAppendMode, writes and SetLength in kReadMode. Seek with
// kSeekEnd moves offset bytes back from the end; every other origin but kSeekCurrent counts from
// the start; a target beyond the size fails.
#include "Runtime/Files/IFile.h"

class MemoryFileData;

class MemoryFile : public IFile
{
public:
    // Takes a reference to data; with null data it makes its own empty multi-block data.
    MemoryFile(MemLabelId label, MemoryFileData* data, FileOpenMode mode);
    ~MemoryFile() override;

    bool IsValid() override { return m_Data != nullptr; }
    // Drops the data.
    bool Close() override;
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Write(uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Seek(uint64_t offset, FileSeekOrigin origin) override;
    uint64_t Position() override { return m_Position; }
    bool SetLength(uint64_t size) override;
    uint64_t Size() override;
    bool Flush() override { return true; }

    MemoryFileData* GetData() const { return m_Data; }
    FileOpenMode GetMode() const { return m_Mode; }
    MemLabelId GetLabel() const { return m_Label; }

private:
    MemoryFileData* m_Data;
    FileOpenMode m_Mode;
    MemLabelId m_Label;
    uint64_t m_Position = 0;
};

// Makes entry an entry over a new memory file (under label, in mode) that reads and writes the
// bytes through single-block data: the caller's buffer of length bytes, adopted (freed under
// label with the file) when adopt is set. The entry owns the file; it can be opened once.
void MakeMemoryFileEntry(FileEntryData& entry, MemLabelId label, FileOpenMode mode, void* bytes,
                         uint64_t length, bool adopt);
