#pragma once
// The handler interface behind every file operation. FileAccessorHandler is the I/O half (open,
// read, write, seek, close on an entry); FileSystemHandler adds the path half (existence,
// folders, listing, delete, copy, move, flags, locks). The local disk is one handler
// (LocalFileSystemHandler.h), memory files another (MemoryFileSystem.h); special name spaces
// mount theirs in front of the local one (FileSystem::Mount).
//
// Every operation that takes an entry works on its path and open file and may set its
// lastError (FileSystemError). Sizes and positions are unsigned 64-bit. An operation a handler
// does not provide answers false, with kFileErrorNotSupported where noted. Handlers may be called
// from any thread; one entry is used by one thread at a time.
#include <cstdint>
#include "Runtime/Files/FileEntryData.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Utilities/DateTime.h"
#include "Runtime/Utilities/Hash128.h"

// One record of a folder listing.
struct FileEntryInfo
{
    EngineString path{kMemFile}; // the listed folder's path, one '/', the name (never cut)
    DateTime modificationTime;   // zero when unknown
    bool isDirectory = false;
    bool isSymbolicLink = false;
    bool isHidden = false; // local files: the name begins with '.'; memory files: never
};

// Bits of the listing filter; 0 keeps everything. A dropped folder is not descended into.
enum EnumerateFilter : uint32_t
{
    kSkipHiddenFiles = 0x2,
    kSkipHiddenDirectories = 0x4,
    kSkipFiles = 0x8,           // files that are not hidden
    kSkipDirectories = 0x10,    // folders that are not hidden
    kSkipVersionControl = 0x20, // names beginning with '.', "cvs" (any case) or ending with '~'
    kSkipTemporaryFiles = 0x40, // files whose name ends with ".tmp" (any case)
};
// Whether the filter drops a record whose name (last component) is given.
bool IsFilteredOut(const FileEntryInfo& info, const char* name, uint32_t filter);

// File flag bits (SetFlags: bits present in the mask are set to the value's bits).
enum FileFlags : uint32_t
{
    kFileFlagDontBackup = 0x1,       // exclude from device backups
    kFileFlagIsFlag4 = 0x4,          // what IsFlag4Set reports
    kFileFlagDontBackupAlways = 0x8, // exclude from backups, also when the value clears bit 0x1
};

class FileAccessorHandler
{
public:
    FileAccessorHandler() = default;
    virtual ~FileAccessorHandler() = default;
    FileAccessorHandler(const FileAccessorHandler&) = delete;
    FileAccessorHandler& operator=(const FileAccessorHandler&) = delete;

    // Opens the entry's file and sets entry.file; a handler also attaches itself to the entry.
    // flags are handed through; no handler here interprets them. A mode outside FileOpenMode
    // fails.
    virtual bool Open(FileEntryData& entry, FileOpenMode mode, uint32_t flags) = 0;
    // Up to size bytes at position; bytesRead (may be null) gets the count. True unless an
    // error occurred (reading at the end gives true with 0 bytes).
    virtual bool ReadAt(FileEntryData& entry, uint64_t position, uint64_t size, void* buffer,
                        uint64_t* bytesRead) = 0;
    // At the current position, which advances.
    virtual bool Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool WriteAt(FileEntryData& entry, uint64_t position, uint64_t size, const void* data,
                         uint64_t* bytesWritten) = 0;
    virtual bool Write(FileEntryData& entry, uint64_t size, const void* data, uint64_t* bytesWritten) = 0;
    // Closes the open file and clears entry.file.
    virtual bool Close(FileEntryData& entry) = 0;
    virtual bool Seek(FileEntryData& entry, int64_t offset, FileSeekOrigin origin) = 0;
    // 0 when not open.
    virtual uint64_t Position(FileEntryData& entry) = 0;
    virtual bool SetLength(FileEntryData& entry, uint64_t size) = 0;
    // Works on open and closed entries; 0 when unknown.
    virtual uint64_t Size(FileEntryData& entry) = 0;
};

class FileSystemHandler : public FileAccessorHandler
{
public:
    // Whether this handler serves the path; the global file system asks mounted handlers.
    virtual bool HandlesPath(const char* path) const = 0;
    // The path made absolute in this handler's name space.
    virtual EngineString ToAbsolutePath(const char* path) const = 0;
    virtual bool IsAbsolutePath(const char* path) const = 0;
    // Makes this handler the entry's file system and I/O handler.
    virtual void AttachEntry(FileEntryData& entry);
    // No handler keeps per-entry state.
    virtual void DetachEntry(FileEntryData& entry) {}
    // A fixed name: "Local", "Chain", "Memory", "Archive", ...
    virtual const char* GetName() const = 0;
    // Writes the parent path; default false.
    virtual bool GetParentPath(const char* path, EngineString& parent) const;
    // The part after the last separator; default null.
    virtual const char* GetFileName(const char* path) const;

    virtual bool IsDirectory(FileEntryData& entry) = 0;
    // Whether the entry carries file flag 0x4 (kFileFlagIsFlag4).
    virtual bool IsFlag4Set(FileEntryData& entry);
    virtual bool IsSymbolicLink(FileEntryData& entry);
    // Zero when unknown.
    virtual DateTime GetModificationTime(FileEntryData& entry);
    // Whether the file, or any file below a folder, is in use (locked) by someone else.
    virtual bool IsLocked(FileEntryData& entry);
    // No handler answers true.
    virtual bool ReservedEntryQuery(FileEntryData& entry, int32_t value);
    // Bits present in mask are set to value's bits (FileFlags).
    virtual bool SetFlags(FileEntryData& entry, uint32_t mask, uint32_t value);
    // An empty file (an existing one is truncated).
    virtual bool CreateFile(FileEntryData& entry);
    // One folder level.
    virtual bool CreateDirectory(FileEntryData& entry);
    // A file, or a folder (with everything below it when recursive).
    virtual bool Delete(FileEntryData& entry, bool recursive);
    // Delete with recursion; its answer.
    virtual bool DeleteRecursively(FileEntryData& entry);
    // The canonical path, set into result.
    virtual bool GetRealPath(FileEntryData& entry, FileEntryData& result);
    // Takes (kFileLockShared, kFileLockExclusive) or releases (kFileLockUnlock) an advisory lock.
    virtual bool Lock(FileEntryData& entry, FileLockType type);
    // Copies one file within this handler.
    virtual bool CopyFile(FileEntryData& from, FileEntryData& to);
    // Renames within this handler; on failure from.lastError tells why.
    virtual bool Move(FileEntryData& from, FileEntryData& to);
    // Swaps the names of two existing entries of this handler in one atomic step, so that no
    // moment leaves either path empty. Default: kFileErrorNotSupported (in a.lastError).
    virtual bool Exchange(FileEntryData& a, FileEntryData& b);
    // A zero value means none; every handler here answers zero.
    virtual Hash128 GetUniqueId(FileEntryData& entry);
    // Exists when option is 0.
    virtual bool CheckExists(FileEntryData& entry, int32_t option);
    // Appends one record per member of the folder (not "." or ".."), in the order the handler
    // meets them; recursive: each folder's members right after its own record. extra is handed
    // to recursive calls unchanged; no handler here uses it.
    virtual bool Enumerate(FileEntryData& folder, dynamic_array<FileEntryInfo>& listing, bool recursive,
                           uint32_t extra, uint32_t filter);
    // Sets the modification time to now.
    virtual bool Touch(FileEntryData& entry);
    // Makes a file, or a folder with everything below it, durable together with its name in the
    // folder holding it, so that a power loss after the answer cannot lose it. Default: true (a
    // handler without durable storage has nothing to make durable).
    virtual bool Sync(FileEntryData& entry);
    virtual bool Exists(FileEntryData& entry) = 0;

    // Replaces the whole file with the bytes. This default writes in place; a handler that can
    // rename writes a temporary file and renames it over the old one, so that a crash never
    // leaves half a file.
    virtual bool ReplaceFileContents(FileEntryData& entry, const void* bytes, uint64_t count);

protected:
    static bool NotSupported(FileEntryData& entry)
    {
        entry.lastError = kFileErrorNotSupported;
        return false;
    }
};
