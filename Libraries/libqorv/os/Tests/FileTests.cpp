/*
 * Tests file handles, share modes, attributes, times, copying, moving, deleting and memory mapping
 * on real files in a temporary folder. The fixture's Open remembers each valid handle, its Close
 * forgets it again, and TearDown closes what a test left open. MakeFile and Contents use standard
 * streams and so bypass the share checks, which lets a test look at a file while a handle holds
 * it. Most failing calls are checked twice: for their return value and for the error code they
 * set.
 */
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include "Libraries/libqorv/os/ErrorCodes.h"
#include "Libraries/libqorv/os/File.h"
#include "Libraries/libqorv/os/MemoryMappedFile.h"
#include "Libraries/libqorv/os/Path.h"
#include "TestSupport/TempFolder.h"

using namespace qorv::os;

namespace
{
// Base of the file tests. It owns the handles in m_Open, so a test that stops at a failed
// assertion still gives up its files and share locks.
class FileTest : public TempFolderTest
{
protected:
    void TearDown() override
    {
        for (QorvFileHandle* handle : m_Open)
        {
            // The result is ignored: this is only cleaning up, and the test has already had its
            // say.
            int32_t error;
            File::Close(handle, &error);
        }
    }

    // Opens and remembers the handle so the fixture closes it; the invalid handle is returned as is.
    QorvFileHandle* Open(const std::string& path, int32_t mode, int32_t access, int32_t share, int32_t* error,
                         int32_t options = 0)
    {
        QorvFileHandle* handle = File::Open(path, mode, access, share, options, error);
        if (handle != File::InvalidHandle())
            m_Open.push_back(handle);
        return handle;
    }

    // Closes a handle in the middle of a test and takes it off the list, so that TearDown does not
    // close it a second time. The handle must come from the fixture's Open, because erasing a
    // value that is not in the list is undefined.
    void Close(QorvFileHandle* handle)
    {
        int32_t error;
        EXPECT_TRUE(File::Close(handle, &error));
        EXPECT_EQ(0, error);
        m_Open.erase(std::find(m_Open.begin(), m_Open.end(), handle));
    }

    std::string MakeFile(const std::string& name, const std::string& contents)
    {
        std::string path = m_Temp / name;
        // The temporary stream is destroyed at the end of this statement, so the contents are
        // written out before the path is returned. An existing file of that name is replaced.
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }

    // A file that cannot be opened reads as empty text, so an empty result alone does not prove
    // that the file exists.
    static std::string Contents(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::vector<QorvFileHandle*> m_Open;
};
} // namespace

TEST_F(FileTest, WritesReadsSeeksAndResizes)
{
    int32_t error = -1;
    std::string path = m_Temp / "data.bin";
    QorvFileHandle* handle = Open(path, kFileModeCreateNew, kFileAccessReadWrite, kFileShareNone, &error);
    ASSERT_NE(File::InvalidHandle(), handle);
    EXPECT_EQ(0, error);
    EXPECT_EQ(kFileTypeDisk, File::GetFileType(handle));

    EXPECT_EQ(10, File::Write(handle, "0123456789", 10, &error));
    EXPECT_EQ(10, File::GetLength(handle, &error));
    EXPECT_EQ(2, File::Seek(handle, 2, kSeekBegin, &error));
    // Zero-filled, so that the eight bytes read are followed by a terminator for the string
    // comparison.
    char buffer[16] = {};
    // From position 2 of 10 bytes only 8 are left, although 16 are asked for. The next read, at
    // the end of the file, answers 0 with error 0: reaching the end is not a failure.
    EXPECT_EQ(8, File::Read(handle, buffer, sizeof(buffer), &error));
    EXPECT_STREQ("23456789", buffer);
    EXPECT_EQ(0, File::Read(handle, buffer, sizeof(buffer), &error));
    EXPECT_EQ(0, error);

    // Three back from the end of 10 bytes is 7, which lies past the end once the file is cut to 4.
    EXPECT_EQ(7, File::Seek(handle, -3, kSeekEnd, &error));
    EXPECT_TRUE(File::SetLength(handle, 4, &error));
    EXPECT_EQ(4, File::GetLength(handle, &error));
    // The position is kept across the resize.
    EXPECT_EQ(7, File::Seek(handle, 0, kSeekCurrent, &error));

    // Valid origins are begin, current and end; 3 is none of them, so Seek answers -1.
    EXPECT_EQ(-1, File::Seek(handle, 0, 3, &error));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, error);
}

TEST_F(FileTest, RefusesTransfersTheHandleHasNoAccessFor)
{
    std::string path = MakeFile("a.txt", "abc");
    int32_t error;
    QorvFileHandle* readOnly = Open(path, kFileModeOpen, kFileAccessRead, kFileShareReadWrite, &error);
    ASSERT_NE(File::InvalidHandle(), readOnly);
    // The file itself may be writable; it is the access asked for at opening that decides. A
    // refused transfer answers 0 bytes, so only the error tells it from an empty one.
    EXPECT_EQ(0, File::Write(readOnly, "x", 1, &error));
    EXPECT_EQ(ERROR_ACCESS_DENIED, error);
    EXPECT_FALSE(File::SetFileTime(readOnly, -1, -1, kFileTimeAtUnixEpoch, &error));
    EXPECT_EQ(ERROR_ACCESS_DENIED, error);

    QorvFileHandle* writeOnly = Open(path, kFileModeOpen, kFileAccessWrite, kFileShareReadWrite, &error);
    ASSERT_NE(File::InvalidHandle(), writeOnly);
    char c;
    EXPECT_EQ(0, File::Read(writeOnly, &c, 1, &error));
    EXPECT_EQ(ERROR_ACCESS_DENIED, error);
}

TEST_F(FileTest, ModesCreateOpenAndTruncateAsTheLibraryExpects)
{
    std::string path = MakeFile("existing.txt", "contents");
    int32_t error;
    EXPECT_EQ(File::InvalidHandle(),
              Open(path, kFileModeCreateNew, kFileAccessWrite, kFileShareNone, &error));
    EXPECT_EQ(ERROR_FILE_EXISTS, error);

    // The folder exists and only the file is missing. In the next case the folder "no" is missing
    // as well, which changes the code to path not found.
    EXPECT_EQ(File::InvalidHandle(), Open(m_Temp / "absent.txt", kFileModeOpen, kFileAccessRead, 0, &error));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, error);
    EXPECT_EQ(File::InvalidHandle(), Open(m_Temp / "no/dir.txt", kFileModeOpen, kFileAccessRead, 0, &error));
    EXPECT_EQ(ERROR_PATH_NOT_FOUND, error);

    // For a file that already exists this mode only opens, so the contents survive.
    QorvFileHandle* appended =
        Open(path, kFileModeOpenOrCreate, kFileAccessRead, kFileShareReadWrite, &error);
    ASSERT_NE(File::InvalidHandle(), appended);
    Close(appended);
    EXPECT_EQ("contents", Contents(path));

    QorvFileHandle* truncated = Open(path, kFileModeTruncate, kFileAccessWrite, kFileShareReadWrite, &error);
    ASSERT_NE(File::InvalidHandle(), truncated);
    Close(truncated);
    EXPECT_EQ("", Contents(path));

    std::string created = m_Temp / "private.txt";
    QorvFileHandle* owned = Open(created, kFileModeCreate, kFileAccessWrite, 0, &error, kFileOptionOwnerOnly);
    ASSERT_NE(File::InvalidHandle(), owned);
    struct stat status;
    ASSERT_EQ(0, stat(created.c_str(), &status));
    // The owner-only option leaves read and write for the owner and nothing for group or others.
    EXPECT_EQ(0600u, status.st_mode & 0777);
}

TEST_F(FileTest, ShareNoneRefusesASecondOpenEvenThroughAnotherPath)
{
    std::string path = MakeFile("locked.txt", "keep me");
    std::string link = m_Temp / "hardlink.txt";
    // A hard link is a second name for the same file, so a share check that compared paths would
    // let the second open through.
    ASSERT_EQ(0, ::link(path.c_str(), link.c_str()));
    int32_t error;
    QorvFileHandle* first = Open(path, kFileModeOpen, kFileAccessReadWrite, kFileShareNone, &error);
    ASSERT_NE(File::InvalidHandle(), first);

    EXPECT_EQ(File::InvalidHandle(), Open(path, kFileModeOpen, kFileAccessRead, kFileShareReadWrite, &error));
    EXPECT_EQ(ERROR_SHARING_VIOLATION, error);
    EXPECT_EQ(File::InvalidHandle(), Open(link, kFileModeOpen, kFileAccessRead, kFileShareReadWrite, &error));
    EXPECT_EQ(ERROR_SHARING_VIOLATION, error);

    // A refused open that asks for truncation leaves the holder's data alone.
    EXPECT_EQ(File::InvalidHandle(),
              Open(path, kFileModeCreate, kFileAccessWrite, kFileShareReadWrite, &error));
    EXPECT_EQ(ERROR_SHARING_VIOLATION, error);
    // Create would normally empty the file, so the share check has to come before any truncation.
    EXPECT_EQ("keep me", Contents(path));

    Close(first);
    // Closing the only holder lifts the restriction for every name of the file.
    QorvFileHandle* again = Open(link, kFileModeOpen, kFileAccessRead, kFileShareReadWrite, &error);
    EXPECT_NE(File::InvalidHandle(), again);
}

// A read-only open that truncates empties the file that passed the share check even when the
// path names another file by then. Here the path flips atomically between a file held with
// share None and a free one; whichever file an open lands on, the held one must keep its data.
TEST_F(FileTest, TruncationActsOnTheFileThatPassedTheShareCheck)
{
    const std::string path = MakeFile("flipping.txt", "held");
    const std::string other = MakeFile("other.txt", "free");
    int32_t error;
    QorvFileHandle* holder = Open(path, kFileModeOpen, kFileAccessRead, kFileShareNone, &error);
    // This is the last ASSERT before the thread starts. While the flipper runs only EXPECT is
    // used, because an ASSERT would return and destroy a joinable thread, which ends the process.
    ASSERT_NE(File::InvalidHandle(), holder);

    std::atomic<bool> stop{false};
    std::thread flipper(
        [&]
        {
            // The exchange swaps both names in one step, so the path exists at every moment and an
            // open never fails for lack of a file.
            while (!stop.load(std::memory_order_relaxed))
                renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE);
        });
    int truncations = 0;
    // Ends after 2000 successful truncations or 20000 attempts, whichever comes first, so the run
    // time stays bounded however the two threads interleave.
    for (int i = 0; i < 20000 && truncations < 2000; ++i)
    {
        // Opened without the fixture's helper, as the handle is closed again within the same
        // round.
        QorvFileHandle* h =
            File::Open(path, kFileModeTruncate, kFileAccessRead, kFileShareReadWrite, 0, &error);
        if (h == File::InvalidHandle())
        {
            // The only acceptable refusal: at that moment the path named the held file.
            EXPECT_EQ(ERROR_SHARING_VIOLATION, error);
            continue;
        }
        ++truncations;
        EXPECT_EQ(0, File::GetLength(h, &error));
        File::Close(h, &error);
    }
    stop = true;
    flipper.join();
    // Without at least one open that landed on the free file, the check of the held data would
    // prove nothing.
    EXPECT_GT(truncations, 0);

    char buffer[8] = {};
    // Reads through the holder's own handle, which stays with the held file whichever name that
    // file ended up with.
    EXPECT_EQ(0, File::Seek(holder, 0, kSeekBegin, &error));
    EXPECT_EQ(4, File::Read(holder, buffer, sizeof(buffer), &error));
    EXPECT_STREQ("held", buffer);
}

TEST_F(FileTest, ShareModesAreCheckedBothWaysAgainstEveryHolder)
{
    std::string path = MakeFile("shared.txt", "x");
    int32_t error;
    struct Case
    {
        int32_t heldAccess, heldShare, access, share;
        bool allowed;
    };
    // Two conditions must hold: the holder's share covers the newcomer's access, and the
    // newcomer's share covers the holder's access. In the second row the holder shares only
    // reading, so a writer is refused. In the sixth the holder allows everything, but it writes
    // itself while the newcomer shares only reading.
    const Case cases[] = {
        {kFileAccessRead, kFileShareRead, kFileAccessRead, kFileShareReadWrite, true},
        {kFileAccessRead, kFileShareRead, kFileAccessWrite, kFileShareReadWrite, false},
        {kFileAccessRead, kFileShareReadWrite, kFileAccessReadWrite, kFileShareReadWrite, true},
        {kFileAccessWrite, kFileShareWrite, kFileAccessWrite, kFileShareReadWrite, true},
        {kFileAccessWrite, kFileShareWrite, kFileAccessRead, kFileShareReadWrite, false},
        // The holder's own access must be shared by the newcomer.
        {kFileAccessReadWrite, kFileShareReadWrite, kFileAccessRead, kFileShareRead, false},
        {kFileAccessReadWrite, kFileShareRead, kFileAccessRead, kFileShareNone, false},
        {kFileAccessRead, kFileShareReadWrite, kFileAccessRead, kFileShareRead, true},
    };
    for (const Case& c : cases)
    {
        QorvFileHandle* held = Open(path, kFileModeOpen, c.heldAccess, c.heldShare, &error);
        ASSERT_NE(File::InvalidHandle(), held);
        QorvFileHandle* second = Open(path, kFileModeOpen, c.access, c.share, &error);
        EXPECT_EQ(c.allowed, second != File::InvalidHandle())
            << "held " << c.heldAccess << "/" << c.heldShare << " asked " << c.access << "/" << c.share;
        if (second != File::InvalidHandle())
            Close(second);
        else
            EXPECT_EQ(ERROR_SHARING_VIOLATION, error);
        // Each round has to end without a holder, or the next case would be judged against this
        // one as well.
        Close(held);
    }

    // A third opener must agree with every holder, not just the first one.
    QorvFileHandle* lenient = Open(path, kFileModeOpen, kFileAccessRead, kFileShareReadWrite, &error);
    QorvFileHandle* strict = Open(path, kFileModeOpen, kFileAccessRead, kFileShareRead, &error);
    ASSERT_NE(File::InvalidHandle(), lenient);
    ASSERT_NE(File::InvalidHandle(), strict);
    // The lenient holder alone would allow this writer; the strict one shares only reading and
    // must still cause the refusal.
    EXPECT_EQ(File::InvalidHandle(),
              Open(path, kFileModeOpen, kFileAccessWrite, kFileShareReadWrite, &error));
    EXPECT_EQ(ERROR_SHARING_VIOLATION, error);
}

TEST_F(FileTest, DirectoryOpenedForWritingIsOpenedReadOnly)
{
    int32_t error;
    QorvFileHandle* handle =
        Open(m_Temp.Path(), kFileModeOpen, kFileAccessWrite, kFileShareReadWrite, &error);
    // The system does not open directories for writing, so success here means the request was
    // lowered to read access.
    ASSERT_NE(File::InvalidHandle(), handle);
    EXPECT_EQ(0, error);
}

TEST_F(FileTest, DeleteOnCloseRemovesTheFile)
{
    std::string path = m_Temp / "temporary.bin";
    int32_t error;
    QorvFileHandle* handle =
        Open(path, kFileModeCreate, kFileAccessReadWrite, kFileShareNone, &error, kFileOptionDeleteOnClose);
    ASSERT_NE(File::InvalidHandle(), handle);
    // The file must be there while the handle is open; only closing removes it.
    EXPECT_EQ(0, access(path.c_str(), F_OK));
    Close(handle);
    EXPECT_NE(0, access(path.c_str(), F_OK));
}

TEST_F(FileTest, CloseRefusesAnInvalidHandleAndIgnoresStandardHandles)
{
    int32_t error;
    EXPECT_FALSE(File::Close(File::InvalidHandle(), &error));
    EXPECT_EQ(ERROR_INVALID_HANDLE, error);
    EXPECT_FALSE(File::Close(nullptr, &error));
    // Closing a standard handle reports success but leaves it usable, which the following calls on
    // the same handle rely on.
    EXPECT_TRUE(File::Close(File::GetStdOutput(), &error));
    EXPECT_EQ(kFileTypeCharacter, File::GetFileType(File::GetStdOutput()));
    EXPECT_EQ(1, File::GetStdOutput()->descriptor);
    EXPECT_EQ(kFileAccessRead, File::GetStdInput()->access);
    // Repeated calls give the same handle object.
    EXPECT_EQ(File::GetStdError(), File::GetStdError());
    // Standard handles are not disk files.
    EXPECT_EQ(0, File::Seek(File::GetStdError(), 0, kSeekBegin, &error));
    EXPECT_EQ(ERROR_INVALID_HANDLE, error);
}

TEST_F(FileTest, WriteToAPipeWithoutReaderFailsWithoutEndingTheProcess)
{
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    int32_t error;
    // Opening the entry under /proc gives the handle its own descriptor for the same pipe. The
    // read end stays open until afterwards, since opening a pipe for writing can wait for a
    // reader.
    QorvFileHandle* writer = Open("/proc/self/fd/" + std::to_string(fds[1]), kFileModeOpen, kFileAccessWrite,
                                  kFileShareReadWrite, &error);
    // Leaves the handle as the only writer.
    close(fds[1]);
    ASSERT_NE(File::InvalidHandle(), writer);
    EXPECT_EQ(kFileTypePipe, File::GetFileType(writer));
    // With the last reader gone, a write raises SIGPIPE, which by default ends the process.
    // Reaching the checks below shows that the signal was kept from doing so and the failure
    // became an error code.
    close(fds[0]);
    EXPECT_EQ(0, File::Write(writer, "lost", 4, &error));
    EXPECT_EQ(ERROR_WRITE_FAULT, error);
}

TEST_F(FileTest, AttributesFollowPermissionsNamesAndLinks)
{
    std::string plain = MakeFile("plain.txt", "");
    std::string hidden = MakeFile(".hidden", "");
    std::string readOnly = MakeFile("ro.txt", "");
    std::string hiddenReadOnly = MakeFile(".ro", "");
    chmod(readOnly.c_str(), 0444);
    chmod(hiddenReadOnly.c_str(), 0444);
    std::string dir = m_Temp / "sub";
    mkdir(dir.c_str(), 0755);
    std::string link = m_Temp / "link";
    symlink(plain.c_str(), link.c_str());
    std::string dangling = m_Temp / "dangling";
    symlink((m_Temp / "nowhere").c_str(), dangling.c_str());

    int32_t error;
    // Normal stands for a plain file with nothing else to report; the hidden and read-only results
    // below do not include it.
    EXPECT_EQ(kFileAttributeNormal, File::GetFileAttributes(plain, &error));
    EXPECT_EQ(kFileAttributeHidden, File::GetFileAttributes(hidden, &error));
    EXPECT_EQ(kFileAttributeReadOnly, File::GetFileAttributes(readOnly, &error));
    EXPECT_EQ(kFileAttributeReadOnly | kFileAttributeHidden, File::GetFileAttributes(hiddenReadOnly, &error));
    EXPECT_EQ(kFileAttributeDirectory, File::GetFileAttributes(dir, &error));
    EXPECT_EQ(kFileAttributeDirectory, File::GetFileAttributes(dir + "/", &error));
    // A link shows its target's attributes, here Normal, with the reparse point bit added.
    EXPECT_EQ(kFileAttributeNormal | kFileAttributeReparsePoint, File::GetFileAttributes(link, &error));
    // A link whose target is missing still has attributes; only a path that names nothing gives
    // -1.
    EXPECT_NE(-1, File::GetFileAttributes(dangling, &error));
    EXPECT_TRUE(File::GetFileAttributes(dangling, &error) & kFileAttributeReparsePoint);
    // The last part of this path begins with a dot but means the folder itself, so it must not
    // count as hidden. The read-only bit is left out of the comparison.
    EXPECT_EQ(kFileAttributeDirectory,
              File::GetFileAttributes(m_Temp / "sub/.", &error) & ~kFileAttributeReadOnly);
    EXPECT_EQ(-1, File::GetFileAttributes(m_Temp / "missing", &error));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, error);
}

TEST_F(FileTest, StatAndFileTimesUseTheFileTimeEpoch)
{
    std::string path = MakeFile("stat.txt", "12345");
    int32_t error;
    QorvFileHandle* handle = Open(path, kFileModeOpen, kFileAccessReadWrite, kFileShareReadWrite, &error);
    ASSERT_NE(File::InvalidHandle(), handle);
    // File times count steps of 100 nanoseconds, 10,000,000 to the second. This is one billion
    // seconds after the Unix epoch; the access time is five seconds later.
    const int64_t writeTime = kFileTimeAtUnixEpoch + 1000000000LL * 10000000LL; // 2001-09-09
    const int64_t accessTime = writeTime + 5 * 10000000LL;
    ASSERT_TRUE(File::SetFileTime(handle, 0, accessTime, writeTime, &error));
    // One step before the Unix epoch is refused, and the times read back below show that the call
    // changed neither of them.
    EXPECT_FALSE(File::SetFileTime(handle, 0, -1, kFileTimeAtUnixEpoch - 1, &error));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, error);
    // Negative keeps the current time.
    ASSERT_TRUE(File::SetFileTime(handle, 0, -1, -1, &error));

    QorvFileStat stat;
    ASSERT_TRUE(File::GetFileStat(path, &stat, &error));
    EXPECT_EQ("stat.txt", stat.name);
    EXPECT_EQ(5, stat.length);
    EXPECT_EQ(kFileAttributeNormal, stat.attributes);
    EXPECT_EQ(writeTime, stat.lastWriteTime);
    EXPECT_EQ(accessTime, stat.lastAccessTime);
    // The file was made just now but its write time was set back to 2001, so the reported creation
    // time must not be later than that.
    EXPECT_LE(stat.creationTime, stat.lastWriteTime);

    QorvFileStat dirStat;
    ASSERT_TRUE(File::GetFileStat(m_Temp.Path(), &dirStat, &error));
    // A directory reports length 0, whatever size the file system gives it.
    EXPECT_EQ(0, dirStat.length);
    EXPECT_FALSE(File::GetFileStat(m_Temp / "missing", &dirStat, &error));
}

TEST_F(FileTest, DeleteRefusesReadOnlyFiles)
{
    std::string path = MakeFile("ro.txt", "x");
    chmod(path.c_str(), 0444);
    int32_t error;
    // On this platform removing a file depends on the permissions of its folder, not its own, so
    // DeleteFile has to check the read-only state itself.
    EXPECT_FALSE(File::DeleteFile(path, &error));
    EXPECT_EQ(ERROR_ACCESS_DENIED, error);
    EXPECT_EQ(0, access(path.c_str(), F_OK));
    chmod(path.c_str(), 0644);
    EXPECT_TRUE(File::DeleteFile(path, &error));
    EXPECT_NE(0, access(path.c_str(), F_OK));
    EXPECT_FALSE(File::DeleteFile(path, &error));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, error);
}

TEST_F(FileTest, CopyCreatesOverwritesAndNeverEmptiesItsSource)
{
    std::string big(100000, 'q');
    std::string source = MakeFile("source.bin", big);
    std::string destination = m_Temp / "copy.bin";
    int32_t error;
    EXPECT_TRUE(File::CopyFile(source, destination, false, &error));
    EXPECT_EQ(0, error);
    EXPECT_EQ(big, Contents(destination));

    EXPECT_FALSE(File::CopyFile(source, destination, false, &error));
    EXPECT_EQ(ERROR_FILE_EXISTS, error);

    // The new source has 5 bytes against 100000 in the old copy, so overwriting must also cut the
    // destination or a long tail of q would remain.
    MakeFile("source.bin", "short");
    EXPECT_TRUE(File::CopyFile(source, destination, true, &error));
    EXPECT_EQ(ERROR_ALREADY_EXISTS, error); // reported although the copy succeeded
    EXPECT_EQ("short", Contents(destination));

    // Opening the destination with truncation would empty the source when both are the same file.
    // The copy is refused before that can happen.
    EXPECT_FALSE(File::CopyFile(source, source, true, &error));
    EXPECT_EQ(ERROR_SHARING_VIOLATION, error);
    EXPECT_EQ("short", Contents(source));

    EXPECT_FALSE(File::CopyFile(m_Temp / "missing", destination, true, &error));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, error);
}

TEST_F(FileTest, MoveRenamesAndRefusesConflicts)
{
    std::string source = MakeFile("a.txt", "A");
    std::string other = MakeFile("b.txt", "B");
    int32_t error;
    // Moving a file onto itself succeeds and changes nothing.
    EXPECT_TRUE(File::MoveFile(source, source, &error));
    EXPECT_EQ("A", Contents(source));

    // A plain rename would silently replace the existing destination, so the conflict has to be
    // detected first.
    EXPECT_FALSE(File::MoveFile(source, other, &error));
    EXPECT_EQ(ERROR_ALREADY_EXISTS, error);

    // Even a handle that shares reading and writing blocks the move; it goes through once the
    // handle is closed.
    QorvFileHandle* open = Open(source, kFileModeOpen, kFileAccessRead, kFileShareReadWrite, &error);
    ASSERT_NE(File::InvalidHandle(), open);
    EXPECT_FALSE(File::MoveFile(source, m_Temp / "c.txt", &error));
    EXPECT_EQ(ERROR_SHARING_VIOLATION, error);
    Close(open);

    EXPECT_TRUE(File::MoveFile(source, m_Temp / "c.txt", &error));
    EXPECT_EQ("A", Contents(m_Temp / "c.txt"));
    // The earlier move took the source away, so its old name is no longer found.
    EXPECT_FALSE(File::MoveFile(source, m_Temp / "d.txt", &error));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, error);
}

TEST_F(FileTest, MapsTheWholeFileAndForgetsUnmappedRegions)
{
    std::string path = MakeFile("mapped.bin", "mapped contents");
    int32_t error;
    QorvFileHandle* handle = Open(path, kFileModeOpen, kFileAccessRead, kFileShareRead, &error);
    ASSERT_NE(File::InvalidHandle(), handle);
    void* address = MemoryMappedFile::Map(handle);
    ASSERT_NE(nullptr, address);
    // All 15 bytes of the file are compared, without a terminator, since the file holds none.
    EXPECT_EQ(0, memcmp(address, "mapped contents", 15));
    MemoryMappedFile::Unmap(address);
    // A second unmap of the same address must not unmap whatever lives there now.
    MemoryMappedFile::Unmap(address);

    std::string empty = MakeFile("empty.bin", "");
    QorvFileHandle* emptyHandle = Open(empty, kFileModeOpen, kFileAccessRead, kFileShareRead, &error);
    // A mapping of length 0 is not possible, so an empty file gives null, as does the invalid
    // handle below.
    EXPECT_EQ(nullptr, MemoryMappedFile::Map(emptyHandle));
    EXPECT_EQ(nullptr, MemoryMappedFile::Map(File::InvalidHandle()));
}

TEST(Path, ExecutablePathNamesThisTestProgram)
{
    std::string path = Path::GetExecutablePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ('/', path[0]);
    // The check depends on the name of the test binary or of a folder above it, and fails if the
    // program is renamed.
    EXPECT_NE(std::string::npos, path.find("QorvOSTests"));
}
