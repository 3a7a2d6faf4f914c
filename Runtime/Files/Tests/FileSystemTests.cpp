/*
 * Checks how the process-wide file system picks a handler for a path, turns relative paths into
 * absolute ones, and counts the users of its memory files. The tests share the one object behind
 * GetFileSystem(), so whatever a test mounts, acquires or sets must be undone before the next one
 * runs. Fake handlers are mounted for as long as they are in scope. SetCurrentDirectory and
 * SetDataFolder change the same folder, and the tests that change it keep the previous value and
 * put it back at their end. Files in memory outlive their users, so they are deleted by name.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/LocalFileSystemiPhone.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/Files/Tests/FakeFileSystemHandler.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"

namespace
{
// A second fake that claims the same prefix, to see which one the file system picks.
class OtherFake : public FakeFileSystemHandler
{
public:
    // The claimed prefix stays that of the base class, so the name is the only thing by which the
    // tests can tell the two handlers apart.
    const char* GetName() const override { return "Other"; }
};

TEST(FileSystem, MountedHandlersAreAskedNewestFirst)
{
    FileSystem& fileSystem = *GetFileSystem();
    // With no fake in scope the prefix means nothing, and the path falls to the local handler,
    // which takes whatever no mounted handler claims.
    EXPECT_STREQ(fileSystem.FindHandler("fake:/a").GetName(), "Local");
    {
        FakeFileSystemHandler first;
        EXPECT_STREQ(fileSystem.FindHandler("fake:/a").GetName(), "Fake");
        EXPECT_STREQ(fileSystem.FindHandler("/tmp/a").GetName(), "Local");
        {
            OtherFake second;
            EXPECT_STREQ(fileSystem.FindHandler("fake:/a").GetName(), "Other");
            EXPECT_FALSE(fileSystem.Mount(&second)); // already mounted
            EXPECT_FALSE(fileSystem.Mount(nullptr));
        }
        // The end of the inner scope took only the newer handler away, and the older one answers
        // again.
        EXPECT_STREQ(fileSystem.FindHandler("fake:/a").GetName(), "Fake");
        EXPECT_FALSE(fileSystem.Unmount(nullptr));
    }
    EXPECT_STREQ(fileSystem.FindHandler("fake:/a").GetName(), "Local");
}

TEST(FileSystem, ResolvesRelativePathsAgainstTheDataFolder)
{
    FileSystem& fileSystem = *GetFileSystem();
    const EngineString previous = fileSystem.SetCurrentDirectory("/data/folder");
    EXPECT_STREQ(fileSystem.ToAbsolutePath("level0").c_str(), "/data/folder/level0");
    EXPECT_STREQ(fileSystem.ToAbsolutePath("/abs/level0").c_str(), "/abs/level0");
    EXPECT_STREQ(fileSystem.ToAbsolutePath("").c_str(), ""); // names no file
    {
        FakeFileSystemHandler fake;
        EXPECT_STREQ(fileSystem.ToAbsolutePath("fake:/x").c_str(), "fake:/x");
        EXPECT_TRUE(fileSystem.IsAbsolutePath("fake:/x"));
    }
    // Whether this path is absolute depends on the handlers mounted at the moment: with the fake
    // gone, "fake:" is an ordinary folder name and the path counts as relative.
    EXPECT_STREQ(fileSystem.ToAbsolutePath("fake:/x").c_str(), "/data/folder/fake:/x");
    EXPECT_FALSE(fileSystem.IsAbsolutePath("relative"));
    fileSystem.SetDataFolder("");
    // With an empty data folder a relative path comes back as it is, without a separator in front
    // that would turn it into a path from the root.
    EXPECT_STREQ(fileSystem.ToAbsolutePath("level0").c_str(), "level0");
    fileSystem.SetDataFolder(previous);
}

TEST(FileSystem, FreeSpaceIsA64BitCount)
{
    uint64_t bytes = 0;
    EXPECT_TRUE(GetFileSystem()->GetFreeSpace("/", bytes));
    EXPECT_GT(bytes, 0u);

    // A failed query must leave the caller's value alone, which the odd starting value makes
    // visible.
    uint64_t untouched = 1234;
    EXPECT_FALSE(GetFileSystem()->GetFreeSpace("/no/such/folder/anywhere", untouched));
    EXPECT_EQ(untouched, 1234u);
}
} // namespace

namespace
{
TEST(FileSystem, MemFilesAreServedWhileTheMemoryFileSystemHasUsers)
{
    FileSystem& fileSystem = *GetFileSystem();
    EXPECT_STREQ(fileSystem.FindHandler("mem:/a").GetName(), "Local");
    MemoryFileSystem& memory = fileSystem.AcquireMemoryFileSystem();
    // The second call counts a second user and hands out the same object, so two releases are
    // needed before "mem:" paths fall back to the local handler.
    EXPECT_EQ(&fileSystem.AcquireMemoryFileSystem(), &memory);
    EXPECT_STREQ(fileSystem.FindHandler("mem:/a").GetName(), "Memory");

    {
        // The scope ends the File before the checks below, so they see a file that is finished and
        // no longer open for writing.
        File file;
        ASSERT_TRUE(file.Open("mem:/bundles/one", kWriteMode));
        EXPECT_TRUE(file.Write("in memory", 9));
    }
    EXPECT_TRUE(FileExists("mem:/bundles/one"));
    EXPECT_EQ(GetFileLength("mem:/bundles/one"), 9u);
    EXPECT_TRUE(fileSystem.IsAbsolutePath("mem:/x"));
    EXPECT_STREQ(fileSystem.ToAbsolutePath("mem:/x").c_str(), "mem:/x");

    fileSystem.ReleaseMemoryFileSystem(); // one user left
    EXPECT_STREQ(fileSystem.FindHandler("mem:/a").GetName(), "Memory");
    fileSystem.ReleaseMemoryFileSystem();
    EXPECT_STREQ(fileSystem.FindHandler("mem:/a").GetName(), "Local");
    fileSystem.ReleaseMemoryFileSystem(); // without a user: nothing happens
    EXPECT_STREQ(fileSystem.FindHandler("mem:/a").GetName(), "Local");

    // The files wait for the next user.
    fileSystem.AcquireMemoryFileSystem();
    EXPECT_TRUE(FileExists("mem:/bundles/one"));
    EXPECT_FALSE(fileSystem.Delete("mem:/bundles", true)); // never made as a folder
    // This file would outlive the release. Left behind, it would also appear in the later test
    // that lists "mem:/" and expects exactly one entry.
    EXPECT_TRUE(fileSystem.Delete("mem:/bundles/one", false));
    EXPECT_FALSE(FileExists("mem:/bundles/one"));
    fileSystem.ReleaseMemoryFileSystem();
}

TEST_F(TempFolderTest, PathsResolveToTheDiskAndToMemoryAndListWithFilters)
{
    FileSystem& fileSystem = *GetFileSystem();
    const EngineString previous = fileSystem.SetCurrentDirectory(m_Temp.Path().c_str());
    ASSERT_TRUE(WriteBytesToFile("level", 5, "level0")); // relative: in the data folder
    ASSERT_TRUE(WriteBytesToFile("x", 1, "notes.tmp"));
    ASSERT_TRUE(CreateDirectory("sub"));
    ASSERT_TRUE(WriteBytesToFile("y", 1, "sub/.hidden"));

    dynamic_array<FileEntryInfo> listing(kMemTest);
    ASSERT_TRUE(
        fileSystem.Enumerate(m_Temp.Path().c_str(), listing, true, kSkipTemporaryFiles | kSkipHiddenFiles));
    std::vector<std::string> names;
    for (const FileEntryInfo& info : listing)
        names.push_back(info.path.c_str() + m_Temp.Path().size() + 1);
    // Sorting keeps the check independent of the order in which the disk lists its entries.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"level0", "sub"}));

    MemoryFileSystem& memory = fileSystem.AcquireMemoryFileSystem();
    ASSERT_TRUE(WriteBytesToFile("bytes", 5, "mem:/cache/data"));
    // Emptied first, so that the count below covers the memory files alone.
    listing.clear();
    ASSERT_TRUE(fileSystem.Enumerate("mem:/", listing, true, 0));
    ASSERT_EQ(listing.size(), 1u); // folders are not made for files: the file alone
    EXPECT_STREQ(listing[0].path.c_str(), "mem:/cache/data");
    {
        LogCapture log;
        EXPECT_FALSE(fileSystem.Enumerate(("/" + std::string(2000, 'x')).c_str(), listing, false, 0));
        EXPECT_TRUE(log.Contains("Refusing a file path"));
    }
    FileEntryData cache("mem:/cache/data");
    // Deletes through the memory handler itself instead of through the file system, and before the
    // release, while this user still holds the handler.
    EXPECT_TRUE(memory.Delete(cache, false));
    fileSystem.ReleaseMemoryFileSystem();

    EXPECT_TRUE(fileSystem.Delete("sub", true));
    EXPECT_FALSE(IsDirectoryCreated("sub"));
    fileSystem.SetCurrentDirectory(previous);
}

TEST(FileSystem, ACurrentDirectoryThatDoesNotFitIsRefused)
{
    FileSystem& fileSystem = *GetFileSystem();
    const EngineString previous = fileSystem.SetCurrentDirectory("/data");
    LogCapture log;
    const std::string tooLong = "/" + std::string(kMaxFileEntryPathLength, 'd');
    // A refused folder changes nothing, and the call answers with the folder that stays in force.
    EXPECT_STREQ(fileSystem.SetCurrentDirectory(tooLong.c_str()).c_str(), "/data");
    EXPECT_TRUE(log.Contains("Refusing a current directory of more than 1039 characters"));
    EXPECT_STREQ(fileSystem.GetCurrentDirectory().c_str(), "/data");
    fileSystem.SetCurrentDirectory(previous);
}

// Threads resolve relative paths while the data folder is set: each sees one whole folder.
TEST(FileSystem, TheDataFolderIsReadWithoutARace)
{
    FileSystem& fileSystem = *GetFileSystem();
    // The starting folder has to be one of the two that the readers accept, because they may
    // resolve a path before the loop below sets anything.
    const EngineString previous = fileSystem.SetCurrentDirectory("/first");
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i)
    {
        readers.emplace_back(
            [&]
            {
                while (!stop.load())
                {
                    const EngineString resolved = fileSystem.ToAbsolutePath("level0");
                    // The names differ in length as well as in letters, so a path put together
                    // from parts of both matches neither. Readers only count, and the main thread
                    // checks the count once they have ended.
                    if (resolved != "/first/level0" && resolved != "/second/level0")
                        torn.fetch_add(1);
                }
            });
    }
    for (int i = 0; i < 2000; ++i)
        fileSystem.SetDataFolder(i % 2 == 0 ? "/first" : "/second");
    // The readers must be stopped and joined before the previous folder returns, since they would
    // count that third folder as torn.
    stop.store(true);
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(torn.load(), 0);
    fileSystem.SetDataFolder(previous);
}
} // namespace
