#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/MemoryFileSystem.h"

namespace
{
using Paths = std::vector<std::string>;

// A memory file system over "memtest:", mounted for the life of the fixture.
class MemoryFileSystemTest : public ::testing::Test
{
protected:
    MemoryFileSystemTest() { GetFileSystem()->Mount(&m_Memory); }
    ~MemoryFileSystemTest() override { GetFileSystem()->Unmount(&m_Memory); }

    bool Write(const char* path, const std::string& bytes, FileOpenMode mode = kWriteMode)
    {
        FileAccessor file;
        uint64_t written = 0;
        return file.OpenPath(path, mode, 0) && file.Write(bytes.size(), bytes.data(), &written) &&
               written == bytes.size() && file.Close();
    }
    // The whole file, or "<missing>" when it cannot be opened.
    std::string Read(const char* path)
    {
        FileAccessor file;
        if (!file.OpenPath(path, kReadMode, 0))
            return "<missing>";
        std::string bytes(size_t(file.Size()), '\0');
        uint64_t read = 0;
        file.ReadAt(0, bytes.size(), &bytes[0], &read);
        bytes.resize(size_t(read));
        return bytes;
    }
    bool Exists(const char* path) { return FileEntryData(path).Exists(); }
    bool IsFolder(const char* path) { return FileEntryData(path).IsExistingDirectory(); }
    bool MakeFolder(const char* path) { return FileEntryData(path).CreateDirectory(); }
    std::vector<std::string> List(const char* path, bool recursive, uint32_t filter = 0)
    {
        FileEntryData folder(path);
        dynamic_array<FileEntryInfo> listing(kMemTest);
        std::vector<std::string> paths;
        if (!m_Memory.Enumerate(folder, listing, recursive, 0, filter))
            paths.push_back("<failed>");
        for (const FileEntryInfo& info : listing)
            paths.push_back(std::string(info.path.c_str()) + (info.isDirectory ? "/" : ""));
        return paths;
    }

    // Deletes every node but the root, members before their folders.
    void Clear()
    {
        Paths all = List("memtest:/", true);
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            FileEntryData(it->c_str()).Delete();
    }

    // Only these folders and files (each file holding its own path).
    void Populate(const std::vector<const char*>& folders, const std::vector<const char*>& files)
    {
        Clear();
        for (const char* folder : folders)
            ASSERT_TRUE(MakeFolder(folder)) << folder;
        for (const char* file : files)
            ASSERT_TRUE(Write(file, file)) << file;
    }

    MemoryFileSystem m_Memory{"memtest:"};
};

TEST_F(MemoryFileSystemTest, NamesAreCaseInsensitiveAndKeepTheirFirstSpelling)
{
    ASSERT_TRUE(MakeFolder("memtest:/Bundles/"));
    ASSERT_TRUE(Write("memtest:/Bundles/Level0.Bundle", "bytes"));
    EXPECT_EQ(Read("memtest:/bundles/level0.bundle"), "bytes");
    EXPECT_EQ(Read("memtest://BUNDLES/LEVEL0.BUNDLE"), "bytes");
    EXPECT_EQ(List("memtest:/", true), (Paths{"memtest:/Bundles/", "memtest:/Bundles/Level0.Bundle"}));
    EXPECT_EQ(List("bundles", true), (Paths{"Bundles/Level0.Bundle"})); // relative: no prefix
    EXPECT_STREQ(FileEntryData("memtest:/x").fileSystem->GetName(), "Memory");
}

TEST_F(MemoryFileSystemTest, OpenModesOnMissingFilesFoldersAndOpenFiles)
{
    FileAccessor reader;
    reader.GetEntry().lastError = kFileErrorNone;
    EXPECT_FALSE(reader.OpenPath("memtest:/missing", kReadMode, 0));
    EXPECT_EQ(reader.GetEntry().lastError, kFileErrorNone); // no error recorded
    EXPECT_FALSE(Exists("memtest:/missing"));

    struct Case
    {
        FileOpenMode mode;
        const char* before; // null: the file does not exist
        const char* write;
        const char* after;
    };
    const Case cases[] = {
        {kWriteMode, nullptr, "new", "new"},     {kWriteMode, "old contents", "new", "new"},
        {kReadWriteMode, nullptr, "new", "new"}, {kReadWriteMode, "old contents", "NEW", "NEW contents"},
        {kAppendMode, nullptr, "new", "new"},    {kAppendMode, "old", "+new", "old+new"},
    };
    for (const Case& c : cases)
    {
        FileEntryData("memtest:/f").Delete();
        if (c.before != nullptr)
        {
            ASSERT_TRUE(Write("memtest:/f", c.before));
        }
        ASSERT_TRUE(Write("memtest:/f", c.write, c.mode)) << c.mode;
        EXPECT_EQ(Read("memtest:/f"), c.after) << c.mode;
    }

    FileAccessor invalid;
    EXPECT_FALSE(invalid.OpenPath("memtest:/f", FileOpenMode(4), 0));

    // A folder opens for reading as an empty file and never for writing.
    ASSERT_TRUE(MakeFolder("memtest:/folder"));
    EXPECT_EQ(Read("memtest:/folder"), "");
    FileAccessor folderWriter;
    EXPECT_FALSE(folderWriter.OpenPath("memtest:/folder", kWriteMode, 0));

    // One writer at a time; readers are refused while it writes.
    FileAccessor writer;
    ASSERT_TRUE(writer.OpenPath("memtest:/f", kReadWriteMode, 0));
    EXPECT_TRUE(FileEntryData("memtest:/f").IsLocked());
    FileAccessor second;
    EXPECT_FALSE(second.OpenPath("memtest:/f", kWriteMode, 0));
    EXPECT_FALSE(second.OpenPath("memtest:/f", kReadMode, 0));
    writer.Close();
    EXPECT_FALSE(FileEntryData("memtest:/f").IsLocked());
    EXPECT_TRUE(second.OpenPath("memtest:/f", kReadMode, 0));
}

TEST_F(MemoryFileSystemTest, SeekReadAndWriteFollowTheOpenMode)
{
    ASSERT_TRUE(Write("memtest:/s", "0123456789abcdefghij"));
    FileAccessor file;
    ASSERT_TRUE(file.OpenPath("memtest:/s", kReadMode, 0));
    EXPECT_TRUE(file.Seek(10, kSeekEnd)); // ten bytes before the end
    EXPECT_EQ(file.Position(), 10u);
    char buffer[4] = {};
    uint64_t count = 0;
    EXPECT_TRUE(file.Read(4, buffer, &count));
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    EXPECT_TRUE(file.Seek(-6, kSeekCurrent));
    EXPECT_EQ(file.Position(), 8u);
    EXPECT_FALSE(file.Seek(21, kSeekBegin)); // beyond the size
    EXPECT_FALSE(file.Seek(21, kSeekEnd));
    EXPECT_EQ(file.Position(), 8u);
    EXPECT_TRUE(file.ReadAt(20, 4, buffer, &count)); // at the end: true, nothing read
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(file.Write(1, "x", &count));
    EXPECT_FALSE(file.SetLength(2));
    file.Close();

    FileAccessor writer;
    ASSERT_TRUE(writer.OpenPath("memtest:/s", kAppendMode, 0));
    EXPECT_EQ(writer.Position(), 20u);
    EXPECT_FALSE(writer.ReadAt(0, 4, buffer, &count)); // append mode does not read
    EXPECT_TRUE(writer.SetLength(4));
    writer.Close();
    EXPECT_EQ(Read("memtest:/s"), "0123");
    EXPECT_EQ(FileEntryData("memtest:/s").GetSize(), 4u);
}

TEST_F(MemoryFileSystemTest, CopiesShareBytesUntilEitherSideWrites)
{
    struct Case
    {
        const char* written; // which side is rewritten after the copy (null: none)
        const char* source;
        const char* target;
    };
    const Case cases[] = {
        {nullptr, "original", "original"},
        {"memtest:/copy", "original", "changed"},
        {"memtest:/source", "changed", "original"},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(Write("memtest:/source", "original"));
        FileEntryData from("memtest:/source"), to("memtest:/copy");
        ASSERT_TRUE(m_Memory.CopyFile(from, to));
        if (c.written != nullptr)
        {
            ASSERT_TRUE(Write(c.written, "changed"));
        }
        EXPECT_EQ(Read("memtest:/source"), c.source) << (c.written ? c.written : "none");
        EXPECT_EQ(Read("memtest:/copy"), c.target) << (c.written ? c.written : "none");
        // Appending to a copy keeps the shared bytes before it.
        if (c.written == nullptr)
        {
            ASSERT_TRUE(Write("memtest:/copy", "+", kAppendMode));
            EXPECT_EQ(Read("memtest:/copy"), "original+");
            EXPECT_EQ(Read("memtest:/source"), "original");
        }
        FileEntryData("memtest:/copy").Delete();
    }

    FileEntryData missing("memtest:/none"), target("memtest:/t");
    EXPECT_FALSE(m_Memory.CopyFile(missing, target));
    ASSERT_TRUE(MakeFolder("memtest:/dir"));
    FileEntryData folder("memtest:/dir"), source("memtest:/source");
    EXPECT_FALSE(m_Memory.CopyFile(folder, target)); // a folder is no file to copy
    EXPECT_FALSE(m_Memory.CopyFile(source, folder)); // nor a target to overwrite
    EXPECT_TRUE(IsFolder("memtest:/dir"));
    FileAccessor writing;
    ASSERT_TRUE(writing.OpenPath("memtest:/source", kAppendMode, 0));
    EXPECT_FALSE(m_Memory.CopyFile(source, target)); // open for writing
}

TEST_F(MemoryFileSystemTest, DeleteTable)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> folders;
        std::vector<const char*> files;
        const char* target;
        bool recursive;
        bool deleted;
        Paths remaining; // recursive listing of the root afterwards
    };
    const Case cases[] = {
        {"a file", {}, {"memtest:/f"}, "memtest:/f", false, true, {}},
        {"a missing path", {}, {"memtest:/f"}, "memtest:/g", true, false, {"memtest:/f"}},
        {"the root", {}, {"memtest:/f"}, "memtest:/", true, false, {"memtest:/f"}},
        {"an empty folder", {"memtest:/d"}, {}, "memtest:/d", false, true, {}},
        {"a folder with a member, without recursion",
         {"memtest:/d"},
         {"memtest:/d/f"},
         "memtest:/d",
         false,
         false,
         {"memtest:/d/", "memtest:/d/f"}},
        {"a folder whose name a sibling extends",
         {"memtest:/d"},
         {"memtest:/d-x", "memtest:/dx"},
         "memtest:/d",
         false,
         true,
         {"memtest:/d-x", "memtest:/dx"}},
        {"a folder with its tree",
         {"memtest:/d", "memtest:/d/e"},
         {"memtest:/d/e/f", "memtest:/d/g", "memtest:/d-x"},
         "memtest:/D",
         true,
         true,
         {"memtest:/d-x"}},
    };
    for (const Case& c : cases)
    {
        Populate(c.folders, c.files);
        FileEntryData target(c.target);
        EXPECT_EQ(m_Memory.Delete(target, c.recursive), c.deleted) << c.name;
        EXPECT_EQ(List("memtest:/", true), c.remaining) << c.name;
    }
}

TEST_F(MemoryFileSystemTest, AFileDeletedWhileOpenIsReadToItsEnd)
{
    ASSERT_TRUE(Write("memtest:/gone", "still here"));
    FileAccessor file;
    ASSERT_TRUE(file.OpenPath("memtest:/gone", kReadMode, 0));
    EXPECT_TRUE(FileEntryData("memtest:/gone").Delete());
    EXPECT_FALSE(Exists("memtest:/gone"));
    char buffer[16] = {};
    uint64_t read = 0;
    EXPECT_TRUE(file.Read(sizeof(buffer), buffer, &read));
    EXPECT_EQ(std::string(buffer, size_t(read)), "still here");
    EXPECT_TRUE(file.Close());
}

TEST_F(MemoryFileSystemTest, MoveTable)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> folders;
        std::vector<const char*> files;
        const char* from;
        const char* to;
        bool moved;
        Paths after;
    };
    const Case cases[] = {
        {"a file to a new name", {}, {"memtest:/a"}, "memtest:/a", "memtest:/B", true, {"memtest:/B"}},
        {"a file over another file",
         {},
         {"memtest:/a", "memtest:/b"},
         "memtest:/a",
         "memtest:/b",
         true,
         {"memtest:/b"}},
        {"a folder with its tree",
         {"memtest:/d", "memtest:/d/e"},
         {"memtest:/d/e/f", "memtest:/d/g"},
         "memtest:/d",
         "memtest:/New",
         true,
         {"memtest:/New/", "memtest:/New/e/", "memtest:/New/e/f", "memtest:/New/g"}},
        {"onto an existing folder",
         {"memtest:/d"},
         {"memtest:/a"},
         "memtest:/a",
         "memtest:/d",
         false,
         {"memtest:/a", "memtest:/d/"}},
        {"onto itself", {}, {"memtest:/a"}, "memtest:/a", "memtest:/A", false, {"memtest:/a"}},
        {"a missing source", {}, {"memtest:/a"}, "memtest:/x", "memtest:/y", false, {"memtest:/a"}},
        {"the root", {}, {"memtest:/a"}, "memtest:/", "memtest:/r", false, {"memtest:/a"}},
        {"a folder into itself",
         {"memtest:/d"},
         {"memtest:/d/f"},
         "memtest:/d",
         "memtest:/d/inner",
         false,
         {"memtest:/d/", "memtest:/d/f"}},
        {"a member onto the path of its folder's file",
         {},
         {"memtest:/a", "memtest:/a/b", "memtest:/a/b/b/c", "memtest:/a/b/c"},
         "memtest:/a/b",
         "memtest:/a",
         false,
         {"memtest:/a", "memtest:/a/b", "memtest:/a/b/b/c", "memtest:/a/b/c"}},
    };
    for (const Case& c : cases)
    {
        Populate(c.folders, c.files);
        FileEntryData from(c.from), to(c.to);
        EXPECT_EQ(m_Memory.Move(from, to), c.moved) << c.name;
        EXPECT_EQ(List("memtest:/", true), c.after) << c.name;
    }
    // The bytes go with the name.
    EXPECT_EQ(Read("memtest:/a/b/c"), "memtest:/a/b/c");
    Clear();
    ASSERT_TRUE(Write("memtest:/old", "moved bytes"));
    FileEntryData from("memtest:/old"), to("memtest:/new");
    ASSERT_TRUE(m_Memory.Move(from, to));
    EXPECT_EQ(Read("memtest:/new"), "moved bytes");
    EXPECT_EQ(Read("memtest:/old"), "<missing>");

    // A file open for writing does not move, nor does the folder holding it.
    ASSERT_TRUE(MakeFolder("memtest:/busy"));
    FileAccessor writer;
    ASSERT_TRUE(writer.OpenPath("memtest:/busy/w", kWriteMode, 0));
    FileEntryData busyFolder("memtest:/busy"), busyFile("memtest:/busy/w"), elsewhere("memtest:/moved");
    EXPECT_FALSE(m_Memory.Move(busyFile, elsewhere));
    EXPECT_FALSE(m_Memory.Move(busyFolder, elsewhere));
    EXPECT_TRUE(Exists("memtest:/busy/w"));
}

TEST_F(MemoryFileSystemTest, EnumerationListsMembersAfterTheirFolderAndFilters)
{
    ASSERT_TRUE(MakeFolder("memtest:/a"));
    ASSERT_TRUE(MakeFolder("memtest:/a/sub"));
    ASSERT_TRUE(Write("memtest:/a/sub/deep", "x"));
    ASSERT_TRUE(Write("memtest:/a-file", "x"));
    ASSERT_TRUE(Write("memtest:/a/z.tmp", "x"));
    ASSERT_TRUE(Write("memtest:/orphan/child", "x")); // its folder was never made

    EXPECT_EQ(List("memtest:/", false), (Paths{"memtest:/a/", "memtest:/a-file"}));
    EXPECT_EQ(List("memtest:/", true),
              (Paths{"memtest:/a/", "memtest:/a/sub/", "memtest:/a/sub/deep", "memtest:/a/z.tmp",
                     "memtest:/a-file", "memtest:/orphan/child"}));
    EXPECT_EQ(List("memtest:/a", false), (Paths{"memtest:/a/sub/", "memtest:/a/z.tmp"}));
    EXPECT_EQ(List("memtest:/a", true, kSkipTemporaryFiles),
              (Paths{"memtest:/a/sub/", "memtest:/a/sub/deep"}));
    // A dropped folder is not descended into.
    EXPECT_EQ(List("memtest:/", true, kSkipDirectories), (Paths{"memtest:/a-file", "memtest:/orphan/child"}));
    EXPECT_EQ(List("memtest:/", true, kSkipFiles), (Paths{"memtest:/a/", "memtest:/a/sub/"}));
    EXPECT_EQ(List("memtest:/missing", true), (Paths{"<failed>"}));
}

TEST_F(MemoryFileSystemTest, FlagsParentsAndNames)
{
    ASSERT_TRUE(Write("memtest:/dir/f", "x"));
    FileEntryData file("memtest:/dir/f");
    EXPECT_FALSE(file.fileSystem->IsFlag4Set(file));
    EXPECT_TRUE(file.SetFlags(0xF, 0x4 | 0x1));
    EXPECT_TRUE(file.fileSystem->IsFlag4Set(file));
    EXPECT_TRUE(file.SetFlags(0x4, 0));
    EXPECT_FALSE(file.fileSystem->IsFlag4Set(file));
    FileEntryData missing("memtest:/none");
    EXPECT_FALSE(missing.SetFlags(1, 1));

    EngineString parent;
    EXPECT_FALSE(m_Memory.GetParentPath("memtest:/dir/f", parent)); // "dir" was never made
    EXPECT_STREQ(parent.c_str(), "memtest:/dir");
    ASSERT_TRUE(MakeFolder("memtest:/dir"));
    EXPECT_TRUE(m_Memory.GetParentPath("memtest:/dir/f", parent));
    EXPECT_STREQ(m_Memory.GetFileName("memtest:/dir/f"), "f");
    EXPECT_STREQ(m_Memory.GetFileName("a\\b"), "b");
    EXPECT_STREQ(m_Memory.GetFileName("name"), "name");

    EXPECT_FALSE(file.CreateFile()); // exists
    EXPECT_FALSE(FileEntryData("memtest:/dir").CreateDirectory());
    EXPECT_TRUE(m_Memory.GetModificationTime(file).IsZero());
    EXPECT_TRUE(m_Memory.IsAbsolutePath("memtest:/x"));
    EXPECT_FALSE(m_Memory.IsAbsolutePath("x/memtest:/y"));
    EXPECT_TRUE(m_Memory.HandlesPath("x/memtest:/y"));
    EXPECT_STREQ(m_Memory.ToAbsolutePath("x").c_str(), "memtest:/x");
}
} // namespace
