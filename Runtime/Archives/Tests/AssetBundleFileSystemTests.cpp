/*
 * Checks that files packed in mounted bundle archives can be read through "archive:/" paths, and
 * that those paths stop working once the archives are taken out. The fixture writes an archive
 * into the temporary folder, opens a reader on it and remembers it in m_Readers; a test mounts
 * that reader in m_Bundles and reads back through the global file system. Registration there
 * follows the mounted archives: it starts with the first and ends when the last one leaves.
 * Readers get their prefix before mounting and are unmounted before they are closed and released.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Archives/ArchiveFileSystem.h"
#include "Runtime/Archives/ArchiveStorageReader.h"
#include "Runtime/Archives/AssetBundleFileSystem.h"
#include "Runtime/Archives/Tests/ArchiveFixtures.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystemHandler.h"
#include "Runtime/Memory/Memory.h"
#include "TestSupport/TempFolder.h"

namespace
{
class AssetBundleFileSystemTest : public TempFolderTest
{
protected:
    ~AssetBundleFileSystemTest() override
    {
        // Readers the test has already unmounted come through here again, so UnmountArchive has to
        // accept one that is not mounted. It goes first because m_Bundles outlives this body and
        // must not keep a released reader.
        for (ArchiveStorageReader* reader : m_Readers)
        {
            m_Bundles.UnmountArchive(reader);
            reader->CloseFile();
            reader->Release();
        }
    }

    ArchiveStorageReader* OpenBundle(const std::vector<FixtureFile>& files, const std::string& name,
                                     const char* prefix)
    {
        const std::string path = m_Temp / name;
        WriteBinaryFile(path, BuildFSArchive(files));
        ArchiveStorageReader* reader = SK_NEW(ArchiveStorageReader, kMemFile)();
        EXPECT_EQ(reader->Initialize(path.c_str(), 0), 0);
        // The prefix goes in front of the packed names: "CAB-a/" and "level0" are read as
        // "archive:/CAB-a/level0".
        reader->SetMountPrefix(prefix);
        m_Readers.push_back(reader);
        return reader;
    }

    bool Served(const char* path) { return &GetFileSystem()->FindHandler(path) == &m_Bundles; }

    std::string ReadAll(const char* path)
    {
        FileAccessor file;
        // The marker tells a file that did not open from one that is empty.
        if (!file.OpenPath(path, kReadMode, 0))
            return "<closed>";
        std::string bytes(file.Size(), '\0');
        uint64_t read = 0;
        EXPECT_TRUE(bytes.empty() || file.Read(bytes.size(), bytes.data(), &read));
        // A short read shortens the string, so the caller's comparison fails instead of matching
        // on padding zeros.
        bytes.resize(read);
        return bytes;
    }

    AssetBundleFileSystem m_Bundles;
    std::vector<ArchiveStorageReader*> m_Readers;
};

TEST_F(AssetBundleFileSystemTest, MountedWhileBundleArchivesAreIn)
{
    const std::string level = PatternBytes(90000, 1), shared = PatternBytes(4000, 2);
    ASSERT_NE(GetFileSystem(), nullptr);
    EXPECT_FALSE(Served("archive:/CAB-a/level0"));

    ArchiveStorageReader* a = OpenBundle({{"level0", level, 4}}, "a.bundle", "CAB-a/");
    ArchiveStorageReader* b = OpenBundle({{"sharedassets0.assets", shared, 4}}, "b.bundle", "CAB-b/");
    m_Bundles.MountArchive(a);
    m_Bundles.MountArchive(b);
    EXPECT_TRUE(m_Bundles.IsRegistered());
    EXPECT_TRUE(Served("archive:/CAB-a/level0"));
    // Sharing the letters "archive" is not enough, the ":/" must follow.
    EXPECT_FALSE(Served("archive-not/CAB-a/level0"));
    EXPECT_TRUE(ReadAll("archive:/CAB-a/level0") == level);
    EXPECT_TRUE(ReadAll("archive:/CAB-b/sharedassets0.assets") == shared);
    EXPECT_EQ(ReadAll("archive:/CAB-a/missing"), "<closed>");

    // The entry ends up attached to the archive file system, never to the redirect.
    FileEntryData entry("archive:/CAB-a/level0");
    EXPECT_NE(entry.fileSystem, &m_Bundles);
    EXPECT_EQ(entry.fileSystem, static_cast<FileSystemHandler*>(m_Bundles.GetArchiveFileSystem()));

    // One archive is still mounted, so the handler stays registered while the paths of the other
    // stop opening.
    m_Bundles.UnmountArchive(a);
    EXPECT_TRUE(m_Bundles.IsRegistered());
    EXPECT_EQ(ReadAll("archive:/CAB-a/level0"), "<closed>");
    EXPECT_TRUE(ReadAll("archive:/CAB-b/sharedassets0.assets") == shared);
    m_Bundles.UnmountArchive(b);
    EXPECT_FALSE(m_Bundles.IsRegistered());
    EXPECT_FALSE(Served("archive:/CAB-b/sharedassets0.assets"));

    // Mounting again registers again.
    m_Bundles.MountArchive(b);
    EXPECT_TRUE(Served("archive:/CAB-b/sharedassets0.assets"));
}

TEST_F(AssetBundleFileSystemTest, PathsAndRefusedOperations)
{
    EXPECT_TRUE(m_Bundles.HandlesPath("archive:/x"));
    EXPECT_FALSE(m_Bundles.HandlesPath("archive:x"));
    EXPECT_FALSE(m_Bundles.HandlesPath("/data/archive:/x"));
    EXPECT_EQ(m_Bundles.ToAbsolutePath("archive:/x/y"), "archive:/x/y");
    EXPECT_EQ(m_Bundles.ToAbsolutePath("x/y"), "archive:/x/y");
    // A leading slash is merged with the one in "archive:/", not doubled.
    EXPECT_EQ(m_Bundles.ToAbsolutePath("/x"), "archive:/x");
    EXPECT_STREQ(m_Bundles.GetName(), "ArchiveRedirect");

    FileEntryData entry;
    ASSERT_TRUE(entry.AssignPath("archive:/x"));
    // Asked directly, the redirect refuses these operations itself and leaves
    // kFileErrorNotSupported in the entry.
    EXPECT_FALSE(m_Bundles.Exists(entry));
    EXPECT_FALSE(m_Bundles.IsDirectory(entry));
    EXPECT_FALSE(m_Bundles.Open(entry, kReadMode, 0));
    EXPECT_FALSE(m_Bundles.CheckExists(entry, 0));
    EXPECT_EQ(entry.lastError, kFileErrorNotSupported);
    // Before any archive the entry goes to the local disk.
    m_Bundles.AttachEntry(entry);
    EXPECT_EQ(entry.fileSystem, static_cast<FileSystemHandler*>(&GetFileSystem()->GetLocalFileSystem()));
}

TEST(AssetBundleFileSystemInstance, MadeOnFirstUseAndDestroyed)
{
    AssetBundleFileSystem& first = GetAssetBundleFileSystem();
    EXPECT_EQ(&GetAssetBundleFileSystem(), &first);
    EXPECT_FALSE(first.IsRegistered());
    DestroyAssetBundleFileSystem();
    // The second call finds no instance left and has to return quietly.
    DestroyAssetBundleFileSystem();
}
} // namespace
