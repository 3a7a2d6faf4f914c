#include <gtest/gtest.h>
#include <sys/stat.h>
#include "Platform/Device/DeviceFolders.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"

namespace
{
bool IsFolder(const EngineString& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

class DeviceFoldersTest : public TempFolderTest
{
protected:
    void TearDown() override { SetDeviceRootFolder(nullptr); }
};
} // namespace

TEST_F(DeviceFoldersTest, FoldersLiveUnderTheChosenRootAndAreCreated)
{
    SetDeviceRootFolder((m_Temp.Path() + "/app/").c_str());
    EXPECT_EQ(GetDeviceRootFolder(), (m_Temp.Path() + "/app").c_str());
    const EngineString documents = GetDocumentsDirectory();
    const EngineString caches = GetCachesDirectory();
    const EngineString library = GetLibraryDirectory();
    EXPECT_EQ(documents, (m_Temp.Path() + "/app/Documents").c_str());
    EXPECT_EQ(library, (m_Temp.Path() + "/app/Library").c_str());
    EXPECT_EQ(caches, (m_Temp.Path() + "/app/Library/Caches").c_str());
    EXPECT_TRUE(IsFolder(documents));
    EXPECT_TRUE(IsFolder(caches));
    EXPECT_TRUE(IsFolder(library));
}

TEST_F(DeviceFoldersTest, AFolderThatCannotBeMadeIsLogged)
{
    // A file where the root folder should be.
    const std::string file = m_Temp / "occupied";
    FILE* f = fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
    SetDeviceRootFolder(file.c_str());
    LogCapture capture;
    const EngineString documents = GetDocumentsDirectory();
    EXPECT_EQ(documents, (file + "/Documents").c_str());
    EXPECT_TRUE(capture.Contains("Could not create the folder"));
}
