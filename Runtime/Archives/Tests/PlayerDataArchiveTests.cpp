/*
 * Checks which source the file system reads from when the data folder has a packed archive beside
 * its loose files. The fixture stores different contents under the same names in both places, so
 * the bytes that come back show where they came from. The mounted archive and the data folder are
 * global state of the file system: a test mounts, reads through ReadFile, and the fixture's
 * destructor undoes both. Mount messages go to the console, which the tests capture before they
 * mount.
 */
#include <gtest/gtest.h>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "Runtime/Archives/PlayerDataArchive.h"
#include "Runtime/Archives/Tests/ArchiveFixtures.h"
#include "Runtime/Engine/Engine.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Logging/Console.h"
#include "TestSupport/ConsoleCapture.h"
#include "TestSupport/FifoReading.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// A data folder with "globalgamemanagers" and "level0" both on the disk and packed in
// "data.vexel3d" (with other contents), and "disk-only" on the disk alone. Puts back the file
// system's data folder and takes the archive out at the end.
class PlayerDataArchiveTest : public TempFolderTest
{
protected:
    // m_Previous is read before the body calls SetDataFolder, so it still holds the earlier
    // folder. The body can already pack m_Packed, because member initializers run ahead of it.
    PlayerDataArchiveTest() : m_Previous(GetFileSystem()->GetCurrentDirectory())
    {
        m_Data = m_Temp / "Data";
        // The folder "sub" stays empty on the disk, so "sub/inside" can be read from the archive
        // alone.
        std::filesystem::create_directories(m_Data + "/sub");
        std::ofstream(m_Data + "/globalgamemanagers") << "from the disk";
        std::ofstream(m_Data + "/level0") << "disk level";
        std::ofstream(m_Data + "/disk-only") << "only here";
        WriteBinaryFile(m_Data + "/data.vexel3d", BuildFSArchive(m_Packed));
        GetFileSystem()->SetDataFolder(m_Data.c_str());
    }
    ~PlayerDataArchiveTest() override
    {
        // Runs for tests that mounted nothing or unmounted themselves too, so it has to accept
        // that no archive is there.
        UnmountPlayerDataArchive();
        GetFileSystem()->SetDataFolder(m_Previous);
    }

    // A name inside the data folder (absolute paths as they are).
    std::string ReadFile(const std::string& name)
    {
        const std::string path = name[0] == '/' ? name : m_Data + "/" + name;
        FileAccessor file;
        if (!file.OpenPath(path.c_str(), kReadMode, 0))
            return "<closed>";
        std::string out(size_t(file.Size()), '\0');
        uint64_t read = 0;
        file.Read(out.size(), out.data(), &read);
        out.resize(read);
        return out;
    }

    std::vector<FixtureFile> m_Packed = {
        {"globalgamemanagers", "from the archive", 4},
        {"level0", PatternBytes(100000, 3), 4},
        {"sub/inside", "packed below", 0},
    };
    std::string m_Data;
    EngineString m_Previous;
};
} // namespace

TEST_F(PlayerDataArchiveTest, TheArchiveIsAskedBeforeTheDisk)
{
    ConsoleCapture console;
    MountDataFolderArchive();
    // A successful mount prints nothing.
    EXPECT_EQ(console.Text(), "");
    ASSERT_NE(GetFileSystem()->GetPlayerDataArchive(), nullptr);

    EXPECT_EQ(ReadFile("globalgamemanagers"), "from the archive");
    {
        FileAccessor relative;
        ASSERT_TRUE(relative.OpenPath("globalgamemanagers", kReadMode, 0)) << "a name the archive holds";
        // The size tells the sources apart: "from the archive" has 16 bytes, "from the disk" has
        // 13.
        EXPECT_EQ(relative.Size(), 16u);
    }
    EXPECT_TRUE(ReadFile("level0") == m_Packed[1].bytes);
    EXPECT_EQ(ReadFile("sub/inside"), "packed below");
    EXPECT_EQ(ReadFile("disk-only"), "only here") << "what the archive lacks comes from the disk";

    // A folder in both lists the archive's records first, then the disk's.
    dynamic_array<FileEntryInfo> listing(kMemTest);
    // With `false` the listing stays on the top level.
    ASSERT_TRUE(GetFileSystem()->Enumerate(m_Data.c_str(), listing, false, 0));
    std::vector<std::string> names;
    for (const FileEntryInfo& info : listing)
        names.push_back(info.path.c_str());
    // Two archive records (its "sub/inside" lies deeper), then the disk's five.
    ASSERT_EQ(names.size(), 2u + 5u);
    EXPECT_EQ(names[0], m_Data + "/globalgamemanagers");
    EXPECT_EQ(names[1], m_Data + "/level0");

    // Writing still goes to the disk.
    FileAccessor writer;
    ASSERT_TRUE(writer.OpenPath((m_Data + "/written").c_str(), kWriteMode, 0));
    uint64_t written = 0;
    ASSERT_TRUE(writer.Write(2, "ok", &written));
    // Closed before the file is read back through a second accessor.
    writer.Close();
    EXPECT_EQ(ReadFile("written"), "ok");

    // Nothing on the disk was changed by mounting, so the loose file shows again at once.
    UnmountPlayerDataArchive();
    EXPECT_EQ(GetFileSystem()->GetPlayerDataArchive(), nullptr);
    EXPECT_EQ(ReadFile("globalgamemanagers"), "from the disk");
}

TEST_F(PlayerDataArchiveTest, ASecondMountKeepsTheFirstArchive)
{
    MountDataFolderArchive();
    FileSystemHandler* first = GetFileSystem()->GetPlayerDataArchive();
    ASSERT_NE(first, nullptr);
    // Has its own content for the same name, so an archive swapped in by mistake would show in the
    // last check.
    WriteBinaryFile(m_Temp / "other.vexel3d", BuildFSArchive({{"globalgamemanagers", "other", 4}}));
    ConsoleCapture console;
    MountPlayerDataArchive(m_Data.c_str(), (m_Temp / "other.vexel3d").c_str());
    EXPECT_EQ(console.Text(), "Player data archive is already mounted!\n");
    EXPECT_EQ(GetFileSystem()->GetPlayerDataArchive(), first);
    EXPECT_EQ(ReadFile("globalgamemanagers"), "from the archive");
}

TEST_F(PlayerDataArchiveTest, AMissingArchiveLeavesTheDiskAloneSilently)
{
    ConsoleCapture console;
    MountPlayerDataArchive(m_Data.c_str(), (m_Data + "/nothing.vexel3d").c_str());
    // A data folder without an archive is a normal case, so there is no message.
    EXPECT_EQ(console.Text(), "");
    EXPECT_EQ(GetFileSystem()->GetPlayerDataArchive(), nullptr);
    EXPECT_EQ(ReadFile("globalgamemanagers"), "from the disk");
}

TEST_F(PlayerDataArchiveTest, AnArchiveThatCannotBeReadIsReported)
{
    const std::string broken = m_Temp / "broken.vexel3d";
    std::ofstream(broken) << "not an archive";
    ConsoleCapture console;
    MountPlayerDataArchive(m_Data.c_str(), broken.c_str());
    // The reader's own error comes first.
    const std::string expected = "Failed to install Player data archive: " + broken + "!\n";
    // Guards the subtraction below: with a shorter text the unsigned difference would wrap around
    // and substr would throw.
    ASSERT_GE(console.Text().size(), expected.size());
    EXPECT_EQ(console.Text().substr(console.Text().size() - expected.size()), expected);
    EXPECT_EQ(GetFileSystem()->GetPlayerDataArchive(), nullptr);
    EXPECT_EQ(ReadFile("globalgamemanagers"), "from the disk");
}

TEST_F(PlayerDataArchiveTest, AFifoInPlaceOfTheArchiveIsRefusedWithoutWaitingForAWriter)
{
    const std::string path = m_Data + "/data.vexel3d";
    // The constructor has put a real archive at this path, and the FIFO needs the name.
    std::remove(path.c_str());
    ASSERT_TRUE(MakeFifo(path));
    LogCapture log;
    ConsoleCapture console;
    // Opening a FIFO for reading normally blocks until someone opens it for writing, so the kind
    // of file has to be found out without such an open.
    EXPECT_TRUE(ReturnsWithoutWaitingOnFifo(path, [] { MountDataFolderArchive(); }));
    EXPECT_TRUE(log.Contains("Refused to read '" + path + "': it is a FIFO, not a regular file"));
    EXPECT_NE(console.Text().find("Failed to install Player data archive: " + path + "!\n"),
              std::string::npos);
    EXPECT_EQ(GetFileSystem()->GetPlayerDataArchive(), nullptr);
    // The refusal costs just the archive; loose files are still read.
    EXPECT_EQ(ReadFile("globalgamemanagers"), "from the disk");
}

TEST_F(PlayerDataArchiveTest, TheEngineMountsItWhenTheServicesStart)
{
    // No mount call here: starting the engine up to the services level has to find the archive in
    // the fixture's data folder.
    ASSERT_TRUE(StartTestEngine(kEngineLevelServices));
    EXPECT_NE(GetFileSystem()->GetPlayerDataArchive(), nullptr);
    EXPECT_EQ(ReadFile("globalgamemanagers"), "from the archive");
    // Stopping has to take the archive out again, or it would stay in the global file system.
    StopTestEngine();
    EXPECT_EQ(GetFileSystem()->GetPlayerDataArchive(), nullptr);
    EXPECT_EQ(ReadFile("globalgamemanagers"), "from the disk");
}
