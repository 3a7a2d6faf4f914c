#pragma once
// FileAccessor: an open file as its user sees it: its own copy of the entry and an open mark.
// Every operation forwards to the entry's I/O handler; with no handler it answers false or 0.
// Not shared between threads.
#include <cstdint>
#include "Runtime/Files/FileEntryData.h"

class FileAccessor
{
public:
    FileAccessor() = default;
    // Closes the file when it is open.
    virtual ~FileAccessor();
    FileAccessor(const FileAccessor&) = delete;
    FileAccessor& operator=(const FileAccessor&) = delete;

    // Takes a copy of the entry and opens it; the mark is set only when the handler succeeded.
    bool Open(const FileEntryData& entry, FileOpenMode mode, uint32_t flags);
    bool OpenPath(const char* path, FileOpenMode mode, uint32_t flags);
    // Takes over a file an entry holds open (after FileEntryData::Lock): the accessor's entry is
    // assigned from it, keeps its open file and is marked open, so closing the accessor closes it.
    void AdoptOpenEntry(const FileEntryData& entry);
    // True at once when not open; afterwards the accessor is closed whatever the handler said.
    bool Close();
    bool IsOpen() const { return m_IsOpen; }

    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead);
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead);
    bool Write(uint64_t size, const void* data, uint64_t* bytesWritten);
    bool WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten);
    bool Seek(int64_t offset, FileSeekOrigin origin);
    uint64_t Position();
    bool SetLength(uint64_t size);
    uint64_t Size();

    FileEntryData& GetEntry() { return m_Entry; }
    const FileEntryData& GetEntry() const { return m_Entry; }

private:
    FileEntryData m_Entry;
    bool m_IsOpen = false;
};
