#pragma once
// FileEntryData: one named file, a path plus the handler that resolved it (see FileSystem.h).
// Handlers write the per-open state and the last error into it. An entry can also be made over
// an IFile (a byte stream such as a memory file or an archive node): it then has no path and no
// file system, and an IFileAdapter performs its I/O. Not shared between threads.
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/MemoryLabels.h"

class FileSystemHandler;
class FileAccessorHandler;
class FileAccessor;
class IFile;

// Why the last operation on an entry failed.
enum FileSystemError : int32_t
{
    kFileErrorNone = 0,
    kFileErrorNotFound = 1,     // ENOENT
    kFileErrorAccessDenied = 9, // EPERM, EACCES
    kFileErrorCrossDevice = 10, // EXDEV; also source and target served by different handlers
    kFileErrorOther = 14,       // any other errno (a path too long among them)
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
    kSeekEnd = 3, // how the offset counts from the end is the handler's (local: added; memory: back)
};

// The values of the POSIX flock operations.
enum FileLockType : int32_t
{
    kFileLockShared = 1,
    kFileLockExclusive = 2,
    kFileLockUnlock = 8,
};

// Room for a path with its terminating 0. A longer path is refused, never cut: a cut path can
// name a parent folder, which a later recursive delete would remove.
constexpr size_t kFileEntryPathCapacity = 1040;
constexpr size_t kMaxFileEntryPathLength = kFileEntryPathCapacity - 1;

struct FileEntryData
{
    char path[kFileEntryPathCapacity] = {};   // 0-terminated; '\\' stored as '/' when set by SetPath
    FileSystemHandler* fileSystem = nullptr;  // answers path questions; null when none resolved
    FileAccessorHandler* ioHandler = nullptr; // performs the I/O of an open file
    void* file = nullptr;                     // per-open state owned by the I/O handler
    int32_t lastError = kFileErrorNone;       // FileSystemError of the last failing operation

    FileEntryData() = default;
    // Sets the path and attaches the handler the global file system picks for it.
    explicit FileEntryData(const char* path) { SetPath(path); }
    // An entry without path or file system whose I/O goes to the file through an adapter made
    // under label. Opening it (any mode) opens the file; closing it closes the file, and when owns
    // is set destroys it under label. It can be opened once: a second open is refused.
    FileEntryData(IFile* file, MemLabelId label, bool owns);
    // Copies path and handlers, not the open file or the error; the handler attaches the copy.
    FileEntryData(const FileEntryData& other);
    FileEntryData& operator=(const FileEntryData& other);
    ~FileEntryData();

    // Detaches from the old handler, stores the path with '\\' turned into '/', and attaches the
    // handler the global file system picks for the path. A path of more than
    // kMaxFileEntryPathLength characters is refused: the error is logged, the entry is left
    // without path and handler, lastError is kFileErrorOther and the answer is false. With no
    // global file system the entry has no handler, and every operation on it answers false.
    bool SetPath(const char* newPath);
    // Stores the path as given (no separator change, no handler). Handlers use it for the entries
    // of their own listings; refused as SetPath refuses.
    bool AssignPath(const char* newPath);
    const char* GetPath() const { return path; }

    // Questions and changes through the entry's handler; false or 0 without one.
    bool Exists();
    bool IsDirectory();
    bool IsExistingDirectory(); // IsDirectory, then Exists
    uint64_t GetSize();         // through the I/O handler
    bool CreateFile();
    bool CreateDirectory();
    bool Delete(); // with everything below a folder
    bool IsLocked();
    bool SetFlags(uint32_t mask, uint32_t value);
    // Takes or releases an advisory lock through the handler (which opens the entry to lock it).
    // When a lock is taken and result is given, the accessor takes over the open file: it closes
    // the file (releasing the lock) when it is closed or destroyed, and this entry no longer
    // refers to the file.
    bool Lock(FileLockType type, FileAccessor* result);

private:
    void Detach();
    void AttachHandlers();
};
