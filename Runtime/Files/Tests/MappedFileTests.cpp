// Mapping files of the local disk: the bytes are the file's, and what is no plain file of the disk
// (a memory file, a folder, an empty or missing file) stays unmapped for the caller to read.
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/MappedFile.h"
#include "Runtime/Files/Tests/RawFile.h"
#include "TestSupport/TempFolder.h"

namespace
{
TEST_F(TempFolderTest, AFileOfTheDiskMapsWithItsBytes)
{
    std::string bytes;
    for (int i = 0; i < 20000; ++i)
        bytes += char(i * 31);
    const std::string path = m_Temp / "data.assets";
    WriteRaw(path, bytes);
    MappedFile mapped;
    ASSERT_TRUE(mapped.Map(path.c_str()));
    ASSERT_EQ(mapped.GetSize(), bytes.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapped.GetData()), mapped.GetSize()), bytes);
    EXPECT_STREQ(mapped.GetPath().c_str(), path.c_str());

    // Mapping again releases the first mapping; unmapping leaves nothing.
    const std::string other = m_Temp / "other.assets";
    WriteRaw(other, "xyz");
    ASSERT_TRUE(mapped.Map(other.c_str()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapped.GetData()), mapped.GetSize()), "xyz");
    mapped.Unmap();
    EXPECT_FALSE(mapped.IsMapped());
    EXPECT_EQ(mapped.GetSize(), 0u);
}

TEST_F(TempFolderTest, WhatIsNoPlainFileOfTheDiskStaysUnmapped)
{
    const std::string empty = m_Temp / "empty";
    WriteRaw(empty, "");
    const std::string folder = m_Temp / "folder";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    GetFileSystem()->AcquireMemoryFileSystem();
    const char memoryPath[] = "mem:/in memory";
    ASSERT_TRUE(WriteBytesToFile("abc", 3, EngineString(memoryPath)));
    for (const std::string& path : {empty, folder, m_Temp / "missing", std::string(memoryPath)})
    {
        MappedFile mapped;
        EXPECT_FALSE(mapped.Map(path.c_str())) << path;
        EXPECT_FALSE(mapped.IsMapped()) << path;
        EXPECT_EQ(mapped.GetData(), nullptr) << path;
    }
    // The memory file system keeps its files for its next user: the file goes with the test.
    EXPECT_TRUE(GetFileSystem()->Delete(memoryPath, false));
    GetFileSystem()->ReleaseMemoryFileSystem();
    MappedFile none;
    EXPECT_FALSE(none.Map(nullptr));
}
} // namespace
