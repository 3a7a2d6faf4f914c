/*
 * Checks how a mask and a set of values decide a file's backup-exclusion mark, on a real file in a
 * temporary folder. The fixture writes the file and tries the attribute once, so the tests are
 * skipped where the file system cannot hold it. One test walks a table of masks and values from a
 * known starting mark, the other uses a path where no file exists.
 */
#include <gtest/gtest.h>
#include <cerrno>
#include "Platform/Device/BackupExclusion.h"
#include "TestSupport/TempFolder.h"

namespace
{
class BackupFlags : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        m_Path = m_Temp.WriteFile("save.dat", "bytes");
        // Clearing the mark doubles as the probe for support. A skip raised in SetUp also keeps
        // the test body from running.
        const int result = SetFileExcludedFromBackup(m_Path.c_str(), false);
        if (result == -ENOTSUP || result == -EOPNOTSUPP)
            GTEST_SKIP() << "the temporary folder's file system takes no extended attributes";
    }
    std::string m_Path;
};

TEST_F(BackupFlags, TheMaskChoosesWhetherTheMarkIsSetRemovedOrLeft)
{
    struct Case
    {
        bool markedBefore;
        uint32_t mask, values;
        bool markedAfter;
    };
    // The rows add up to one rule. With 8 or 1 in the mask, either bit in the values sets the
    // mark, even the one the mask lacks (mask 1, values 8). With neither in the values, a mask
    // holding 8 removes it and mask 1 alone leaves it.
    const Case cases[] = {
        {true, 8, 0, false}, // bit 3 with values 0 removes the mark
        {false, 8, 8, true},  {false, 8, 1, true},
        {true, 1, 0, true}, // bit 0 alone with values 0 changes nothing
        {false, 1, 0, false}, {false, 1, 1, true},
        {false, 1, 8, true},  {true, 2, 0, true}, // neither bit: no change
        {false, 4, 9, false}, {true, 9, 0, false},
    };
    for (const Case& test : cases)
    {
        // The rows share one file, so each puts its own starting mark in place instead of
        // inheriting the result of the row before.
        ASSERT_GT(SetFileExcludedFromBackup(m_Path.c_str(), test.markedBefore), 0);
        EXPECT_TRUE(SetFileBackupFlags(m_Path.c_str(), test.mask, test.values))
            << test.mask << " " << test.values;
        EXPECT_EQ(IsFileExcludedFromBackup(m_Path.c_str()), test.markedAfter)
            << "before " << test.markedBefore << " mask " << test.mask << " values " << test.values;
    }
}

TEST_F(BackupFlags, AMissingFileFailsOnlyWhenTheMarkWouldChange)
{
    const std::string missing = m_Temp / "missing.dat";
    EXPECT_FALSE(SetFileBackupFlags(missing.c_str(), 8, 8));
    EXPECT_FALSE(SetFileBackupFlags(missing.c_str(), 1, 1));
    // These two pairs leave the mark alone, so the call succeeds without needing the file.
    EXPECT_TRUE(SetFileBackupFlags(missing.c_str(), 1, 0));
    EXPECT_TRUE(SetFileBackupFlags(missing.c_str(), 2, 2));
}
} // namespace
