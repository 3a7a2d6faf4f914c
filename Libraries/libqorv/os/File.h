#pragma once
// Files with the semantics the base class library expects from a Windows-like platform: opened
// by mode, access, share and options; every operation reports a Win32 error code through its
// error argument (0 on success) instead of raising; times are file times (100 ns ticks from
// 1601-01-01 UTC); attributes are Win32 attribute bits. POSIX has no sharing modes, so the
// layer keeps a list of the files it opened and checks share modes against it.
//
// Thread rules: the open-file list is guarded by one mutex; a handle itself carries no lock,
// so concurrent reads or seeks on one handle share its descriptor's position.
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace qorv::os
{
enum FileMode : int32_t
{
    kFileModeCreateNew = 1,
    kFileModeCreate = 2,
    kFileModeOpen = 3,
    kFileModeOpenOrCreate = 4,
    kFileModeTruncate = 5,
    kFileModeAppend = 6,
};

enum FileAccess : int32_t
{
    kFileAccessRead = 1,
    kFileAccessWrite = 2,
    kFileAccessReadWrite = 3,
};

enum FileShare : int32_t
{
    kFileShareNone = 0,
    kFileShareRead = 1,
    kFileShareWrite = 2,
    kFileShareReadWrite = 3,
};

enum FileOptions : int32_t
{
    kFileOptionOwnerOnly = 0x00000001,     // a created file gets permissions 0600, not 0666
    kFileOptionDeleteOnClose = 0x04000000, // a disk file is deleted when its handle closes
};

enum FileType : int32_t
{
    kFileTypeDisk = 1,
    kFileTypeCharacter = 2,
    kFileTypePipe = 3,
};

enum FileAttributes : int32_t
{
    kFileAttributeReadOnly = 0x01,
    kFileAttributeHidden = 0x02,
    kFileAttributeDirectory = 0x10,
    kFileAttributeNormal = 0x80,
    kFileAttributeReparsePoint = 0x400,
};

enum SeekOrigin : int32_t
{
    kSeekBegin = 0,
    kSeekCurrent = 1,
    kSeekEnd = 2,
};

// File time of the Unix epoch: file time = Unix seconds × 10,000,000 + this.
constexpr int64_t kFileTimeAtUnixEpoch = 116444736000000000LL;

struct QorvFileHandle
{
    int32_t descriptor;
    FileType kind;
    std::string path; // as passed to Open; empty for the standard handles
    int32_t options;
    int32_t share; // -1 (all) for the standard handles
    int32_t access;
    dev_t device;
    ino_t inode;
    QorvFileHandle* previous; // open-file list, guarded by its mutex
    QorvFileHandle* next;
};

struct QorvFileStat
{
    std::string name; // last path component
    int32_t attributes;
    int64_t length; // bytes; 0 for directories
    int64_t creationTime;
    int64_t lastAccessTime;
    int64_t lastWriteTime;
};

class File
{
public:
    // The all-ones handle that a failed Open returns.
    static QorvFileHandle* InvalidHandle() { return reinterpret_cast<QorvFileHandle*>(~uintptr_t(0)); }

    static QorvFileHandle* Open(const std::string& path, int32_t mode, int32_t access, int32_t share,
                                int32_t options, int32_t* error);
    // Closing a standard handle does nothing: they live for the process.
    static bool Close(QorvFileHandle* handle, int32_t* error);
    // One transfer, repeated only when interrupted; short counts are returned as they are.
    static int32_t Read(QorvFileHandle* handle, void* buffer, int32_t count, int32_t* error);
    static int32_t Write(QorvFileHandle* handle, const void* buffer, int32_t count, int32_t* error);
    static int64_t Seek(QorvFileHandle* handle, int64_t offset, int32_t origin, int32_t* error);
    static int64_t GetLength(QorvFileHandle* handle, int32_t* error);
    static bool SetLength(QorvFileHandle* handle, int64_t length, int32_t* error);
    // File times; a negative time keeps the file's current one; the creation time is ignored.
    static bool SetFileTime(QorvFileHandle* handle, int64_t creationTime, int64_t lastAccessTime,
                            int64_t lastWriteTime, int32_t* error);
    static FileType GetFileType(QorvFileHandle* handle);

    static QorvFileHandle* GetStdInput();
    static QorvFileHandle* GetStdOutput();
    static QorvFileHandle* GetStdError();

    // Attribute bits, or -1.
    static int32_t GetFileAttributes(const std::string& path, int32_t* error);
    static bool GetFileStat(const std::string& path, QorvFileStat* stat, int32_t* error);
    static bool DeleteFile(const std::string& path, int32_t* error);
    // With overwrite and an existing destination the copy succeeds and reports
    // ERROR_ALREADY_EXISTS, as the library expects. Copying a file onto itself is refused.
    static bool CopyFile(const std::string& source, const std::string& destination, bool overwrite,
                         int32_t* error);
    static bool MoveFile(const std::string& source, const std::string& destination, int32_t* error);

    // Whether opening the file with this status for access under share would conflict with a
    // handle the layer holds open (used by Open and MoveFile).
    static bool IsShareAllowed(dev_t device, ino_t inode, int32_t share, int32_t access);
};
} // namespace qorv::os
