#include <gtest/gtest.h>
#include <fstream>
#include <sstream>
#include <string>
#include <chrono>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include "Platform/Defaults/DefaultsStore.h"
#include "Platform/Device/DeviceFolders.h"
#include "TestSupport/CrashChild.h"
#include "TestSupport/FifoReading.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"

namespace
{
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

EngineString Get(const DefaultsStore& store, const char* key)
{
    EngineString value("<missing>");
    store.GetString(EngineString(key), value);
    return value;
}

class DefaultsStoreTest : public TempFolderTest
{
protected:
    EngineString Path() const
    {
        return EngineString((m_Temp / "Library/Preferences/defaults.prefs").c_str());
    }
};

TEST_F(DefaultsStoreTest, ValuesSurviveARestartOfTheStore)
{
    {
        DefaultsStore store(Path());
        store.SetString(EngineString("music"), EngineString("no"));
        store.SetString(EngineString("name"), EngineString("line one\nline two 12 34\n"));
        store.SetString(EngineString(""), EngineString("empty key"));
        store.SetString(EngineString("empty value"), EngineString(""));
        EXPECT_TRUE(store.HasUnsavedChanges());
        ASSERT_TRUE(store.Synchronize());
        EXPECT_FALSE(store.HasUnsavedChanges());
    }
    DefaultsStore reopened(Path());
    EXPECT_STREQ("no", Get(reopened, "music").c_str());
    EXPECT_STREQ("line one\nline two 12 34\n", Get(reopened, "name").c_str());
    EXPECT_STREQ("empty key", Get(reopened, "").c_str());
    EXPECT_TRUE(reopened.HasKey(EngineString("empty value")));
    EXPECT_STREQ("<missing>", Get(reopened, "absent").c_str());
    EXPECT_FALSE(reopened.HasUnsavedChanges());
}

TEST_F(DefaultsStoreTest, DeletionsReachTheFile)
{
    {
        DefaultsStore store(Path());
        store.SetString(EngineString("a"), EngineString("1"));
        store.SetString(EngineString("b"), EngineString("2"));
        ASSERT_TRUE(store.Synchronize());
        EXPECT_TRUE(store.DeleteKey(EngineString("a")));
        EXPECT_FALSE(store.DeleteKey(EngineString("a")));
        ASSERT_TRUE(store.Synchronize());
    }
    DefaultsStore reopened(Path());
    EXPECT_FALSE(reopened.HasKey(EngineString("a")));
    EXPECT_STREQ("2", Get(reopened, "b").c_str());
    reopened.DeleteAll();
    ASSERT_TRUE(reopened.Synchronize());
    EXPECT_FALSE(DefaultsStore(Path()).HasKey(EngineString("b")));
}

TEST_F(DefaultsStoreTest, ACrashDuringAWriteLeavesTheOldFile)
{
    {
        DefaultsStore store(Path());
        store.SetString(EngineString("level"), EngineString("7"));
        ASSERT_TRUE(store.Synchronize());
    }
    const std::string old = ReadFile(Path().c_str());
    // A write that died half-way: only the temporary file beside the target holds new bytes.
    WriteFile(std::string(Path().c_str()) + ".tmp", "SkarrowDefaults 1\n5 1\nlevel8\n3 9\nabc12");
    EXPECT_EQ(old, ReadFile(Path().c_str()));
    DefaultsStore reopened(Path());
    EXPECT_STREQ("7", Get(reopened, "level").c_str());

    // The next write replaces the leftover and the file.
    reopened.SetString(EngineString("level"), EngineString("8"));
    ASSERT_TRUE(reopened.Synchronize());
    EXPECT_STREQ("8", Get(DefaultsStore(Path()), "level").c_str());
}

// Saves killed in a child process: at chosen byte counts of the file being written (the file size
// limit raises SIGXFSZ there, which the child turns into SIGKILL) and at moments spread over a
// whole save. The store file is always the whole old or the whole new store.
TEST_F(DefaultsStoreTest, ASaveKilledAtAnyMomentLeavesTheWholeOldOrTheWholeNewFile)
{
    DefaultsMap oldEntries, newEntries;
    for (int i = 0; i < 1024; ++i)
    {
        const std::string key = "key " + std::to_string(i);
        oldEntries[EngineString(key.c_str())] = EngineString(std::string(300, char('a' + i % 26)).c_str());
        newEntries[EngineString(key.c_str())] = EngineString(std::string(1000, char('A' + i % 26)).c_str());
    }
    const std::string oldBytes = FormatDefaultsFile(oldEntries).c_str();
    const std::string newBytes = FormatDefaultsFile(newEntries).c_str();
    auto reset = [&]
    {
        DefaultsStore store(Path());
        store.DeleteAll();
        for (const auto& [key, value] : oldEntries)
            store.SetString(key, value);
        ASSERT_TRUE(store.Synchronize());
        ASSERT_EQ(ReadFile(Path().c_str()), oldBytes);
    };
    auto save = [&](int64_t fileSizeLimit)
    {
        if (fileSizeLimit >= 0)
        {
            const rlimit limit{rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
            signal(SIGXFSZ, [](int) { DieNow(); });
        }
        DefaultsStore store(Path());
        for (const auto& [key, value] : newEntries)
            store.SetString(key, value);
        store.Synchronize();
    };

    reset();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(RunInChild([&] { save(-1); }), ChildEnd::Finished);
    const int64_t saveMicroseconds =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
            .count();
    ASSERT_EQ(ReadFile(Path().c_str()), newBytes);

    const int64_t size = int64_t(newBytes.size());
    for (int64_t limit : {int64_t(0), int64_t(1), int64_t(4096), size / 2, size - 1})
    {
        reset();
        EXPECT_EQ(RunInChild([&] { save(limit); }), ChildEnd::Killed) << "limit " << limit;
        EXPECT_TRUE(ReadFile(Path().c_str()) == oldBytes) << "killed at byte " << limit;
    }
    for (int i = 0; i <= 11; ++i)
    {
        reset();
        const int64_t delay = saveMicroseconds * i / 10;
        RunInChild([&] { save(-1); }, delay);
        const std::string found = ReadFile(Path().c_str());
        EXPECT_TRUE(found == oldBytes || found == newBytes)
            << "killed after " << delay << " us: " << found.size() << " bytes";
    }
}

TEST_F(DefaultsStoreTest, AWriteThatFailsKeepsTheOldFileAndTheChanges)
{
    DefaultsStore store(Path());
    store.SetString(EngineString("level"), EngineString("7"));
    ASSERT_TRUE(store.Synchronize());
    const std::string old = ReadFile(Path().c_str());

    // The temporary file cannot be created: a folder stands in its place.
    const std::string blocker = std::string(Path().c_str()) + ".tmp";
    ASSERT_EQ(0, mkdir(blocker.c_str(), 0755));
    store.SetString(EngineString("level"), EngineString("9"));
    {
        LogCapture log;
        EXPECT_FALSE(store.Synchronize());
        EXPECT_TRUE(log.Contains("Preferences not saved"));
    }
    EXPECT_EQ(old, ReadFile(Path().c_str()));
    EXPECT_TRUE(store.HasUnsavedChanges());
    ASSERT_EQ(0, rmdir(blocker.c_str()));
    EXPECT_TRUE(store.Synchronize());
    EXPECT_STREQ("9", Get(DefaultsStore(Path()), "level").c_str());
}

TEST(DefaultsFile, DamagedFilesAreRefusedWhole)
{
    const char* const damaged[] = {
        "",
        "Skarrow",
        "SkarrowDefaults 2\n",
        "SkarrowDefaults 1\n1 1\nab",    // no newline after the value
        "SkarrowDefaults 1\n1 1\nabX",   // not a newline
        "SkarrowDefaults 1\n5 1\nab\n",  // past the end
        "SkarrowDefaults 1\n1 x\nab\n",  // not a number
        "SkarrowDefaults 1\n01 1\nab\n", // leading zero
        "SkarrowDefaults 1\n1\nab\n",    // one length
        "SkarrowDefaults 1\n99999999999999999999 1\nab\n",
        "SkarrowDefaults 1\n1 1\nab\n1 1\nc", // the second entry is cut
    };
    for (const char* bytes : damaged)
    {
        SCOPED_TRACE(bytes);
        LogCapture log;
        DefaultsMap entries;
        entries[EngineString("stale")] = EngineString("x");
        EXPECT_FALSE(ParseDefaultsFile(bytes, std::strlen(bytes), entries, "test"));
        EXPECT_TRUE(entries.empty());
        EXPECT_TRUE(log.Contains("Preferences file 'test'"));
    }
    DefaultsMap entries;
    EXPECT_TRUE(ParseDefaultsFile("SkarrowDefaults 1\n", 18, entries, "test"));
    EXPECT_TRUE(entries.empty());
}

TEST_F(DefaultsStoreTest, ADamagedFileReadsAsEmptyAndStaysOnDisk)
{
    mkdir((m_Temp / "Library").c_str(), 0755);
    mkdir((m_Temp / "Library/Preferences").c_str(), 0755);
    WriteFile(Path().c_str(), "garbage");
    LogCapture log;
    DefaultsStore store(Path());
    EXPECT_FALSE(store.HasKey(EngineString("garbage")));
    EXPECT_TRUE(log.Contains("is not a preferences file"));
    EXPECT_EQ("garbage", ReadFile(Path().c_str()));
}

TEST_F(DefaultsStoreTest, AFifoInPlaceOfTheFileIsRefusedWithoutWaitingForAWriter)
{
    mkdir((m_Temp / "Library").c_str(), 0755);
    mkdir((m_Temp / "Library/Preferences").c_str(), 0755);
    const std::string path = Path().c_str();
    ASSERT_TRUE(MakeFifo(path));
    LogCapture log;
    bool empty = false;
    EXPECT_TRUE(ReturnsWithoutWaitingOnFifo(path,
                                            [&]
                                            {
                                                DefaultsStore store(Path());
                                                empty = !store.HasKey(EngineString(""));
                                            }));
    EXPECT_TRUE(empty);
    EXPECT_TRUE(log.Contains("Refused to read '" + path + "': it is a FIFO, not a regular file"));
}

TEST_F(DefaultsStoreTest, TheStoreFileIsInTheDeviceLibraryFolder)
{
    SetDeviceRootFolder(m_Temp.Path().c_str());
    EXPECT_STREQ((m_Temp / "Library/Preferences/defaults.prefs").c_str(), GetDefaultsStorePath().c_str());
    SetDeviceRootFolder(nullptr);
}

TEST(DefaultsFile, FormatRoundTrips)
{
    DefaultsMap entries;
    entries[EngineString("k")] = EngineString(std::string("v\0w", 3).c_str(), 3);
    entries[EngineString("key with spaces")] = EngineString("12 34\n");
    const EngineString bytes = FormatDefaultsFile(entries);
    DefaultsMap parsed;
    ASSERT_TRUE(ParseDefaultsFile(bytes.c_str(), bytes.size(), parsed, "round trip"));
    EXPECT_EQ(entries, parsed);
}
} // namespace
