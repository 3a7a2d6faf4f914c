/*
 * Tests the handler that serves "res:" paths from the "AssetCatalog" folder inside the data
 * folder, as a read-only set of named assets. The fixture builds a small catalog on disk and
 * points the shared file system at it, then puts the old data folder back. The tests go from whole
 * reads through the file system down to direct calls on the handler, where position, count and
 * return value are checked after each step. The last test builds handlers of its own, with a given
 * folder and with no data folder.
 */
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include "Runtime/Files/AssetCatalogFileSystemHandler.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Tests/RawFile.h"
#include "TestSupport/TempFolder.h"

namespace
{
// A data folder whose "AssetCatalog" holds three assets; the engine's "res:" handler reads them.
class AssetCatalogTest : public TempFolderTest
{
protected:
    AssetCatalogTest()
    {
        // The file system outlives the test, so its folder is kept here for the destructor to
        // restore.
        m_OldDataFolder = GetFileSystem()->GetCurrentDirectory();
        const std::string catalog = m_Temp / "AssetCatalog";
        mkdir(catalog.c_str(), 0755);
        mkdir((catalog + "/Sounds").c_str(), 0755);
        WriteRaw(catalog + "/intro", "0123456789");
        WriteRaw(catalog + "/Sounds/jump", "boing");
        // This file really exists beside the catalog, so a refused "../outside" shows that the
        // name was rejected and not just that nothing was there.
        WriteRaw(m_Temp / "outside", "not an asset");
        GetFileSystem()->SetDataFolder(EngineString(m_Temp.Path().c_str()));
    }
    ~AssetCatalogTest() override { GetFileSystem()->SetDataFolder(m_OldDataFolder); }

    // The "<closed>" answer keeps a failed open apart from an empty asset, which would give an
    // empty string.
    static std::string ReadAll(const char* path)
    {
        FileAccessor file;
        if (!file.OpenPath(path, kReadMode, 0))
            return "<closed>";
        std::string bytes(size_t(file.Size()), '\0');
        uint64_t read = 0;
        EXPECT_TRUE(file.Read(bytes.size(), bytes.data(), &read));
        // Cut to the count that was read, so a short read shows up as a shorter string in the
        // comparison.
        return bytes.substr(0, size_t(read));
    }

    EngineString m_OldDataFolder;
};
} // namespace

TEST_F(AssetCatalogTest, ResPathsReadTheNamedAssets)
{
    EXPECT_EQ(ReadAll("res:intro"), "0123456789");
    EXPECT_EQ(ReadAll("res:///intro"), "0123456789") << "every '/' after the prefix is skipped";
    EXPECT_EQ(ReadAll("res:Sounds/jump"), "boing");
    EXPECT_EQ(ReadAll("res:missing"), "<closed>");
    // The folder exists on disk, yet it must not open as an asset.
    EXPECT_EQ(ReadAll("res:Sounds"), "<closed>") << "no folders";
    EXPECT_EQ(ReadAll("res:../outside"), "<closed>") << "a name stays inside the catalog";

    FileEntryData entry("res:/intro");
    EXPECT_STREQ(entry.fileSystem->GetName(), "AssetCatalog");
    EXPECT_TRUE(entry.Exists());
    EXPECT_FALSE(entry.IsDirectory());
    EXPECT_EQ(entry.GetSize(), 10u);
    EXPECT_FALSE(entry.CreateDirectory());
    EXPECT_FALSE(entry.Delete());
    EXPECT_FALSE(FileEntryData("res:/missing").Exists());
    EXPECT_EQ(FileEntryData("res:/missing").GetSize(), 0u);
    EXPECT_TRUE(entry.fileSystem->IsAbsolutePath("res:x"));
    EXPECT_FALSE(entry.fileSystem->HandlesPath("/data/res:x")) << "the prefix begins the path";
    // A bare name gains both the prefix and a slash.
    EXPECT_EQ(entry.fileSystem->ToAbsolutePath("intro"), "res:/intro");
}

TEST_F(AssetCatalogTest, AnOpenAssetReadsSeeksAndClosesOnce)
{
    FileAccessor writer;
    EXPECT_FALSE(writer.OpenPath("res:intro", kWriteMode, 0)) << "read-only";

    FileEntryData entry("res:intro");
    AssetCatalogFileSystemHandler& handler = *static_cast<AssetCatalogFileSystemHandler*>(entry.fileSystem);
    ASSERT_TRUE(handler.Open(entry, kReadMode, 0));
    char buffer[16] = {};
    // The count starts at 99 so that the zero below proves the refused write set it.
    uint64_t count = 99;
    EXPECT_FALSE(handler.Write(entry, 1, "x", &count));
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(handler.SetLength(entry, 0));

    // An offset from the end counts backwards: 10 - 3 gives position 7, and of the 16 bytes asked
    // for only 3 are left.
    ASSERT_TRUE(handler.Seek(entry, 3, kSeekEnd));
    EXPECT_EQ(handler.Position(entry), 7u);
    ASSERT_TRUE(handler.Read(entry, 16, buffer, &count));
    EXPECT_EQ(std::string(buffer, count), "789");
    EXPECT_TRUE(handler.Read(entry, 16, buffer, &count)) << "at the end: true, nothing read";
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(handler.ReadAt(entry, 50, 4, buffer, &count)) << "beyond the end";
    EXPECT_EQ(count, 0u);

    struct SeekCase
    {
        int64_t offset;
        int origin;
        bool ok;
        uint64_t position; // afterwards
    };
    // Each row starts from the position the row before it left, so their order matters. From 10,
    // -3 leads to 7; -8 would give -1 and is refused, leaving 7; then 2 leads to 9. The end
    // itself, 10, is a valid position but 11 is not. The row with origin 0 expects success and
    // position 0 in spite of its offset of 123.
    const SeekCase seeks[] = {
        {4, kSeekBegin, true, 4},    {10, kSeekBegin, true, 10},   {11, kSeekBegin, false, 10},
        {-3, kSeekCurrent, true, 7}, {-8, kSeekCurrent, false, 7}, {2, kSeekCurrent, true, 9},
        {0, kSeekEnd, true, 10},     {11, kSeekEnd, false, 10},    {123, 0, true, 0},
        {-1, kSeekBegin, false, 0},
    };
    for (const SeekCase& s : seeks)
    {
        EXPECT_EQ(handler.Seek(entry, s.offset, FileSeekOrigin(s.origin)), s.ok)
            << s.offset << " " << s.origin;
        EXPECT_EQ(handler.Position(entry), s.position) << s.offset << " " << s.origin;
    }

    EXPECT_FALSE(handler.Open(entry, kReadMode, 0)) << "open already";
    EXPECT_TRUE(handler.Close(entry));
    EXPECT_FALSE(handler.Close(entry)) << "closed already";
    // After the close, the entry refuses reads and seeks and reports position 0.
    EXPECT_FALSE(handler.Read(entry, 1, buffer, &count));
    EXPECT_FALSE(handler.Seek(entry, 0, kSeekBegin));
    EXPECT_EQ(handler.Position(entry), 0u);
}

// Uses the plain temporary folder, as a handler with a given folder finds its assets directly in
// it, without an "AssetCatalog" level.
TEST_F(TempFolderTest, AssetCatalogHandlerOverAGivenFolderAndWithoutADataFolder)
{
    WriteRaw(m_Temp / "a", "from the given folder");
    AssetCatalogFileSystemHandler given("cat:", EngineString(m_Temp.Path().c_str()));
    FileEntryData entry;
    ASSERT_TRUE(entry.AssignPath("cat:a"));
    // Binds the entry to this local handler before the handler is used on it.
    given.AttachEntry(entry);
    EXPECT_EQ(given.GetAssetName("cat://a"), std::string("a"));
    EXPECT_EQ(given.GetAssetName("ca"), std::string("")) << "a path shorter than the prefix";
    ASSERT_TRUE(given.Open(entry, kReadMode, 0));
    EXPECT_EQ(given.Size(entry), 21u);
    given.Close(entry);

    // Without a data folder no name is found.
    const EngineString oldDataFolder = GetFileSystem()->GetCurrentDirectory();
    GetFileSystem()->SetDataFolder(EngineString());
    AssetCatalogFileSystemHandler dataFolders("res2:");
    FileEntryData none;
    ASSERT_TRUE(none.AssignPath("res2:a"));
    // The outcomes are stored and checked only once the old data folder is back in place.
    const bool opened = dataFolders.Open(none, kReadMode, 0);
    const bool exists = dataFolders.Exists(none);
    if (opened)
        dataFolders.Close(none);
    GetFileSystem()->SetDataFolder(oldDataFolder);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(exists);
}
