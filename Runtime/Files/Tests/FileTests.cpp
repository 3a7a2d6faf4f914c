/*
 * Drives File through its whole life: opening in each mode, reading and writing with a moving
 * position, refusing what it cannot open, and closing. The tests on disk prepare files with raw
 * writes, so that a fault in File cannot hide in its own input. Retries and a failing close are
 * played by fake handlers, which claim the "fake:" prefix while they are in scope and count the
 * opens they receive.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Tests/FakeFileSystemHandler.h"
#include "Runtime/Files/Tests/RawFile.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"

namespace
{
TEST_F(TempFolderTest, FileReadsAtPositionsAndAdvances)
{
    const std::string path = m_Temp / "data.bin";
    WriteRaw(path, "0123456789");
    File file;
    EXPECT_FALSE(file.IsOpen());
    ASSERT_TRUE(file.Open(path.c_str(), kReadMode));
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.GetFileLength(), 10u);

    char buffer[16] = {};
    // A read at a position also moves the file there: 3 bytes from 4 leave it at 7, where the next
    // read without a position goes on.
    EXPECT_EQ(file.Read(4, buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "456");
    EXPECT_EQ(file.GetPosition(), 7u);
    EXPECT_EQ(file.Read(buffer, 16), 3u); // continues at 7, stops at the end
    EXPECT_EQ(std::string(buffer, 3), "789");
    EXPECT_EQ(file.Read(buffer, 4), 0u);
    EXPECT_EQ(file.Read(100, buffer, 4), 0u); // past the end
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsOpen());
    // After the close a read yields 0 bytes, the same answer as at the end of the file.
    EXPECT_EQ(file.Read(0, buffer, 1), 0u);
}

TEST_F(TempFolderTest, FileWritesAndAppends)
{
    const std::string path = m_Temp / "out.bin";
    {
        // No Close is called here: leaving the scope has to finish the file, since the append
        // below expects all 11 bytes.
        File file;
        ASSERT_TRUE(file.Open(path.c_str(), kWriteMode));
        EXPECT_TRUE(file.Write("hello", 5));
        EXPECT_TRUE(file.Write(" world", 6));
        EXPECT_EQ(file.GetPosition(), 11u);
    }
    {
        File file;
        ASSERT_TRUE(file.Open(path.c_str(), kAppendMode));
        // Append mode starts at the end of the existing file, not at 0.
        EXPECT_EQ(file.GetPosition(), 11u);
        EXPECT_TRUE(file.Write("!", 1));
    }
    File file;
    ASSERT_TRUE(file.Open(path.c_str(), kReadMode));
    char buffer[12];
    ASSERT_EQ(file.Read(0, buffer, 12), 12u);
    EXPECT_EQ(std::string(buffer, 12), "hello world!");
    EXPECT_FALSE(file.Write("x", 1)); // opened for reading
}

TEST_F(TempFolderTest, FileRefusesFoldersAndMissingFiles)
{
    File file;
    EXPECT_FALSE(file.Open(m_Temp.Path().c_str(), kReadMode));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.Open((m_Temp / "missing").c_str(), kReadMode));
    EXPECT_FALSE(file.Open("", kReadMode));
    EXPECT_FALSE(file.Open(nullptr, kReadMode));
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(TempFolderTest, RelativePathsResolveAgainstTheDataFolder)
{
    WriteRaw(m_Temp / "level0", "scene");
    FileSystem& fileSystem = *GetFileSystem();
    const EngineString previous = fileSystem.SetCurrentDirectory(m_Temp.Path().c_str());
    File file;
    EXPECT_TRUE(file.Open("level0", kReadMode));
    // GetPath gives the resolved path, not the relative name passed to Open.
    EXPECT_EQ(std::string(file.GetPath()), m_Temp / "level0");
    EXPECT_EQ(file.GetFileLength(), 5u);
    file.Close();
    fileSystem.SetDataFolder(previous);
}

TEST(File, RetriesAFailingOpenOnlyWhenAsked)
{
    FakeFileSystemHandler fake;
    fake.AddFile("fake:/busy", {1, 2, 3});

    struct Case
    {
        // The number of opens that the fake will fail, followed by the flags passed, whether the
        // file opens in the end, and how many attempts that takes.
        int failures;
        uint32_t flags;
        bool opens;
        int attempts;
    };
    const Case cases[] = {
        {0, 0, true, 1},
        {1, 0, false, 1},                // no retry flag: one attempt
        {2, File::kRetryOpen, true, 3},  // fails twice, the third attempt opens
        {4, File::kRetryOpen, true, 5},  // the last of five attempts opens
        {5, File::kRetryOpen, false, 5}, // never opens: five attempts, then failure
    };
    // The fake counts attempts over its whole life, so each case looks at the difference. The five
    // cases add 1, 1, 3, 5 and 5, which is 15 in the end.
    int attemptsSoFar = 0;
    for (const Case& c : cases)
    {
        fake.FailNextOpens("fake:/busy", c.failures);
        File file;
        EXPECT_EQ(file.Open("fake:/busy", kReadMode, c.flags), c.opens) << c.failures;
        EXPECT_EQ(file.IsOpen(), c.opens);
        EXPECT_EQ(fake.OpenAttempts("fake:/busy") - attemptsSoFar, c.attempts) << c.failures;
        attemptsSoFar = fake.OpenAttempts("fake:/busy");
        // Clears failures that a case did not use up, so that none can reach the next one.
        fake.FailNextOpens("fake:/busy", 0);
    }
    // Each File went out of scope with its round, so a handle still open here would be a leak.
    EXPECT_EQ(fake.OpenNow(), 0);
}

// A handler whose close fails: File::Close reports it and still lets go of the file.
class FailingCloseHandler : public FakeFileSystemHandler
{
public:
    bool Close(FileEntryData& entry) override
    {
        // The base class really closes the entry, and only the answer is a failure.
        FakeFileSystemHandler::Close(entry);
        return false;
    }
};

TEST(File, FailedCloseIsLoggedAndTheFileReleased)
{
    FailingCloseHandler fake;
    fake.AddFile("fake:/x", {1});
    File file;
    ASSERT_TRUE(file.Open("fake:/x", kReadMode));
    LogCapture log;
    EXPECT_FALSE(file.Close());
    EXPECT_TRUE(log.Contains("Closing file fake:/x"));
    EXPECT_FALSE(file.IsOpen());
    // The file is already closed, so this succeeds without asking the handler, whose answer would
    // be false again.
    EXPECT_TRUE(file.Close());
}
} // namespace
