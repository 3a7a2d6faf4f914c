#include "Libraries/libqorv/os/Messages.h"
#include <algorithm>
#include <iterator>
#include "Libraries/libqorv/os/ErrorCodes.h"

namespace qorv::os
{
namespace
{
struct MessageRow
{
    int32_t code;
    const char* text;
};

// Sorted by code, every code once.
constexpr MessageRow kMessages[] = {
    {ERROR_SUCCESS, "Success"},
    {ERROR_FILE_NOT_FOUND, "Cannot find the specified file"},
    {ERROR_PATH_NOT_FOUND, "Cannot find the specified file"},
    {ERROR_TOO_MANY_OPEN_FILES, "Too many open files"},
    {ERROR_ACCESS_DENIED, "Access denied"},
    {ERROR_INVALID_HANDLE, "Invalid handle"},
    {ERROR_INVALID_DATA, "Invalid data"},
    {ERROR_OUTOFMEMORY, "Out of memory"},
    {ERROR_NOT_SAME_DEVICE, "Not same device"},
    {ERROR_NO_MORE_FILES, "No more files"},
    {ERROR_BAD_LENGTH, "Bad length"},
    {ERROR_GEN_FAILURE, "General failure"},
    {ERROR_SHARING_VIOLATION, "Sharing violation"},
    {ERROR_LOCK_VIOLATION, "Lock violation"},
    {ERROR_NOT_SUPPORTED, "Operation not supported"},
    {ERROR_INVALID_PARAMETER, "Invalid parameter"},
    {ERROR_CALL_NOT_IMPLEMENTED, "Call not implemented"},
    {ERROR_INVALID_NAME, "Invalid name"},
    {ERROR_PROC_NOT_FOUND, "Process not found"},
    {ERROR_ALREADY_EXISTS, "Already exists"},
    {ERROR_DIRECTORY, "Is a directory"},
    {ERROR_ENCRYPTION_FAILED, "Encryption failed"},
    {WSAEINTR, "interrupted"},
    {WSAEBADF, "Bad file number"},
    {WSAEACCES, "Access denied"},
    {WSAEFAULT, "Bad address"},
    {WSAEINVAL, "Invalid arguments"},
    {WSAEMFILE, "Too many open files"},
    {WSAEWOULDBLOCK, "Operation on non-blocking socket would block"},
    {WSAEINPROGRESS, "Operation in progress"},
    {WSAEALREADY, "Operation already in progress"},
    {WSAENOTSOCK, "The descriptor is not a socket"},
    {WSAEDESTADDRREQ, "Destination address required"},
    {WSAEMSGSIZE, "Message too long"},
    {WSAEPROTOTYPE, "Protocol wrong type for socket"},
    {WSAENOPROTOOPT, "Protocol option not supported"},
    {WSAEPROTONOSUPPORT, "Protocol not supported"},
    {WSAESOCKTNOSUPPORT, "Socket not supported"},
    {WSAEOPNOTSUPP, "Operation not supported"},
    {WSAEPFNOSUPPORT, "Protocol family not supported"},
    {WSAEAFNOSUPPORT, "An address incompatible with the requested protocol was used"},
    {WSAEADDRINUSE, "Address already in use"},
    {WSAEADDRNOTAVAIL, "The requested address is not valid in this context"},
    {WSAENETDOWN, "Network subsystem is down"},
    {WSAENETUNREACH, "Network is unreachable"},
    {WSAENETRESET, "Connection broken, keep-alive detected a problem"},
    {WSAECONNABORTED, "An established connection was aborted in your host machine."},
    {WSAECONNRESET, "Connection reset by peer"},
    {WSAENOBUFS, "Not enough buffer space is available"},
    {WSAEISCONN, "Socket is already connected"},
    {WSAENOTCONN, "The socket is not connected"},
    {WSAESHUTDOWN, "The socket has been shut down"},
    {WSAETOOMANYREFS, "Too many references: cannot splice"},
    {WSAETIMEDOUT, "Connection timed out"},
    {WSAECONNREFUSED, "Connection refused"},
    {WSAELOOP, "Too many symbolic links encountered"},
    {WSAENAMETOOLONG, "File name too long"},
    {WSAEHOSTDOWN, "Host is down"},
    {WSAEHOSTUNREACH, "No route to host"},
    {WSAENOTEMPTY, "Directory not empty"},
    {WSAEPROCLIM, "EPROCLIM"},
    {WSAEUSERS, "Too many users"},
    {WSAEDQUOT, "Quota exceeded"},
    {WSAESTALE, "Stale NFS file handle"},
    {WSAEREMOTE, "Object is remote"},
    {WSASYSNOTREADY, "SYSNOTREADY"},
    {WSAVERNOTSUPPORTED, "VERNOTSUPPORTED"},
    {WSANOTINITIALISED, "Winsock not initialised"},
    {WSAEDISCON, "EDISCON"},
    {WSAENOMORE, "ENOMORE"},
    {WSAECANCELLED, "Operation canceled"},
    {WSAEINVALIDPROCTABLE, "EINVALIDPROCTABLE"},
    {WSAEINVALIDPROVIDER, "EINVALIDPROVIDER"},
    {WSAEPROVIDERFAILEDINIT, "EPROVIDERFAILEDINIT"},
    {WSASYSCALLFAILURE, "System call failed"},
    {WSASERVICE_NOT_FOUND, "SERVICE_NOT_FOUND"},
    {WSATYPE_NOT_FOUND, "TYPE_NOT_FOUND"},
    {WSA_E_NO_MORE, "E_NO_MORE"},
    {WSA_E_CANCELLED, "E_CANCELLED"},
    {WSAEREFUSED, "EREFUSED"},
    {WSAHOST_NOT_FOUND, "No such host is known"},
    {WSATRY_AGAIN, "A temporary error occurred on an authoritative name server.  Try again later."},
    {WSANO_RECOVERY, "No recovery"},
    {WSANO_DATA, "No data"},
};

// Codes with a message text; any other code has the empty text. The count guards against a row
// lost or doubled when the table is edited.
constexpr size_t kMessageCount = 84;
static_assert(std::size(kMessages) == kMessageCount);

constexpr bool IsStrictlySorted()
{
    for (size_t i = 1; i < std::size(kMessages); ++i)
        if (kMessages[i - 1].code >= kMessages[i].code)
            return false;
    return true;
}
static_assert(IsStrictlySorted(), "the message table is searched by halving");
} // namespace

const char* Messages::FromCode(int32_t code)
{
    const MessageRow* end = std::end(kMessages);
    const MessageRow* row = std::lower_bound(std::begin(kMessages), end, code,
                                             [](const MessageRow& r, int32_t c) { return r.code < c; });
    if (row != end && row->code == code)
        return row->text;
    return "";
}
} // namespace qorv::os
