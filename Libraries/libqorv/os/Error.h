#pragma once
// Translation of POSIX errno values into the Win32 and Windows-sockets codes of ErrorCodes.h,
// by errno name (never by another platform's numbers), and the calling thread's last socket
// error.
#include <cstdint>
#include <string_view>
#include "Libraries/libqorv/os/ErrorCodes.h"

namespace qorv::os
{
class Error
{
public:
    // Files, directories and handles; unlisted errno values give ERROR_GEN_FAILURE.
    static ErrorCode FromErrno(int errnoValue);
    // As FromErrno, except that ENOENT gives ERROR_PATH_NOT_FOUND when the directory part of
    // the path does not exist, ERROR_FILE_NOT_FOUND when it does.
    static ErrorCode FromErrnoForPath(std::string_view path, int errnoValue);
    // Sockets and host names; unlisted errno values give WSASYSCALLFAILURE.
    static ErrorCode SocketFromErrno(int errnoValue);

    // The calling thread's last socket error: every failing socket operation sets it.
    static void SetLastSocketError(int32_t code);
    static int32_t GetLastSocketError();
};
} // namespace qorv::os
