#include "Runtime/Utilities/OpenRegularFile.h"
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "Runtime/Logging/Check.h"

namespace
{
const char* KindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "a special file";
}

// "write" for the flags that open for writing only, else "read".
const char* UseOf(int flags)
{
    return (flags & O_ACCMODE) == O_WRONLY ? "write" : "read";
}

// Logs the refusal of anything that is not a regular file (folders are answered before).
bool IsRegularFile(const char* path, int flags, mode_t mode)
{
    SK_REFUSE_UNLESS(S_ISREG(mode), false, "Refused to %s '%s': it is %s, not a regular file", UseOf(flags),
                     path, KindOf(mode));
    return true;
}

// Closes fd and answers -1 with errno at error.
int CloseFailing(int fd, int error)
{
    close(fd);
    errno = error;
    return -1;
}
} // namespace

int OpenRegularFile(const char* path, int flags, mode_t mode)
{
    int fd;
    do
        fd = open(path, flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, mode);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
    {
        // A FIFO without a reader, a socket or a device without its unit refuses a non-blocking
        // open for writing with ENXIO: the object is named in the refusal.
        struct stat named;
        if (errno == ENXIO && stat(path, &named) == 0 && !S_ISREG(named.st_mode) && !S_ISDIR(named.st_mode))
        {
            IsRegularFile(path, flags, named.st_mode);
            errno = EINVAL;
        }
        return -1;
    }
    struct stat status;
    if (fstat(fd, &status) != 0)
        return CloseFailing(fd, errno);
    if (S_ISDIR(status.st_mode))
        return CloseFailing(fd, EISDIR);
    if (!IsRegularFile(path, flags, status.st_mode))
        return CloseFailing(fd, EINVAL);
    // Reads and writes of the file block as usual; the flag only kept the open itself from waiting.
    const int statusFlags = fcntl(fd, F_GETFL);
    if (statusFlags == -1 || fcntl(fd, F_SETFL, statusFlags & ~O_NONBLOCK) != 0)
        return CloseFailing(fd, errno);
    return fd;
}
