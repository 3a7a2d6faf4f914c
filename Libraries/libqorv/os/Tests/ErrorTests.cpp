/*
 * Tests the translation of errno values into Win32 and Windows-sockets codes, the per-thread
 * socket error and the message table. The two mapping tests walk tables of errno and expected
 * code, and print the errno of a failing row. The path-aware test uses a temporary folder, because
 * there the answer depends on which directories exist.
 */
#include <cerrno>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include "Libraries/libqorv/os/Error.h"
#include "Libraries/libqorv/os/Messages.h"
#include "TestSupport/TempFolder.h"

using namespace qorv::os;

namespace
{
struct ErrnoCase
{
    int errnoValue;
    int32_t code;
};
} // namespace

TEST(Error, MapsErrnoByNameToWin32Codes)
{
    // Expected codes are given partly by name and partly by number, so the values behind the names
    // are checked as well. The last two rows show the fallback: an errno without a mapping of its
    // own, and even 0, gives 31.
    const ErrnoCase cases[] = {
        {EPERM, ERROR_ACCESS_DENIED},
        {EACCES, 5},
        {EROFS, 5},
        {ENOENT, ERROR_FILE_NOT_FOUND},
        {ENOTDIR, 2},
        {EINTR, ERROR_IO_PENDING},
        {EINPROGRESS, 997},
        {EIO, 6},
        {EBADF, ERROR_INVALID_HANDLE},
        {ENOEXEC, 11},
        {EBUSY, 33},
        {EEXIST, ERROR_FILE_EXISTS},
        {EISDIR, 82},
        {EINVAL, 25},
        {ESPIPE, 25},
        {ENFILE, 4},
        {EMFILE, 4},
        {ENOSPC, 39},
        {EPIPE, ERROR_WRITE_FAULT},
        {EAGAIN, 32},
        {EWOULDBLOCK, 32},
        {ENAMETOOLONG, 206},
        {ENOTEMPTY, 145},
        {ENOSYS, 50},
        {ECONNREFUSED, ERROR_GEN_FAILURE},
        {0, 31},
        {ELOOP, 31},
    };
    for (const ErrnoCase& c : cases)
        EXPECT_EQ(c.code, Error::FromErrno(c.errnoValue)) << "errno " << c.errnoValue;
}

TEST(Error, MapsErrnoByNameToWindowsSocketsCodes)
{
    // Unlike the Win32 mapping, 0 stays 0 here. The last two rows are errno values without a
    // socket meaning, which end up as WSASYSCALLFAILURE, 10107.
    const ErrnoCase cases[] = {
        {0, 0},
        {EPERM, WSAEACCES},
        {EACCES, 10013},
        {ENOENT, WSAECONNREFUSED},
        {ECONNREFUSED, 10061},
        {EINTR, WSAEINTR},
        {ENXIO, WSAHOST_NOT_FOUND},
        {EBADF, WSAENOTSOCK},
        {ENOTTY, 10038},
        {ENOTSOCK, 10038},
        {ENOMEM, WSAENOBUFS},
        {ENOBUFS, 10055},
        {EFAULT, 10014},
        {ENODEV, WSAENETDOWN},
        {ECONNABORTED, 10050},
        {ENOSR, 10050},
        {EINVAL, WSAEINVAL},
        {EMFILE, 10024},
        {EPIPE, WSAESHUTDOWN},
        {EAGAIN, WSAEWOULDBLOCK},
        {EINPROGRESS, 10036},
        {EALREADY, 10037},
        {EDESTADDRREQ, 10039},
        {EMSGSIZE, 10040},
        {ENOPROTOOPT, WSAENOPROTOOPT},
        {EPROTONOSUPPORT, 10043},
        {ESOCKTNOSUPPORT, 10044},
        {EAFNOSUPPORT, WSAEAFNOSUPPORT},
        {EADDRINUSE, 10048},
        {EADDRNOTAVAIL, 10049},
        {ENETUNREACH, 10051},
        {ECONNRESET, WSAECONNRESET},
        {EISCONN, 10056},
        {ENOTCONN, 10057},
        {ETIMEDOUT, WSAETIMEDOUT},
        {EHOSTDOWN, 10064},
        {EHOSTUNREACH, 10065},
        {EOPNOTSUPP, WSAEOPNOTSUPP},
        {ENOTSUP, 10045},
        {EEXIST, WSASYSCALLFAILURE},
        {ENOSPC, 10107},
    };
    for (const ErrnoCase& c : cases)
        EXPECT_EQ(c.code, Error::SocketFromErrno(c.errnoValue)) << "errno " << c.errnoValue;
}

TEST_F(TempFolderTest, PathAwareMappingTellsAMissingFileFromAMissingDirectory)
{
    // ENOENT alone cannot tell which part of a path is missing, so the parent directory decides.
    // The temporary folder exists, giving file not found; its "missing" subfolder does not, giving
    // path not found. A name without a directory part counts as a missing file.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, Error::FromErrnoForPath(m_Temp / "missing.txt", ENOENT));
    EXPECT_EQ(ERROR_PATH_NOT_FOUND, Error::FromErrnoForPath(m_Temp / "missing/file.txt", ENOENT));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, Error::FromErrnoForPath("relative-missing.txt", ENOENT));
    // The parent is missing here too, but the path matters only for ENOENT; EACCES keeps its plain
    // mapping.
    EXPECT_EQ(ERROR_ACCESS_DENIED, Error::FromErrnoForPath(m_Temp / "missing/file.txt", EACCES));
}

TEST(Error, LastSocketErrorBelongsToTheCallingThread)
{
    Error::SetLastSocketError(WSAECONNRESET);
    // Differs from the 0 expected below, so a thread that never stored its reading would be
    // noticed.
    int32_t seenByOther = -1;
    std::thread other(
        [&]
        {
            seenByOther = Error::GetLastSocketError();
            Error::SetLastSocketError(WSAEINTR);
        });
    // Joining first makes the other thread's write to seenByOther visible and puts its
    // SetLastSocketError before the last check.
    other.join();
    EXPECT_EQ(0, seenByOther);
    EXPECT_EQ(WSAECONNRESET, Error::GetLastSocketError());
}

TEST(Messages, GivesTheTextOfEveryTableCodeAndEmptyTextOtherwise)
{
    EXPECT_STREQ("Success", Messages::FromCode(0));
    EXPECT_STREQ("Cannot find the specified file", Messages::FromCode(2));
    // Codes 2 and 3 share one text.
    EXPECT_STREQ("Cannot find the specified file", Messages::FromCode(3));
    EXPECT_STREQ("Sharing violation", Messages::FromCode(32));
    EXPECT_STREQ("Is a directory", Messages::FromCode(267));
    EXPECT_STREQ("interrupted", Messages::FromCode(10004));
    EXPECT_STREQ("Connection refused", Messages::FromCode(10061));
    EXPECT_STREQ("An established connection was aborted in your host machine.", Messages::FromCode(10053));
    EXPECT_STREQ("A temporary error occurred on an authoritative name server.  Try again later.",
                 Messages::FromCode(11002));
    EXPECT_STREQ("No data", Messages::FromCode(11004));
    // A code without a text gives an empty string and not null, since EXPECT_STREQ tells the two
    // apart. This holds for 997 as well, although the errno mapping produces it.
    EXPECT_STREQ("", Messages::FromCode(1));
    EXPECT_STREQ("", Messages::FromCode(997));
    EXPECT_STREQ("", Messages::FromCode(-1));
    EXPECT_STREQ("", Messages::FromCode(99999));
}
