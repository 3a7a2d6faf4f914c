/*
 * Exercises the folder getters and the backup mark against real folders on disk. The tests that
 * need an app root point it into a temporary folder, then compare the returned paths and look at
 * the file system itself. The root outlives a single test, so the fixture resets it after each
 * one. Failures are provoked with a plain file in the root's place and observed through captured
 * log messages.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cerrno>
#include <cstdio>
#include "Platform/Device/BackupExclusion.h"
#include "Platform/Device/DeviceFolders.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"

namespace
{
bool IsFolder(const EngineString& path)
{
    struct stat info;
    // A missing path and a plain file both give false; stat follows links, so a link to a folder
    // counts as a folder.
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

class DeviceFoldersTest : public TempFolderTest
{
protected:
    // Runs after a failed assertion too, so a temporary root is not carried over into the next
    // test.
    void TearDown() override { SetDeviceRootFolder(nullptr); }
};
} // namespace

TEST_F(DeviceFoldersTest, FoldersLiveUnderTheChosenRootAndAreCreated)
{
    // The root is passed with a trailing slash and expected back without it, which keeps "//" out
    // of the joined paths.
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

TEST_F(DeviceFoldersTest, SettingARootMakesItsFoldersAtOnce)
{
    const EngineString root = (m_Temp.Path() + "/device/root").c_str();
    EXPECT_TRUE(SetDeviceRootFolder(root.c_str()));
    // IsFolder only looks at the disk and no getter has been called yet, so the folders found here
    // must come from setting the root.
    for (const char* folder : {"/Documents", "/Library", "/Library/Caches"})
        EXPECT_TRUE(IsFolder(root + folder)) << folder << " before anything asked for it";
}

TEST_F(DeviceFoldersTest, AFolderThatCannotBeMadeIsLogged)
{
    // A file where the root folder should be.
    const std::string file = m_Temp / "occupied";
    // A plain file cannot have entries below it, so making folders there fails whatever rights the
    // test runs with.
    FILE* f = fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
    {
        LogCapture capture;
        EXPECT_FALSE(SetDeviceRootFolder(file.c_str()));
        EXPECT_TRUE(capture.Contains("Could not create the folder"));
    }
    // The first capture ended with its block, so the message found below must come from the getter
    // and not from setting the root.
    LogCapture capture;
    const EngineString documents = GetDocumentsDirectory();
    // The getter still returns the path it would have used; the failure shows only in the log.
    EXPECT_EQ(documents, (file + "/Documents").c_str());
    EXPECT_TRUE(capture.Contains("Could not create the folder"));
}

TEST_F(DeviceFoldersTest, TheMainBundleIsTheExecutablesFolder)
{
    const EngineString bundle = GetMainBundlePath();
    ASSERT_FALSE(bundle.empty());
    EXPECT_TRUE(IsFolder(bundle));
    struct stat self;
    // Ties the test to the name of its executable: renaming the test program means changing this
    // text too.
    EXPECT_EQ(stat((bundle + "/PlatformDeviceTests").c_str(), &self), 0);
}

TEST_F(DeviceFoldersTest, BackupExclusionIsRecordedOnTheFile)
{
    const std::string file = m_Temp / "cache.bin";
    FILE* f = fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
    EXPECT_FALSE(IsFileExcludedFromBackup(file.c_str()));
    // The result is positive on success and a negated errno on failure, so "not supported" can be
    // told apart from a real error.
    const int set = SetFileExcludedFromBackup(file.c_str(), true);
    if (set == -ENOTSUP)
        GTEST_SKIP() << "the temporary folder's file system takes no extended attributes";
    EXPECT_GT(set, 0);
    EXPECT_TRUE(IsFileExcludedFromBackup(file.c_str()));
    const std::string renamed = m_Temp / "renamed.bin";
    // A rename within one folder keeps the same file and changes only its name, so its extended
    // attributes stay with it.
    ASSERT_EQ(rename(file.c_str(), renamed.c_str()), 0);
    EXPECT_TRUE(IsFileExcludedFromBackup(renamed.c_str())); // the mark goes with the file
    EXPECT_GT(SetFileExcludedFromBackup(renamed.c_str(), false), 0);
    EXPECT_FALSE(IsFileExcludedFromBackup(renamed.c_str()));
    EXPECT_GT(SetFileExcludedFromBackup(renamed.c_str(), false), 0); // not there: still fine
    // Unlike a missing mark, a missing file is an error.
    EXPECT_EQ(SetFileExcludedFromBackup((m_Temp / "missing").c_str(), true), -ENOENT);
}
