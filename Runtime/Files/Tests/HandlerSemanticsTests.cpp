// The same tables of handler semantics run against the local disk (in a temporary folder) and the
// memory file system; where the two differ by contract, a case names both answers.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "TestSupport/TempFolder.h"

namespace
{
enum class Kind
{
    kLocal,
    kMemory,
};

const char* KindName(const ::testing::TestParamInfo<Kind>& info)
{
    return info.param == Kind::kLocal ? "Local" : "Memory";
}

class HandlerSemantics : public ::testing::TestWithParam<Kind>
{
protected:
    HandlerSemantics()
    {
        if (GetParam() == Kind::kMemory)
        {
            GetFileSystem()->Mount(&m_Memory);
            m_Root = "memsem:";
        }
        else
            m_Root = m_Temp.Path();
    }
    ~HandlerSemantics() override { GetFileSystem()->Unmount(&m_Memory); }

    bool IsLocal() const { return GetParam() == Kind::kLocal; }
    std::string PathOf(const std::string& name) const { return m_Root + "/" + name; }
    bool Write(const std::string& name, const std::string& bytes)
    {
        FileAccessor file;
        uint64_t written = 0;
        return file.OpenPath(PathOf(name).c_str(), kWriteMode, 0) &&
               file.Write(bytes.size(), bytes.data(), &written) && file.Close();
    }
    std::string Read(const std::string& name)
    {
        FileAccessor file;
        if (!file.OpenPath(PathOf(name).c_str(), kReadMode, 0))
            return "<missing>";
        std::string bytes(size_t(file.Size()), '\0');
        uint64_t read = 0;
        file.ReadAt(0, bytes.size(), &bytes[0], &read);
        return bytes.substr(0, size_t(read));
    }
    bool MakeFolder(const std::string& name) { return FileEntryData(PathOf(name).c_str()).CreateDirectory(); }
    // The listing's paths relative to the root, folders with a trailing '/'.
    std::vector<std::string> List(const std::string& name, bool recursive, uint32_t filter)
    {
        FileEntryData folder(PathOf(name).c_str());
        dynamic_array<FileEntryInfo> listing(kMemTest);
        std::vector<std::string> paths;
        if (!folder.fileSystem->Enumerate(folder, listing, recursive, 0, filter))
            paths.push_back("<failed>");
        for (const FileEntryInfo& info : listing)
            paths.push_back(std::string(info.path.c_str() + m_Root.size() + 1) +
                            (info.isDirectory ? "/" : ""));
        return paths;
    }

    TempFolder m_Temp;
    MemoryFileSystem m_Memory{"memsem:"};
    std::string m_Root;
};

TEST_P(HandlerSemantics, OpenModesOnMissingAndExistingFiles)
{
    struct Case
    {
        FileOpenMode mode;
        bool exists;
        bool opens;
        int32_t localError;  // lastError after a failed open
        int32_t memoryError; // the memory handler records nothing for a refused open
        const char* after;   // the file's bytes after the open and a write of "new"
    };
    const Case cases[] = {
        {kReadMode, false, false, kFileErrorNotFound, kFileErrorNone, "<missing>"},
        {kReadMode, true, true, 0, 0, "old bytes"},
        {kWriteMode, false, true, 0, 0, "new"},
        {kWriteMode, true, true, 0, 0, "new"},
        {kReadWriteMode, false, true, 0, 0, "new"},
        {kReadWriteMode, true, true, 0, 0, "new bytes"},
        {kAppendMode, false, true, 0, 0, "new"},
        {kAppendMode, true, true, 0, 0, "old bytesnew"},
        {FileOpenMode(4), true, false, kFileErrorOther, kFileErrorNone, "old bytes"},
        {FileOpenMode(-1), false, false, kFileErrorOther, kFileErrorNone, "<missing>"},
    };
    for (const Case& c : cases)
    {
        FileEntryData(PathOf("f").c_str()).Delete();
        if (c.exists)
        {
            ASSERT_TRUE(Write("f", "old bytes"));
        }
        FileAccessor file;
        EXPECT_EQ(file.OpenPath(PathOf("f").c_str(), c.mode, 0), c.opens) << c.mode << " " << c.exists;
        if (c.opens)
        {
            uint64_t written = 0;
            if (c.mode != kReadMode)
            {
                EXPECT_TRUE(file.Write(3, "new", &written));
            }
            EXPECT_EQ(file.GetEntry().lastError, kFileErrorNone);
        }
        else
            EXPECT_EQ(file.GetEntry().lastError, IsLocal() ? c.localError : c.memoryError) << c.mode;
        file.Close();
        EXPECT_EQ(Read("f"), c.after) << c.mode << " " << c.exists;
    }
}

TEST_P(HandlerSemantics, ReadingAndWritingAtPositions)
{
    ASSERT_TRUE(Write("f", "0123456789"));
    FileAccessor file;
    ASSERT_TRUE(file.OpenPath(PathOf("f").c_str(), kReadWriteMode, 0));
    char buffer[16] = {};
    uint64_t count = 99;
    EXPECT_TRUE(file.ReadAt(7, 16, buffer, &count)); // fewer at the end
    EXPECT_EQ(std::string(buffer, size_t(count)), "789");
    EXPECT_TRUE(file.ReadAt(10, 4, buffer, &count)); // at the end: true, nothing
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(file.WriteAt(12, 2, "AB", &count)); // past the end: the gap reads as zeros
    EXPECT_EQ(file.Size(), 14u);
    EXPECT_TRUE(file.Seek(2, kSeekBegin));
    EXPECT_TRUE(file.Read(3, buffer, &count));
    EXPECT_EQ(std::string(buffer, 3), "234");
    EXPECT_EQ(file.Position(), 5u);
    EXPECT_TRUE(file.SetLength(4));
    EXPECT_EQ(file.Size(), 4u);
    file.Close();
    EXPECT_EQ(Read("f"), "0123");
    EXPECT_EQ(FileEntryData(PathOf("f").c_str()).GetSize(), 4u); // also when closed
}

TEST_P(HandlerSemantics, MissingPathsAnswerFalse)
{
    FileEntryData missing(PathOf("missing").c_str());
    EXPECT_FALSE(missing.Exists());
    EXPECT_FALSE(missing.IsDirectory());
    EXPECT_FALSE(missing.IsExistingDirectory());
    EXPECT_EQ(missing.GetSize(), 0u);
    EXPECT_FALSE(missing.Delete());
    EXPECT_FALSE(missing.IsLocked());
    FileEntryData target(PathOf("target").c_str());
    EXPECT_FALSE(missing.fileSystem->Move(missing, target));
    if (IsLocal())
    {
        EXPECT_EQ(missing.lastError, kFileErrorNotFound);
    }
    dynamic_array<FileEntryInfo> listing(kMemTest);
    EXPECT_FALSE(missing.fileSystem->Enumerate(missing, listing, true, 0, 0));
    EXPECT_TRUE(listing.empty());
}

TEST_P(HandlerSemantics, FoldersAndFilesAreTold)
{
    ASSERT_TRUE(MakeFolder("dir"));
    EXPECT_FALSE(MakeFolder("dir")); // exists
    ASSERT_TRUE(Write("dir/file", "x"));
    FileEntryData dir(PathOf("dir").c_str()), file(PathOf("dir/file").c_str());
    EXPECT_TRUE(dir.IsExistingDirectory());
    EXPECT_FALSE(file.IsDirectory());
    EXPECT_TRUE(file.Exists());
    EXPECT_FALSE(dir.fileSystem->Delete(dir, false)); // not empty
    EXPECT_TRUE(dir.Exists());
    EXPECT_TRUE(dir.Delete()); // with what is inside
    EXPECT_FALSE(file.Exists());
    EXPECT_FALSE(dir.Exists());
}

TEST_P(HandlerSemantics, EnumerationFiltersAndOrder)
{
    ASSERT_TRUE(MakeFolder("d"));
    ASSERT_TRUE(Write("d/plain", "x"));
    ASSERT_TRUE(Write("d/.hidden", "x"));
    ASSERT_TRUE(MakeFolder("d/folder"));
    ASSERT_TRUE(Write("d/folder/inner.tmp", "x"));
    ASSERT_TRUE(Write("d/folder/inner", "x"));
    ASSERT_TRUE(Write("d/cvs", "x"));
    ASSERT_TRUE(Write("d/backup~", "x"));

    using Paths = std::vector<std::string>;
    struct Case
    {
        uint32_t filter;
        bool recursive;
        Paths expected; // sorted
    };
    const Case cases[] = {
        {kSkipHiddenFiles | kSkipFiles, false, {"d/folder/"}},
        {0, false, {"d/.hidden", "d/backup~", "d/cvs", "d/folder/", "d/plain"}},
        {kSkipDirectories, true, {"d/.hidden", "d/backup~", "d/cvs", "d/plain"}},
        {kSkipVersionControl, false, {"d/folder/", "d/plain"}},
        {kSkipTemporaryFiles,
         true,
         {"d/.hidden", "d/backup~", "d/cvs", "d/folder/", "d/folder/inner", "d/plain"}},
        {kSkipFiles, true, IsLocal() ? Paths{"d/.hidden", "d/folder/"} : Paths{"d/folder/"}},
    };
    for (const Case& c : cases)
    {
        Paths listed = List("d", c.recursive, c.filter);
        // Recursive listings put a folder's members right after it.
        for (size_t i = 0; i < listed.size(); ++i)
        {
            if (listed[i].rfind("d/folder/", 0) == 0 && listed[i] != "d/folder/")
            {
                EXPECT_TRUE(i > 0 && listed[i - 1].rfind("d/folder/", 0) == 0) << listed[i];
            }
        }
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, c.expected) << "filter " << c.filter;
    }
}

INSTANTIATE_TEST_SUITE_P(Handlers, HandlerSemantics, ::testing::Values(Kind::kLocal, Kind::kMemory),
                         KindName);
} // namespace
