/*
 * Runs OpenRegularFile on a table of paths and checks the descriptor, errno and log output that
 * each call leaves. Every call goes through ReturnsWithoutWaitingOnFifo with the same FIFO, so
 * waiting counts as a failure for the other paths too.
 */
#include <gtest/gtest.h>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <unistd.h>
#include "Runtime/Utilities/OpenRegularFile.h"
#include "TestSupport/FifoReading.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"

namespace
{
class OpenRegularFileTest : public TempFolderTest
{
};

TEST_F(OpenRegularFileTest, OnlyRegularFilesOpenAndNothingWaits)
{
    // The temporary stream is destroyed at the end of this statement, which flushes and closes it,
    // so the five bytes are in the file before any case opens it.
    std::ofstream(m_Temp / "file") << "bytes";
    ASSERT_TRUE(MakeFifo(m_Temp / "fifo"));
    struct Case
    {
        std::string path;
        int error;          // 0: opens
        const char* logged; // the refusal's reason, or null for none
    };
    const Case cases[] = {
        {m_Temp / "file", 0, nullptr},
        {m_Temp / "missing", ENOENT, nullptr},
        {m_Temp.Path(), EISDIR, nullptr},
        {m_Temp / "fifo", EINVAL, "it is a FIFO, not a regular file"},
        {"/dev/null", EINVAL, "it is a character device, not a regular file"},
    };
    for (const Case& c : cases)
    {
        // A fresh capture per case keeps one refusal from counting towards the next.
        LogCapture log;
        int fd = -1, error = 0;
        EXPECT_TRUE(ReturnsWithoutWaitingOnFifo(m_Temp / "fifo",
                                                [&]
                                                {
                                                    fd = OpenRegularFile(c.path.c_str(), O_RDONLY);
                                                    // errno means something only after a failure and
                                                    // later calls may change it, so it is saved at once.
                                                    error = fd < 0 ? errno : 0;
                                                }))
            << c.path;
        EXPECT_EQ(error, c.error) << c.path;
        if (fd >= 0)
        {
            // Reads block as usual once the file is open.
            EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << c.path;
            EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << c.path;
            char bytes[8];
            // "bytes" was written without a newline, so the eight-byte buffer gets a short read of
            // 5.
            EXPECT_EQ(read(fd, bytes, sizeof(bytes)), 5) << c.path;
            close(fd);
        }
        EXPECT_EQ(log.Count(kLogTypeError), c.logged != nullptr ? 1u : 0u) << c.path;
        if (c.logged != nullptr)
        {
            EXPECT_TRUE(log.Contains("Refused to read '" + c.path + "': " + c.logged)) << c.path;
        }
    }
}
} // namespace
