/*
 * Checks ArchiveFileSystem against real archive files that the fixtures build in a temporary
 * folder. Most tests mount an archive in m_Archives, attach entries to it directly and then read
 * through a FileAccessor, so the handler is exercised together with the archive reader and the
 * codecs. The cases cover read-only behaviour, each fixture codec, limits at a node's end,
 * listing, key conflicts between archives, mount prefixes and interleaved reads.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Archives/ArchiveFileSystem.h"
#include "Runtime/Archives/ArchiveStorageReader.h"
#include "Runtime/Archives/Tests/ArchiveFixtures.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Memory/Memory.h"
#include "TestSupport/TempFolder.h"

namespace
{
constexpr const char* kMount = "/mount/point";

class ArchiveFileSystemTest : public TempFolderTest
{
protected:
    // Given with a trailing slash, while kMount has none: GetMountPoint is expected to return the
    // form without it.
    ArchiveFileSystem m_Archives{"/mount/point/"};

    std::string WriteArchive(const std::vector<FixtureFile>& files, const std::string& name,
                             const FixtureOptions& options = {})
    {
        const std::string path = m_Temp / name;
        WriteBinaryFile(path, BuildFSArchive(files, options));
        return path;
    }

    // The fixture does not mount m_Archives in the global file system, so the entry is attached by
    // hand, after its path has been set.
    FileEntryData Entry(const std::string& path)
    {
        FileEntryData entry;
        EXPECT_TRUE(entry.AssignPath(path.c_str()));
        m_Archives.AttachEntry(entry);
        return entry;
    }

    // The node's bytes through a FileAccessor, or "<closed>" when it does not open.
    std::string ReadAll(const std::string& path)
    {
        FileAccessor file;
        if (!file.Open(Entry(path), kReadMode, 0))
            return "<closed>";
        std::string out(size_t(file.Size()), '\0');
        uint64_t read = 0;
        // Reading an empty node may answer false, as at the end of the data stream, so only a node
        // with bytes must succeed.
        EXPECT_TRUE(file.Read(out.size(), out.data(), &read) || out.empty());
        // Cuts the buffer to the bytes delivered, so a short read shows up as a wrong length
        // instead of trailing zeros.
        out.resize(read);
        return out;
    }

    // Folders get a trailing "/" in the result, and a refused call gives "<refused>", which keeps
    // it apart from a listing that is merely empty.
    std::vector<std::string> List(const std::string& path, bool recursive, uint32_t filter = 0)
    {
        FileEntryData folder = Entry(path);
        dynamic_array<FileEntryInfo> listing(kMemTest);
        std::vector<std::string> paths;
        if (!m_Archives.Enumerate(folder, listing, recursive, 0, filter))
            return {"<refused>"};
        for (const FileEntryInfo& info : listing)
            paths.push_back(std::string(info.path.c_str()) + (info.isDirectory ? "/" : ""));
        return paths;
    }
};
} // namespace

TEST_F(ArchiveFileSystemTest, ServesNodesAsReadOnlyFiles)
{
    const std::vector<FixtureFile> files = {{"level0", PatternBytes(300000, 1), 4}, {"a/b.txt", "bee", 0}};
    ASSERT_TRUE(m_Archives.MountArchive(WriteArchive(files, "one.vexel3d").c_str(), nullptr));
    EXPECT_TRUE(m_Archives.HasArchives());
    EXPECT_EQ(m_Archives.GetMountPoint(), kMount);

    // Compared inside EXPECT_TRUE so that a mismatch does not print 300000 bytes.
    EXPECT_TRUE(ReadAll("/mount/point/level0") == files[0].bytes);
    EXPECT_EQ(ReadAll("level0").size(), files[0].bytes.size()) << "a relative path is a key";
    EXPECT_EQ(ReadAll("/mount/point/a/b.txt"), "bee");
    EXPECT_EQ(ReadAll("/mount/point/missing"), "<closed>");
    EXPECT_EQ(ReadAll("/mount/pointless/level0"), "<closed>") << "the mount point ends at a '/'";

    // A missing node makes Open fail without leaving an error code in the entry.
    FileEntryData missing = Entry("/mount/point/missing");
    FileAccessor none;
    EXPECT_FALSE(none.Open(missing, kReadMode, 0));
    EXPECT_EQ(none.GetEntry().lastError, kFileErrorNone);
    FileAccessor writer;
    EXPECT_FALSE(writer.Open(Entry("/mount/point/level0"), kWriteMode, 0));

    FileEntryData level = Entry("/mount/point/level0");
    EXPECT_TRUE(m_Archives.Exists(level));
    EXPECT_FALSE(m_Archives.IsDirectory(level));
    EXPECT_EQ(m_Archives.Size(level), files[0].bytes.size());
    EXPECT_FALSE(m_Archives.Close(level)) << "not open";
    EXPECT_FALSE(m_Archives.Delete(level, true));
    EXPECT_FALSE(m_Archives.CheckExists(level, 0));
    EXPECT_FALSE(m_Archives.CreateFile(level));
    EXPECT_FALSE(m_Archives.IsFlag4Set(level));
    // Checked before Move, which does record an error: the refusals above must leave the entry's
    // lastError clear.
    EXPECT_EQ(level.lastError, kFileErrorNone);
    FileEntryData to = Entry("/mount/point/moved");
    EXPECT_FALSE(m_Archives.Move(level, to));
    EXPECT_EQ(level.lastError, kFileErrorNotSupported);
    FileAccessor open;
    ASSERT_TRUE(open.Open(Entry("/mount/point/a/b.txt"), kReadMode, 0));
    // Starts at 1 so that the 0 expected below proves the refused write set it.
    uint64_t written = 1;
    EXPECT_FALSE(open.Write(1, "x", &written));
    EXPECT_EQ(written, 0u);
    EXPECT_FALSE(open.SetLength(0));
    EXPECT_EQ(open.Size(), 3u);

    EXPECT_TRUE(m_Archives.HandlesPath("/x/mount/point/y")) << "the mount point anywhere in the path";
    EXPECT_FALSE(m_Archives.HandlesPath("/mount/other"));
    EXPECT_TRUE(m_Archives.IsAbsolutePath("/mount/point/level0"));
    EXPECT_FALSE(m_Archives.IsAbsolutePath("level0"));
    EXPECT_EQ(m_Archives.ToAbsolutePath("level0"), "/mount/point/level0");
    EXPECT_STREQ(m_Archives.GetName(), "Archive");
    EngineString parent;
    // The archive holds "a/b.txt" but no entry for "a" itself. The call therefore answers false,
    // yet still fills in the parent's path.
    EXPECT_FALSE(m_Archives.GetParentPath("/mount/point/a/b.txt", parent)) << "\"a\" is no node";
    EXPECT_EQ(parent, "/mount/point/a");
}

TEST_F(ArchiveFileSystemTest, EveryCodecReadsByteExactThroughTheHandler)
{
    // One way of packing the same files. A chunkSize of 0 keeps the fixture's default.
    struct Case
    {
        const char* name;
        FixtureCodec codec;
        bool streamed;
        uint32_t chunkSize;
    };
    const Case cases[] = {
        {"hand-built plain", FixtureCodec::Plain, false, 64 * 1024},
        {"LZ4", FixtureCodec::Lz4, false, 64 * 1024},
        {"LZ4-HC", FixtureCodec::Lz4HighCompression, false, 64 * 1024},
        {"LZMA", FixtureCodec::Lzma, false, 64 * 1024},
        {"streamed LZMA", FixtureCodec::Lzma, true, 0},
        {"streamed plain", FixtureCodec::Plain, true, 0},
    };
    // Nodes that start and end inside blocks and span several of them, one of them incompressible.
    const std::vector<FixtureFile> files = {{"globalgamemanagers", PatternBytes(150001, 11), 4},
                                            {"level0", NoiseBytes(70000, 12), 4},
                                            {"empty", "", 0},
                                            {"sharedassets0.assets", PatternBytes(333, 13), 4}};
    for (const Case& c : cases)
    {
        // A new file system for each case, so that no node of an earlier archive can answer a
        // read.
        ArchiveFileSystem archives{"/codec"};
        FixtureOptions options;
        options.blocks = c.codec;
        options.streamed = c.streamed;
        if (c.chunkSize != 0)
            options.chunkSize = c.chunkSize;
        const std::string path = WriteArchive(files, std::string(c.name) + ".vexel3d", options);
        ASSERT_TRUE(archives.MountArchive(path.c_str(), nullptr)) << c.name;
        for (const FixtureFile& file : files)
        {
            // Built without Entry(), which would attach it to m_Archives instead of this case's
            // file system.
            FileEntryData entry;
            ASSERT_TRUE(entry.AssignPath(("/codec/" + file.path).c_str()));
            archives.AttachEntry(entry);
            FileAccessor accessor;
            ASSERT_TRUE(accessor.Open(entry, kReadMode, 0)) << c.name << " " << file.path;
            ASSERT_EQ(accessor.Size(), file.bytes.size()) << c.name << " " << file.path;
            // Read in uneven pieces so that reads cross block and window edges.
            std::string out;
            // 39993 bytes do not line up with blocks of 65536. The node of 150001 bytes takes four
            // reads: three full ones and a last one of 30022.
            std::string piece(40000 - 7, '\0');
            uint64_t read = 0;
            // The empty node skips the loop altogether. The check on read ends it when a read
            // succeeds but delivers nothing, which would otherwise repeat forever.
            while (out.size() < file.bytes.size() && accessor.Read(piece.size(), piece.data(), &read) &&
                   read != 0)
                out.append(piece.data(), size_t(read));
            EXPECT_TRUE(out == file.bytes) << c.name << " " << file.path << ": " << out.size() << " bytes";
        }
    }
}

// Positions in the 10-byte node "ten" run from 0 to 9 for seeking, while reading may leave the
// position at 10.
TEST_F(ArchiveFileSystemTest, SeekingAndReadingStopAtTheNodesEnd)
{
    const std::vector<FixtureFile> files = {{"ten", "0123456789", 0}, {"last", "xyz", 0}};
    ASSERT_TRUE(m_Archives.MountArchive(WriteArchive(files, "seek.vexel3d").c_str(), nullptr));
    FileAccessor file;
    ASSERT_TRUE(file.Open(Entry("/mount/point/ten"), kReadMode, 0));
    EXPECT_FALSE(file.Seek(10, kSeekBegin)) << "the node's size is no position";
    // A refused seek leaves the position where it was.
    EXPECT_EQ(file.Position(), 0u);
    // From the end the offset counts backwards: 10 - 1 = 9. The next seek adds -4 to that and
    // lands on 5.
    ASSERT_TRUE(file.Seek(1, kSeekEnd));
    EXPECT_EQ(file.Position(), 9u);
    ASSERT_TRUE(file.Seek(-4, kSeekCurrent));
    EXPECT_EQ(file.Position(), 5u);
    char buffer[16] = {};
    uint64_t read = 0;
    // 16 bytes are asked for at position 5, but only the 5 up to the node's end arrive; the bytes
    // of the node behind it must not leak in.
    ASSERT_TRUE(file.Read(16, buffer, &read));
    EXPECT_EQ(std::string(buffer, read), "56789");
    EXPECT_EQ(file.Position(), 10u);
    // At the node's size: nothing; true because another node follows in the data stream.
    EXPECT_TRUE(file.ReadAt(10, 4, buffer, &read));
    EXPECT_EQ(read, 0u);
    // One past the node's size is refused, although the data stream goes on with the next node.
    EXPECT_FALSE(file.ReadAt(11, 4, buffer, &read));

    FileAccessor last;
    ASSERT_TRUE(last.Open(Entry("/mount/point/last"), kReadMode, 0));
    EXPECT_FALSE(last.ReadAt(3, 4, buffer, &read)) << "the last node ends the data stream";
    // Position 2 of 3 is still inside the node, so the read succeeds and is cut to one byte.
    EXPECT_TRUE(last.ReadAt(2, 4, buffer, &read));
    EXPECT_EQ(std::string(buffer, read), "z");
}

TEST_F(ArchiveFileSystemTest, ListsMembersInKeyOrder)
{
    // The entries with 1 are the folders. "a-b/c" and "ab" share the first letter of "a" without
    // being in it; in byte order '-' comes before '/', so "a-b/c" sorts between "a" and
    // "a/.hidden" and a listing of "a" has to step over it.
    const std::vector<FixtureFile> files = {
        {"a", "", 1},    {"a/b", "", 1},    {"a/b/c", "c", 0},     {"a/d.txt", "d", 0},
        {"ab", "ab", 0}, {"a-b/c", "x", 0}, {"a/.hidden", "h", 0},
    };
    ASSERT_TRUE(m_Archives.MountArchive(WriteArchive(files, "tree.vexel3d").c_str(), nullptr));
    using Paths = std::vector<std::string>;
    EXPECT_EQ(List("/mount/point/a", false),
              (Paths{"/mount/point/a/.hidden", "/mount/point/a/b/", "/mount/point/a/d.txt"}));
    EXPECT_EQ(List("/mount/point/a/", true), (Paths{"/mount/point/a/.hidden", "/mount/point/a/b/",
                                                    "/mount/point/a/b/c", "/mount/point/a/d.txt"}));
    EXPECT_EQ(List("a", false), (Paths{"a/.hidden", "a/b/", "a/d.txt"})) << "keys for a relative path";
    // "a-b/c" is absent because the archive has no entry for the folder "a-b", and the file itself
    // lies one level too deep.
    EXPECT_EQ(List("/mount/point", false), (Paths{"/mount/point/a/", "/mount/point/ab"})) << "nothing deeper";
    EXPECT_EQ(List("/mount/point/nothing", false), (Paths{"<refused>"}));
    // The two flags together drop ".hidden" and the folder "a/b". "a/b/c" is a plain file, but
    // goes with its folder.
    EXPECT_EQ(List("/mount/point/a", true, kSkipVersionControl | kSkipDirectories),
              (Paths{"/mount/point/a/d.txt"}))
        << "a dropped folder is not descended into";
    FileEntryData folder = Entry("/mount/point/a/b");
    EXPECT_TRUE(m_Archives.IsDirectory(folder));
    EngineString parent;
    // True here because "a/b" is an entry of the archive, unlike the parent in
    // ServesNodesAsReadOnlyFiles.
    EXPECT_TRUE(m_Archives.GetParentPath("/mount/point/a/b/c", parent));
}

TEST_F(ArchiveFileSystemTest, TheLaterArchiveWinsAKeyAndRemovalErasesIt)
{
    const std::string first = WriteArchive({{"shared", "first", 0}, {"only1", "1", 0}}, "first.vexel3d");
    const std::string second = WriteArchive({{"shared", "second", 0}, {"only2", "2", 0}}, "second.vexel3d");
    ASSERT_TRUE(m_Archives.MountArchive(first.c_str(), nullptr));
    // The refused second mount must leave the first one in place; "only1" is still read from it
    // below.
    EXPECT_FALSE(m_Archives.MountArchive(first.c_str(), nullptr)) << "the same path twice";
    // This reader is made by the test rather than by MountArchive, because RemoveArchive needs the
    // pointer and the test keeps ownership.
    ArchiveStorageReader* reader = SK_NEW(ArchiveStorageReader, kMemFile)();
    ASSERT_EQ(reader->Initialize(second.c_str(), 0), 0);
    // The file is closed before the reader is added, and the reads below must still work.
    reader->CloseFile();
    ASSERT_TRUE(m_Archives.AddArchive(reader));
    EXPECT_EQ(ReadAll("/mount/point/shared"), "second");
    EXPECT_EQ(ReadAll("/mount/point/only1"), "1");

    // Removing the later archive erases its keys, also the one the earlier archive held.
    ASSERT_TRUE(m_Archives.RemoveArchive(reader));
    // The key does not fall back to "first": the later archive replaced the earlier node, and
    // removal erases the key instead of restoring it.
    EXPECT_EQ(ReadAll("/mount/point/shared"), "<closed>");
    EXPECT_EQ(ReadAll("/mount/point/only2"), "<closed>");
    EXPECT_EQ(ReadAll("/mount/point/only1"), "1");
    // Released only after RemoveArchive, since the file system uses the reader for as long as it
    // is added.
    reader->Release();
}

// The prefix is joined to the key as it stands, so it brings its own slash: "CAB-1/" and "file"
// give "CAB-1/file". The node cannot be reached without it.
TEST_F(ArchiveFileSystemTest, AMountPrefixGoesInFrontOfEveryNode)
{
    ASSERT_TRUE(
        m_Archives.MountArchive(WriteArchive({{"file", "content", 0}}, "p.vexel3d").c_str(), "CAB-1/"));
    EXPECT_EQ(ReadAll("/mount/point/CAB-1/file"), "content");
    EXPECT_EQ(ReadAll("/mount/point/file"), "<closed>");
}

// Reads 1000 bytes of x, then all of y, then the other 199000 bytes of x. The two nodes share one
// streamed LZMA archive, so x must carry on at byte 1000 with the right data whatever was decoded
// for y in between.
TEST_F(ArchiveFileSystemTest, AnOpenNodeKeepsReadingWhileOthersOpenAndClose)
{
    const std::vector<FixtureFile> files = {{"x", PatternBytes(200000, 5), 0},
                                            {"y", PatternBytes(1000, 6), 0}};
    FixtureOptions options;
    options.blocks = FixtureCodec::Lzma;
    options.streamed = true;
    ASSERT_TRUE(m_Archives.MountArchive(WriteArchive(files, "s.vexel3d", options).c_str(), nullptr));
    FileAccessor x;
    ASSERT_TRUE(x.Open(Entry("/mount/point/x"), kReadMode, 0));
    std::string head(1000, '\0');
    uint64_t read = 0;
    ASSERT_TRUE(x.Read(head.size(), head.data(), &read));
    EXPECT_TRUE(head == files[0].bytes.substr(0, 1000));
    // Opens, reads and closes y while x stays open in the middle of its data.
    EXPECT_EQ(ReadAll("/mount/point/y"), files[1].bytes);
    std::string rest(199000, '\0');
    ASSERT_TRUE(x.Read(rest.size(), rest.data(), &read));
    EXPECT_TRUE(rest == files[0].bytes.substr(1000));
}
