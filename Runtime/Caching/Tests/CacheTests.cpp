/*
 * Exercises the disk cache on real folders under a temporary device root. The fixture starts the
 * engine at its foundation level and destroys the caching manager before stopping it; the tests
 * lay out entry or temporary folders by hand, open a cache or the manager on them and compare the
 * disk with the in-memory index. A thread fills that index, so tests that read it call
 * WaitUntilReady first, and folders meant for the scan must exist before the cache is constructed.
 */
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include "Platform/Device/DeviceFolders.h"
#include "Runtime/Caching/CachingManager.h"
#include "Runtime/Engine/Engine.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/Utilities/Digest.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"
#include "TestSupport/TestRuntime.h"

namespace fs = std::filesystem;

namespace
{
constexpr int32_t kDay = 24 * 60 * 60;

void WriteText(const fs::path& path, const std::string& text)
{
    // The parents are created first because an output stream does not create folders; binary mode
    // keeps line ends as written, which the byte counts below rely on.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class CacheTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The device root is redirected before the engine starts, so that the cache root resolves
        // inside the temporary folder.
        SetDeviceRootFolder(m_Temp.Path().c_str());
        ASSERT_TRUE(StartTestEngine(kEngineLevelFoundation));
    }
    void TearDown() override
    {
        // The manager goes first: destroying it waits for its index thread, which must not be
        // scanning once the engine stops and the root is reset. Tests that asked for no manager
        // pass through here with nothing to destroy.
        DestroyCachingManager();
        StopTestEngine();
        SetDeviceRootFolder(nullptr);
    }

    fs::path Root() const { return fs::path(GetCacheRootPath("", false).c_str()); }
    fs::path Shared() const { return Root() / "Shared"; }

    // An entry folder with "__data" of the size (sparse) and an index last used at `lastUsed`.
    fs::path MakeEntry(const std::string& name, uint64_t size, int32_t lastUsed)
    {
        const fs::path folder = Shared() / name;
        fs::create_directories(folder);
        std::ofstream(folder / "__data").close();
        fs::resize_file(folder / "__data", size);
        WriteText(folder / "__info", "-1\n" + std::to_string(lastUsed) + "\n1\n__data\n");
        return folder;
    }

    TempFolder m_Temp;
};

TEST_F(CacheTest, BundleNamesHashTheLastPathComponentWithoutTheQueryAndTheVersion)
{
    const Hash128 zero;
    Hash128 version;
    // Setting just the first and last byte shows the digit order: the text is "ab", 28 zeros and
    // "01", 32 digits joined to the name before hashing, so the result stays one digest.
    version.bytes[0] = 0xAB;
    version.bytes[15] = 0x01;
    const EngineString url("https://cdn.example/bundles/level.bundle?token=123");
    const EngineString name = GetBundleCacheName(url, zero);
    EXPECT_EQ(std::string(name.c_str()), std::string(ComputeSHA1Hex("level.bundle", 12).c_str()));
    EXPECT_EQ(name.size(), 40u);
    const std::string withVersion = "level.bundleab000000000000000000000000000001";
    EXPECT_EQ(std::string(GetBundleCacheName(url, version).c_str()),
              std::string(ComputeSHA1Hex(withVersion.c_str(), withVersion.size()).c_str()));
    EXPECT_EQ(std::string(GetBundleCacheName("level.bundle", zero).c_str()), std::string(name.c_str()));
}

TEST_F(CacheTest, EntryIndexRoundTripsAndMalformedIndexesAreRefused)
{
    const fs::path folder = m_Temp.Path() + "/entry";
    fs::create_directories(folder);
    EXPECT_GT(WriteEntryInfo(folder.c_str(), {"__data", "extra"}, 12345), 0u);
    EXPECT_EQ(ReadText(folder / "__info"), "-1\n12345\n2\n__data\nextra\n");
    int32_t time = 0;
    std::vector<EngineString> names;
    ASSERT_TRUE(ReadEntryInfo(folder.c_str(), time, &names));
    EXPECT_EQ(time, 12345);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(std::string(names[1].c_str()), "extra");

    struct Case
    {
        const char* text;
        bool valid;
        bool validWithNames;
    };
    const Case cases[] = {
        {"", false, false},
        {"garbage", false, false},
        {"-1\n5\n", false, false},                          // no count line
        {"-1\n5\n2\n__data\n", true, false},                // fewer names than counted
        {"-1\n5\n0\n", true, false},                        // a count of 0 still needs one line
        {"-1\n\n\n5\n\n1\n__data\n", true, true},           // empty lines are dropped
        {"-1\nabc\n1\n__data\n", false, false},             // time is not a number
        {"-1\n99999999999999999999\n1\nx\n", false, false}, // out of range
        {"3\n5\n1\n__data\n", false, false},                // not the format marker
    };
    for (const Case& c : cases)
    {
        WriteText(folder / "__info", c.text);
        EXPECT_EQ(ReadEntryInfo(folder.c_str(), time, nullptr), c.valid) << c.text;
        // Asking for names is stricter: a count of 2 followed by one name passes with a null list
        // and fails here, where the counted names must really follow.
        EXPECT_EQ(ReadEntryInfo(folder.c_str(), time, &names), c.validWithNames) << c.text;
    }
}

TEST_F(CacheTest, TheIndexScanExpiresOldEntriesReadsVersionsAndCountsBytes)
{
    const int32_t now = int32_t(std::time(nullptr));
    // The default delay is 150 days, so 151 days must expire and 149 must not; the day of margin
    // on each side keeps the test's own running time from mattering.
    const fs::path expired = MakeEntry("expired", 100, now - 151 * kDay);
    const fs::path recent = MakeEntry("recent", 200, now - 149 * kDay);
    const fs::path versioned = MakeEntry("bundle@42", 300, now - kDay);
    const fs::path broken = Shared() / "broken";
    fs::create_directories(broken);
    WriteText(broken / "__info", "\x01\x02 not an index");
    WriteText(broken / "__data", "abcd");

    Cache cache("Shared", Cache::kUnlimited);
    cache.WaitUntilReady();

    EXPECT_FALSE(fs::exists(expired));
    EXPECT_TRUE(fs::exists(recent));
    const std::vector<Cache::Entry> entries = cache.GetEntries();
    ASSERT_EQ(entries.size(), 3u);
    // Least recently used first: the unreadable index counts as time 0.
    EXPECT_EQ(std::string(GetLastPathNameComponent(entries[0].path).c_str()), "broken");
    EXPECT_EQ(entries[0].lastUsed, 0);
    EXPECT_EQ(std::string(GetLastPathNameComponent(entries[1].path).c_str()), "recent");
    EXPECT_EQ(entries[2].version, 42);
    // An entry counts with its index file as well as its data: 200 + 300 + 4 bytes of data plus
    // three index files. The expired folder adds nothing.
    const uint64_t infoBytes = fs::file_size(recent / "__info") + fs::file_size(versioned / "__info") +
                               fs::file_size(broken / "__info");
    EXPECT_EQ(cache.GetBytesUsed(), 200 + 300 + 4 + infoBytes);
    // The cache index: expiry, 1, the oldest last-use time.
    const std::string index = ReadText(Shared() / "__info");
    EXPECT_NE(index.find("\n1\n0\n"), std::string::npos) << index;
}

TEST_F(CacheTest, FreeSpaceForQuotaEvictsLeastRecentlyUsedFirstAndNeverWhatIsInUse)
{
    constexpr uint64_t kMB = 1000 * 1000;
    const int32_t now = int32_t(std::time(nullptr));
    const fs::path oldest = MakeEntry("oldest", 30 * kMB, now - 30);
    const fs::path middle = MakeEntry("middle", 30 * kMB, now - 20);
    const fs::path newest = MakeEntry("newest", 35 * kMB, now - 10);

    Cache cache("Shared", 100 * kMB);
    cache.WaitUntilReady();
    ASSERT_GT(cache.GetBytesUsed(), 95 * kMB);
    cache.MarkInUse(oldest.c_str());

    // Room for 10 MB under a maximum of 100 MB means at most 90 MB used. The oldest entry is
    // skipped as in use, and dropping the middle one leaves a little over 65 MB, so the newest
    // survives.
    EXPECT_TRUE(cache.FreeSpaceForQuota(10 * kMB));
    EXPECT_TRUE(fs::exists(oldest)); // in use
    EXPECT_FALSE(fs::exists(middle));
    EXPECT_TRUE(fs::exists(newest)); // enough room once the middle one went
    EXPECT_LT(cache.GetBytesUsed(), 70 * kMB);

    // Nothing more can go but the newest entry; asking for more than it frees fails.
    EXPECT_FALSE(cache.FreeSpaceForQuota(99 * kMB));
    // A request that cannot be met still evicts what it can: 99 MB needs at most 1 MB used, yet
    // the 30 MB in use stay.
    EXPECT_TRUE(fs::exists(oldest));
    EXPECT_FALSE(fs::exists(newest));
}

TEST_F(CacheTest, LockedEntriesAreNotEvicted)
{
    const fs::path entry = MakeEntry("locked", 1000, int32_t(std::time(nullptr)) - 10);
    Cache cache("Shared", 1000);
    cache.WaitUntilReady();
    // flock ties the lock to this open file, so a lock attempt through another descriptor is
    // refused even within one process; closing the descriptor releases it.
    const int fd = open((entry / "__data").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    // The maximum equals the request, so only an empty cache can satisfy it, and the single locked
    // entry is enough to make it fail.
    EXPECT_FALSE(cache.FreeSpaceForQuota(1000));
    EXPECT_TRUE(fs::exists(entry));
    close(fd);
    EXPECT_TRUE(cache.FreeSpaceForQuota(1000));
    EXPECT_FALSE(fs::exists(entry));
}

TEST_F(CacheTest, StartingTheManagerCleansTemporaryFoldersWhoseLockIsFree)
{
    const fs::path crashed = Root() / "Temp" / "0123456789abcdef0123456789abcdef";
    const fs::path running = Root() / "Temp" / "fedcba9876543210fedcba9876543210";
    WriteText(crashed / "__lock", "");
    WriteText(crashed / "__data", "partial");
    WriteText(running / "__lock", "");
    const int fd = open((running / "__lock").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);

    // Temporary folders are cleaned in the manager's constructor, so that is over when the call
    // returns; the wait concerns only the index scan. The held lock marks the second folder as
    // still being written.
    GetCachingManager().GetCurrentCache().WaitUntilReady();

    EXPECT_FALSE(fs::exists(crashed));
    EXPECT_TRUE(fs::exists(running));
    close(fd);
}

TEST_F(CacheTest, EntryNamesThatLeaveTheCacheFolderAreRefused)
{
    // A real folder beside the cache gives "../outside" something to reach, and its file must
    // still be there at the end.
    WriteText(Root() / "outside" / "keep", "x");
    Cache cache("Shared", Cache::kUnlimited);
    for (const char* name : {"", ".", "..", "../outside", "/", "a/b", "a\\b", "x\nname", "/etc"})
    {
        LogCapture log;
        EXPECT_EQ(cache.GetEntryPath(name, true).size(), 0u) << name;
        EXPECT_TRUE(log.Contains("is not a single file name")) << name;
    }
    EXPECT_NE(cache.GetEntryPath("0123abcd", true).size(), 0u);
    EXPECT_TRUE(fs::exists(Root() / "outside" / "keep"));
}

TEST_F(CacheTest, CommittingAnEntryReplacesTheOldOneOnlyOnceTheNewOneIsInPlace)
{
    Cache& cache = GetCachingManager().GetCurrentCache();
    cache.WaitUntilReady();
    const std::string name = "entry";
    const fs::path entry = Shared() / name;

    // Plays the part of a writer: a lock file, the data and an entry index in a fresh temporary
    // folder, ready to be committed.
    auto download = [&](const std::string& bytes) -> EngineString
    {
        const EngineString temp = GetCachingTempFolder();
        EXPECT_NE(temp.size(), 0u);
        WriteText(fs::path(temp.c_str()) / "__lock", "");
        WriteText(fs::path(temp.c_str()) / "__data", bytes);
        EXPECT_GT(WriteEntryInfo(temp, {"__data"}), 0u);
        return temp;
    };

    ASSERT_TRUE(CommitCacheEntry(cache, download("first"), name.c_str()));
    EXPECT_EQ(ReadText(entry / "__data"), "first");
    EXPECT_FALSE(fs::exists(entry / "__lock"));
    EXPECT_TRUE(cache.IsInUse(entry.c_str()));

    ASSERT_TRUE(CommitCacheEntry(cache, download("second"), name.c_str()));
    EXPECT_EQ(ReadText(entry / "__data"), "second");
    EXPECT_EQ(cache.GetEntries().size(), 1u);
    // The old entry's folder is gone from the temporary folders too.
    size_t temporary = 0;
    for ([[maybe_unused]] const auto& child : fs::directory_iterator(Root() / "Temp"))
        ++temporary;
    EXPECT_EQ(temporary, 0u);

    // A failure to put the new folder in place (here: it vanished) leaves the old entry readable.
    const EngineString lost = download("third");
    fs::remove_all(lost.c_str());
    {
        LogCapture log;
        EXPECT_FALSE(CommitCacheEntry(cache, lost, name.c_str()));
        EXPECT_TRUE(log.Contains("Unable to move cache folder"));
    }
    EXPECT_EQ(ReadText(entry / "__data"), "second");

    // A crash after the download but before the commit: the next start drops the temporary
    // folder and finds the committed entry, with its bytes counted once.
    download("fourth");
    // This ends the cache behind the reference taken at the top, which must not be used from here
    // on; the next request builds a new manager that cleans "Temp" and scans the disk.
    DestroyCachingManager();
    Cache& reopened = GetCachingManager().GetCurrentCache();
    reopened.WaitUntilReady();
    EXPECT_EQ(ReadText(entry / "__data"), "second");
    ASSERT_EQ(reopened.GetEntries().size(), 1u);
    EXPECT_EQ(reopened.GetBytesUsed(), fs::file_size(entry / "__data") + fs::file_size(entry / "__info"));
    EXPECT_TRUE(fs::is_empty(Root() / "Temp"));
}
} // namespace
