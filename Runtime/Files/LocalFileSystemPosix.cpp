/*
 * Serves files, folders and the engine's special folders from the local disk through POSIX calls.
 * Open hangs a descriptor record on entry.file; reads, writes, seeks and locks find it there, and
 * Close frees it. Other methods work on the entry's path alone. System call failures mostly pass
 * through Fail, which keeps the errno for GetLastErrorText and a mapped code in the entry.
 * Deleting and syncing a tree collect a folder's names first and then reach the members through
 * the open folder's descriptor, so a path renamed meanwhile does not lead them elsewhere.
 */
#include "Runtime/Files/LocalFileSystemPosix.h"
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileCopyMove.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/OpenRegularFile.h"

namespace
{
// The state of an open local file, owned through entry.file.
struct LocalOpenFile
{
    // Owned by this record: Open stores it and Close closes it.
    int fd = -1;
    // The entry's own position, kept apart from the kernel's: pread and pwrite do not move the
    // descriptor's offset, so Seek needs no system call to move it.
    uint64_t position = 0;
    // Makes WriteAt use write instead of pwrite and take the new position from the descriptor.
    bool append = false;
};

// One system call moves at most this many bytes (Linux moves at most 0x7ffff000 per call).
constexpr uint64_t kMaxTransferPerCall = 1u << 30;

// One value per thread, so a failure on one thread does not replace the text another is about to
// read. Successful calls do not reset it.
thread_local int tLastErrno = 0;

// Several errno values share one code: EPERM and EACCES both mean access denied, and EINVAL or
// EISDIR end up as kFileErrorOther. The exact number survives only in tLastErrno.
int32_t ErrorFromErrno(int error)
{
    switch (error)
    {
    case 0:
        return kFileErrorNone;
    case EPERM:
    case EACCES:
        return kFileErrorAccessDenied;
    case ENOENT:
        return kFileErrorNotFound;
    case EXDEV:
        return kFileErrorCrossDevice;
    default:
        return kFileErrorOther;
    }
}

// Answers false so that a caller can record the error and return in one statement. Pass an errno
// saved beforehand when another call, such as close, comes in between.
bool Fail(FileEntryData& entry, int error)
{
    tLastErrno = error;
    entry.lastError = ErrorFromErrno(error);
    return false;
}

// Null when the entry is not open. The cast checks nothing, so it holds only for entries that this
// handler opened.
LocalOpenFile* OpenFileOf(FileEntryData& entry)
{
    return static_cast<LocalOpenFile*>(entry.file);
}

// Repeats an open that a signal interrupted. O_CLOEXEC keeps the descriptor out of programs
// started later by exec; mode matters only when the flags create a file.
int OpenRetryingOnInterrupt(const char* path, int flags, mode_t mode = 0644)
{
    int fd;
    do
        fd = open(path, flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

int OpenAtRetryingOnInterrupt(int folder, const char* name, int flags)
{
    int fd;
    do
        fd = openat(folder, name, flags | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Writes every byte; false (errno set) on an error.
bool WriteAll(int fd, const uint8_t* data, uint64_t size, uint64_t position, bool atEnd, uint64_t& written)
{
    // Counts as the loop goes, so it is right on failure too: if 4 of 10 bytes went out before an
    // error, the answer is false and written is 4.
    written = 0;
    while (written < size)
    {
        // 2.5 GiB, for example, is asked for in pieces of 1, 1 and 0.5 GiB when each call moves
        // all it is given; after a short write the next piece starts where that one stopped.
        const size_t chunk =
            size_t(size - written < kMaxTransferPerCall ? size - written : kMaxTransferPerCall);
        // With O_APPEND, write places the bytes at the current end and moves the descriptor's
        // offset there, which WriteAt reads back. pwrite leaves that offset alone.
        const ssize_t n = atEnd ? write(fd, data + written, chunk)
                                : pwrite(fd, data + written, chunk, off_t(position + written));
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        // Without progress and without an error the loop would never end, so an errno is supplied
        // here.
        if (n == 0)
        {
            errno = EIO;
            return false;
        }
        written += uint64_t(n);
    }
    return true;
}

// The names inside an open folder, without "." and "..". Takes ownership of folderFd.
bool ListNames(int folderFd, dynamic_array<EngineString>& names)
{
    // On success the stream owns the descriptor and closedir closes it; on failure it is still
    // ours to close.
    DIR* dir = fdopendir(folderFd);
    if (dir == nullptr)
    {
        close(folderFd);
        return false;
    }
    while (dirent* member = readdir(dir))
    {
        const char* name = member->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        names.emplace_back(name, kMemFile);
    }
    closedir(dir);
    return true;
}

// Deletes the member name of the open folder parentFd and, for a folder, everything in it.
// Symbolic links are removed as links: the walk opens every folder with O_NOFOLLOW relative to
// its parent, so a link swapped in meanwhile is not followed out of the tree either.
bool DeleteTreeAt(int parentFd, const char* name)
{
    struct stat status;
    // A member that is already gone counts as deleted: another process may have removed it since
    // its folder was listed.
    if (fstatat(parentFd, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(status.st_mode))
        return unlinkat(parentFd, name, 0) == 0;

    const int folderFd = OpenAtRetryingOnInterrupt(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (folderFd < 0)
        return false;
    // ListNames closes the descriptor it is given, so it gets a duplicate. folderFd has to stay
    // open as the base for the members' names.
    const int walkFd = dup(folderFd);
    dynamic_array<EngineString> names(kMemFile);
    bool ok = walkFd >= 0 && ListNames(walkFd, names);
    // The recursive call stands to the left of &&, so the remaining members are still deleted
    // after one has failed.
    for (const EngineString& member : names)
        ok = DeleteTreeAt(folderFd, member.c_str()) && ok;
    close(folderFd);
    return unlinkat(parentFd, name, AT_REMOVEDIR) == 0 && ok;
}

// Finds out by trying: a non-blocking exclusive flock that fails means that someone holds a lock.
// Such locks belong to an open file, so one taken through another open in this same process shows
// up too. A file that cannot be opened counts as locked.
bool IsFileLocked(const char* path)
{
    const int fd = OpenRegularFile(path, O_RDONLY);
    if (fd < 0)
        return true;
    int result;
    do
        result = flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    const bool locked = result != 0;
    if (!locked)
        flock(fd, LOCK_UN);
    close(fd);
    return locked;
}

// Folders are searched without following links to other folders, which also keeps a link loop
// from recursing forever.
bool IsLocalPathLocked(const char* path)
{
    struct stat status;
    // A path that does not exist is not locked.
    if (lstat(path, &status) != 0)
        return false;
    if (S_ISLNK(status.st_mode))
    {
        // stat follows the link. A link to a file is tested through its target; a dangling link or
        // one to a folder counts as not locked.
        if (stat(path, &status) != 0 || S_ISDIR(status.st_mode))
            return false;
        return IsFileLocked(path);
    }
    if (!S_ISDIR(status.st_mode))
        return IsFileLocked(path);

    const int folderFd = OpenRetryingOnInterrupt(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    // Unlike a file, a folder that cannot be opened counts as not locked.
    if (folderFd < 0)
        return false;
    dynamic_array<EngineString> names(kMemFile);
    ListNames(folderFd, names);
    for (const EngineString& name : names)
    {
        // The first locked file anywhere below ends the search.
        if (IsLocalPathLocked(AppendPathName(path, name).c_str()))
            return true;
    }
    return false;
}

// The executable's path; empty when the system does not tell.
EngineString ExecutablePath()
{
    char buffer[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    return length > 0 ? EngineString(buffer, size_t(length)) : EngineString();
}
} // namespace

bool LocalFileSystemPosix::Open(FileEntryData& entry, FileOpenMode mode, uint32_t)
{
    AttachEntry(entry);
    int flags;
    switch (mode)
    {
    case kReadMode:
        flags = O_RDONLY;
        break;
    case kWriteMode:
        flags = O_WRONLY | O_CREAT | O_TRUNC;
        break;
    case kReadWriteMode:
        flags = O_RDWR;
        break;
    case kAppendMode:
        flags = O_WRONLY | O_CREAT | O_APPEND;
        break;
    default:
        return Fail(entry, EINVAL);
    }
    // Every mode opens only regular files: a FIFO or device is refused, not waited on.
    int fd = OpenRegularFile(entry.GetPath(), flags);
    // Read-write mode keeps existing contents and creates the file only when it is missing,
    // whereas kWriteMode empties it.
    if (fd < 0 && mode == kReadWriteMode && errno == ENOENT)
        fd = OpenRegularFile(entry.GetPath(), O_RDWR | O_CREAT);
    if (fd < 0)
        return Fail(entry, errno);

    // A folder is no file in any mode; the size places an appending file at its end.
    struct stat status;
    if (fstat(fd, &status) != 0 || S_ISDIR(status.st_mode))
    {
        close(fd);
        return Fail(entry, EISDIR);
    }
    // From here on the record owns the descriptor, and only Close releases the two.
    LocalOpenFile* open = SK_NEW(LocalOpenFile, kMemFile)();
    open->fd = fd;
    open->append = mode == kAppendMode;
    open->position = open->append ? uint64_t(status.st_size) : 0;
    entry.file = open;
    entry.lastError = kFileErrorNone;
    return true;
}

// Loops because pread may deliver less than asked. Reaching the end is a success with a smaller
// count: 100 bytes asked for at position 90 of a 120-byte file give true and 30. The entry's
// position does not move.
bool LocalFileSystemPosix::ReadAt(FileEntryData& entry, uint64_t position, uint64_t size, void* buffer,
                                  uint64_t* bytesRead)
{
    if (bytesRead != nullptr)
        *bytesRead = 0;
    LocalOpenFile* open = OpenFileOf(entry);
    if (open == nullptr)
        return false;
    uint8_t* target = static_cast<uint8_t*>(buffer);
    uint64_t total = 0;
    while (total < size)
    {
        const size_t chunk = size_t(size - total < kMaxTransferPerCall ? size - total : kMaxTransferPerCall);
        const ssize_t n = pread(open->fd, target + total, chunk, off_t(position + total));
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            // What arrived before the error is in the buffer and is still reported.
            if (bytesRead != nullptr)
                *bytesRead = total;
            return Fail(entry, errno);
        }
        if (n == 0)
            break; // end of the file
        total += uint64_t(n);
    }
    if (bytesRead != nullptr)
        *bytesRead = total;
    entry.lastError = kFileErrorNone;
    return true;
}

// Differs from ReadAt at the end of the file: no bytes at all is false, which can end a caller's
// read loop, while a short last piece is still true. A size of 0 therefore answers false as well.
bool LocalFileSystemPosix::Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    LocalOpenFile* open = OpenFileOf(entry);
    if (open == nullptr)
        return false;
    uint64_t count = 0;
    const bool ok = ReadAt(entry, open->position, size, buffer, &count);
    // Advances by what was really read, also when ReadAt failed part of the way.
    open->position += count;
    if (bytesRead != nullptr)
        *bytesRead = count;
    return ok && count > 0;
}

// Unlike ReadAt, this moves the entry's position to just behind the written bytes, and Write
// depends on that.
bool LocalFileSystemPosix::WriteAt(FileEntryData& entry, uint64_t position, uint64_t size, const void* data,
                                   uint64_t* bytesWritten)
{
    if (bytesWritten != nullptr)
        *bytesWritten = 0;
    LocalOpenFile* open = OpenFileOf(entry);
    if (open == nullptr)
        return false;
    uint64_t written = 0;
    const bool ok =
        WriteAll(open->fd, static_cast<const uint8_t*>(data), size, position, open->append, written);
    if (bytesWritten != nullptr)
        *bytesWritten = written;
    // In append mode the bytes went to the end, whatever position was asked for.
    const off_t end = open->append ? lseek(open->fd, 0, SEEK_CUR) : off_t(-1);
    // Outside append mode a partial write counts as well: 4 bytes written from position 100 before
    // an error leave the position at 104.
    open->position = end >= 0 ? uint64_t(end) : position + written;
    if (!ok)
        return Fail(entry, errno);
    entry.lastError = kFileErrorNone;
    return true;
}

bool LocalFileSystemPosix::Write(FileEntryData& entry, uint64_t size, const void* data,
                                 uint64_t* bytesWritten)
{
    LocalOpenFile* open = OpenFileOf(entry);
    if (open == nullptr)
    {
        if (bytesWritten != nullptr)
            *bytesWritten = 0;
        return false;
    }
    // WriteAt has already advanced the position when it returns; adding the count here would move
    // it twice.
    return WriteAt(entry, open->position, size, data, bytesWritten);
}

bool LocalFileSystemPosix::Close(FileEntryData& entry)
{
    LocalOpenFile* open = OpenFileOf(entry);
    if (open == nullptr)
        return true;
    // Cleared first, so the entry counts as closed even when close reports an error, and a second
    // Close simply answers true.
    entry.file = nullptr;
    entry.lastError = kFileErrorNone;
    // Not retried on EINTR: on this system the descriptor is released whatever close answers.
    const int result = close(open->fd);
    // Saved before the record is freed, because freeing may change errno.
    const int error = errno;
    SK_DELETE(open, kMemFile);
    if (result != 0)
        return Fail(entry, error);
    return true;
}

bool LocalFileSystemPosix::Seek(FileEntryData& entry, int64_t offset, FileSeekOrigin origin)
{
    LocalOpenFile* open = OpenFileOf(entry);
    if (open == nullptr)
        return false;
    // An origin other than the two below counts from the start of the file.
    int64_t base = 0;
    if (origin == kSeekCurrent)
        base = int64_t(open->position);
    else if (origin == kSeekEnd)
        base = int64_t(Size(entry));
    // The left test comes first so that the sum is not formed when it would overflow. With a base
    // of 100, offset -10 leads to 90, while -101 fails and leaves the position as it was. A
    // position beyond the end is accepted.
    if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0)
        return Fail(entry, EINVAL);
    open->position = uint64_t(base + offset);
    return true;
}

uint64_t LocalFileSystemPosix::Position(FileEntryData& entry)
{
    LocalOpenFile* open = OpenFileOf(entry);
    return open != nullptr ? open->position : 0;
}

bool LocalFileSystemPosix::SetLength(FileEntryData& entry, uint64_t size)
{
    // off_t is signed, so a larger value would turn negative in the casts below.
    if (size > uint64_t(INT64_MAX))
        return Fail(entry, EINVAL);
    LocalOpenFile* open = OpenFileOf(entry);
    // Works through the descriptor when the entry is open and by path otherwise. Growing fills
    // with zero bytes; the entry's position stays, so after shortening it can lie beyond the end.
    const int result =
        open != nullptr ? ftruncate(open->fd, off_t(size)) : truncate(entry.GetPath(), off_t(size));
    if (result != 0)
        return Fail(entry, errno);
    entry.lastError = kFileErrorNone;
    return true;
}

// 0 can mean an empty file or a failure; a failure also sets lastError.
uint64_t LocalFileSystemPosix::Size(FileEntryData& entry)
{
    struct stat status;
    LocalOpenFile* open = OpenFileOf(entry);
    const int result = open != nullptr ? fstat(open->fd, &status) : stat(entry.GetPath(), &status);
    if (result != 0)
    {
        Fail(entry, errno);
        return 0;
    }
    return uint64_t(status.st_size);
}

EngineString LocalFileSystemPosix::ToAbsolutePath(const char* path) const
{
    if (path == nullptr || path[0] == '\0')
        return EngineString();
    if (IsAbsolutePath(path))
        return EngineString(path);
    // Only "~" itself and "~/..." mean the home folder; "~name" is treated as a relative name.
    // path + 1 keeps the slash, so with the home "/home/u" the path "~/a" becomes "/home/u/a".
    if (path[0] == '~' && (path[1] == '\0' || path[1] == '/'))
    {
        EngineString home = HomeFolder();
        home.append(path + 1);
        return home;
    }
    FileSystem* fileSystem = GetFileSystem();
    // Relative paths start at the file system object's current directory, not at the process's
    // own. While there is no such object the base is empty.
    const EngineString base = fileSystem != nullptr ? fileSystem->GetCurrentDirectory() : EngineString();
    return AppendPathName(base, EngineString(path));
}

// access follows links, so a dangling link does not exist here although IsSymbolicLink finds it. A
// missing file is recorded as an error like any other failure.
bool LocalFileSystemPosix::Exists(FileEntryData& entry)
{
    if (access(entry.GetPath(), F_OK) != 0)
        return Fail(entry, errno);
    return true;
}

// A link to a folder answers true, because stat looks at the target. False covers both "something
// else" and "cannot be examined"; only the latter records an error.
bool LocalFileSystemPosix::IsDirectory(FileEntryData& entry)
{
    struct stat status;
    if (stat(entry.GetPath(), &status) != 0)
        return Fail(entry, errno);
    return S_ISDIR(status.st_mode);
}

bool LocalFileSystemPosix::IsSymbolicLink(FileEntryData& entry)
{
    struct stat status;
    if (lstat(entry.GetPath(), &status) != 0)
        return Fail(entry, errno);
    return S_ISLNK(status.st_mode);
}

bool LocalFileSystemPosix::IsLocked(FileEntryData& entry)
{
    return IsLocalPathLocked(entry.GetPath());
}

// Nothing is stored, yet the answer is true.
bool LocalFileSystemPosix::SetFlags(FileEntryData&, uint32_t, uint32_t)
{
    return true;
}

bool LocalFileSystemPosix::GetParentPath(const char* path, EngineString& parent) const
{
    EngineString text(path != nullptr ? path : "", kMemFile);
    size_t end = text.size();
    for (size_t i = 0; i < end; ++i)
    {
        if (text[i] == '\\')
            text[i] = '/';
    }
    // Trailing slashes do not count as a component: "a/b/" has the parent "a", as "a/b" does.
    while (end > 0 && text[end - 1] == '/')
        --end;
    size_t slash = end;
    while (slash > 0 && text[slash - 1] != '/')
        --slash;
    // A path with a single relative component, or with slashes only, has no parent here, and the
    // caller's string stays untouched.
    if (slash == 0)
        return false;
    // slash counts the characters up to and including the separator, so one less drops it: for
    // "a/bc" it is 2 and the parent takes 1 character.
    parent.assign(text.c_str(), slash - 1);
    return true;
}

const char* LocalFileSystemPosix::GetFileName(const char* path) const
{
    return FindFileNameInPath(path);
}

DateTime LocalFileSystemPosix::GetModificationTime(FileEntryData& entry)
{
    struct stat status;
    if (stat(entry.GetPath(), &status) != 0)
    {
        Fail(entry, errno);
        return DateTime();
    }
    // Whole seconds only: the finer part of the file's time is dropped, so two writes within one
    // second can look the same.
    return DateTime::FromTimeT(status.st_mtime);
}

bool LocalFileSystemPosix::GetRealPath(FileEntryData& entry, FileEntryData& result)
{
    // realpath resolves the links on the way and needs the path to exist. With a null buffer it
    // allocates the result, which has to be freed once SetPath has used it.
    char* real = realpath(entry.GetPath(), nullptr);
    if (real == nullptr)
        return Fail(entry, errno);
    const bool set = result.SetPath(real);
    free(real);
    return set;
}

// The lock belongs to the open descriptor, so an entry that is not open is opened here and stays
// open for as long as the lock is held. Unlocking closes the entry, also when the caller had
// opened it before locking.
bool LocalFileSystemPosix::Lock(FileEntryData& entry, FileLockType type)
{
    LocalOpenFile* open = OpenFileOf(entry);
    if (type == kFileLockUnlock)
    {
        if (open == nullptr || flock(open->fd, LOCK_UN) != 0)
            return open != nullptr ? Fail(entry, errno) : false;
        return Close(entry);
    }
    const bool openedHere = open == nullptr;
    if (openedHere)
    {
        // Read-write mode creates a missing file, so locking a path can leave a new empty file
        // behind.
        if (!Open(entry, kReadWriteMode, 1))
            return false;
        open = OpenFileOf(entry);
    }
    int result;
    // The type's value goes to flock unchanged, so the FileLockType numbers must equal the
    // system's LOCK_ constants. LOCK_NB makes a lock held elsewhere fail at once instead of
    // waiting.
    do
        result = flock(open->fd, int(type) | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result == 0)
        return true;
    // Saved because Close can change errno; Close also resets lastError, so Fail has to come after
    // it.
    const int error = errno;
    if (openedHere)
        Close(entry);
    return Fail(entry, error);
}

bool LocalFileSystemPosix::CopyFile(FileEntryData& from, FileEntryData& to)
{
    // Both sides are opened anew by path, which leaves the positions of the two entries alone. The
    // source comes first: when it cannot be opened, the target has not been emptied yet.
    FileAccessor source;
    if (!source.OpenPath(from.GetPath(), kReadMode, 0))
    {
        from.lastError = source.GetEntry().lastError;
        return false;
    }
    FileAccessor target;
    if (!target.OpenPath(to.GetPath(), kWriteMode, 0))
    {
        to.lastError = target.GetEntry().lastError;
        return false;
    }
    if (StreamCopy(source, target))
        return true;
    from.lastError = source.GetEntry().lastError;
    to.lastError = target.GetEntry().lastError;
    return false;
}

bool LocalFileSystemPosix::CheckExists(FileEntryData& entry, int32_t option)
{
    // Any option other than 0 answers false without looking at the disk.
    return option == 0 && Exists(entry);
}

bool LocalFileSystemPosix::Touch(FileEntryData& entry)
{
    // Null times set both the access and the modification time to now. A missing file is an error
    // and is not created.
    if (utimensat(AT_FDCWD, entry.GetPath(), nullptr, 0) != 0)
        return Fail(entry, errno);
    return true;
}

bool LocalFileSystemPosix::CreateFile(FileEntryData& entry)
{
    // An existing file is emptied, not refused.
    const int fd = OpenRegularFile(entry.GetPath(), O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0)
        return Fail(entry, errno);
    close(fd);
    entry.lastError = kFileErrorNone;
    return true;
}

bool LocalFileSystemPosix::CreateDirectory(FileEntryData& entry)
{
    // Makes one level only: a missing parent fails, and so does a folder that already exists. The
    // process's umask can take permissions away from 0755.
    if (mkdir(entry.GetPath(), 0755) != 0)
        return Fail(entry, errno);
    entry.lastError = kFileErrorNone;
    return true;
}

bool LocalFileSystemPosix::Delete(FileEntryData& entry, bool recursive)
{
    // A trailing separator would make the system resolve a final symbolic link to its target
    // folder: "link/" names the link here, as "link" does.
    EngineString trimmed(entry.path);
    // The size test keeps "/" from shrinking to an empty path.
    while (trimmed.size() > 1 && trimmed[trimmed.size() - 1] == '/')
        trimmed.Resize(trimmed.size() - 1);
    const char* path = trimmed.c_str();
    struct stat status;
    if (lstat(path, &status) != 0)
        return Fail(entry, errno);
    if (!S_ISDIR(status.st_mode))
    {
        // Files and links, also links to folders: only the link goes.
        if (unlink(path) != 0)
            return Fail(entry, errno);
        return true;
    }
    // Without recursive, a folder that still has members is left as it is and the rmdir below
    // reports the failure.
    if (recursive)
    {
        const int folderFd = OpenRetryingOnInterrupt(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
        if (folderFd < 0)
            return Fail(entry, errno);
        const int walkFd = dup(folderFd);
        dynamic_array<EngineString> names(kMemFile);
        if (walkFd >= 0)
            ListNames(walkFd, names);
        // Failures below are ignored here: the rmdir then fails and reports them.
        for (const EngineString& name : names)
            DeleteTreeAt(folderFd, name.c_str());
        close(folderFd);
    }
    if (rmdir(path) != 0)
        return Fail(entry, errno);
    return true;
}

bool LocalFileSystemPosix::Move(FileEntryData& from, FileEntryData& to)
{
    const EngineString source = ToAbsolutePath(from.GetPath());
    const EngineString target = ToAbsolutePath(to.GetPath());
    // Within one volume an existing target file is replaced in a single step. Between volumes
    // rename fails with EXDEV, which the entry from gets as kFileErrorCrossDevice; nothing is
    // copied here.
    if (rename(source.c_str(), target.c_str()) != 0)
        return Fail(from, errno);
    from.lastError = kFileErrorNone;
    return true;
}

bool LocalFileSystemPosix::Exchange(FileEntryData& a, FileEntryData& b)
{
    const EngineString first = ToAbsolutePath(a.GetPath());
    const EngineString second = ToAbsolutePath(b.GetPath());
    // Swaps the two names in one step, so at no moment is either of them missing. Both must exist.
    if (renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) != 0)
    {
        const int error = errno;
        // These codes mean that the kernel or the file system cannot exchange names, which is told
        // apart from a failed exchange so that a caller can choose another way.
        if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP)
        {
            tLastErrno = error;
            return NotSupported(a);
        }
        return Fail(a, error);
    }
    a.lastError = kFileErrorNone;
    return true;
}

namespace
{
// fsync of the entry named at the folder descriptor (or of the path when folder is AT_FDCWD); a
// folder's members first. Links are not followed. Answers 0 or the first errno.
int SyncTreeAt(int folder, const char* name)
{
    int fd;
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer, and O_NOCTTY keeps a terminal
    // from becoming the process's controlling one.
    do
        fd = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno == ELOOP ? 0 : errno; // a link: its target is not this tree's
    struct stat status;
    int error = fstat(fd, &status) == 0 ? 0 : errno;
    if (error == 0 && S_ISDIR(status.st_mode))
    {
        dynamic_array<EngineString> names(kMemFile);
        const int listFd = dup(fd);
        if (listFd < 0 || !ListNames(listFd, names))
            error = errno != 0 ? errno : EIO;
        // Stops at the first error, unlike deletion, which goes on: one member that is not flushed
        // already makes the whole answer a failure.
        for (size_t i = 0; error == 0 && i < names.size(); ++i)
            error = SyncTreeAt(fd, names[i].c_str());
    }
    else if (error == 0 && !S_ISREG(status.st_mode))
    {
        close(fd);
        return 0; // FIFOs, devices and sockets hold no data of the tree
    }
    if (error == 0 && fsync(fd) != 0)
        error = errno;
    close(fd);
    return error;
}
} // namespace

bool LocalFileSystemPosix::Sync(FileEntryData& entry)
{
    // Made absolute so that even a bare name has a parent folder to flush below.
    const EngineString path = ToAbsolutePath(entry.GetPath());
    int error = SyncTreeAt(AT_FDCWD, path.c_str());
    if (error == 0)
    {
        // The entry's name lives in its folder.
        const EngineString folder = DeleteLastPathNameComponent(path);
        const int folderFd =
            OpenRetryingOnInterrupt(folder.empty() ? "/" : folder.c_str(), O_RDONLY | O_DIRECTORY);
        if (folderFd < 0 || fsync(folderFd) != 0)
            error = errno;
        if (folderFd >= 0)
            close(folderFd);
    }
    if (error != 0)
        return Fail(entry, error);
    entry.lastError = kFileErrorNone;
    return true;
}

bool LocalFileSystemPosix::Enumerate(FileEntryData& folder, dynamic_array<FileEntryInfo>& listing,
                                     bool recursive, uint32_t extra, uint32_t filter)
{
    const char* path = folder.GetPath();
    const int folderFd = OpenRetryingOnInterrupt(path, O_RDONLY | O_DIRECTORY);
    if (folderFd < 0)
        return Fail(folder, errno);
    // ListNames closes folderFd, so a duplicate is kept for examining the members relative to the
    // folder.
    const int statFd = dup(folderFd);
    dynamic_array<EngineString> names(kMemFile);
    const bool listed = ListNames(folderFd, names);
    if (!listed || statFd < 0)
    {
        if (statFd >= 0)
            close(statFd);
        return Fail(folder, errno);
    }

    EngineString prefix(path, kMemFile);
    if (prefix.empty() || prefix[prefix.size() - 1] != '/')
        prefix.push_back('/');
    bool ok = true;
    for (const EngineString& name : names)
    {
        FileEntryInfo info;
        info.path = prefix;
        info.path.append(name);
        struct stat status;
        // Looks at the target first and at the name itself afterwards. A link to a folder
        // therefore has both isDirectory and isSymbolicLink set, while a dangling link keeps the
        // default folder flag and time.
        if (fstatat(statFd, name.c_str(), &status, 0) == 0)
        {
            info.isDirectory = S_ISDIR(status.st_mode);
            info.modificationTime = DateTime::FromTimeT(status.st_mtime);
        }
        if (fstatat(statFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
            info.isSymbolicLink = S_ISLNK(status.st_mode);
        info.isHidden = name[0] == '.';
        // A filtered-out folder is not entered either, so everything below it is missing from the
        // listing too.
        if (IsFilteredOut(info, name.c_str(), filter))
            continue;
        // Links to folders are listed but not entered; a link to a folder above would otherwise
        // make the walk go round in circles.
        const bool descend = recursive && info.isDirectory && !info.isSymbolicLink;
        // Copied first, because the next line moves info and its path into the listing.
        const EngineString childPath(info.path);
        listing.push_back(std::move(info));
        if (descend)
        {
            FileEntryData child;
            if (!child.AssignPath(childPath.c_str()))
            {
                folder.lastError = child.lastError;
                ok = false;
                break;
            }
            AttachEntry(child);
            // Appends to the same listing, so a folder comes before its members: "a/b", then
            // "a/b/c". A subfolder that fails ends the whole walk, and the records gathered so far
            // stay in the listing.
            if (!Enumerate(child, listing, recursive, extra, filter))
            {
                ok = false;
                break;
            }
        }
    }
    close(statFd);
    return ok;
}

// Writes a complete new file and renames it over the old one, so a reader finds either the old
// contents or the new, never a mixture. Data must reach the disk before the rename; otherwise a
// crash could leave the name pointing at unfinished data. A failure up to and including the rename
// removes the temporary file and leaves the target alone.
bool LocalFileSystemPosix::ReplaceFileContents(FileEntryData& entry, const void* bytes, uint64_t count)
{
    const char* path = entry.GetPath();
    // The temporary file lies beside the target so that the rename stays on one volume.
    EngineString temporary(path, kMemFile);
    temporary.append(".XXXXXX");
    int fd;
    do
        fd = mkostemp(&temporary[0], O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return Fail(entry, errno);

    // Keep the permissions of the file being replaced; a new file gets the usual 0644.
    struct stat status;
    // The mask drops the file type and keeps the permission bits: a regular file's 0100600 becomes
    // 0600.
    const mode_t mode = stat(path, &status) == 0 ? (status.st_mode & 07777) : 0644;
    uint64_t written = 0;
    // mkostemp creates the file with 0600, so the mode has to be set explicitly; unlike a mode
    // given at creation, fchmod is not reduced by the umask.
    bool ok =
        fchmod(fd, mode) == 0 && WriteAll(fd, static_cast<const uint8_t*>(bytes), count, 0, false, written);
    ok = ok && fsync(fd) == 0;
    // Taken before close can overwrite it; it has a meaning only when ok is false.
    int error = errno;
    // The descriptor is closed in either case, but a close error counts only when nothing failed
    // earlier, so the first cause is the one reported.
    if (close(fd) != 0 && ok)
    {
        ok = false;
        error = errno;
    }
    if (ok && rename(temporary.c_str(), path) != 0)
    {
        ok = false;
        error = errno;
    }
    if (!ok)
    {
        unlink(temporary.c_str());
        return Fail(entry, error);
    }
    // Make the rename itself durable.
    const EngineString folder = DeleteLastPathNameComponent(EngineString(path));
    const int folderFd =
        OpenRetryingOnInterrupt(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    // A failure here does not change the answer, because the new contents are already in place
    // under the target's name.
    if (folderFd >= 0)
    {
        fsync(folderFd);
        close(folderFd);
    }
    entry.lastError = kFileErrorNone;
    return true;
}

bool LocalFileSystemPosix::GetFreeSpace(const char* path, uint64_t& bytes)
{
    struct statvfs info;
    if (statvfs(path, &info) != 0)
    {
        const int error = errno;
        tLastErrno = error;
        ConsolePrintf("statvfs failed with errno=%d; path was %s\n", error, path);
        return false;
    }
    // 1000 available blocks with a fragment size of 4096 give 4096000 bytes. Both factors are
    // widened before the multiplication, so the product is not formed in a narrower type.
    bytes = uint64_t(info.f_bavail) * uint64_t(info.f_frsize);
    return true;
}

EngineString LocalFileSystemPosix::GetLastErrorText()
{
    return tLastErrno != 0 ? EngineString(std::strerror(tLastErrno)) : EngineString();
}

EngineString LocalFileSystemPosix::HomeFolder()
{
    // A set and non-empty HOME wins over the user's entry in the password database.
    const char* home = getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return EngineString(home);
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    // getpwuid_r answers 0 also when the user has no entry; only found tells the two apart. The
    // strings of the entry lie in buffer and end with this function.
    if (getpwuid_r(getuid(), &entry, buffer, sizeof(buffer), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr)
        return EngineString(found->pw_dir);
    return EngineString();
}

EngineString LocalFileSystemPosix::GetApplicationPath()
{
    return ExecutablePath();
}

EngineString LocalFileSystemPosix::GetApplicationContentsPath()
{
    // The folder of the executable: for "/opt/g/run" the contents are in "/opt/g", the data in
    // "/opt/g/Data" and the managed files in "/opt/g/Data/Managed".
    return DeleteLastPathNameComponent(GetApplicationPath());
}

EngineString LocalFileSystemPosix::GetManagedPath()
{
    return AppendPathName(GetDataPath(), "Managed");
}

EngineString LocalFileSystemPosix::GetDataPath()
{
    return AppendPathName(GetApplicationContentsPath(), "Data");
}

EngineString LocalFileSystemPosix::GetCachePath()
{
    const EngineString userData = GetUserDataPath();
    if (userData.empty())
        return EngineString();
    // Asked for on each call, and the result is not checked, so the path comes back even when the
    // folder could not be made.
    const EngineString caches = AppendPathName(userData, "Caches");
    ::CreateDirectory(caches);
    return caches;
}

EngineString LocalFileSystemPosix::GetUserDataPath()
{
    return GetUserConfigPath();
}

EngineString LocalFileSystemPosix::GetUserConfigPath()
{
    // Looks at HOME alone, without the password database that HomeFolder falls back on, so the
    // user-data and cache paths are empty too when it is unset.
    const char* home = getenv("HOME");
    if (home == nullptr || home[0] == '\0')
        return EngineString();
    const EngineString config = AppendPathName(EngineString(home), ".config/vexel3d");
    struct stat status;
    if (stat(config.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
    {
        ConsolePrintf("Creating user config folder: %s\n", config.c_str());
        // The folders above it may be missing too; only the engine's own folder is private.
        const EngineString parent = DeleteLastPathNameComponent(config);
        CreateDirectoryRecursive(parent);
        // EEXIST is no failure here: another process may have made the folder since the check
        // above. Other errors are kept for GetLastErrorText, and the path is returned all the
        // same.
        if (mkdir(config.c_str(), 0700) != 0 && errno != EEXIST)
            tLastErrno = errno;
    }
    return config;
}
