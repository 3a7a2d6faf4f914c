#pragma once
// ArchiveReadFile: one open node of an archive as a read-only IFile (the archive file system keeps
// it in entry.file). It holds a reference and an open count on the archive's reader, so the
// archive's file stays open while any of its nodes is.
#include "Runtime/Files/IFile.h"

class ArchiveStorageReader;
struct ArchiveNode;

class ArchiveReadFile : public IFile
{
public:
    // Takes a reference on the reader and raises its open count (whose answer it does not need: a
    // file that cannot be reopened makes the reads fail).
    ArchiveReadFile(ArchiveStorageReader* reader, const ArchiveNode* node);
    ~ArchiveReadFile() override;

    bool IsValid() override { return m_Reader != nullptr; }
    // Lowers the reader's open count and lets it go; always true.
    bool Close() override;
    // Nothing and false from a position beyond the node's size; otherwise up to the node's end. The
    // file position moves behind what was read.
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(uint64_t, uint64_t, const void*, uint64_t* bytesWritten) override;
    bool Write(uint64_t, const void*, uint64_t* bytesWritten) override;
    // kSeekEnd: offset bytes back from the end; kSeekCurrent: from the position; else from the start.
    // A target at or beyond the node's size fails and leaves the position.
    bool Seek(uint64_t offset, FileSeekOrigin origin) override;
    uint64_t Position() override { return m_Position; }
    bool SetLength(uint64_t) override { return false; }
    uint64_t Size() override;
    bool Flush() override { return true; }

private:
    ArchiveStorageReader* m_Reader;
    const ArchiveNode* m_Node; // inside the reader's node list
    uint64_t m_Position = 0;
};
