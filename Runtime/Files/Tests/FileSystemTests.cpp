#include <gtest/gtest.h>
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystemiPhone.h"
#include "Runtime/Files/Tests/FakeFileSystemHandler.h"

namespace
{
// A second fake that claims the same prefix, to see which one the file system picks.
class OtherFake : public FakeFileSystemHandler
{
public:
    const char* GetName() const override { return "Other"; }
};

TEST(FileSystem, MountedHandlersAreAskedNewestFirst)
{
    FileSystem& fileSystem = *GetFileSystem();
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
    EXPECT_STREQ(fileSystem.ToAbsolutePath("fake:/x").c_str(), "/data/folder/fake:/x");
    EXPECT_FALSE(fileSystem.IsAbsolutePath("relative"));
    fileSystem.SetDataFolder("");
    EXPECT_STREQ(fileSystem.ToAbsolutePath("level0").c_str(), "level0");
    fileSystem.SetDataFolder(previous);
}

TEST(FileSystem, FreeSpaceIsA64BitCount)
{
    uint64_t bytes = 0;
    EXPECT_TRUE(GetFileSystem()->GetFreeSpace("/", bytes));
    EXPECT_GT(bytes, 0u);

    uint64_t untouched = 1234;
    EXPECT_FALSE(GetFileSystem()->GetFreeSpace("/no/such/folder/anywhere", untouched));
    EXPECT_EQ(untouched, 1234u);
}
} // namespace
