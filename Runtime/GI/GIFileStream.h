#pragma once
// GIFileStream: the illumination kit's stream over one open GI data file, with a single 4096-byte
// page cache. Small reads (the kit's headers) inside one page cost one file read per page; a read
// that does not fit in the page holding its start goes straight to the file at the position.
// Writes are buffered in the same window and flushed through the file when one does not fit.
// Lives on the stack of one read; not shared between threads.
#include <cstdint>
#include "Platform/GIKit/GIKit.h"

class FileAccessor;

class GIFileStream : public gikit::IGeoStream
{
public:
    static constexpr uint64_t kPageSize = 4096;

    explicit GIFileStream(FileAccessor& file);
    ~GIFileStream() override;

    uint64_t Write(const void* data, uint64_t elementSize, uint64_t count) override;
    uint64_t Read(void* destination, uint64_t elementSize, uint64_t count) override;
    bool Flush() override;
    uint64_t Tell() const override { return m_Position; }
    // Sets the position without touching the file.
    bool Seek(uint64_t position) override
    {
        m_Position = position;
        return true;
    }
    bool IsEof() const override { return false; }
    bool IsOk() const override { return m_Ok; }
    // The file's size less the position (0 past the end).
    uint64_t BytesLeft() const override;

    // File reads issued so far (pages and direct reads).
    int FileReads() const { return m_FileReads; }

private:
    // The file's size, asked of the file only when no short page read has shown it.
    uint64_t Size() const;

    FileAccessor& m_File;
    mutable uint64_t m_Size = 0;
    mutable bool m_SizeKnown = false;
    bool m_Ok = true;
    uint64_t m_Position = 0;
    uint64_t m_WindowStart = 0;
    uint64_t m_WindowLength = 0;
    // Write window: bytes [m_WindowStart, m_WindowStart + m_DirtyLength) are pending writes.
    uint64_t m_DirtyLength = 0;
    int m_FileReads = 0;
    uint8_t m_Page[kPageSize];
};
