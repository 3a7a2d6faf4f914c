#pragma once
// FileEntryData: one named file, a path plus the handler that resolved it (see FileSystem.h).
// Handlers write the per-open state and the last error into it. Not shared between threads.
#include <cstdint>
#include "Runtime/Memory/EngineString.h"

class FileSystemHandler;
class FileAccessorHandler;

// Why the last operation on an entry failed.
enum FileSystemError : int32_t
{
    kFileErrorNone = 0,
    kFileErrorNotFound = 1,     // ENOENT
    kFileErrorAccessDenied = 9, // EPERM, EACCES
    kFileErrorCrossDevice = 10, // EXDEV
    kFileErrorOther = 14,       // any other errno
    kFileErrorNotSupported = 15,
};

enum FileOpenMode : int32_t
{
    kReadMode = 0,      // an existing file
    kWriteMode = 1,     // created or truncated
    kReadWriteMode = 2, // an existing file, created when missing
    kAppendMode = 3,    // writes go to the end
};

enum FileSeekOrigin : int32_t
{
    kSeekBegin = 1,
    kSeekCurrent = 2,
    kSeekEnd = 3,
};

struct FileEntryData
{
    // Path as set: backslashes turned into '/'. Not cut to any length: a path the system cannot
    // take fails in the handler instead of naming another file.
    EngineString path{kMemFile};
    FileSystemHandler* fileSystem = nullptr;  // answers path questions; null when none resolved
    FileAccessorHandler* ioHandler = nullptr; // performs the I/O of an open file
    void* file = nullptr;                     // per-open state owned by the I/O handler
    int32_t lastError = kFileErrorNone;

    FileEntryData() = default;
    // Sets the path and attaches the handler the global file system picks for it.
    explicit FileEntryData(const char* path) { SetPath(path); }
    // Copies path and handlers, not the open file or the error.
    FileEntryData(const FileEntryData& other);
    FileEntryData& operator=(const FileEntryData& other);
    ~FileEntryData();

    // Detaches from the old handler, stores the path and asks the global file system for the
    // handler of the path as given. With no global file system the entry has no handler, and
    // every operation on it answers false.
    void SetPath(const char* newPath);
    const char* GetPath() const { return path.c_str(); }

private:
    void Detach();
};
