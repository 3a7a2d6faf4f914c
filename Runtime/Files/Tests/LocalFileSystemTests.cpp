/*
 * Runs the POSIX and device file systems against real files, links, FIFOs and locks in a temporary
 * folder. Tests call a file system with a FileEntryData, which carries the path in and the error
 * code out, or go through FileAccessor and the global helpers. Raw reads and writes prepare the
 * files and judge the results. HOME and the device root folder are state of the whole process, so
 * scoped objects set them before the first path query and undo that when the test ends. Tests that
 * need a second volume or extended attributes skip where there is none.
 */
#include <gtest/gtest.h>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include "Platform/Device/BackupExclusion.h"
#include "Platform/Device/DeviceFolders.h"
#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/LocalFileSystemiPhone.h"
#include "TestSupport/ConsoleCapture.h"
#include "TestSupport/FifoReading.h"
#include "TestSupport/LogCapture.h"
#include "Runtime/Files/Tests/RawFile.h"
#include "TestSupport/TempFolder.h"

namespace
{
// Sets an environment variable for the life of the object.
class ScopedEnvironment
{
public:
    // The name is kept as a bare pointer and used again in the destructor, so it must outlive the
    // object; a string literal does. A null value removes the variable for the scope.
    ScopedEnvironment(const char* name, const char* value) : m_Name(name)
    {
        // The old value is copied before the variable changes, because setenv and unsetenv may
        // invalidate the pointer that getenv returned.
        const char* previous = getenv(name);
        m_Had = previous != nullptr;
        if (m_Had)
            m_Previous = previous;
        value != nullptr ? setenv(name, value, 1) : unsetenv(name);
    }
    // Objects for the same variable may nest: they are destroyed in reverse order, so the inner
    // one brings back the outer one's value before the outer one brings back the original.
    ~ScopedEnvironment() { m_Had ? setenv(m_Name, m_Previous.c_str(), 1) : unsetenv(m_Name); }

private:
    const char* m_Name;
    std::string m_Previous;
    // Tells a variable that was unset from one that was set to an empty string; the first is
    // removed again, the second is set again.
    bool m_Had = false;
};

class LocalFileSystemTest : public TempFolderTest
{
protected:
    LocalFileSystemPosix m_Posix;
    LocalFileSystemiPhone m_Device;
};

TEST_F(LocalFileSystemTest, ParentPathsAndFileNames)
{
    struct Case
    {
        const char* path;
        bool hasParent;
        const char* parent; // unchanged ("untouched") when there is none
        const char* name;
    };
    // A trailing separator counts differently in the two calls: for "a/b//" the parent skips the
    // empty parts and is "a", while the name is what follows the last separator, so it is empty.
    // "/a" has a parent, though an empty one, and "/" has none. Backslashes separate too, and come
    // back as forward slashes in the parent.
    const Case cases[] = {
        {"/", false, "untouched", ""},
        {"/a", true, "", "a"},
        {"a/b//", true, "a", ""},
        {"/x/y/z", true, "/x/y", "z"},
        {"name", false, "untouched", "name"},
        {"a\\b", true, "a", "b"},
        {"C:\\dir\\file", true, "C:/dir", "file"},
    };
    for (const Case& c : cases)
    {
        // A new string for each case, so that a parent left by the case before can't pass for an
        // untouched one.
        EngineString parent("untouched");
        EXPECT_EQ(m_Posix.GetParentPath(c.path, parent), c.hasParent) << c.path;
        EXPECT_STREQ(parent.c_str(), c.parent) << c.path;
        EXPECT_STREQ(m_Posix.GetFileName(c.path), c.name) << c.path;
    }
}

TEST_F(LocalFileSystemTest, ReadingAtTheEndAndAppending)
{
    WriteRaw(m_Temp / "f", "abc");
    FileAccessor file;
    ASSERT_TRUE(file.OpenPath((m_Temp / "f").c_str(), kReadMode, 0));
    char buffer[8];
    uint64_t count = 9;
    // Eight bytes are asked of a file of three: a short read still succeeds, and only the next
    // one, which finds nothing, returns false.
    EXPECT_TRUE(file.Read(8, buffer, &count));
    EXPECT_FALSE(file.Read(8, buffer, &count)); // at the end: false, no error
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(file.GetEntry().lastError, kFileErrorNone);
    // Unlike Read, ReadAt at the end succeeds with a count of zero, so callers that read by offset
    // must look at the count.
    EXPECT_TRUE(file.ReadAt(3, 8, buffer, &count));
    EXPECT_EQ(count, 0u);
    file.Close();

    // In append mode the bytes go to the end, and the position says so.
    FileAccessor appender;
    ASSERT_TRUE(appender.OpenPath((m_Temp / "f").c_str(), kAppendMode, 0));
    // The offset 0 is overruled by append mode: "de" lands after the three bytes of "abc", hence
    // position 5 and not 2.
    EXPECT_TRUE(appender.WriteAt(0, 2, "de", &count));
    EXPECT_EQ(appender.Position(), 5u);
    EXPECT_TRUE(appender.Write(1, "f", &count));
    EXPECT_EQ(appender.Position(), 6u);
    appender.Close();
    EXPECT_EQ(ReadRaw(m_Temp / "f"), "abcdef");
}

TEST_F(LocalFileSystemTest, HomeRelativePaths)
{
    ScopedEnvironment home("HOME", m_Temp.Path().c_str());
    // A leading "~" is replaced by HOME, with or without a path behind it; absolute and empty
    // paths come back as they are.
    EXPECT_STREQ(m_Posix.ToAbsolutePath("~/name").c_str(), (m_Temp / "name").c_str());
    EXPECT_STREQ(m_Posix.ToAbsolutePath("~").c_str(), m_Temp.Path().c_str());
    EXPECT_STREQ(m_Posix.ToAbsolutePath("/abs").c_str(), "/abs");
    EXPECT_STREQ(m_Posix.ToAbsolutePath("").c_str(), "");
}

TEST_F(LocalFileSystemTest, ModificationTimesTouchAndRealPaths)
{
    const std::string path = m_Temp / "timed";
    WriteRaw(path, "x");
    // The first element is the access time, the second the modification time. A date far in the
    // past lets the check after Touch hold without sleeping or depending on the clock's
    // resolution.
    const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    FileEntryData entry(path.c_str());
    EXPECT_EQ(m_Posix.GetModificationTime(entry).Seconds(), 1000000000);
    EXPECT_TRUE(m_Posix.Touch(entry));
    EXPECT_GT(m_Posix.GetModificationTime(entry).Seconds(), 1000000000);

    FileEntryData missing((m_Temp / "missing").c_str());
    // A zero time is the failure result, and the reason is left in the entry.
    EXPECT_TRUE(m_Posix.GetModificationTime(missing).IsZero());
    EXPECT_EQ(missing.lastError, kFileErrorNotFound);
    EXPECT_FALSE(m_Posix.Touch(missing));
    EXPECT_TRUE(m_Posix.CheckExists(entry, 0));
    EXPECT_FALSE(m_Posix.CheckExists(entry, 1));

    ASSERT_EQ(symlink(path.c_str(), (m_Temp / "link").c_str()), 0);
    FileEntryData link((m_Temp / "link").c_str()), real;
    ASSERT_TRUE(m_Posix.GetRealPath(link, real));
    // The expected path is resolved as well, since the temporary folder may itself lie below a
    // link. With a null buffer realpath allocates the result, which the caller frees.
    char* expected = realpath(path.c_str(), nullptr);
    EXPECT_STREQ(real.GetPath(), expected);
    free(expected);
    EXPECT_FALSE(m_Posix.GetRealPath(missing, real));
}

TEST_F(LocalFileSystemTest, CopyFileStreamsEveryByte)
{
    // Large enough that a copy through a small buffer takes several rounds. The factor 13 is odd,
    // so the byte values repeat only after 256 positions.
    std::string bytes(200000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 13);
    WriteRaw(m_Temp / "source", bytes);
    // The target exists beforehand, so the copy has to replace contents and not just create a
    // file.
    WriteRaw(m_Temp / "target", "longer old contents that must go entirely, and more and more");
    FileEntryData from((m_Temp / "source").c_str()), to((m_Temp / "target").c_str());
    EXPECT_TRUE(m_Posix.CopyFile(from, to));
    EXPECT_EQ(ReadRaw(m_Temp / "target"), bytes);

    FileEntryData missing((m_Temp / "missing").c_str());
    EXPECT_FALSE(m_Posix.CopyFile(missing, to));
    // The error is recorded on the source entry, the one that could not be opened.
    EXPECT_EQ(missing.lastError, kFileErrorNotFound);
}

TEST_F(LocalFileSystemTest, AMoveAcrossVolumesReportsTheCrossDeviceCode)
{
    struct stat temp, shm;
    // Equal device numbers mean one volume, where a rename would simply succeed and the test would
    // prove nothing.
    if (stat(m_Temp.Path().c_str(), &temp) != 0 || stat("/dev/shm", &shm) != 0 || temp.st_dev == shm.st_dev ||
        access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no second writable volume";
    WriteRaw(m_Temp / "moving", "x");
    // The process id keeps test runs at the same time from using one another's target.
    const std::string target = "/dev/shm/skarrow-move-" + std::to_string(getpid());
    FileEntryData from((m_Temp / "moving").c_str()), to(target.c_str());
    EXPECT_FALSE(m_Posix.Move(from, to));
    // A rename can't cross volumes. The code on the source entry is what lets a caller tell this
    // case from other failures and fall back to copying.
    EXPECT_EQ(from.lastError, kFileErrorCrossDevice);
    EXPECT_EQ(ReadRaw(m_Temp / "moving"), "x"); // the caller copies instead
    unlink(target.c_str());
}

TEST_F(LocalFileSystemTest, LocksAreAdvisoryAndAnAccessorCanHoldThem)
{
    const std::string path = m_Temp / "__lock";
    FileEntryData entry(path.c_str());
    FileAccessor holder;
    // With an accessor given, the open file moves from the entry to the accessor, and the lock
    // lives as long as the accessor keeps it open.
    ASSERT_TRUE(entry.Lock(kFileLockExclusive, &holder)); // a missing lock file is made
    EXPECT_TRUE(holder.IsOpen());
    EXPECT_EQ(entry.file, nullptr); // the accessor has it now
    EXPECT_TRUE(IsPathLocked(path.c_str()));

    // A second taker is refused, and what it opened is closed again.
    FileEntryData other(path.c_str());
    // Both takers are in one process, so the refusal needs more than POSIX record locks, which
    // don't conflict within a process.
    EXPECT_FALSE(other.Lock(kFileLockExclusive, nullptr));
    EXPECT_EQ(other.file, nullptr);
    EXPECT_FALSE(other.Lock(kFileLockUnlock, nullptr)); // not open

    // No unlock call is needed here: closing the accessor ends the lock.
    EXPECT_TRUE(holder.Close());
    EXPECT_FALSE(IsPathLocked(path.c_str()));

    // Locked and unlocked through the entry itself.
    ASSERT_TRUE(other.Lock(kFileLockShared, nullptr));
    // Without an accessor the entry keeps the file open itself, since the lock would end with it;
    // unlocking closes the file and clears the pointer.
    EXPECT_NE(other.file, nullptr);
    EXPECT_TRUE(other.Lock(kFileLockUnlock, nullptr));
    EXPECT_EQ(other.file, nullptr);
    EXPECT_FALSE(IsPathLocked(path.c_str()));
}

// A plain open of a FIFO for reading blocks until some process opens it for writing, which could
// hang a load for good.
TEST_F(LocalFileSystemTest, TheModesThatReadRefuseAFifoWithoutWaitingForAWriter)
{
    const std::string path = m_Temp / "fifo";
    ASSERT_TRUE(MakeFifo(path));
    LogCapture log;
    for (FileOpenMode mode : {kReadMode, kReadWriteMode})
    {
        // Starts as true, so that a callback that never got as far as the assignment can't be
        // taken for a refusal.
        bool opened = true;
        EXPECT_TRUE(ReturnsWithoutWaitingOnFifo(path,
                                                [&]
                                                {
                                                    FileAccessor file;
                                                    opened = file.OpenPath(path.c_str(), mode, 0);
                                                }))
            << mode;
        EXPECT_FALSE(opened) << mode;
    }
    // The lock test opens what it tests.
    EXPECT_TRUE(ReturnsWithoutWaitingOnFifo(path, [&] { IsPathLocked(path.c_str()); }));
    // One error for each of the two modes and one for the lock test.
    EXPECT_EQ(log.Count(kLogTypeError), 3u);
    EXPECT_TRUE(log.Contains("Refused to read '" + path + "': it is a FIFO, not a regular file"));
}

// The mirror case: a plain open of a FIFO for writing blocks until a reader comes.
TEST_F(LocalFileSystemTest, TheModesThatWriteRefuseAFifoWithoutWaitingForAReader)
{
    const std::string path = m_Temp / "fifo";
    ASSERT_TRUE(MakeFifo(path));
    LogCapture log;
    const char* const refused = "': it is a FIFO, not a regular file";
    for (FileOpenMode mode : {kWriteMode, kAppendMode})
    {
        bool opened = true;
        EXPECT_TRUE(ReturnsWithoutWaitingOnFifoReader(path,
                                                      [&]
                                                      {
                                                          FileAccessor file;
                                                          opened = file.OpenPath(path.c_str(), mode, 0);
                                                      }))
            << mode;
        EXPECT_FALSE(opened) << mode;
    }
    bool created = true;
    EXPECT_TRUE(
        ReturnsWithoutWaitingOnFifoReader(path, [&] { created = FileEntryData(path.c_str()).CreateFile(); }));
    EXPECT_FALSE(created);
    // Two modes and CreateFile, which refuses on the same ground.
    EXPECT_EQ(log.Count(kLogTypeError), 3u);
    EXPECT_TRUE(log.Contains("Refused to write '" + path + refused));

    // A reader on the other side changes nothing: the FIFO is still no file to write.
    const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    FileAccessor file;
    EXPECT_FALSE(file.OpenPath(path.c_str(), kWriteMode, 0));
    close(reader);
    EXPECT_EQ(log.Count(kLogTypeError), 4u);

    // A character device is refused too; a regular file still opens, is created and truncated.
    EXPECT_FALSE(file.OpenPath("/dev/null", kAppendMode, 0));
    EXPECT_TRUE(log.Contains("Refused to write '/dev/null': it is a character device, not a regular file"));
    const std::string regular = m_Temp / "regular";
    {
        FileAccessor writer;
        ASSERT_TRUE(writer.OpenPath(regular.c_str(), kWriteMode, 0));
        EXPECT_TRUE(writer.Write(3, "abc", nullptr));
    }
    {
        FileAccessor writer;
        // Opening in write mode is enough to truncate: nothing is written here, yet the three
        // bytes are gone.
        ASSERT_TRUE(writer.OpenPath(regular.c_str(), kWriteMode, 0));
    }
    EXPECT_EQ(std::filesystem::file_size(regular), 0u);
}

TEST_F(LocalFileSystemTest, PosixSpecialFolders)
{
    ScopedEnvironment home("HOME", m_Temp.Path().c_str());
    // Has to be in place before the first GetUserConfigPath, because that call makes the folder
    // and prints the message.
    ConsoleCapture console;
    const std::string config = m_Temp / ".config/vexel3d";
    EXPECT_STREQ(m_Posix.GetUserConfigPath().c_str(), config.c_str());
    EXPECT_NE(console.Text().find("Creating user config folder: " + config), std::string::npos);
    struct stat status;
    ASSERT_EQ(stat(config.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    // Only the owner may enter the folder; the lower nine bits of the mode are the permissions.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_STREQ(m_Posix.GetUserDataPath().c_str(), config.c_str());
    EXPECT_STREQ(m_Posix.GetCachePath().c_str(), (config + "/Caches").c_str());
    EXPECT_TRUE(IsDirectoryCreated((config + "/Caches").c_str()));

    const EngineString contents = m_Posix.GetApplicationContentsPath();
    EXPECT_STREQ(contents.c_str(), GetMainBundlePath().c_str()); // the executable's folder
    EXPECT_STREQ(m_Posix.GetDataPath().c_str(), (std::string(contents.c_str()) + "/Data").c_str());
    EXPECT_STREQ(m_Posix.GetManagedPath().c_str(), (std::string(contents.c_str()) + "/Data/Managed").c_str());
    EXPECT_EQ(m_Posix.ReservedLocalQuery(), 0);

    // Hides the outer HOME for the rest of the test. The paths were found a moment ago, so the
    // empty results also show that HOME is read anew on each call and not remembered.
    ScopedEnvironment noHome("HOME", nullptr);
    EXPECT_STREQ(m_Posix.GetUserConfigPath().c_str(), "");
    EXPECT_STREQ(m_Posix.GetCachePath().c_str(), "");
}

// Points the device's writable folders at the temporary folder. That folder is a member of the
// base, so it exists before this constructor runs and until after this destructor has reset the
// root.
class DeviceFolderTest : public LocalFileSystemTest
{
protected:
    DeviceFolderTest() { SetDeviceRootFolder(m_Temp.Path().c_str()); }
    ~DeviceFolderTest() override { SetDeviceRootFolder(nullptr); }
};

TEST_F(DeviceFolderTest, TheDevicesFoldersComeFromThePlatformLayer)
{
    // The bundle's paths don't follow the device root; the user data and cache paths below do.
    EXPECT_STREQ(m_Device.GetApplicationPath().c_str(), GetMainBundlePath().c_str());
    EXPECT_STREQ(m_Device.GetApplicationContentsPath().c_str(), GetMainBundlePath().c_str());
    EXPECT_STREQ(m_Device.GetDataPath().c_str(),
                 (std::string(GetMainBundlePath().c_str()) + "/Data").c_str());
    EXPECT_STREQ(m_Device.GetUserDataPath().c_str(), (m_Temp / "Library").c_str());
    EXPECT_STREQ(m_Device.GetCachePath().c_str(), (m_Temp / "Library/Caches").c_str());
    EXPECT_STREQ(GetFileSystem()->GetLocalFileSystem().GetName(), "Local");
}

TEST_F(DeviceFolderTest, BackupFlagsAreRecordedOnTheFile)
{
    const std::string path = m_Temp / "bundle";
    WriteRaw(path, "x");
    FileEntryData entry(path.c_str());
    // A trial call, made before the table runs, because extended attributes depend on the file
    // system that holds the temporary folder.
    if (SetFileExcludedFromBackup(path.c_str(), false) == -ENOTSUP)
        GTEST_SKIP() << "the temporary folder's file system takes no extended attributes";

    struct Case
    {
        uint32_t mask;
        uint32_t value;
        bool excludedBefore;
        bool excludedAfter;
    };
    // Bit 0x8 in the mask goes before bit 0x1. For {0x9, 0x0} both are in the mask, 0x8 is clear
    // in the value, and the file is included again. For {0x3, 0x3} only 0x1 matters: it is set in
    // mask and value, so the file is excluded.
    const Case cases[] = {
        {0x1, 0x1, false, true}, // exclude
        {0x8, 0x0, true, false}, // 0x8 in the mask: the value decides, also to include again
        {0x8, 0x8, false, true}, //
        {0x1, 0x0, true, true},  // bit 0x1 alone does not include again
        {0x4, 0x0, true, true},  // other bits: nothing is done
        {0x9, 0x0, true, false}, //
        {0x3, 0x3, false, true}, // the safe move's backup mark
    };
    for (const Case& c : cases)
    {
        // Each case sets its own starting state, so the order of the table doesn't matter.
        ASSERT_GT(SetFileExcludedFromBackup(path.c_str(), c.excludedBefore), 0);
        // Success is also expected where the flags ask for nothing, as with 0x4.
        EXPECT_TRUE(m_Device.SetFlags(entry, c.mask, c.value)) << c.mask << " " << c.value;
        EXPECT_EQ(IsFileExcludedFromBackup(path.c_str()), c.excludedAfter) << c.mask << " " << c.value;
    }
    // Through the global file system, by path.
    EXPECT_TRUE(SetFileFlags(path.c_str(), 0x8, 0x8));
    EXPECT_TRUE(IsFileExcludedFromBackup(path.c_str()));

    FileEntryData missing((m_Temp / "missing").c_str());
    EXPECT_FALSE(m_Device.SetFlags(missing, 0x1, 0x1));
    EXPECT_EQ(missing.lastError, kFileErrorNotFound);
    EXPECT_TRUE(m_Posix.SetFlags(missing, 0x1, 0x1)); // nothing backs files up there
}
} // namespace

namespace
{
TEST_F(LocalFileSystemTest, SyncReachesFilesAndFoldersAndFailsForAMissingPath)
{
    const std::string file = m_Temp / "file";
    WriteRaw(file, "bytes");
    std::filesystem::create_directories(m_Temp / "tree/inner");
    WriteRaw(m_Temp / "tree/inner/leaf", "leaf");
    // A walk that followed this link would fail on its missing target, and one that opened the
    // FIFO plainly would wait; neither may spoil the sync of the folder.
    std::filesystem::create_symlink("/nonexistent-target", m_Temp / "tree/dangling");
    ASSERT_TRUE(MakeFifo(m_Temp / "tree/fifo"));
    for (const std::string& path : {file, m_Temp / "tree"})
    {
        FileEntryData entry(path.c_str());
        // The inner check is about the result of Sync, the outer one about not waiting on the
        // FIFO.
        EXPECT_TRUE(
            ReturnsWithoutWaitingOnFifo(m_Temp / "tree/fifo", [&] { EXPECT_TRUE(m_Posix.Sync(entry)); }))
            << path;
        EXPECT_EQ(entry.lastError, kFileErrorNone) << path;
    }
    FileEntryData missing((m_Temp / "missing").c_str());
    EXPECT_FALSE(m_Posix.Sync(missing));
    EXPECT_EQ(missing.lastError, kFileErrorNotFound);
}
} // namespace

// The start of the file system's services clears what cut-off moves left in the persistent data
// and cache folders, and keeps what may be the application's own files.
TEST_F(DeviceFolderTest, TheLeftoversOfCutOffMovesAreClearedFromTheWritableFolders)
{
    const std::string documents = m_Temp / "Documents";
    const std::string caches = m_Temp / "Library/Caches";
    const std::string outside = m_Temp / "outside";
    // The suffix counts for folders too: the partial folder goes with all that is in it, however
    // its files are named.
    std::filesystem::create_directories(documents + "/sub/folder.part/inner");
    std::filesystem::create_directories(caches);
    std::filesystem::create_directories(outside);
    struct Entry
    {
        std::string path;
        const char* before; // null: absent
        const char* after;  // null: absent
    };
    // A ".part" goes wherever it is found. A ".bak" is taken for a move's leftover only with a
    // ".part" beside it: if the file itself is gone, as with b.txt, the backup gets its name back;
    // if the file is there, as with c.txt, the backup is deleted. d.txt has no ".part", so its
    // backup stays.
    const Entry entries[] = {
        {documents + "/a.txt.part", "half", nullptr},
        // A move cut off between setting the old file aside and renaming its copy in.
        {documents + "/b.txt", nullptr, "old b"},
        {documents + "/b.txt.bak", "old b", nullptr},
        {documents + "/b.txt.part", "half of the new b", nullptr},
        // One cut off after its copy was renamed in.
        {documents + "/c.txt", "new c", "new c"},
        {documents + "/c.txt.bak", "old c", nullptr},
        {documents + "/c.txt.part", "older c", nullptr},
        // The application's own backup beside its file.
        {documents + "/d.txt", "mine", "mine"},
        {documents + "/d.txt.bak", "my backup", "my backup"},
        {documents + "/sub/folder.part/inner/e.txt", "in a partial folder", nullptr},
        {documents + "/sub/kept.txt", "kept", "kept"},
        {caches + "/f.bin.part", "cached half", nullptr},
        {outside + "/g.txt.part", "not below the folders", "not below the folders"},
    };
    for (const Entry& e : entries)
        if (e.before != nullptr)
            WriteRaw(e.path, e.before);
    // A link inside the documents that leads out of them: the clearing must neither follow it to
    // g.txt.part nor remove it.
    std::filesystem::create_directory_symlink(outside, documents + "/link");

    ClearMoveLeftoversOfApplicationFolders();
    for (const Entry& e : entries)
    {
        if (e.after == nullptr)
            EXPECT_FALSE(std::filesystem::exists(e.path)) << e.path;
        else
            EXPECT_EQ(ReadRaw(e.path), e.after) << e.path;
    }
    EXPECT_FALSE(std::filesystem::exists(documents + "/sub/folder.part"));
    EXPECT_TRUE(std::filesystem::is_symlink(documents + "/link"));
}
