#pragma once
// LocalFileSystemiPhone: the handler of the machine's own file system, over POSIX calls. It
// serves every path; paths are used as given (FileSystem makes them absolute first).
//
// Safety of folder operations: recursive deletion, lock tests and listings never follow a
// symbolic link into another folder; a link inside a folder is treated as the link itself, so
// deleting a folder removes only what lies inside it.
//
// The platform's folders (the application bundle, Documents, Caches, Library) are handed in by
// the platform layer at launch with SetPlatformFolders; until then the application folder is the
// folder of the running executable and the others are empty.
#include <cstdint>
#include "Runtime/Files/FileSystemHandler.h"

class Mutex;

struct PlatformFolders
{
    EngineString application{kMemFile}; // the application bundle
    EngineString documents{kMemFile};   // persistent user data
    EngineString caches{kMemFile};      // data the system may purge
    EngineString library{kMemFile};     // root of the asset-bundle cache
};

class LocalFileSystemiPhone : public FileSystemHandler
{
public:
    LocalFileSystemiPhone();
    ~LocalFileSystemiPhone() override;

    bool Open(FileEntryData& entry, FileOpenMode mode, uint32_t flags) override;
    bool ReadAt(FileEntryData& entry, uint64_t position, uint64_t size, void* buffer,
                uint64_t* bytesRead) override;
    bool Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(FileEntryData& entry, uint64_t position, uint64_t size, const void* data,
                 uint64_t* bytesWritten) override;
    bool Write(FileEntryData& entry, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Close(FileEntryData& entry) override;
    bool Seek(FileEntryData& entry, int64_t offset, FileSeekOrigin origin) override;
    uint64_t Position(FileEntryData& entry) override;
    bool SetLength(FileEntryData& entry, uint64_t size) override;
    uint64_t Size(FileEntryData& entry) override;

    bool HandlesPath(const char* path) const override { return true; }
    // An absolute path as it is; the empty path stays empty; any other path joined to the global
    // file system's current directory.
    EngineString ToAbsolutePath(const char* path) const override;
    bool IsAbsolutePath(const char* path) const override { return path != nullptr && path[0] == '/'; }
    const char* GetName() const override { return "Local"; }

    bool Exists(FileEntryData& entry) override;
    bool IsDirectory(FileEntryData& entry) override;
    bool IsSymbolicLink(FileEntryData& entry) override;
    // A file: true when it cannot be opened for reading or an exclusive non-blocking flock cannot
    // be taken (a lock taken is released at once). A folder: true as soon as one entry below it
    // is locked. Links to folders are not followed. False for a path that does not exist.
    bool IsLocked(FileEntryData& entry) override;
    // The backup bits have no effect on this system (nothing backs the files up): the answer is
    // whether the path exists.
    bool SetFlags(FileEntryData& entry, uint32_t mask, uint32_t value) override;
    bool CreateFile(FileEntryData& entry) override;
    // With permissions 0755.
    bool CreateDirectory(FileEntryData& entry) override;
    bool Delete(FileEntryData& entry, bool recursive) override;
    bool Move(FileEntryData& from, FileEntryData& to) override;
    bool Enumerate(FileEntryData& folder, dynamic_array<FileEntryInfo>& listing, bool recursive,
                   uint32_t extra, uint32_t filter) override;
    // Writes a temporary file beside the target, flushes it to the disk and renames it over the
    // target; a failure leaves the old file as it was and no temporary file behind.
    bool ReplaceFileContents(FileEntryData& entry, const void* bytes, uint64_t count) override;

    // statvfs of the path: blocks available to the user times the fragment size (64-bit). On
    // failure prints "statvfs failed with errno=%d; path was %s\n" and leaves bytes unchanged.
    bool GetFreeSpace(const char* path, uint64_t& bytes);
    // The text of the last failing system call on the calling thread.
    EngineString GetLastErrorText() const;

    void SetPlatformFolders(const PlatformFolders& folders);
    PlatformFolders GetPlatformFolders();
    // The application bundle's folder.
    EngineString GetApplicationContentsPath();

private:
    Mutex* m_FoldersMutex; // guards m_Folders; allocated to keep Mutex.h out of this header
    PlatformFolders m_Folders;
};
