/*
 * Implements file handles and path operations on POSIX calls, reporting Win32 codes through the
 * error argument. Open adds each handle to a process-wide linked list, and that list is what
 * emulates Windows share modes: a new open or a move is checked against the listed handles of the
 * same device and inode. Close takes the handle off the list before releasing it. The standard
 * handles live in static storage outside the list. Path operations such as CopyFile work on their
 * own descriptors, and MoveFile falls back to copy and delete across file systems.
 */
#include "Libraries/libqorv/os/File.h"
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#include "Libraries/libqorv/os/Error.h"
#include "Libraries/libqorv/os/FastMutex.h"
#include "Libraries/libqorv/os/PathUtils.h"

namespace qorv::os
{
namespace
{
constexpr size_t kSmallestCopyBuffer = 8192;
constexpr size_t kLargestCopyBuffer = 65536;

// The open-file list: every handle Open returned and Close has not released.
FastMutex& OpenFilesMutex()
{
    // Allocated once and not destroyed, so code that runs during static destruction can still take
    // the lock.
    static FastMutex* mutex = new FastMutex();
    return *mutex;
}
// Both ends and the links between handles may be read or changed only while OpenFilesMutex is
// held.
QorvFileHandle* g_OpenFilesHead = nullptr;
QorvFileHandle* g_OpenFilesTail = nullptr;

QorvFileHandle g_StdHandles[3];
std::once_flag g_StdHandlesOnce;

bool IsStandard(const QorvFileHandle* handle)
{
    return handle == &g_StdHandles[0] || handle == &g_StdHandles[1] || handle == &g_StdHandles[2];
}

// Compares the pointer without reading through it, so it must come before any access to the
// handle's fields.
bool IsUsable(const QorvFileHandle* handle)
{
    return handle != nullptr && handle != File::InvalidHandle();
}

int OpenRetrying(const char* path, int flags, mode_t permissions)
{
    int fd;
    do
        fd = open(path, flags, permissions);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// A write to a pipe whose reader is gone raises SIGPIPE, which would end the process. Here it
// is blocked for the one call and a SIGPIPE the call caused is taken back, so the caller only
// sees EPIPE.
ssize_t WriteWithoutBrokenPipeSignal(int fd, const void* buffer, size_t count)
{
    sigset_t pipeSignal, previousMask, pending;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previousMask);
    sigpending(&pending);
    // A SIGPIPE that was pending before the write belongs to someone else and must stay pending.
    // Standard signals do not queue, so a second one could not be told from it.
    bool wasPending = sigismember(&pending, SIGPIPE) == 1;

    ssize_t written;
    do
        written = write(fd, buffer, count);
    while (written < 0 && errno == EINTR);
    // The signal calls below may overwrite errno, which the caller needs to see as write left it.
    int savedErrno = errno;

    if (written < 0 && savedErrno == EPIPE && !wasPending)
    {
        // A zero timeout only polls. The signal has to be consumed before the old mask returns, or
        // it would be delivered on unblocking.
        timespec noWait{};
        while (sigtimedwait(&pipeSignal, nullptr, &noWait) < 0 && errno == EINTR)
        {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    errno = savedErrno;
    return written;
}

// Any value other than write or read-write counts as read, so later bit tests see a known access.
int32_t NormalizedAccess(int32_t access)
{
    return access == kFileAccessWrite || access == kFileAccessReadWrite ? access : kFileAccessRead;
}

// The check runs both ways. A holder that reads and shares only reading refuses an opener that
// wants to write; it also refuses a reader that does not share reading itself. A holder that
// shares neither reading nor writing refuses everyone.
bool ShareCompatible(int32_t heldShare, int32_t heldAccess, int32_t share, int32_t access)
{
    if ((heldShare & kFileShareReadWrite) == 0)
        return false;
    // What the new opener wants must be shared by the holder...
    if ((access & kFileAccessRead) && !(heldShare & kFileShareRead))
        return false;
    if ((access & kFileAccessWrite) && !(heldShare & kFileShareWrite))
        return false;
    // ...and what the holder has must be shared by the new opener.
    if ((heldAccess & kFileAccessRead) && !(share & kFileShareRead))
        return false;
    if ((heldAccess & kFileAccessWrite) && !(share & kFileShareWrite))
        return false;
    return true;
}

// The caller holds OpenFilesMutex. Files are matched by device and inode, so a hard link or
// another spelling of the path meets the same restrictions.
bool IsShareAllowedLocked(dev_t device, ino_t inode, int32_t share, int32_t access)
{
    for (QorvFileHandle* h = g_OpenFilesHead; h != nullptr; h = h->next)
        if (h->device == device && h->inode == inode && !ShareCompatible(h->share, h->access, share, access))
            return false;
    return true;
}

// Searches by address and does not read the given handle, so a pointer that is no longer listed
// can be tested. The caller holds the lock.
bool IsOpenLocked(const QorvFileHandle* handle)
{
    for (QorvFileHandle* h = g_OpenFilesHead; h != nullptr; h = h->next)
        if (h == handle)
            return true;
    return false;
}

FileType KindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return kFileTypePipe;
    if (S_ISCHR(mode))
        return kFileTypeCharacter;
    return kFileTypeDisk;
}

// File times count 100-nanosecond units. 1 second and 500 nanoseconds after the Unix epoch give
// 10000000 + 5 plus the epoch offset; anything below 100 nanoseconds is dropped.
int64_t ToFileTime(const timespec& time)
{
    return static_cast<int64_t>(time.tv_sec) * 10000000LL + time.tv_nsec / 100 + kFileTimeAtUnixEpoch;
}

// The last component, ignoring trailing slashes ("a/b/" names "b").
std::string LastComponent(const std::string& path)
{
    // A path made only of slashes, or an empty one, has no such character and goes to Basename
    // whole.
    size_t end = path.find_last_not_of('/');
    if (end == std::string::npos)
        return qorv::utils::PathUtils::Basename(path);
    return qorv::utils::PathUtils::Basename(std::string_view(path).substr(0, end + 1));
}

int32_t AttributesOf(const struct stat& status, bool isLink, const std::string& name)
{
    // A socket counts as a plain file.
    bool isDirectory = S_ISDIR(status.st_mode);
    // One write bit for owner, group or others is enough: mode 0444 is read-only, 0464 is not.
    // Whether the calling user may write is not considered.
    bool writable = (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    bool hidden = !name.empty() && name[0] == '.' && name != "." && name != "..";
    int32_t attributes;
    if (!isDirectory)
    {
        // kFileAttributeNormal is used only alone: a writable ".profile" gets just the hidden
        // flag.
        if (writable)
            attributes = hidden ? kFileAttributeHidden : kFileAttributeNormal;
        else
            attributes = kFileAttributeReadOnly | (hidden ? kFileAttributeHidden : 0);
    }
    else
    {
        attributes = kFileAttributeDirectory;
        if (hidden)
            attributes |= kFileAttributeHidden;
        if (!writable)
            attributes |= kFileAttributeReadOnly;
    }
    if (isLink)
        attributes |= kFileAttributeReparsePoint;
    return attributes;
}

// stat, or lstat for a dangling symbolic link, plus whether the path itself is a link.
bool StatusOf(const std::string& path, struct stat* status, bool* isLink, int32_t* error)
{
    // stat follows links, so a link normally reports its target's data. ENOENT may mean a link
    // whose target is missing; lstat then fills the status from the link itself.
    if (stat(path.c_str(), status) != 0)
    {
        int statErrno = errno;
        if (statErrno != ENOENT || lstat(path.c_str(), status) != 0)
        {
            *error = Error::FromErrnoForPath(path, statErrno == ENOENT ? errno : statErrno);
            return false;
        }
    }
    // Kept in a separate structure so that the target's status, already delivered to the caller,
    // is not replaced by the link's.
    struct stat linkStatus;
    if (lstat(path.c_str(), &linkStatus) != 0)
    {
        *error = Error::FromErrnoForPath(path, errno);
        return false;
    }
    *isLink = S_ISLNK(linkStatus.st_mode);
    return true;
}

int FTruncateRetrying(int fd)
{
    int rc;
    do
        rc = ftruncate(fd, 0);
    while (rc != 0 && errno == EINTR);
    return rc;
}

// Empties the file that `fd` holds; 0 or -1 with errno. A read-only descriptor cannot truncate, so
// the file is reopened for writing through the descriptor's /proc entry, which names the same file
// whatever its path names by now: truncating by path could empty a file that replaced it after the
// share check.
int TruncateOpenedFile(int fd)
{
    if (FTruncateRetrying(fd) == 0)
        return 0;
    // These are the errors ftruncate gives for a descriptor not open for writing; any other is
    // final.
    if (errno != EBADF && errno != EINVAL)
        return -1;
    // The prefix has 14 characters and a descriptor at most 10 digits, so 25 bytes with the
    // terminator are enough.
    char self[32];
    snprintf(self, sizeof(self), "/proc/self/fd/%d", fd);
    const int writer = OpenRetrying(self, O_WRONLY | O_CLOEXEC | O_NOCTTY, 0);
    if (writer < 0)
        return -1;
    const int rc = FTruncateRetrying(writer);
    // close may change errno, and the caller translates the one from the truncation.
    const int savedErrno = errno;
    close(writer);
    errno = savedErrno;
    return rc;
}

// write may accept only part of the data: if 60 of 100 bytes are taken, the next round writes 40
// from data + 60.
bool WriteAll(int fd, const char* data, size_t count)
{
    while (count > 0)
    {
        ssize_t written = write(fd, data, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}
} // namespace

// Takes the lock for a single question. Open uses the Locked form because its answer must stay
// true until the new handle is listed.
bool File::IsShareAllowed(dev_t device, ino_t inode, int32_t share, int32_t access)
{
    FastMutex::AutoLock lock(OpenFilesMutex());
    return IsShareAllowedLocked(device, inode, share, access);
}

// The order matters: open the file, identify it by its descriptor, check sharing, truncate, then
// list the handle. On failure the descriptor is closed and InvalidHandle is returned with error
// set; on success the caller owns the handle until Close.
QorvFileHandle* File::Open(const std::string& path, int32_t mode, int32_t access, int32_t share,
                           int32_t options, int32_t* error)
{
    access = NormalizedAccess(access);
    int flags = O_RDONLY;
    bool truncate = false;
    if (mode >= kFileModeCreateNew && mode <= kFileModeAppend)
    {
        flags = access == kFileAccessWrite ? O_WRONLY : access == kFileAccessReadWrite ? O_RDWR : O_RDONLY;
        switch (mode)
        {
        case kFileModeCreateNew:
            // O_EXCL makes the test for existence and the creation one step; an existing file
            // fails with EEXIST.
            flags |= O_CREAT | O_EXCL;
            break;
        case kFileModeCreate:
            flags |= O_CREAT;
            truncate = true;
            break;
        case kFileModeOpenOrCreate:
        case kFileModeAppend:
            flags |= O_CREAT;
            break;
        case kFileModeTruncate:
            truncate = true;
            break;
        default:
            break;
        }
    }
    // Truncation waits for the share check: a refused open must not empty another holder's file.
    mode_t permissions = (options & kFileOptionOwnerOnly) ? 0600 : 0666;
    // The permissions matter only if the file is created, and the umask still applies: 0666 under
    // umask 022 becomes 0644. O_CLOEXEC keeps the descriptor out of programs started by exec.
    int fd = OpenRetrying(path.c_str(), flags | O_CLOEXEC, permissions);
    // A directory cannot be opened for writing or with O_CREAT. It is reopened read-only and must
    // not be truncated.
    if (fd < 0 && errno == EISDIR)
    {
        fd = OpenRetrying(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
        truncate = false;
    }
    if (fd < 0)
    {
        *error = Error::FromErrnoForPath(path, errno);
        return InvalidHandle();
    }

    struct stat status;
    // Asking the descriptor, not the path, identifies the file really opened, even if the path has
    // been renamed since.
    if (fstat(fd, &status) != 0)
    {
        *error = Error::FromErrno(errno);
        close(fd);
        return InvalidHandle();
    }

    // Held until return: two threads opening the same file could otherwise both pass the share
    // check before either is listed.
    FastMutex::AutoLock lock(OpenFilesMutex());
    if (!IsShareAllowedLocked(status.st_dev, status.st_ino, share, access))
    {
        close(fd);
        *error = ERROR_SHARING_VIOLATION;
        return InvalidHandle();
    }
    // Pipes and devices have no length to cut, so create and truncate modes leave them as they
    // are.
    if (truncate && S_ISREG(status.st_mode))
    {
        if (TruncateOpenedFile(fd) != 0)
        {
            *error = Error::FromErrno(errno);
            close(fd);
            return InvalidHandle();
        }
    }

    // The initialiser is positional and must follow the field order of QorvFileHandle. The last
    // two values link the handle behind the current tail with nothing after it.
    QorvFileHandle* handle =
        new QorvFileHandle{fd,     KindOf(status.st_mode), path,          options,         share,
                           access, status.st_dev,          status.st_ino, g_OpenFilesTail, nullptr};
    if (g_OpenFilesTail != nullptr)
        g_OpenFilesTail->next = handle;
    else
        g_OpenFilesHead = handle;
    g_OpenFilesTail = handle;
    *error = ERROR_SUCCESS;
    return handle;
}

bool File::Close(QorvFileHandle* handle, int32_t* error)
{
    if (!IsUsable(handle))
    {
        *error = ERROR_INVALID_HANDLE;
        return false;
    }
    // Standard handles report success but keep their descriptors open; they were not allocated and
    // must not reach delete.
    if (IsStandard(handle))
    {
        *error = ERROR_SUCCESS;
        return true;
    }
    {
        // The lookup and the unlinking share one lock, so of two threads closing the same handle
        // only one finds it. The slower system calls follow after the lock is released.
        FastMutex::AutoLock lock(OpenFilesMutex());
        if (!IsOpenLocked(handle))
        {
            *error = ERROR_INVALID_HANDLE;
            return false;
        }
        if (handle->previous != nullptr)
            handle->previous->next = handle->next;
        else
            g_OpenFilesHead = handle->next;
        if (handle->next != nullptr)
            handle->next->previous = handle->previous;
        else
            g_OpenFilesTail = handle->previous;
    }
    // The name is removed while the descriptor is still open. The result is not checked, so a file
    // already gone does not make Close fail.
    if (handle->kind == kFileTypeDisk && (handle->options & kFileOptionDeleteOnClose))
        unlink(handle->path.c_str());
    // Not retried: on Linux the descriptor is released even when close is interrupted.
    close(handle->descriptor);
    delete handle;
    *error = ERROR_SUCCESS;
    return true;
}

// Makes one read, which may return fewer bytes than asked. Zero means end of file or failure, so
// the caller must look at error to tell them apart.
int32_t File::Read(QorvFileHandle* handle, void* buffer, int32_t count, int32_t* error)
{
    if (!IsUsable(handle))
    {
        *error = ERROR_INVALID_HANDLE;
        return 0;
    }
    if (!(handle->access & kFileAccessRead))
    {
        *error = ERROR_ACCESS_DENIED;
        return 0;
    }
    // A negative count would turn into a huge size_t. A null buffer is accepted only for zero
    // bytes.
    if (count < 0 || (buffer == nullptr && count != 0))
    {
        *error = ERROR_INVALID_PARAMETER;
        return 0;
    }
    ssize_t n;
    do
        n = read(handle->descriptor, buffer, static_cast<size_t>(count));
    while (n < 0 && errno == EINTR);
    if (n < 0)
    {
        *error = Error::FromErrno(errno);
        return 0;
    }
    *error = ERROR_SUCCESS;
    return static_cast<int32_t>(n);
}

int32_t File::Write(QorvFileHandle* handle, const void* buffer, int32_t count, int32_t* error)
{
    if (!IsUsable(handle))
    {
        *error = ERROR_INVALID_HANDLE;
        return 0;
    }
    if (!(handle->access & kFileAccessWrite))
    {
        *error = ERROR_ACCESS_DENIED;
        return 0;
    }
    if (count < 0 || (buffer == nullptr && count != 0))
    {
        *error = ERROR_INVALID_PARAMETER;
        return 0;
    }
    ssize_t n;
    // Regular files do not raise SIGPIPE, so they skip the extra signal calls. Standard handles
    // are marked as character devices, so output redirected to a pipe takes the protected path.
    if (handle->kind == kFileTypeDisk)
    {
        do
            n = write(handle->descriptor, buffer, static_cast<size_t>(count));
        while (n < 0 && errno == EINTR);
    }
    else
        n = WriteWithoutBrokenPipeSignal(handle->descriptor, buffer, static_cast<size_t>(count));
    if (n < 0)
    {
        *error = Error::FromErrno(errno);
        return 0;
    }
    *error = ERROR_SUCCESS;
    return static_cast<int32_t>(n);
}

int64_t File::Seek(QorvFileHandle* handle, int64_t offset, int32_t origin, int32_t* error)
{
    if (!IsUsable(handle) || handle->kind != kFileTypeDisk)
    {
        *error = ERROR_INVALID_HANDLE;
        return 0;
    }
    // This check also bounds the index into kWhence, whose order must match the kSeek constants
    // counted from 0.
    if (origin < kSeekBegin || origin > kSeekEnd)
    {
        *error = ERROR_INVALID_PARAMETER;
        return -1;
    }
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    off_t position = lseek(handle->descriptor, static_cast<off_t>(offset), kWhence[origin]);
    if (position < 0)
    {
        *error = Error::FromErrno(errno);
        return -1;
    }
    *error = ERROR_SUCCESS;
    return position;
}

int64_t File::GetLength(QorvFileHandle* handle, int32_t* error)
{
    if (!IsUsable(handle) || handle->kind != kFileTypeDisk)
    {
        *error = ERROR_INVALID_HANDLE;
        return 0;
    }
    struct stat status;
    if (fstat(handle->descriptor, &status) != 0)
    {
        *error = Error::FromErrno(errno);
        return -1;
    }
    *error = ERROR_SUCCESS;
    return status.st_size;
}

bool File::SetLength(QorvFileHandle* handle, int64_t length, int32_t* error)
{
    if (!IsUsable(handle) || handle->kind != kFileTypeDisk)
    {
        *error = ERROR_INVALID_HANDLE;
        return false;
    }
    int fd = handle->descriptor;
    // ftruncate needs no seek, but the trial seek to the new length rejects a negative one before
    // the file changes. The position is saved first so that it can be put back.
    off_t position = lseek(fd, 0, SEEK_CUR);
    if (position < 0 || lseek(fd, static_cast<off_t>(length), SEEK_SET) < 0)
    {
        *error = Error::FromErrno(errno);
        return false;
    }
    int rc;
    do
        rc = ftruncate(fd, static_cast<off_t>(length));
    while (rc != 0 && errno == EINTR);
    if (rc != 0)
    {
        *error = Error::FromErrno(errno);
        lseek(fd, position, SEEK_SET);
        return false;
    }
    // The old position is restored even beyond the new end: at position 100 with length cut to 10
    // it stays 100, and a later write there leaves a gap that reads as zeros.
    if (lseek(fd, position, SEEK_SET) < 0)
    {
        *error = Error::FromErrno(errno);
        return false;
    }
    *error = ERROR_SUCCESS;
    return true;
}

// The unnamed creation time is ignored. Both remaining times are converted before futimens runs,
// so an invalid second value leaves the first unapplied too.
bool File::SetFileTime(QorvFileHandle* handle, int64_t, int64_t lastAccessTime, int64_t lastWriteTime,
                       int32_t* error)
{
    if (!IsUsable(handle))
    {
        *error = ERROR_INVALID_HANDLE;
        return false;
    }
    if (!(handle->access & kFileAccessWrite))
    {
        *error = ERROR_ACCESS_DENIED;
        return false;
    }
    struct stat status;
    if (fstat(handle->descriptor, &status) != 0)
    {
        *error = ERROR_INVALID_PARAMETER;
        return false;
    }
    timespec times[2];
    const int64_t requested[2] = {lastAccessTime, lastWriteTime};
    for (int i = 0; i < 2; ++i)
    {
        // A negative time means "leave unchanged"; UTIME_OMIT makes futimens skip that entry.
        if (requested[i] < 0)
        {
            times[i].tv_sec = 0;
            times[i].tv_nsec = UTIME_OMIT;
            continue;
        }
        if (requested[i] < kFileTimeAtUnixEpoch)
        {
            *error = ERROR_INVALID_PARAMETER;
            return false;
        }
        // The inverse of ToFileTime: 15000000 units after the epoch become 1 second and 5000000 *
        // 100 = 500000000 nanoseconds. The range check above keeps the remainder from being
        // negative.
        int64_t sinceEpoch = requested[i] - kFileTimeAtUnixEpoch;
        times[i].tv_sec = static_cast<time_t>(sinceEpoch / 10000000LL);
        times[i].tv_nsec = static_cast<long>(sinceEpoch % 10000000LL) * 100;
    }
    if (futimens(handle->descriptor, times) != 0)
    {
        *error = ERROR_INVALID_PARAMETER;
        return false;
    }
    *error = ERROR_SUCCESS;
    return true;
}

FileType File::GetFileType(QorvFileHandle* handle)
{
    return IsUsable(handle) ? handle->kind : kFileTypeDisk;
}

namespace
{
// Runs once, through call_once in whichever getter comes first; concurrent callers wait until all
// three handles are filled. The array index is also the descriptor number.
void CreateStdHandles()
{
    const int32_t accesses[3] = {kFileAccessRead, kFileAccessReadWrite, kFileAccessReadWrite};
    for (int i = 0; i < 3; ++i)
    {
        QorvFileHandle& h = g_StdHandles[i];
        h.descriptor = i;
        h.kind = kFileTypeCharacter;
        h.options = 0;
        h.share = -1;
        h.access = accesses[i];
        h.device = 0;
        h.inode = 0;
        h.previous = h.next = nullptr;
    }
}
} // namespace

QorvFileHandle* File::GetStdInput()
{
    std::call_once(g_StdHandlesOnce, CreateStdHandles);
    return &g_StdHandles[0];
}

QorvFileHandle* File::GetStdOutput()
{
    std::call_once(g_StdHandlesOnce, CreateStdHandles);
    return &g_StdHandles[1];
}

QorvFileHandle* File::GetStdError()
{
    std::call_once(g_StdHandlesOnce, CreateStdHandles);
    return &g_StdHandles[2];
}

int32_t File::GetFileAttributes(const std::string& path, int32_t* error)
{
    struct stat status;
    bool isLink = false;
    if (!StatusOf(path, &status, &isLink, error))
        return -1;
    *error = ERROR_SUCCESS;
    return AttributesOf(status, isLink, LastComponent(path));
}

bool File::GetFileStat(const std::string& path, QorvFileStat* stat, int32_t* error)
{
    struct stat status;
    bool isLink = false;
    if (!StatusOf(path, &status, &isLink, error))
        return false;
    // The name must be set before the attributes, which derive the hidden flag from it.
    stat->name = LastComponent(path);
    stat->attributes = AttributesOf(status, isLink, stat->name);
    stat->length = S_ISDIR(status.st_mode) ? 0 : static_cast<int64_t>(status.st_size);
    int64_t modified = ToFileTime(status.st_mtim);
    // The status read here supplies no creation time, so the earlier of modification and status
    // change stands in. With a modification at 100 and a chmod at 200, the result is 100.
    stat->creationTime = std::min(modified, ToFileTime(status.st_ctim));
    stat->lastAccessTime = ToFileTime(status.st_atim);
    stat->lastWriteTime = modified;
    *error = ERROR_SUCCESS;
    return true;
}

bool File::DeleteFile(const std::string& path, int32_t* error)
{
    int32_t attributes = GetFileAttributes(path, error);
    if (attributes == -1)
        return false;
    // unlink depends on the directory's permissions, not the file's, so the read-only rule has to
    // be enforced here.
    if (attributes & kFileAttributeReadOnly)
    {
        *error = ERROR_ACCESS_DENIED;
        return false;
    }
    if (unlink(path.c_str()) != 0)
    {
        *error = Error::FromErrnoForPath(path, errno);
        return false;
    }
    *error = ERROR_SUCCESS;
    return true;
}

// Success can come with a code other than ERROR_SUCCESS: replacing an existing file returns true
// with ERROR_ALREADY_EXISTS. Callers must judge by the return value.
bool File::CopyFile(const std::string& source, const std::string& destination, bool overwrite, int32_t* error)
{
    *error = ERROR_SUCCESS;
    int in = OpenRetrying(source.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (in < 0)
    {
        *error = Error::FromErrnoForPath(source, errno);
        return false;
    }
    struct stat sourceStatus;
    if (fstat(in, &sourceStatus) != 0)
    {
        *error = Error::FromErrno(errno);
        close(in);
        return false;
    }
    // Opening the destination truncates it: copying a file onto itself would empty it.
    struct stat destinationStatus;
    // Comparing device and inode also catches a destination that is a hard or symbolic link to the
    // source.
    if (stat(destination.c_str(), &destinationStatus) == 0 &&
        destinationStatus.st_dev == sourceStatus.st_dev && destinationStatus.st_ino == sourceStatus.st_ino)
    {
        *error = ERROR_SHARING_VIOLATION;
        close(in);
        return false;
    }

    // The mask drops the file type: 0100644 becomes 0644. An existing destination keeps its own
    // mode.
    mode_t permissions = sourceStatus.st_mode & 07777;
    int out;
    if (overwrite)
    {
        // Trying first without O_CREAT shows whether the destination existed; a single call with
        // O_CREAT would not tell.
        out = OpenRetrying(destination.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC, permissions);
        if (out >= 0)
            *error = ERROR_ALREADY_EXISTS;
        else
            out = OpenRetrying(destination.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, permissions);
    }
    else
        out = OpenRetrying(destination.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, permissions);
    if (out < 0)
    {
        *error = Error::FromErrno(errno);
        close(in);
        return false;
    }

    // The buffer follows the file size within limits: 100 bytes use 8192, 20000 use 20000 and a
    // megabyte uses 65536. The size only tunes the buffer; the loop ends when read returns 0.
    size_t bufferSize = std::clamp(static_cast<size_t>(std::max<off_t>(sourceStatus.st_size, 0)),
                                   kSmallestCopyBuffer, kLargestCopyBuffer);
    std::unique_ptr<char[]> buffer(new char[bufferSize]);
    bool ok = true;
    for (;;)
    {
        ssize_t n = read(in, buffer.get(), bufferSize);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            break;
        if (n < 0 || !WriteAll(out, buffer.get(), static_cast<size_t>(n)))
        {
            *error = Error::FromErrno(errno);
            ok = false;
            break;
        }
    }
    close(in);
    close(out);
    return ok;
}

bool File::MoveFile(const std::string& source, const std::string& destination, int32_t* error)
{
    struct stat sourceStatus;
    if (stat(source.c_str(), &sourceStatus) != 0)
    {
        *error = Error::FromErrnoForPath(source, errno);
        return false;
    }
    struct stat destinationStatus;
    // An existing destination is refused unless it is the source itself, because rename would
    // silently replace it.
    if (stat(destination.c_str(), &destinationStatus) == 0 &&
        (destinationStatus.st_dev != sourceStatus.st_dev || destinationStatus.st_ino != sourceStatus.st_ino))
    {
        *error = ERROR_ALREADY_EXISTS;
        return false;
    }
    // Asking as an opener that shares nothing makes any listed handle with read or write access to
    // this file refuse the move.
    if (!IsShareAllowed(sourceStatus.st_dev, sourceStatus.st_ino, kFileShareNone, kFileAccessWrite))
    {
        *error = ERROR_SHARING_VIOLATION;
        return false;
    }
    if (rename(source.c_str(), destination.c_str()) == 0)
    {
        *error = ERROR_SUCCESS;
        return true;
    }
    int renameErrno = errno;
    if (renameErrno == EEXIST)
    {
        *error = ERROR_ALREADY_EXISTS;
        return false;
    }
    // rename cannot cross file systems. A single file is copied and then deleted instead; a
    // directory is refused because CopyFile copies only one file's bytes.
    if (renameErrno == EXDEV)
    {
        if (S_ISDIR(sourceStatus.st_mode))
        {
            *error = ERROR_NOT_SAME_DEVICE;
            return false;
        }
        if (!CopyFile(source, destination, true, error))
            return false;
        // DeleteFile sets error on each of its paths, so a code left by the successful copy does
        // not reach the caller.
        return DeleteFile(source, error);
    }
    *error = Error::FromErrnoForPath(source, renameErrno);
    return false;
}
} // namespace qorv::os
