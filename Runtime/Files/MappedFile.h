#pragma once
// MappedFile: a file of the local disk mapped read-only into memory, so that a reader takes its
// bytes where they lie instead of copying blocks through the asynchronous read manager. Only
// paths that the local handler serves are mapped (not those of a mounted name space or of the
// player data archive, whose bytes are no plain file); an empty file, a path that is no regular
// file and a failed mapping leave the object unmapped, and the caller reads the file another way.
//
// The mapping is of the file as it was when it was mapped: its size is taken then. A file must not
// be shortened while it is mapped (reading a page past the new end would fault); the engine maps
// its data files only, which nothing rewrites while they are open.
//
// Thread rules: one owner; the bytes may be read from any thread while the object lives.
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/EngineString.h"

class MappedFile
{
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Maps the file of the path (made absolute through the file system); false, nothing mapped,
    // when the file cannot be mapped as described above. An earlier mapping is released first.
    bool Map(const char* path);
    void Unmap();

    bool IsMapped() const { return m_Data != nullptr; }
    const uint8_t* GetData() const { return m_Data; }
    size_t GetSize() const { return m_Size; }
    // Asks the system to map the pages of [offset, offset + size) now, in one call, instead of
    // one fault per few pages on first touch: for a reader about to read all of them. A hint: where
    // the system cannot, the pages still arrive on first touch.
    void Populate(size_t offset, size_t size) const;
    // The absolute path of the mapped file.
    const EngineString& GetPath() const { return m_Path; }

private:
    const uint8_t* m_Data = nullptr;
    size_t m_Size = 0;
    EngineString m_Path{kMemFile};
};
