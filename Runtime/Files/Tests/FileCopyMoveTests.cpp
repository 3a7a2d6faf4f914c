// Copies and moves inside one handler and across handlers. A memory handler that fails one chosen
// step on request stands on one side of each move, the local disk on the other, so that every step
// of a move is made to fail once and the test checks that nothing is lost.
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileCopyMove.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/Files/Tests/RawFile.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"

namespace
{
// One step of a move that can be made to fail. The values index the name table in StepName, so a
// new step needs its name at the same position there.
enum class Step
{
    None,
    RenameDestinationAside, // Move of the destination onto its backup
    OpenSource,
    OpenTarget,
    SecondRead,
    SecondWrite,
    CloseTarget,
    RenameSourceAside, // Move of a source folder onto its staging name
    DeleteSource,      // Delete of the source (a folder: of its staging name)
    DeleteBackup,
    SyncCopy, // Sync of the complete copy under its partial name
};

const char* StepName(Step step)
{
    static const char* const kNames[] = {"none",          "rename destination aside",
                                         "open source",   "open target",
                                         "second read",   "second write",
                                         "close target",  "rename source aside",
                                         "delete source", "delete backup",
                                         "sync copy"};
    return kNames[int(step)];
}

// Memory files under "faulty:" that fail the chosen step once, and count reads.
class FaultyFileSystem : public MemoryFileSystem
{
public:
    FaultyFileSystem() : MemoryFileSystem("faulty:") { GetFileSystem()->Mount(this); }
    ~FaultyFileSystem() override { GetFileSystem()->Unmount(this); }

    // Set by a test just before the move and put back to None by Fails. A value still set
    // afterwards means that the move never came to that step.
    Step failing = Step::None;
    // Counts calls over all files of this handler, not per file. Tests zero it before the
    // operation they measure.
    int reads = 0;
    int writes = 0;
    // Per sync: the path and the bytes the file held then ("<not a file>" for none).
    std::vector<std::pair<std::string, std::string>> synced;

    bool Open(FileEntryData& entry, FileOpenMode mode, uint32_t flags) override
    {
        // The mode alone tells source from target, so an open made by the test itself would also
        // use up an armed step.
        if (Fails(mode == kReadMode ? Step::OpenSource : Step::OpenTarget))
            return false;
        return MemoryFileSystem::Open(entry, mode, flags);
    }
    bool Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override
    {
        // The count goes up whichever step is armed, because it stands left of the &&. Failing the
        // second call rather than the first means that one block has already been copied when the
        // error comes.
        if (++reads == 2 && Fails(Step::SecondRead))
            return false;
        return MemoryFileSystem::Read(entry, size, buffer, bytesRead);
    }
    bool Write(FileEntryData& entry, uint64_t size, const void* data, uint64_t* bytesWritten) override
    {
        // As with reads, the first write goes through, so a partial target exists when the failure
        // strikes.
        if (++writes == 2 && Fails(Step::SecondWrite))
            return false;
        return MemoryFileSystem::Write(entry, size, data, bytesWritten);
    }
    bool Close(FileEntryData& entry) override
    {
        // Asked before the base class closes the entry, while the lock still tells a writer from a
        // reader. Closing a reader must not use up the CloseTarget step.
        const bool writer = IsLocked(entry);
        // The file is really closed even when failure is reported below, so the rollback can
        // delete or rename it.
        MemoryFileSystem::Close(entry);
        return !(writer && Fails(Step::CloseTarget));
    }
    bool Move(FileEntryData& from, FileEntryData& to) override
    {
        // Only the new name is examined. Renaming a backup back to its original name therefore
        // does not count as moving the destination aside, and neither does renaming a finished
        // copy into place.
        const bool toBackup = std::string(to.GetPath()).rfind(".bak") != std::string::npos;
        const bool toStaging = std::string(to.GetPath()).rfind(".tmp") != std::string::npos;
        if ((toBackup && Fails(Step::RenameDestinationAside)) ||
            (toStaging && Fails(Step::RenameSourceAside)))
        {
            from.lastError = kFileErrorAccessDenied;
            return false;
        }
        return MemoryFileSystem::Move(from, to);
    }
    bool Delete(FileEntryData& entry, bool recursive) override
    {
        // Each path without ".bak" counts as the source, partial copies included. The tests arm
        // DeleteSource only with this handler on the source side, so cleaning up the destination
        // on the local disk cannot trigger it.
        const bool backup = std::string(entry.GetPath()).rfind(".bak") != std::string::npos;
        if (Fails(backup ? Step::DeleteBackup : Step::DeleteSource))
        {
            entry.lastError = kFileErrorAccessDenied;
            return false;
        }
        return MemoryFileSystem::Delete(entry, recursive);
    }

    bool Sync(FileEntryData& entry) override
    {
        // Takes a snapshot of the file at the moment of the sync, which lets a test prove that the
        // copy was already complete. The read-back opens the file through this same handler, so it
        // would use up an armed OpenSource.
        std::string path = entry.GetPath();
        std::string contents = "<not a file>";
        FileAccessor file;
        if (!IsDirectory(entry) && file.OpenPath(path.c_str(), kReadMode, 0))
        {
            contents.assign(size_t(file.Size()), '\0');
            uint64_t read = 0;
            if (!contents.empty())
                file.ReadAt(0, contents.size(), &contents[0], &read);
        }
        // Recorded before the failure check, so a sync that is made to fail is listed too.
        synced.emplace_back(path, contents);
        if (Fails(Step::SyncCopy))
        {
            entry.lastError = kFileErrorAccessDenied;
            return false;
        }
        return MemoryFileSystem::Sync(entry);
    }

private:
    // Answers true at most once for each arming. If moving the destination aside is armed, the
    // first rename to a ".bak" name fails and a later one would succeed.
    bool Fails(Step step)
    {
        if (failing != step)
            return false;
        failing = Step::None; // once: the rollback's own steps work
        return true;
    }
};

bool Exists(const std::string& path)
{
    FileEntryData entry(path.c_str());
    return entry.Exists();
}

// A file that cannot be opened gives "<missing>", which keeps it apart from an empty file. The
// result is cut to the bytes really read, so a short read shows up as a mismatch.
std::string ReadAll(const std::string& path)
{
    FileAccessor file;
    if (!file.OpenPath(path.c_str(), kReadMode, 0))
        return "<missing>";
    std::string bytes(size_t(file.Size()), '\0');
    uint64_t read = 0;
    if (!bytes.empty())
        file.ReadAt(0, bytes.size(), &bytes[0], &read);
    return bytes.substr(0, size_t(read));
}

// The result of Close counts as well, since a file is only complete once its writer has closed
// without error.
bool WriteAll(const std::string& path, const std::string& bytes)
{
    FileAccessor file;
    uint64_t written = 0;
    return file.OpenPath(path.c_str(), kWriteMode, 0) && file.Write(bytes.size(), bytes.data(), &written) &&
           file.Close();
}

// Gives letters that step by 7 and shift by one more every 251 bytes, so that blocks differ. Byte
// 0 is 'a', but byte 65536 is (458752 + 261) % 26 = 9, hence 'j'. A copy that repeats or swaps
// blocks of 65,536 bytes therefore does not compare equal.
std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char('a' + (i * 7 + i / 251) % 26);
    return bytes;
}

// Both entries end with the call, and lastError with them. A test that checks the error has to
// build its own entries.
bool Move(const std::string& from, const std::string& to, uint32_t flags)
{
    FileEntryData source(from.c_str()), target(to.c_str());
    return MoveFileOrDirectory(source, target, flags);
}

// Each test gets a new fixture, so the faulty handler is mounted afresh with no step armed and its
// counters at zero.
class FileCopyMoveTest : public TempFolderTest
{
protected:
    FaultyFileSystem m_Faulty;
};
} // namespace

TEST_F(FileCopyMoveTest, AFileMoveWithBackupLosesNothingWhicheverStepFails)
{
    struct Case
    {
        Step step;
        // A step can fail only on the side where the memory handler carries it out, so each row
        // must put that handler on the right side.
        bool sourceIsFaulty; // else the destination is
        bool succeeds;
    };
    // Opening, reading and deleting the source need the faulty handler as source. Setting the old
    // file aside, opening, writing, closing and syncing the copy need it as destination. The two
    // rows without a failure check the move in both directions.
    const Case cases[] = {
        {Step::None, true, true},
        {Step::None, false, true},
        {Step::RenameDestinationAside, false, false},
        {Step::OpenSource, true, false},
        {Step::OpenTarget, false, false},
        {Step::SecondRead, true, false},
        {Step::SecondWrite, false, false},
        {Step::CloseTarget, false, false},
        {Step::SyncCopy, false, false},
        {Step::DeleteSource, true, false},
    };
    // More than one block of 65,536 bytes, so that a second read and a second write take place.
    const std::string content = Pattern(200000);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(StepName(c.step));
        const std::string local = m_Temp / (c.sourceIsFaulty ? "to.bin" : "from.bin");
        const std::string faulty = c.sourceIsFaulty ? "faulty:/from.bin" : "faulty:/to.bin";
        const std::string from = c.sourceIsFaulty ? faulty : local;
        const std::string to = c.sourceIsFaulty ? local : faulty;
        ASSERT_TRUE(WriteAll(from, content));
        ASSERT_TRUE(WriteAll(to, "the old destination"));
        // Armed only after the two files are written, because WriteAll goes through the same Open,
        // Write and Close and would use up the step. The counters are zeroed here for the same
        // reason: the setup has already written.
        m_Faulty.failing = c.step;
        m_Faulty.reads = m_Faulty.writes = 0;

        LogCapture log;
        EXPECT_EQ(Move(from, to, kMoveWithBackup), c.succeeds);
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(log.Messages().empty()) << log.Messages().front().message;
        EXPECT_EQ(m_Faulty.failing, Step::None) << "the step was reached";
        if (c.succeeds)
        {
            // Compared inside EXPECT_TRUE so that a mismatch does not print 200,000 bytes.
            EXPECT_TRUE(ReadAll(to) == content);
            EXPECT_FALSE(Exists(from));
        }
        else
        {
            // This holds for DeleteSource too, where the new file was already complete: a move
            // that reports failure has to leave both sides as they were.
            EXPECT_TRUE(ReadAll(from) == content) << "the source is intact";
            EXPECT_EQ(ReadAll(to), "the old destination") << "the old destination is back";
        }
        EXPECT_FALSE(Exists(to + ".bak")) << "no backup is left behind";
        EXPECT_FALSE(Exists(to + ".part")) << "no partial copy is left behind";
        // The rows reuse the same names, so both files go. One of them is already missing after a
        // success, hence the results are not checked.
        FileEntryData(from.c_str()).Delete();
        FileEntryData(to.c_str()).Delete();
    }
}

TEST_F(FileCopyMoveTest, AFolderMoveLosesNothingWhicheverStepFails)
{
    struct Case
    {
        Step step;
        bool sourceIsFaulty;
        bool succeeds;
    };
    // No row fails the second read. RenameSourceAside appears only here, since staging is a step
    // of folder moves.
    const Case cases[] = {
        {Step::None, true, true},          {Step::None, false, true},
        {Step::SecondWrite, false, false}, {Step::SyncCopy, false, false},
        {Step::OpenSource, true, false},   {Step::RenameSourceAside, true, false},
        {Step::DeleteSource, true, false},
    };
    // The 70,000 bytes of b.bin exceed one block of 65,536, and the member in "sub" makes the move
    // go down a level. With three files that are not empty, a second write happens in whatever
    // order they are copied.
    const std::vector<std::pair<std::string, std::string>> members = {
        {"a.txt", "alpha"}, {"b.bin", Pattern(70000)}, {"sub/c.txt", "gamma"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(StepName(c.step));
        const std::string local = m_Temp / "folder";
        const std::string from = c.sourceIsFaulty ? "faulty:/folder" : local;
        const std::string to = c.sourceIsFaulty ? local : "faulty:/folder";
        ASSERT_TRUE(FileEntryData(from.c_str()).CreateDirectory());
        ASSERT_TRUE(FileEntryData((from + "/sub").c_str()).CreateDirectory());
        for (const auto& [name, bytes] : members)
            ASSERT_TRUE(WriteAll(from + "/" + name, bytes));
        ASSERT_TRUE(FileEntryData(to.c_str()).CreateDirectory());
        // This name exists only in the old destination, so it shows whether the folder was
        // replaced, restored or merged.
        ASSERT_TRUE(WriteAll(to + "/old.txt", "the old destination"));
        // Arming waits until the folders and members exist, as creating them passes through the
        // faulty handler.
        m_Faulty.failing = c.step;
        m_Faulty.reads = m_Faulty.writes = 0;

        LogCapture log;
        EXPECT_EQ(Move(from, to, kMoveWithBackup), c.succeeds);
        EXPECT_TRUE(log.Messages().empty()) << log.Messages().front().message;
        EXPECT_EQ(m_Faulty.failing, Step::None) << "the step was reached";
        // The members must be complete on one side in each case: at the destination after a
        // success, at the source after a failure.
        const std::string kept = c.succeeds ? to : from;
        for (const auto& [name, bytes] : members)
            EXPECT_TRUE(ReadAll(kept + "/" + name) == bytes) << name;
        if (c.succeeds)
        {
            EXPECT_FALSE(Exists(from));
            EXPECT_FALSE(Exists(to + "/old.txt")) << "the destination was replaced";
        }
        else
            EXPECT_EQ(ReadAll(to + "/old.txt"), "the old destination") << "the old destination is back";
        EXPECT_FALSE(Exists(to + ".bak"));
        EXPECT_FALSE(Exists(to + ".part")) << "no partial copy is left";
        // The DeleteSource row is exempt because the delete that fails there is the one of the
        // staging name itself.
        EXPECT_FALSE(Exists(from + ".tmp") && c.step != Step::DeleteSource) << "no staging name is left";
        FileEntryData(from.c_str()).Delete();
        FileEntryData(to.c_str()).Delete();
        // Removes what the DeleteSource row may leave, so that a later row would not find an old
        // staging folder.
        FileEntryData((from + ".tmp").c_str()).Delete();
    }
}

// The complete copy is synced once under its partial name, before anything is renamed.
TEST_F(FileCopyMoveTest, TheCompleteCopyIsSyncedBeforeItIsRenamed)
{
    // 150,000 bytes take three blocks, so a sync made after the first or second block would record
    // a shorter content.
    const std::string content = Pattern(150000);
    for (uint32_t flags : {uint32_t(kMoveWithBackup), 0u})
    {
        SCOPED_TRACE(flags);
        ASSERT_TRUE(WriteAll(m_Temp / "from.bin", content));
        // Only the round with a backup has an old file to replace; the other moves to a name that
        // is free.
        if (flags == kMoveWithBackup)
        {
            ASSERT_TRUE(WriteAll("faulty:/to.bin", "old"));
        }
        // Drops whatever the setup may have synced, so that the count below belongs to the move
        // alone.
        m_Faulty.synced.clear();
        EXPECT_TRUE(Move(m_Temp / "from.bin", "faulty:/to.bin", flags));
        // Must stop the test on failure, because the next lines index the first element.
        ASSERT_EQ(m_Faulty.synced.size(), 1u);
        EXPECT_EQ(m_Faulty.synced[0].first, "faulty:/to.bin.part");
        EXPECT_TRUE(m_Faulty.synced[0].second == content) << "the copy was complete when synced";
        EXPECT_TRUE(ReadAll("faulty:/to.bin") == content);
        // Leaves the name free for the second round. The source needs no delete, as the move took
        // it away.
        FileEntryData("faulty:/to.bin").Delete();
    }
}

TEST_F(FileCopyMoveTest, ABackupThatCannotBeDeletedIsReportedAndTheMoveStillSucceeds)
{
    ASSERT_TRUE(WriteAll(m_Temp / "from.txt", "new"));
    ASSERT_TRUE(WriteAll("faulty:/to.txt", "old"));
    // The backup is deleted after the new file is in place, so a failure here costs only a
    // leftover file and is no reason to undo the move.
    m_Faulty.failing = Step::DeleteBackup;
    LogCapture log;
    EXPECT_TRUE(Move(m_Temp / "from.txt", "faulty:/to.txt", kMoveWithBackup));
    EXPECT_EQ(ReadAll("faulty:/to.txt"), "new");
    EXPECT_EQ(ReadAll("faulty:/to.txt.bak"), "old");
    // Stops the test unless there is exactly one message, which the lines below then index.
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message, "Unable to delete backup after file move operation from '" +
                                             (m_Temp / "from.txt") + "' to 'faulty:/to.txt'.");
    EXPECT_EQ(log.Messages()[0].mode, kLogModeError);
}

TEST_F(FileCopyMoveTest, MovesInsideOneHandlerAreRenames)
{
    ASSERT_TRUE(WriteAll(m_Temp / "a.txt", "content"));
    ASSERT_TRUE(WriteAll(m_Temp / "b.txt", "old"));
    // Both names lie on the local disk, so one handler serves the whole move and the faulty one
    // takes no part.
    EXPECT_TRUE(Move(m_Temp / "a.txt", m_Temp / "b.txt", kMoveWithBackup));
    EXPECT_EQ(ReadRaw(m_Temp / "b.txt"), "content");
    EXPECT_FALSE(Exists(m_Temp / "a.txt"));
    EXPECT_FALSE(Exists(m_Temp / "b.txt.bak"));

    // A move the handler refuses for another reason than a device change is not copied instead.
    FileEntryData missing((m_Temp / "missing").c_str()), target((m_Temp / "target").c_str());
    // Called directly and not through the Move helper, so that the error stored in the source
    // entry can be read afterwards.
    EXPECT_FALSE(MoveFileOrDirectory(missing, target, 0));
    EXPECT_EQ(missing.lastError, kFileErrorNotFound);
    EXPECT_FALSE(Exists(m_Temp / "target"));
}

TEST_F(FileCopyMoveTest, AFolderMovedIntoMemoryLeavesNoStagingName)
{
    const std::string from = m_Temp / "cache";
    ASSERT_TRUE(FileEntryData(from.c_str()).CreateDirectory());
    ASSERT_TRUE(WriteAll(from + "/x", "x"));
    // Without the backup flag and without a failure, the staging folder beside the source must
    // still be gone at the end.
    EXPECT_TRUE(Move(from, "faulty:/cache", 0));
    EXPECT_EQ(ReadAll("faulty:/cache/x"), "x");
    EXPECT_FALSE(Exists(from));
    EXPECT_FALSE(Exists(from + ".tmp"));
}

TEST_F(FileCopyMoveTest, CopiesStreamEmptyAndLargeFilesAndReplaceFolderMembers)
{
    // Empty: the destination is made, nothing is read.
    ASSERT_TRUE(WriteAll("faulty:/empty", ""));
    FileEntryData empty("faulty:/empty"), emptyCopy((m_Temp / "empty").c_str());
    EXPECT_TRUE(CopyFileOrDirectory(empty, emptyCopy, 0));
    EXPECT_TRUE(Exists(m_Temp / "empty"));
    EXPECT_EQ(ReadRaw(m_Temp / "empty"), "");

    // 200,000 bytes go in blocks of 65,536: four reads.
    const std::string content = Pattern(200000);
    ASSERT_TRUE(WriteAll("faulty:/big", content));
    m_Faulty.reads = 0;
    FileEntryData big("faulty:/big"), bigCopy((m_Temp / "big").c_str());
    EXPECT_TRUE(CopyFileOrDirectory(big, bigCopy, 0));
    // 200,000 is 3 * 65,536 + 3,392, so the fourth read is the short one and no fifth is made to
    // find the end.
    EXPECT_EQ(m_Faulty.reads, 4);
    EXPECT_TRUE(ReadRaw(m_Temp / "big") == content);

    FileEntryData same("faulty:/big"), sameCopy("faulty:/big2");
    EXPECT_TRUE(CopyFileOrDirectory(same, sameCopy, 0)) << "one handler: its own copy";
    EXPECT_TRUE(ReadAll("faulty:/big2") == content);

    // Keep-existing keeps a file; members of a copied folder replace what the destination holds.
    ASSERT_TRUE(WriteAll(m_Temp / "kept", "kept"));
    FileEntryData source("faulty:/big"), kept((m_Temp / "kept").c_str());
    // Keeping the existing file counts as success, although nothing is copied.
    EXPECT_TRUE(CopyFileOrDirectory(source, kept, kCopyKeepExisting));
    EXPECT_EQ(ReadRaw(m_Temp / "kept"), "kept");

    ASSERT_TRUE(FileEntryData("faulty:/dir").CreateDirectory());
    ASSERT_TRUE(WriteAll("faulty:/dir/member", "new member"));
    const std::string folder = m_Temp / "dir";
    ASSERT_TRUE(FileEntryData(folder.c_str()).CreateDirectory());
    // Longer than the 10 bytes that replace it, so a copy that did not shorten the file would
    // leave a tail of old text.
    ASSERT_TRUE(WriteAll(folder + "/member", "old member, longer than the new one"));
    ASSERT_TRUE(WriteAll(folder + "/other", "other"));
    FileEntryData dir("faulty:/dir"), dirCopy(folder.c_str());
    EXPECT_TRUE(CopyFileOrDirectory(dir, dirCopy, 0));
    EXPECT_EQ(ReadRaw(folder + "/member"), "new member");
    EXPECT_EQ(ReadRaw(folder + "/other"), "other") << "members the source lacks stay";

    // An entry without a path has no handler, and both operations must refuse it instead of using
    // the null pointer.
    FileEntryData none, target("faulty:/x");
    EXPECT_FALSE(CopyFileOrDirectory(none, target, 0)) << "no handler";
    EXPECT_FALSE(MoveFileOrDirectory(none, target, 0));
}

TEST_F(FileCopyMoveTest, AFailedMoveWithoutBackupKeepsAnExistingDestinationItNeverReached)
{
    // The source cannot be opened: the copy never touches the destination, which must survive.
    ASSERT_TRUE(WriteAll("faulty:/from", "source"));
    ASSERT_TRUE(WriteAll(m_Temp / "to", "destination"));
    // Armed after "faulty:/from" is written. It fails only once, so the ReadAll at the end can
    // open the source again.
    m_Faulty.failing = Step::OpenSource;
    EXPECT_FALSE(Move("faulty:/from", m_Temp / "to", 0));
    EXPECT_EQ(ReadRaw(m_Temp / "to"), "destination");
    EXPECT_EQ(ReadAll("faulty:/from"), "source");
}
