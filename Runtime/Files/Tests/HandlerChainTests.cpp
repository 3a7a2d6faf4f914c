#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/HandlerChain.h"
#include "Runtime/Files/MemoryFileSystem.h"

namespace
{
// A chain of a "disk" (added first) and an "archive" in front of it (added last), both over the
// same prefix, so that every path names a file in either.
class HandlerChainTest : public ::testing::Test
{
protected:
    HandlerChainTest()
    {
        m_Chain.Add(&m_Disk);
        m_Chain.Add(&m_Archive);
        Put(m_Disk, "chain:/both", "disk");
        Put(m_Disk, "chain:/disk-only", "disk");
        Put(m_Archive, "chain:/both", "archive");
        Put(m_Archive, "chain:/archive-only", "archive!");
    }

    static void Put(MemoryFileSystem& handler, const char* path, const std::string& bytes)
    {
        FileEntryData entry;
        entry.AssignPath(path);
        handler.AttachEntry(entry);
        ASSERT_TRUE(handler.Open(entry, kWriteMode, 0));
        uint64_t written = 0;
        handler.Write(entry, bytes.size(), bytes.data(), &written);
        handler.Close(entry);
    }
    // An entry named through the chain.
    FileEntryData Entry(const char* path)
    {
        FileEntryData entry;
        entry.AssignPath(path);
        m_Chain.AttachEntry(entry);
        return entry;
    }
    std::string ReadThroughChain(const char* path)
    {
        FileEntryData entry = Entry(path);
        if (!m_Chain.Open(entry, kReadMode, 0))
            return "<missing>";
        std::string bytes(64, '\0');
        uint64_t read = 0;
        // The member that opened the entry does its I/O.
        entry.ioHandler->ReadAt(entry, 0, bytes.size(), &bytes[0], &read);
        entry.ioHandler->Close(entry);
        return bytes.substr(0, size_t(read));
    }

    MemoryFileSystem m_Disk{"chain:"};
    MemoryFileSystem m_Archive{"chain:"};
    HandlerChain m_Chain;
};

TEST_F(HandlerChainTest, TheLastAddedMemberAnswersFirst)
{
    EXPECT_EQ(m_Chain.MemberCount(), 2u);
    EXPECT_STREQ(m_Chain.GetName(), "Chain");
    EXPECT_EQ(ReadThroughChain("chain:/both"), "archive");
    EXPECT_EQ(ReadThroughChain("chain:/disk-only"), "disk");
    EXPECT_EQ(ReadThroughChain("chain:/none"), "<missing>");

    FileEntryData both = Entry("chain:/both"), diskOnly = Entry("chain:/disk-only"),
                  none = Entry("chain:/none");
    EXPECT_TRUE(m_Chain.Exists(both));
    EXPECT_TRUE(m_Chain.Exists(diskOnly));
    EXPECT_FALSE(m_Chain.Exists(none));
    EXPECT_EQ(m_Chain.Size(both), 7u); // the archive's
    EXPECT_EQ(m_Chain.Size(diskOnly), 4u);
    EXPECT_EQ(m_Chain.Size(none), 0u);
    EXPECT_FALSE(m_Chain.IsDirectory(both));
    EXPECT_TRUE(m_Chain.GetModificationTime(none).IsZero());
    EXPECT_TRUE(m_Chain.HandlesPath("chain:/x"));
    EXPECT_FALSE(m_Chain.HandlesPath("/other"));
    EXPECT_STREQ(m_Chain.GetFileName("chain:/a/b"), "b");
    EXPECT_STREQ(m_Chain.ToAbsolutePath("x").c_str(), "chain:/x");
    EXPECT_TRUE(m_Chain.GetUniqueId(both).IsZero());
}

TEST_F(HandlerChainTest, ChangesGoToTheFirstMemberThatTakesThem)
{
    // Deleting a file the archive holds removes the archive's; the disk's copy shows through.
    FileEntryData both = Entry("chain:/both");
    EXPECT_TRUE(m_Chain.Delete(both, false));
    EXPECT_EQ(ReadThroughChain("chain:/both"), "disk");
    FileEntryData diskOnly = Entry("chain:/disk-only");
    EXPECT_TRUE(m_Chain.DeleteRecursively(diskOnly));
    EXPECT_FALSE(m_Chain.Exists(diskOnly));
    FileEntryData none = Entry("chain:/none");
    EXPECT_FALSE(m_Chain.Delete(none, true));
    EXPECT_FALSE(m_Chain.Touch(none));
}

TEST_F(HandlerChainTest, EveryMemberAddsToAListing)
{
    FileEntryData root = Entry("chain:/");
    dynamic_array<FileEntryInfo> listing(kMemTest);
    ASSERT_TRUE(m_Chain.Enumerate(root, listing, false, 0, 0));
    std::vector<std::string> paths;
    for (const FileEntryInfo& info : listing)
        paths.push_back(info.path.c_str());
    EXPECT_EQ(paths, (std::vector<std::string>{"chain:/archive-only", "chain:/both", "chain:/both",
                                               "chain:/disk-only"}));
    FileEntryData missing = Entry("chain:/missing");
    EXPECT_FALSE(m_Chain.Enumerate(missing, listing, false, 0, 0));
}

TEST_F(HandlerChainTest, TheChainDoesNoIOOfItsOwn)
{
    FileEntryData entry = Entry("chain:/both");
    char buffer[4];
    uint64_t count = 0;
    EXPECT_FALSE(m_Chain.ReadAt(entry, 0, 4, buffer, &count));
    EXPECT_FALSE(m_Chain.Write(entry, 4, buffer, &count));
    EXPECT_FALSE(m_Chain.Seek(entry, 0, kSeekBegin));
    EXPECT_EQ(m_Chain.Position(entry), 0u);
    EXPECT_TRUE(m_Chain.Close(entry));
}
} // namespace
