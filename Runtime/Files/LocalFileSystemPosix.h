#pragma once
// LocalFileSystemPosix: the local disk over POSIX calls. It serves every path; paths are used as
// given (the global file system makes them absolute first), a leading "~" meaning the home folder.
// An open file's state is a descriptor and a 64-bit position, so positions and sizes are never
// cut.
//
// Safety of folder operations: recursive deletion, lock tests and listings never follow a
// symbolic link into another folder; a link inside a folder is treated as the link itself, so
// deleting a folder removes only what lies inside it.
//
// Thread rules: no lock of its own; calls on different entries may run on different threads, one
// entry is used by one thread at a time. Error texts are kept per thread.
#include "Runtime/Files/LocalFileSystemHandler.h"

class LocalFileSystemPosix : public LocalFileSystemHandler
{
public:
    // Modes 0-3 as "rb", "wb", "r+b" (a missing file is created) and "ab" (positioned at the end);
    // any other mode fails with kFileErrorOther. A folder does not open (kFileErrorOther). Every
    // mode opens regular files only: a FIFO, device or socket fails at once with kFileErrorOther
    // and a logged error (OpenRegularFile.h) instead of waiting on the object.
    bool Open(FileEntryData& entry, FileOpenMode mode, uint32_t flags) override;
    bool ReadAt(FileEntryData& entry, uint64_t position, uint64_t size, void* buffer,
                uint64_t* bytesRead) override;
    // False at the end of the file (lastError 0) or on an error.
    bool Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    // In append mode the bytes go to the end, and the position becomes the end.
    bool WriteAt(FileEntryData& entry, uint64_t position, uint64_t size, const void* data,
                 uint64_t* bytesWritten) override;
    bool Write(FileEntryData& entry, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    // True on an entry that is not open.
    bool Close(FileEntryData& entry) override;
    // kSeekEnd adds the (signed) offset to the size; an origin that is none of the three counts
    // from the start. A target before the start fails.
    bool Seek(FileEntryData& entry, int64_t offset, FileSeekOrigin origin) override;
    uint64_t Position(FileEntryData& entry) override;
    // Also on a closed file (by path).
    bool SetLength(FileEntryData& entry, uint64_t size) override;
    uint64_t Size(FileEntryData& entry) override;

    bool HandlesPath(const char* path) const override { return true; }
    // An absolute path as it is; "~" and "~/..." with the home folder in place of the "~"; the
    // empty path stays empty; any other path joined to the global file system's current directory.
    EngineString ToAbsolutePath(const char* path) const override;
    bool IsAbsolutePath(const char* path) const override { return path != nullptr && path[0] == '/'; }
    const char* GetName() const override { return "Local"; }
    // '\\' read as '/', trailing separators dropped; the text before the last '/' (empty for a
    // name just below the root). False, parent untouched, when there is no '/'.
    bool GetParentPath(const char* path, EngineString& parent) const override;
    // After the last '/', else after the last '\\', else the whole path.
    const char* GetFileName(const char* path) const override;

    bool IsDirectory(FileEntryData& entry) override;
    bool IsFlag4Set(FileEntryData& entry) override { return false; }
    bool IsSymbolicLink(FileEntryData& entry) override;
    // Whole seconds; zero when the path cannot be read.
    DateTime GetModificationTime(FileEntryData& entry) override;
    // A file: true when it cannot be opened for reading or an exclusive non-blocking flock cannot
    // be taken (a lock taken is released at once). A folder: true as soon as one entry below it
    // is locked. Links to folders are not followed. False for a path that does not exist.
    bool IsLocked(FileEntryData& entry) override;
    bool ReservedEntryQuery(FileEntryData& entry, int32_t value) override { return false; }
    // Nothing backs files up here: true, nothing is done.
    bool SetFlags(FileEntryData& entry, uint32_t mask, uint32_t value) override;
    bool CreateFile(FileEntryData& entry) override;
    // With permissions 0755.
    bool CreateDirectory(FileEntryData& entry) override;
    bool Delete(FileEntryData& entry, bool recursive) override;
    // realpath of the path, set into result (SetPath).
    bool GetRealPath(FileEntryData& entry, FileEntryData& result) override;
    // Shared or exclusive: opens the entry (kReadWriteMode, which creates a missing file) unless it
    // is open, then a non-blocking flock; a failed lock closes what it opened. Unlock: releases
    // the lock and closes the entry; false when it is not open.
    bool Lock(FileEntryData& entry, FileLockType type) override;
    // Streams the bytes through 64 KiB pieces into the target (created or truncated).
    bool CopyFile(FileEntryData& from, FileEntryData& to) override;
    // rename of the two paths made absolute; across volumes lastError is kFileErrorCrossDevice.
    bool Move(FileEntryData& from, FileEntryData& to) override;
    // renameat2 with RENAME_EXCHANGE; kFileErrorNotSupported where the volume cannot exchange.
    bool Exchange(FileEntryData& a, FileEntryData& b) override;
    // fsync of the file (a folder: of every file and folder below it, links not followed, then of
    // the folder itself), then of the folder holding it. Fails with the first error.
    bool Sync(FileEntryData& entry) override;
    bool CheckExists(FileEntryData& entry, int32_t option) override;
    bool Enumerate(FileEntryData& folder, dynamic_array<FileEntryInfo>& listing, bool recursive,
                   uint32_t extra, uint32_t filter) override;
    bool Touch(FileEntryData& entry) override;
    bool Exists(FileEntryData& entry) override;
    // Writes a temporary file beside the target, flushes it to the disk and renames it over the
    // target; a failure leaves the old file as it was and no temporary file behind.
    bool ReplaceFileContents(FileEntryData& entry, const void* bytes, uint64_t count) override;

    // The running executable.
    EngineString GetApplicationPath() override;
    // The executable's folder.
    EngineString GetApplicationContentsPath() override;
    EngineString GetManagedPath() override;
    EngineString GetDataPath() override;
    // GetUserDataPath joined with "Caches", made when missing.
    EngineString GetCachePath() override;
    // GetUserConfigPath.
    EngineString GetUserDataPath() override;
    // HOME joined with ".config/vexel3d"; when it is no folder yet, "Creating user config folder:
    // %s\n" is printed and it is made with permissions 0700.
    EngineString GetUserConfigPath() override;
    EngineString GetLastErrorText() override;
    int32_t ReservedLocalQuery() override { return 0; }
    bool GetFreeSpace(const char* path, uint64_t& bytes) override;

protected:
    // The home folder: HOME, else the user's password entry; empty when neither tells.
    static EngineString HomeFolder();
};
