/*
 * Maps errno values to two separate families of codes, one for files and handles and one for
 * sockets, and keeps a socket error for each thread. The mappings are plain switches without
 * state; only the path variant touches the file system, to tell a missing file from a missing
 * directory. The socket error is stored and read through a thread-local slot, independently of
 * errno.
 */
#include "Libraries/libqorv/os/Error.h"
#include <cerrno>
#include <string>
#include <unistd.h>
#include "Libraries/libqorv/os/ThreadLocalValue.h"
#include "Libraries/libqorv/os/PathUtils.h"

namespace qorv::os
{
// Several errno values share one result, so the mapping cannot be reversed: EPERM, EACCES and
// EROFS all become ERROR_ACCESS_DENIED. Zero has no case here and gives ERROR_GEN_FAILURE, so call
// this only after a failure.
ErrorCode Error::FromErrno(int errnoValue)
{
    switch (errnoValue)
    {
    case EPERM:
    case EACCES:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case ENOENT:
    case ENOTDIR:
        return ERROR_FILE_NOT_FOUND;
    case EINTR:
    case EINPROGRESS:
        return ERROR_IO_PENDING;
    case EIO:
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOEXEC:
        return ERROR_BAD_FORMAT;
    case EBUSY:
        return ERROR_LOCK_VIOLATION;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case EISDIR:
        return ERROR_CANNOT_MAKE;
    case EINVAL:
    case ESPIPE:
        return ERROR_SEEK;
    case ENFILE:
    case EMFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC:
        return ERROR_HANDLE_DISK_FULL;
    case EPIPE:
        return ERROR_WRITE_FAULT;
    // Where EWOULDBLOCK has the same value, a second case label for it would not compile.
    case EAGAIN: // also EWOULDBLOCK
        return ERROR_SHARING_VIOLATION;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case ENOSYS:
        return ERROR_NOT_SUPPORTED;
    default:
        return ERROR_GEN_FAILURE;
    }
}

ErrorCode Error::FromErrnoForPath(std::string_view path, int errnoValue)
{
    // Only ENOENT is ambiguous. If opening "/a/b/c.txt" fails with it, a missing "/a/b" gives
    // ERROR_PATH_NOT_FOUND and an existing one ERROR_FILE_NOT_FOUND.
    if (errnoValue != ENOENT)
        return FromErrno(errnoValue);
    std::string directory = qorv::utils::PathUtils::DirectoryName(path);
    // access may change errno, which does no harm to the result because the caller's value arrived
    // as an argument.
    if (access(directory.c_str(), F_OK) != 0)
        return ERROR_PATH_NOT_FOUND;
    return ERROR_FILE_NOT_FOUND;
}

// The same errno can differ from the file mapping: EINVAL is WSAEINVAL here but ERROR_SEEK in
// FromErrno. Unlike there, zero maps to success.
ErrorCode Error::SocketFromErrno(int errnoValue)
{
    switch (errnoValue)
    {
    case 0:
        return ERROR_SUCCESS;
    case EPERM:
    case EACCES:
        return WSAEACCES;
    case ENOENT:
    case ECONNREFUSED:
        return WSAECONNREFUSED;
    case EINTR:
        return WSAEINTR;
    case ENXIO:
        return WSAHOST_NOT_FOUND;
    case EBADF:
    case ENOTTY:
    case ENOTSOCK:
        return WSAENOTSOCK;
    case ENOMEM:
    case ENOBUFS:
        return WSAENOBUFS;
    case EFAULT:
        return WSAEFAULT;
    case ENODEV:
    case ECONNABORTED:
    case ENOSR:
        return WSAENETDOWN;
    case EINVAL:
        return WSAEINVAL;
    case EMFILE:
        return WSAEMFILE;
    case EPIPE:
        return WSAESHUTDOWN;
    case EAGAIN: // also EWOULDBLOCK
        return WSAEWOULDBLOCK;
    case EINPROGRESS:
        return WSAEINPROGRESS;
    case EALREADY:
        return WSAEALREADY;
    case EDESTADDRREQ:
        return WSAEDESTADDRREQ;
    case EMSGSIZE:
        return WSAEMSGSIZE;
    case ENOPROTOOPT:
        return WSAENOPROTOOPT;
    case EPROTONOSUPPORT:
        return WSAEPROTONOSUPPORT;
    case ESOCKTNOSUPPORT:
        return WSAESOCKTNOSUPPORT;
    case EAFNOSUPPORT:
        return WSAEAFNOSUPPORT;
    case EADDRINUSE:
        return WSAEADDRINUSE;
    case EADDRNOTAVAIL:
        return WSAEADDRNOTAVAIL;
    case ENETUNREACH:
        return WSAENETUNREACH;
    case ECONNRESET:
        return WSAECONNRESET;
    case EISCONN:
        return WSAEISCONN;
    case ENOTCONN:
        return WSAENOTCONN;
    case ETIMEDOUT:
        return WSAETIMEDOUT;
    case EHOSTDOWN:
        return WSAEHOSTDOWN;
    case EHOSTUNREACH:
        return WSAEHOSTUNREACH;
    case EOPNOTSUPP: // also ENOTSUP
        return WSAEOPNOTSUPP;
    default:
        return WSASYSCALLFAILURE;
    }
}

namespace
{
// Made on first use and kept for the process: socket operations may run during shutdown.
ThreadLocalValue& LastSocketErrorSlot()
{
    static ThreadLocalValue* slot = new ThreadLocalValue();
    return *slot;
}
} // namespace

void Error::SetLastSocketError(int32_t code)
{
    // The code itself is stored in the pointer value, so nothing is allocated or freed. Going
    // through intptr_t matches the pointer's width and lets negative codes survive the round trip.
    LastSocketErrorSlot().SetValue(reinterpret_cast<void*>(static_cast<intptr_t>(code)));
}

int32_t Error::GetLastSocketError()
{
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(LastSocketErrorSlot().GetValue()));
}
} // namespace qorv::os
