// A file move across handlers killed before each step of its work, in a child process: after every
// kill the destination's path holds the whole old or the whole new file, never a mix, and the next
// move to it clears what the killed one left beside it.
#include <gtest/gtest.h>
#include <filesystem>
#include <map>
#include <string>
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileCopyMove.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/Files/Tests/RawFile.h"
#include "TestSupport/CrashChild.h"
#include "TestSupport/DyingLocalHandler.h"
#include "TestSupport/TempFolder.h"

namespace
{
// Bytes run through 23 letters from base on, so 'a' gives 'a' to 'w' and 'A' gives 'A' to 'W': the
// old and the new file of the first test share no byte, and a mix can equal neither. Byte 4 of
// base 'a' is 'a' + 28 % 23, an 'f'. The term i / 4093 shifts the cycle by one more step every
// 4093 bytes, so blocks written in the wrong place show up.
std::string Pattern(size_t size, char base)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char(base + (i * 7 + i / 4093) % 23);
    return bytes;
}

// Goes through FileAccessor because the source paths exist only in the mounted memory handler,
// where a plain stream would not find them. The chain stops at the first failure, and true means
// that the close succeeded as well.
bool WriteAll(const std::string& path, const std::string& bytes)
{
    FileAccessor file;
    uint64_t written = 0;
    return file.OpenPath(path.c_str(), kWriteMode, 0) && file.Write(bytes.size(), bytes.data(), &written) &&
           file.Close();
}

bool Move(const std::string& from, const std::string& to, uint32_t flags)
{
    FileEntryData source(from.c_str()), target(to.c_str());
    return MoveFileOrDirectory(source, target, flags);
}

bool Exists(const std::string& path)
{
    return FileEntryData(path.c_str()).Exists();
}

// A folder's files and subfolders with their contents; empty when the folder does not exist.
std::map<std::string, std::string> Snapshot(const std::string& folder)
{
    std::map<std::string, std::string> entries;
    // The error_code overload makes a missing folder answer false instead of throwing.
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return entries;
    // This entry tells an existing empty folder from a missing one, whose map has no entry at all.
    entries["."] = "<folder>";
    for (const auto& member : std::filesystem::recursive_directory_iterator(folder))
    {
        const std::string name = std::filesystem::relative(member.path(), folder).string();
        entries[name] = member.is_directory() ? "<folder>" : ReadRaw(member.path().string());
    }
    return entries;
}

// Moves go from a memory handler to a handler over the temporary folder, so source and destination
// never share a handler and a move has to copy the bytes. m_Temp belongs to the base class and
// therefore exists before m_Disk asks for its path.
class FileMoveCrashTest : public TempFolderTest
{
protected:
    FileMoveCrashTest() : m_Disk(m_Temp.Path() + "/") { GetFileSystem()->Mount(&m_Source); }
    // Unmounts in the destructor's body, which runs before the members are destroyed, so the file
    // system never holds a pointer to a dead m_Source.
    ~FileMoveCrashTest() override { GetFileSystem()->Unmount(&m_Source); }

    MemoryFileSystem m_Source{"crashsource:"};
    DyingLocalHandler m_Disk;
};
} // namespace

TEST_F(FileMoveCrashTest, AMoveKilledBeforeAnyStepLeavesTheWholeOldOrTheWholeNewFile)
{
    // The new file takes 5 writes of 64 KiB; the old one is a third of its size.
    const std::string oldContent = Pattern(100 * 1024, 'a');
    // At 64 KiB a write this is four full blocks and a last one of 44 KiB, so the kill points
    // include one before a short write.
    const std::string newContent = Pattern(300 * 1024, 'A');
    const std::string from = "crashsource:/new.bin";
    const std::string to = m_Temp / "destination.bin";
    for (uint32_t flags : {uint32_t(kMoveWithBackup), 0u})
    {
        SCOPED_TRACE(flags == kMoveWithBackup ? "with backup" : "without backup");
        int kills = 0;
        // The loop has no upper bound because the number of steps is not known here: it ends in
        // the first round whose child finishes before reaching the chosen step.
        for (int step = 1;; ++step)
        {
            // Both files are written anew in every round, since the completed move of the round
            // before replaced the destination and removed the source.
            WriteRaw(to, oldContent);
            ASSERT_TRUE(WriteAll(from, newContent));
            // The step count restarts before each child, so dieAtStep counts from the start of
            // this move. It goes back to 0 after the child, because the parent's own moves use the
            // same handler.
            m_Disk.steps = 0;
            m_Disk.dieAtStep = step;
            const ChildEnd end = RunInChild([&] { Move(from, to, flags); });
            m_Disk.dieAtStep = 0;
            // A child that failed for another reason must not count as a kill, or the test could
            // pass without having tried that step.
            ASSERT_NE(end, ChildEnd::Failed) << "step " << step;

            const std::string found = ReadRaw(to);
            ASSERT_TRUE(found == oldContent || found == newContent)
                << "killed before step " << step << ": " << found.size() << " bytes at the destination";
            if (end == ChildEnd::Finished)
            {
                EXPECT_TRUE(found == newContent);
                break;
            }
            ++kills;

            // The next move clears the leftovers and completes.
            ASSERT_TRUE(Move(from, to, flags)) << "step " << step;
            EXPECT_TRUE(ReadRaw(to) == newContent);
            EXPECT_FALSE(Exists(to + ".part")) << "step " << step;
            EXPECT_FALSE(Exists(to + ".bak")) << "step " << step;
            EXPECT_FALSE(Exists(from));
        }
        // The copy alone has 5 writes, so more than 5 kills needs at least one step besides them,
        // such as a rename, to have been a kill point too.
        EXPECT_GT(kills, 5) << "every write of the copy was a kill point";
    }
}

TEST_F(FileMoveCrashTest, ABackupWhoseDestinationIsMissingIsPutBackByTheNextMove)
{
    // What a move that stopped between renaming the old file aside and renaming the new one in
    // leaves where the handler cannot exchange.
    const std::string to = m_Temp / "destination.bin";
    WriteRaw(to + ".bak", "old");
    WriteRaw(to + ".part", "half of the n");
    // Writing and then deleting the source makes certain that it is missing. The move below must
    // fail, and the old file must come back all the same: the repair cannot depend on there being
    // anything to move.
    ASSERT_TRUE(WriteAll("crashsource:/missing-source", "x"));
    ASSERT_TRUE(FileEntryData("crashsource:/missing-source").Delete());
    EXPECT_FALSE(Move("crashsource:/missing-source", to, kMoveWithBackup));
    // The backup is the complete old file and goes back to its name. The partial file is dropped
    // and never promoted.
    EXPECT_EQ(ReadRaw(to), "old");
    EXPECT_FALSE(Exists(to + ".bak"));
    EXPECT_FALSE(Exists(to + ".part"));

    ASSERT_TRUE(WriteAll("crashsource:/new", "new"));
    EXPECT_TRUE(Move("crashsource:/new", to, kMoveWithBackup));
    EXPECT_EQ(ReadRaw(to), "new");
}

TEST_F(FileMoveCrashTest, AFolderMoveKilledBeforeAnyStepLeavesTheWholeOldOrTheWholeNewFolder)
{
    const std::string from = "crashsource:/folder";
    const std::string to = m_Temp / "folder";
    // Parents come before their children, and the folder is created from nothing, so an earlier
    // source has to be deleted before this runs again.
    auto writeSource = [&]
    {
        ASSERT_TRUE(FileEntryData(from.c_str()).CreateDirectory());
        ASSERT_TRUE(FileEntryData((from + "/sub").c_str()).CreateDirectory());
        ASSERT_TRUE(WriteAll(from + "/a.bin", Pattern(150 * 1024, 'A')));
        ASSERT_TRUE(WriteAll(from + "/sub/b.bin", Pattern(70 * 1024, 'N')));
        ASSERT_TRUE(WriteAll(from + "/c.txt", "new"));
    };
    writeSource();
    // The expected folder comes from an undisturbed move to the disk, because Snapshot reads
    // through std::filesystem and cannot look into the memory handler.
    const std::string staging = m_Temp / "staging";
    ASSERT_TRUE(Move(from, staging, 0));
    const std::map<std::string, std::string> newFolder = Snapshot(staging);
    std::filesystem::remove_all(staging);

    struct Case
    {
        const char* name;
        uint32_t flags;
        bool oldFolder; // else the destination does not exist
    };
    for (const Case& c :
         {Case{"replacing an old folder", kMoveWithBackup, true}, Case{"to a new place", 0u, false}})
    {
        SCOPED_TRACE(c.name);
        auto reset = [&]
        {
            // Without an old folder the destination stays missing, and its snapshot is the empty
            // map. The old folder has old.txt, which the new one lacks, so a merge of the two
            // matches neither snapshot.
            std::filesystem::remove_all(to);
            if (c.oldFolder)
            {
                std::filesystem::create_directories(to + "/sub");
                WriteRaw(to + "/a.bin", Pattern(100 * 1024, 'a'));
                WriteRaw(to + "/old.txt", "old");
            }
        };
        reset();
        const std::map<std::string, std::string> oldFolder = Snapshot(to);
        int kills = 0;
        for (int step = 1;; ++step)
        {
            // The result is not checked, because the source may already be gone, as in the first
            // round after the move to staging.
            FileEntryData(from.c_str()).Delete();
            writeSource();
            m_Disk.steps = 0;
            m_Disk.dieAtStep = step;
            const ChildEnd end = RunInChild([&] { Move(from, to, c.flags); });
            m_Disk.dieAtStep = 0;
            ASSERT_NE(end, ChildEnd::Failed) << "step " << step;
            const std::map<std::string, std::string> found = Snapshot(to);
            ASSERT_TRUE(found == oldFolder || found == newFolder)
                << "killed before step " << step << ": " << found.size() << " entries at the destination";
            if (end == ChildEnd::Finished)
                break;
            ++kills;

            // The next move clears the leftovers and completes.
            ASSERT_TRUE(Move(from, to, c.flags)) << "step " << step;
            EXPECT_TRUE(Snapshot(to) == newFolder) << "step " << step;
            EXPECT_FALSE(Exists(to + ".part")) << "step " << step;
            EXPECT_FALSE(Exists(to + ".bak")) << "step " << step;
            reset();
        }
        // In writes of 64 KiB the files of 150 KiB, 70 KiB and 3 bytes take 3, 2 and 1, six
        // together, so more than 6 kills means that steps outside the writes were hit as well.
        EXPECT_GT(kills, 6);
        reset();
    }
}
