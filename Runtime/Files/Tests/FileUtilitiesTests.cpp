/*
 * Checks the helpers that take plain paths: asking about files, creating and deleting folders,
 * detecting locks, writing files whole, reading text and listing folders. Each test works in its
 * own temporary folder and prepares or inspects it with system calls and raw reads, so that the
 * helpers are not checked against themselves. Those that need relative paths point the shared file
 * system at that folder and restore the previous one afterwards. Failures matter as much as
 * successes here: many checks look at what a refused call returns, prints or leaves behind.
 */
#include <gtest/gtest.h>
#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/PathNameUtility.h"
#include "TestSupport/ConsoleCapture.h"
#include "Runtime/Files/Tests/RawFile.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"

namespace
{
// Uses lstat, which looks at a link itself, so a link counts as existing whatever it points at,
// and a deleted link is seen to be gone although its target remains.
bool Exists(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

TEST_F(TempFolderTest, FileQuestionsByPath)
{
    const std::string file = m_Temp / "f.txt";
    WriteRaw(file, "abc");
    EXPECT_TRUE(FileExists(file.c_str()));
    EXPECT_FALSE(FileExists(m_Temp.Path().c_str()));
    EXPECT_TRUE(IsDirectoryCreated(m_Temp.Path().c_str()));
    EXPECT_FALSE(IsDirectoryCreated(file.c_str()));
    EXPECT_EQ(GetFileLength(file.c_str()), 3u);
    // A missing file has length 0, just like an empty one, so the length alone does not prove that
    // a file exists.
    EXPECT_EQ(GetFileLength((m_Temp / "missing").c_str()), 0u);
    EXPECT_TRUE(SetFileFlags(file.c_str(), 0x1, 0x1));

    // An existing file is accepted, a missing one is created empty, and a folder of that name is
    // refused. EnsureDirectory below does the same with the roles exchanged.
    EXPECT_TRUE(EnsureFile(file.c_str()));
    EXPECT_FALSE(EnsureFile(m_Temp.Path().c_str()));
    EXPECT_TRUE(EnsureFile((m_Temp / "new").c_str()));
    EXPECT_EQ(ReadRaw(m_Temp / "new"), "");
    EXPECT_TRUE(EnsureDirectory(m_Temp.Path().c_str()));
    EXPECT_FALSE(EnsureDirectory(file.c_str()));
    EXPECT_TRUE(EnsureDirectory((m_Temp / "sub").c_str()));
    EXPECT_TRUE(IsDirectoryCreated((m_Temp / "sub").c_str()));
}

TEST_F(TempFolderTest, CreateDirectoryRecursiveMakesEveryMissingLevel)
{
    const std::string deep = m_Temp / "a/b/c";
    EXPECT_TRUE(CreateDirectoryRecursive(deep.c_str()));
    EXPECT_TRUE(IsDirectoryCreated(deep.c_str()));
    EXPECT_TRUE(CreateDirectoryRecursive(deep.c_str())); // already there

    // A file in the way refuses the folders below it.
    WriteRaw(m_Temp / "file", "x");
    EXPECT_FALSE(CreateDirectoryRecursive((m_Temp / "file/below").c_str()));
    // The last component must be a folder too: finding something there is not enough when it is a
    // file.
    EXPECT_FALSE(CreateDirectoryRecursive((m_Temp / "file").c_str()));

    // A relative name of one component, below the data folder, is really created.
    FileSystem& fileSystem = *GetFileSystem();
    const EngineString previous = fileSystem.SetCurrentDirectory(m_Temp.Path().c_str());
    EXPECT_TRUE(CreateDirectoryRecursive("single"));
    EXPECT_TRUE(IsDirectoryCreated((m_Temp / "single").c_str()));
    fileSystem.SetDataFolder(previous);
}

TEST_F(TempFolderTest, CreateDirectoryFailurePrintsItsMessage)
{
    WriteRaw(m_Temp / "file", "x");
    ConsoleCapture console;
    EXPECT_FALSE(CreateDirectory((m_Temp / "file/sub").c_str()));
    // The path runs through a regular file, which the system reports as "Not a directory". The
    // message names the full path that was asked for.
    EXPECT_NE(console.Text().find("CreateDirectory '" + (m_Temp / "file/sub") + "' failed: Not a directory"),
              std::string::npos)
        << console.Text();
    EXPECT_FALSE(CreateDirectoryRecursive(""));
    EXPECT_NE(console.Text().find("CreateDirectory '' failed"), std::string::npos);
}

TEST_F(TempFolderTest, DeleteRemovesAFolderButNeverFollowsLinksOutOfIt)
{
    // Outside the folder to delete: a folder and a file that links inside point at.
    const std::string outside = m_Temp / "outside";
    ASSERT_TRUE(CreateDirectoryRecursive((outside + "/keep").c_str()));
    WriteRaw(outside + "/keep/precious", "keep me");
    WriteRaw(outside + "/file", "keep me too");

    const std::string doomed = m_Temp / "doomed";
    ASSERT_TRUE(CreateDirectoryRecursive((doomed + "/x/y").c_str()));
    WriteRaw(doomed + "/x/y/data", "bye");
    WriteRaw(doomed + "/.hidden", "bye");
    // Three links tempt the deletion: one to a folder outside, one to a file outside, and one back
    // to the doomed folder, which would lead in circles if it were followed. Each must go as a
    // link, with its target untouched.
    ASSERT_EQ(symlink(outside.c_str(), (doomed + "/link-to-folder").c_str()), 0);
    ASSERT_EQ(symlink((outside + "/file").c_str(), (doomed + "/x/link-to-file").c_str()), 0);
    ASSERT_EQ(symlink(doomed.c_str(), (doomed + "/x/loop").c_str()), 0);

    EXPECT_TRUE(DeleteFileOrDirectory(doomed.c_str()));
    EXPECT_FALSE(Exists(doomed));
    EXPECT_EQ(ReadRaw(outside + "/keep/precious"), "keep me");
    EXPECT_EQ(ReadRaw(outside + "/file"), "keep me too");

    // A link given directly is removed as a link, also when named with a trailing separator.
    for (const char* suffix : {"", "/", "//"})
    {
        ASSERT_EQ(symlink(outside.c_str(), (m_Temp / "direct-link").c_str()), 0);
        // By the rules of POSIX a trailing slash makes the system follow a link to its folder, so
        // "direct-link/" would reach the contents of outside unless the separators are dropped
        // first.
        EXPECT_TRUE(DeleteFileOrDirectory((m_Temp / "direct-link" + suffix).c_str())) << suffix;
        EXPECT_FALSE(Exists(m_Temp / "direct-link")) << suffix;
        EXPECT_TRUE(Exists(outside + "/keep/precious")) << suffix;
    }

    EXPECT_TRUE(DeleteFileOrDirectory((outside + "/file").c_str()));
    // Deleting something that is not there is a failure, not a silent success.
    EXPECT_FALSE(DeleteFileOrDirectory((outside + "/file").c_str())); // gone
}

TEST_F(TempFolderTest, IsPathLockedSeesAnExclusiveLockBelowAFolder)
{
    const std::string folder = m_Temp / "entry";
    ASSERT_TRUE(CreateDirectoryRecursive((folder + "/deeper").c_str()));
    const std::string lockFile = folder + "/deeper/__lock";
    WriteRaw(lockFile, "");
    WriteRaw(folder + "/__data", "data");
    // A link loop and a link out of the folder are not followed.
    ASSERT_EQ(symlink(folder.c_str(), (folder + "/deeper/loop").c_str()), 0);

    EXPECT_FALSE(IsPathLocked(folder.c_str()));
    EXPECT_FALSE(IsPathLocked((m_Temp / "missing").c_str()));

    const int fd = open(lockFile.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // A flock lock belongs to the open file and not to the process, so another open of the same
    // file meets it even in this process, and no second one is needed. LOCK_NB makes a lock held
    // elsewhere fail the test at once instead of blocking it.
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_TRUE(IsPathLocked(lockFile.c_str()));
    // The locked file lies two levels down, so the folder's answer depends on a search through its
    // subfolders.
    EXPECT_TRUE(IsPathLocked(folder.c_str()));
    EXPECT_FALSE(IsPathLocked((folder + "/__data").c_str()));
    flock(fd, LOCK_UN);
    close(fd);
    EXPECT_FALSE(IsPathLocked(folder.c_str()));
}

TEST_F(TempFolderTest, WriteBytesToFileReplacesTheFileWhole)
{
    const std::string path = m_Temp / "prefs.dat";
    WriteRaw(path, "old contents that are longer");
    // Owner-only permissions differ from those a new file usually gets, so the check below notices
    // when a replacement does not take them over.
    chmod(path.c_str(), 0600);

    EXPECT_TRUE(WriteBytesToFile("new", 3, path.c_str()));
    // The old contents were longer, so a write that did not drop them would leave their tail after
    // "new".
    EXPECT_EQ(ReadRaw(path), "new");
    struct stat status;
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u); // the permissions of the replaced file are kept

    EXPECT_TRUE(WriteBytesToFile("", 0, path.c_str()));
    EXPECT_EQ(ReadRaw(path), "");

    // A write that cannot happen leaves nothing behind: no half file, no temporary file.
    EXPECT_FALSE(WriteBytesToFile("x", 1, (m_Temp / "no/such/folder/file").c_str()));
    std::set<EngineString> entries;
    ASSERT_TRUE(GetDirectoryEntries(m_Temp.Path().c_str(), entries, kEntriesFullPaths));
    // The one entry is prefs.dat. Neither a temporary file nor any of the missing folders was
    // created on the way.
    EXPECT_EQ(entries.size(), 1u);
    EXPECT_FALSE(WriteBytesToFile(nullptr, 1, path.c_str()));
}

TEST_F(TempFolderTest, ReadTextFileAndRanges)
{
    const std::string path = m_Temp / "text";
    WriteRaw(path, "line one\nline two");
    // The old text must not survive: a successful read replaces it, also with nothing for an empty
    // file, and a failed read clears it.
    EngineString text("stale");
    EXPECT_TRUE(ReadTextFile(path.c_str(), text));
    EXPECT_STREQ(text.c_str(), "line one\nline two");

    WriteRaw(m_Temp / "empty", "");
    EXPECT_TRUE(ReadTextFile((m_Temp / "empty").c_str(), text));
    EXPECT_TRUE(text.empty());

    text = "stale";
    EXPECT_FALSE(ReadTextFile((m_Temp / "missing").c_str(), text));
    EXPECT_TRUE(text.empty());

    char range[3];
    // Three bytes from offset 5, counted from 0: "line " takes 0 to 4, so the range holds "one".
    EXPECT_TRUE(ReadFileRange(path.c_str(), range, 5, 3));
    EXPECT_EQ(std::string(range, 3), "one");
    // The text has 17 bytes, and the range would end at 19. The one byte that is there does not
    // count as a partial success.
    EXPECT_FALSE(ReadFileRange(path.c_str(), range, 16, 3)); // runs past the end
}

TEST_F(TempFolderTest, GetDirectoryEntriesModes)
{
    WriteRaw(m_Temp / "a", "");
    ASSERT_TRUE(CreateDirectory((m_Temp / "b").c_str()));
    WriteRaw(m_Temp / "b/inner", "");

    std::set<EngineString> full, relative, current;
    ASSERT_TRUE(GetDirectoryEntries(m_Temp.Path().c_str(), full, kEntriesFullPaths));
    // Only the direct entries are listed: b/inner is absent although b is there.
    EXPECT_EQ(full, (std::set<EngineString>{EngineString((m_Temp / "a").c_str()),
                                            EngineString((m_Temp / "b").c_str())}));

    ASSERT_TRUE(
        GetDirectoryEntries(m_Temp.Path().c_str(), relative, kEntriesRelativeToBase, m_Temp.Path().c_str()));
    EXPECT_EQ(relative, (std::set<EngineString>{"a", "b"}));

    FileSystem& fileSystem = *GetFileSystem();
    const EngineString previous = fileSystem.SetCurrentDirectory(m_Temp.Path().c_str());
    ASSERT_TRUE(GetDirectoryEntries("b", current, kEntriesRelativeToCurrentDirectory));
    // The entry is relative to the current directory and not to the listed folder, so it keeps the
    // "b/" in front.
    EXPECT_EQ(current, (std::set<EngineString>{"b/inner"}));
    fileSystem.SetDataFolder(previous);

    std::set<EngineString> none;
    EXPECT_FALSE(GetDirectoryEntries((m_Temp / "missing").c_str(), none, kEntriesFullPaths));
}

TEST_F(TempFolderTest, TemporaryCacheDirectoryNames)
{
    // The base ends with a separator because the name is put right behind it, and cutting off
    // base.size() characters then leaves the bare name.
    const std::string base = m_Temp / "Temp/";
    ASSERT_TRUE(CreateDirectory((m_Temp / "Temp").c_str()));
    LogCapture log;
    const EngineString folder = CreateTemporaryCacheDirectory(base.c_str(), 100);
    ASSERT_FALSE(folder.empty());
    const std::string name = std::string(folder.c_str()).substr(base.size());
    EXPECT_EQ(name.size(), 32u);
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), std::string::npos) << name;
    EXPECT_TRUE(IsDirectoryCreated(folder));
    EXPECT_TRUE(log.Messages().empty());

    // The parent folders are missing and are not made along the way, so the call gives up, logs it
    // and returns an empty path.
    const EngineString failed = CreateTemporaryCacheDirectory((m_Temp / "no/such/").c_str(), 3);
    EXPECT_TRUE(failed.empty());
    EXPECT_TRUE(log.Contains("Failed to create temporary cache directory"));
    EXPECT_TRUE(CreateTemporaryCacheDirectory(base.c_str(), 0).empty());
}
} // namespace
