/*
 * Checks how a file entry gets, shares and loses its handler, and how an accessor opens and closes
 * through it. Paths under "fake:/" reach the counting handler, entries built over an IFile reach
 * an adapter for that file, and a default entry has no handler. Besides the results, the tests
 * look at the fields ioHandler, file and lastError, which show what state a call leaves behind.
 * Each fake handler is created before the entries that use its prefix, so that it is mounted when
 * their paths are resolved.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/IFile.h"
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Files/MemoryFileData.h"
#include "Runtime/Files/Tests/FakeFileSystemHandler.h"
#include "Runtime/Memory/Memory.h"
#include "TestSupport/LogCapture.h"

namespace
{
TEST(FileEntryData, PathsOfTheCapacityOrMoreAreRefusedNotCut)
{
    // 1039 characters fit; the cut of a longer one could name a parent folder ("/a/b/../.." cut
    // before its last part), so it is refused as a whole.
    std::string fits = "/" + std::string(kMaxFileEntryPathLength - 1, 'a');
    // The slash and kMaxFileEntryPathLength - 1 letters give exactly the limit, the longest path
    // still accepted.
    FileEntryData entry(fits.c_str());
    EXPECT_EQ(std::strlen(entry.GetPath()), kMaxFileEntryPathLength);
    EXPECT_NE(entry.fileSystem, nullptr);

    // The first is one character too long. The second is far too long and climbs through parent
    // folders, so a cut version would name another place.
    const std::string lengths[] = {fits + "b", fits + "/../../../../x" + std::string(4000, 'c')};
    for (const std::string& tooLong : lengths)
    {
        LogCapture log;
        // Starts with a valid path to show that a refusal clears the old path and handler. If they
        // stayed, the Delete below would act on "/keep/this".
        FileEntryData refused("/keep/this");
        EXPECT_FALSE(refused.SetPath(tooLong.c_str()));
        EXPECT_TRUE(log.Contains("Refusing a file path of more than 1039 characters"));
        EXPECT_STREQ(refused.GetPath(), "");
        EXPECT_EQ(refused.fileSystem, nullptr);
        EXPECT_EQ(refused.ioHandler, nullptr);
        EXPECT_EQ(refused.lastError, kFileErrorOther);
        EXPECT_FALSE(refused.Exists());
        EXPECT_FALSE(refused.Delete());
        FileAccessor accessor;
        // Write mode matters here: an accepted but shortened path could create a file under the
        // wrong name.
        EXPECT_FALSE(accessor.OpenPath(tooLong.c_str(), kWriteMode, 0));
    }
}

TEST(FileEntryData, BackslashesBecomeForwardSlashesAndCopiesShareTheHandler)
{
    FileEntryData entry("C:\\data\\level0");
    EXPECT_STREQ(entry.GetPath(), "C:/data/level0");

    FakeFileSystemHandler fake;
    FileEntryData original("fake:/a");
    original.lastError = kFileErrorNotFound;
    // The address serves only as a value that is not null; no handler is asked to use it.
    original.file = &original; // any open state; a copy must not share it
    // The copy keeps the path and the handler but starts without an open file or error. An open
    // handle needs one owner: the fake's Close deletes it, so two entries holding it would delete
    // it twice.
    FileEntryData copy(original);
    EXPECT_STREQ(copy.GetPath(), "fake:/a");
    EXPECT_EQ(copy.fileSystem, &fake);
    EXPECT_EQ(copy.ioHandler, &fake);
    EXPECT_EQ(copy.file, nullptr);
    EXPECT_EQ(copy.lastError, kFileErrorNone);

    FileEntryData assigned("/elsewhere");
    // The target was made for another path, so the assignment has to replace its handler together
    // with the path.
    assigned = original;
    EXPECT_EQ(assigned.fileSystem, &fake);
    EXPECT_EQ(assigned.file, nullptr);
    // Assigning an entry to itself must not clear or garble the path while copying it.
    assigned = assigned;
    EXPECT_STREQ(assigned.GetPath(), "fake:/a");
    // Removes the made-up handle before the entry is destroyed.
    original.file = nullptr;
}

TEST(FileEntryData, EntryOperationsWithoutAHandlerAnswerFalse)
{
    // Made without a path, so its handler is null and each operation has to check for that before
    // calling it.
    FileEntryData entry;
    EXPECT_FALSE(entry.Exists());
    EXPECT_FALSE(entry.IsDirectory());
    EXPECT_FALSE(entry.IsExistingDirectory());
    EXPECT_EQ(entry.GetSize(), 0u);
    EXPECT_FALSE(entry.CreateFile());
    EXPECT_FALSE(entry.CreateDirectory());
    EXPECT_FALSE(entry.Delete());
    EXPECT_FALSE(entry.IsLocked());
    EXPECT_FALSE(entry.SetFlags(1, 1));
    FileAccessor accessor;
    EXPECT_FALSE(entry.Lock(kFileLockExclusive, &accessor));
    EXPECT_FALSE(accessor.IsOpen());
}

// What a handler that provides only the required operations answers for the others.
TEST(FileSystemHandler, DefaultsOfOperationsAHandlerDoesNotProvide)
{
    FakeFileSystemHandler fake;
    FileEntryData entry("fake:/a");
    FileEntryData other("fake:/b");
    // Calls go through the base class, so each operation that the fake does not override runs the
    // default version.
    FileSystemHandler& handler = fake;

    struct Case
    {
        const char* operation;
        // A plain function pointer is enough because the lambdas capture nothing and get the
        // handler and both entries as arguments.
        bool (*call)(FileSystemHandler&, FileEntryData&, FileEntryData&);
        int32_t lastError; // kFileErrorNone: the error is left as it was
    };
    // Results of other types are turned into a bool that is true when something was provided, such
    // as a time that is not zero or a name that is not null. False therefore means "not provided"
    // in each row.
    const Case cases[] = {
        {"IsFlag4Set", [](FileSystemHandler& h, FileEntryData& e, FileEntryData&) { return h.IsFlag4Set(e); },
         kFileErrorNotSupported},
        {"IsSymbolicLink",
         [](FileSystemHandler& h, FileEntryData& e, FileEntryData&) { return h.IsSymbolicLink(e); },
         kFileErrorNotSupported},
        {"GetModificationTime",
         [](FileSystemHandler& h, FileEntryData& e, FileEntryData&)
         { return !h.GetModificationTime(e).IsZero(); },
         kFileErrorNotSupported},
        {"IsLocked", [](FileSystemHandler& h, FileEntryData& e, FileEntryData&) { return h.IsLocked(e); },
         kFileErrorNotSupported},
        {"GetRealPath",
         [](FileSystemHandler& h, FileEntryData& e, FileEntryData& o) { return h.GetRealPath(e, o); },
         kFileErrorNotSupported},
        {"Lock",
         [](FileSystemHandler& h, FileEntryData& e, FileEntryData&) { return h.Lock(e, kFileLockShared); },
         kFileErrorNotSupported},
        {"CopyFile",
         [](FileSystemHandler& h, FileEntryData& e, FileEntryData& o) { return h.CopyFile(e, o); },
         kFileErrorNotSupported},
        {"Move", [](FileSystemHandler& h, FileEntryData& e, FileEntryData& o) { return h.Move(e, o); },
         kFileErrorNotSupported},
        {"CheckExists",
         [](FileSystemHandler& h, FileEntryData& e, FileEntryData&) { return h.CheckExists(e, 0); },
         kFileErrorNotSupported},
        {"Touch", [](FileSystemHandler& h, FileEntryData& e, FileEntryData&) { return h.Touch(e); },
         kFileErrorNotSupported},
        {"CreateDirectory",
         [](FileSystemHandler& h, FileEntryData& e, FileEntryData&) { return h.CreateDirectory(e); },
         kFileErrorNotSupported},
        {"Delete", [](FileSystemHandler& h, FileEntryData& e, FileEntryData&) { return h.Delete(e, false); },
         kFileErrorNotSupported},
        {"DeleteRecursively",
         [](FileSystemHandler& h, FileEntryData& e, FileEntryData&) { return h.DeleteRecursively(e); },
         kFileErrorNotSupported},
        {"Enumerate",
         [](FileSystemHandler& h, FileEntryData& e, FileEntryData&)
         {
             dynamic_array<FileEntryInfo> listing(kMemTest);
             return h.Enumerate(e, listing, false, 0, 0);
         },
         kFileErrorNotSupported},
        {"ReservedEntryQuery",
         [](FileSystemHandler& h, FileEntryData& e, FileEntryData&) { return h.ReservedEntryQuery(e, 0); },
         kFileErrorNone},
        {"SetFlags",
         [](FileSystemHandler& h, FileEntryData& e, FileEntryData&) { return h.SetFlags(e, 1, 1); },
         kFileErrorNone},
        {"CreateFile", [](FileSystemHandler& h, FileEntryData& e, FileEntryData&) { return h.CreateFile(e); },
         kFileErrorNone},
        {"GetParentPath",
         [](FileSystemHandler& h, FileEntryData& e, FileEntryData&)
         {
             EngineString parent;
             return h.GetParentPath(e.GetPath(), parent);
         },
         kFileErrorNone},
        {"GetFileName",
         [](FileSystemHandler& h, FileEntryData& e, FileEntryData&)
         { return h.GetFileName(e.GetPath()) != nullptr; },
         kFileErrorNone},
        {"GetUniqueId",
         [](FileSystemHandler& h, FileEntryData& e, FileEntryData&) { return !h.GetUniqueId(e).IsZero(); },
         kFileErrorNone},
    };
    for (const Case& c : cases)
    {
        // Reset for each row; otherwise an error left by an earlier row would fail the rows that
        // expect kFileErrorNone.
        entry.lastError = kFileErrorNone;
        EXPECT_FALSE(c.call(handler, entry, other)) << c.operation;
        EXPECT_EQ(entry.lastError, c.lastError) << c.operation;
    }
}

TEST(FileAccessor, CloseWithoutOpenAndAfterCloseHasNoEffect)
{
    FakeFileSystemHandler fake;
    fake.AddFile("fake:/a", {1, 2, 3});
    {
        FileAccessor never;
        EXPECT_TRUE(never.Close());
        EXPECT_FALSE(never.IsOpen());
    }
    {
        FileAccessor accessor;
        // A failed open leaves the accessor closed but keeps the error in its entry, and the same
        // accessor can then open another path.
        EXPECT_FALSE(accessor.OpenPath("fake:/missing", kReadMode, 0));
        EXPECT_EQ(accessor.GetEntry().lastError, kFileErrorNotFound);
        EXPECT_FALSE(accessor.IsOpen());
        ASSERT_TRUE(accessor.OpenPath("fake:/a", kReadMode, 0));
        EXPECT_EQ(accessor.Size(), 3u);
        EXPECT_TRUE(accessor.Close());
        // Succeeds again without reaching the handler's count, as the totals of one open and one
        // close confirm below.
        EXPECT_TRUE(accessor.Close());
    }
    EXPECT_EQ(fake.Opens("fake:/a"), 1);
    EXPECT_EQ(fake.Closes("fake:/a"), 1);
}

// An IFile that counts what is done to it.
class CountingFile : public MemoryFile
{
public:
    // Keeps a reference to the caller's counter, so the counter must be declared before the entry
    // that may own this file and must outlive it.
    CountingFile(int& destroyed) : MemoryFile(kMemTest, nullptr, kReadWriteMode), m_Destroyed(destroyed) {}
    ~CountingFile() override { ++m_Destroyed; }

private:
    int& m_Destroyed;
};

TEST(IFileAdapter, OpensOnceInAnyModeAndIsGoneAfterClose)
{
    // Writing succeeds below even for kReadMode and for the value cast from 7, because
    // CountingFile is itself created as read-write whatever mode the accessor passes.
    const FileOpenMode modes[] = {kReadMode, kWriteMode, kReadWriteMode, kAppendMode, FileOpenMode(7)};
    for (FileOpenMode mode : modes)
    {
        int destroyed = 0;
        // The last argument hands the file over, so the test must not delete it. The adapter gets
        // the same memory label that the file was allocated with.
        FileEntryData entry(SK_NEW(CountingFile, kMemTest)(destroyed), kMemTest, true);
        EXPECT_EQ(entry.fileSystem, nullptr);
        EXPECT_NE(entry.ioHandler, nullptr);
        // Made before the open, so it still names the adapter after the accessor's own entry has
        // dropped it.
        FileEntryData copy(entry);

        FileAccessor accessor;
        ASSERT_TRUE(accessor.Open(entry, mode, 0)) << mode;
        uint64_t written = 0;
        EXPECT_TRUE(accessor.Write(3, "abc", &written));
        EXPECT_EQ(accessor.Size(), 3u);
        EXPECT_TRUE(accessor.Close());
        // Closing destroys the owned file at once, although two entries still refer to the
        // adapter.
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(accessor.GetEntry().ioHandler, nullptr);
        char buffer[4];
        uint64_t read = 0;
        EXPECT_FALSE(accessor.Read(3, buffer, &read));

        // The entries made before still name the adapter, which refuses to open the file again.
        FileAccessor again;
        EXPECT_FALSE(again.Open(copy, kReadMode, 0));
        EXPECT_EQ(again.GetEntry().lastError, kFileErrorOther);
        EXPECT_FALSE(again.Open(entry, kReadMode, 0));
    }
}

TEST(IFileAdapter, AnOwnedFileNeverOpenedIsDestroyedWithTheLastEntry)
{
    int destroyed = 0;
    {
        FileEntryData entry(SK_NEW(CountingFile, kMemTest)(destroyed), kMemTest, true);
        FileEntryData copy;
        // Both entries now share one adapter. A count of 1 after the block shows that the file is
        // destroyed once and not once per entry.
        copy = entry;
    }
    EXPECT_EQ(destroyed, 1);

    // Not owned: the caller keeps the file.
    int kept = 0;
    CountingFile* file = SK_NEW(CountingFile, kMemTest)(kept);
    {
        // With false the adapter only borrows the file: neither Close nor the end of the entry
        // destroys it, and the test deletes it itself.
        FileEntryData entry(file, kMemTest, false);
        FileAccessor accessor;
        ASSERT_TRUE(accessor.Open(entry, kReadMode, 0));
        EXPECT_TRUE(accessor.Close());
    }
    EXPECT_EQ(kept, 0);
    SK_DELETE(file, kMemTest);
}

TEST(MakeMemoryFileEntry, ReadsTheCallersBytes)
{
    char bytes[] = "archive in memory";
    FileEntryData entry;
    // Passes 17 bytes, leaving out the terminating zero. The entry refers to the array, which has
    // to live as long as the entry does.
    MakeMemoryFileEntry(entry, kMemTest, kReadMode, bytes, sizeof(bytes) - 1, false);
    FileAccessor accessor;
    ASSERT_TRUE(accessor.Open(entry, kReadMode, 0));
    EXPECT_EQ(accessor.Size(), sizeof(bytes) - 1);
    char buffer[8] = {};
    uint64_t read = 0;
    // Offsets 3 to 9 of "archive in memory" are "hive in", seven characters.
    EXPECT_TRUE(accessor.ReadAt(3, 7, buffer, &read));
    EXPECT_EQ(std::string(buffer, size_t(read)), "hive in");
    // Unlike the counting file above, this one was created in read mode, so the write is refused.
    EXPECT_FALSE(accessor.Write(1, "x", &read)); // read mode
    EXPECT_TRUE(accessor.Close());
}
} // namespace
