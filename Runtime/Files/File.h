#pragma once
// File: positioned reads and writes of one file named by a path, the way engine code opens
// files. The path is resolved through the global file system (mounted handlers first, else made
// absolute against the data folder).
//
//   File file;
//   if (file.Open(path, kReadMode, File::kRetryOpen))
//       size_t got = file.Read(offset, buffer, size);
//
// A File is used by one thread at a time.
#include <cstddef>
#include <cstdint>
#include "Runtime/Files/FileEntryData.h"

class FileAccessor;

class File
{
public:
    // Open flag: retry a failing open, up to kOpenAttempts in all, kOpenRetryDelay seconds apart.
    static constexpr uint32_t kRetryOpen = 2;
    static constexpr int kOpenAttempts = 5;
    static constexpr double kOpenRetryDelay = 0.2;

    File() = default;
    ~File() { Close(); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Closes anything open, resolves the path and opens it with the mode. On failure the File is
    // closed again and false returned.
    bool Open(const char* path, FileOpenMode mode, uint32_t flags = 0);
    // Releases the entry and the accessor in every case; false (and the error "Closing file "
    // followed by the path is logged) when the handler could not close the file.
    bool Close();
    bool IsOpen() const { return m_Entry != nullptr && m_Accessor != nullptr; }

    // Reads at the position; the file position becomes position + the count read, which is
    // returned (less than size at the end of the file or on an error).
    size_t Read(uint64_t position, void* buffer, size_t size);
    // Reads at the current position and advances it.
    size_t Read(void* buffer, size_t size) { return Read(m_Position, buffer, size); }
    // Writes at the current position and advances it; true only when every byte was written.
    bool Write(const void* buffer, size_t size);
    // The size of the open file in bytes (0 when closed).
    uint64_t GetFileLength();
    uint64_t GetPosition() const { return m_Position; }
    // The resolved path of the open file (empty when closed).
    const char* GetPath() const;

private:
    FileEntryData* m_Entry = nullptr;   // label "Resource" while open
    FileAccessor* m_Accessor = nullptr; // label "Resource" while open
    uint64_t m_Position = 0;
    uint32_t m_Flags = 0;
};
