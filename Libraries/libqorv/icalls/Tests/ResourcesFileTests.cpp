// The resources file's table: entries and data found where the layout puts them, and every file
// whose header or entries claim more than it holds refused with a message.
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <string>
#include <vector>
#include "Libraries/libqorv/icalls/mscorlib/System.Reflection/ResourceCache.h"
#include "Libraries/libqorv/icalls/mscorlib/System.Reflection/ResourcesFile.h"

namespace qorv::icalls::test
{

namespace
{

// Builds small resources files in memory, checks the table reader on sound and damaged ones, then
// writes such files to a temporary folder and looks resources up through the cache. ResourcesFile
// turns a list of these entries into the bytes that both groups of tests start from. The cache is
// shared by the whole process, so its fixture resets it before and after each test. The last test
// uses the cache's mapping hook to start a second thread at the moment the first is mapping the
// file.
struct Entry
{
    std::string name;
    std::string data;
};

// Stores the low byte first whatever the host's byte order. The four bytes must already exist; the
// damage cases use this to overwrite single fields of a good file.
void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

void AppendU32(std::vector<uint8_t>& bytes, uint32_t value)
{
    bytes.resize(bytes.size() + 4);
    PutU32(bytes, bytes.size() - 4, value);
}

// The layout is the table size H, the entry count, then for each entry its data size, name length
// and name, and after the table the data blocks in entry order without padding.
std::vector<uint8_t> ResourcesFile(const std::vector<Entry>& entries)
{
    // Reserves the place of H, which is known only once the entries are written.
    std::vector<uint8_t> bytes(4);
    AppendU32(bytes, static_cast<uint32_t>(entries.size()));
    for (const Entry& entry : entries)
    {
        AppendU32(bytes, static_cast<uint32_t>(entry.data.size()));
        AppendU32(bytes, static_cast<uint32_t>(entry.name.size()));
        bytes.insert(bytes.end(), entry.name.begin(), entry.name.end());
    }
    // H does not count its own four bytes. It must be set before the data is appended, or it would
    // cover the data as well.
    PutU32(bytes, 0, static_cast<uint32_t>(bytes.size() - 4));
    for (const Entry& entry : entries)
        bytes.insert(bytes.end(), entry.data.begin(), entry.data.end());
    return bytes;
}

TEST(ResourcesFileTest, EntriesAndDataLieWhereTheLayoutPutsThem)
{
    const std::vector<uint8_t> file = ResourcesFile({{"a", "xyz"}, {"bb", "pq"}});
    // The table ends at 4 + 23 = 27, where "xyz" starts; "pq" follows at 30, and the file ends at
    // 32.
    ASSERT_EQ(file.size(), 32u);
    EXPECT_EQ(file[0], 23) << "H = 4 + (8 + 1) + (8 + 2)";
    std::vector<ResourceRecord> records;
    std::string error;
    ASSERT_TRUE(ReadResourceTable(file.data(), file.size(), &records, &error)) << error;
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].name, "a");
    EXPECT_EQ(records[0].offset, 27u);
    EXPECT_EQ(records[0].size, 3u);
    EXPECT_EQ(records[1].name, "bb");
    EXPECT_EQ(records[1].offset, 30u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()) + records[1].offset, records[1].size),
              "pq");

    EXPECT_EQ(FindResource(records, "bb"), &records[1]);
    EXPECT_EQ(FindResource(records, "BB"), nullptr) << "names compare byte for byte";
    EXPECT_EQ(FindResource(records, "b"), nullptr);

    // With no entries the file is just its 8-byte header, which is valid. The two records of the
    // earlier read must be gone afterwards.
    const std::vector<uint8_t> empty = ResourcesFile({});
    EXPECT_TRUE(ReadResourceTable(empty.data(), empty.size(), &records, &error));
    EXPECT_TRUE(records.empty());
}

// Each file claims more than it holds somewhere; none is read past its end.
TEST(ResourcesFileTest, FilesClaimingMoreThanTheyHoldAreRefused)
{
    // Offsets the cases below patch: H at 0, count at 4, the first entry's data size at 8 and name
    // length at 12, the second entry's data size at 17. The data starts at 27.
    const std::vector<uint8_t> good = ResourcesFile({{"a", "xyz"}, {"bb", "pq"}});
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    std::vector<Case> cases;
    cases.push_back({"shorter than the header", {23, 0, 0}, "shorter than its 8-byte header"});
    {
        std::vector<uint8_t> bytes = good;
        PutU32(bytes, 0, 0xFFFFFFF0u);
        cases.push_back({"table size past the end", bytes, "claims a table of 4294967280 bytes"});
    }
    {
        std::vector<uint8_t> bytes = good;
        // At 8 bytes for the smallest entry this count needs 2^32 bytes, which is 0 in 32-bit
        // arithmetic, so a check that multiplied in 32 bits would let it through.
        PutU32(bytes, 4, 0x20000000u);
        cases.push_back({"entry count larger than the table", bytes, "claims 536870912 entries"});
    }
    {
        std::vector<uint8_t> bytes = good;
        // Three entries need at least 24 bytes, but only 19 of the table are left after the count.
        PutU32(bytes, 4, 3);
        cases.push_back({"a third entry inside the data area", bytes, "claims 3 entries"});
    }
    {
        std::vector<uint8_t> bytes = good;
        // The first name now runs from 16 to 25, so the second entry's 8 fixed bytes would end at
        // 33, past the table's end at 27.
        PutU32(bytes, 12, 9);
        cases.push_back(
            {"a long first name pushing the second entry out", bytes, "entry 1 lies past the table's end"});
    }
    {
        std::vector<uint8_t> bytes = good;
        PutU32(bytes, 12, 200);
        cases.push_back({"a name past the table", bytes, "name of resource entry 0"});
    }
    {
        std::vector<uint8_t> bytes = good;
        PutU32(bytes, 17, 3);
        cases.push_back({"data past the end of the file", bytes, "entry 1 (3 bytes) lies past the end"});
    }
    {
        std::vector<uint8_t> bytes = good;
        // 27 + 4294967295 wraps to 26 in 32 bits, which would look like an end inside the file.
        PutU32(bytes, 8, 0xFFFFFFFFu);
        cases.push_back({"a size that would wrap the offsets", bytes, "entry 0 (4294967295 bytes)"});
    }
    {
        std::vector<uint8_t> bytes = good;
        bytes.resize(bytes.size() - 1);
        cases.push_back({"the file cut short", bytes, "entry 1 (2 bytes) lies past the end"});
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // An exact-size copy, so a read past the end is one past the allocation.
        const std::vector<uint8_t> bytes(c.bytes);
        // Starts with a record in the list, to show that a refusal also empties what the caller
        // passed in.
        std::vector<ResourceRecord> records{{"stale", 0, 0}};
        std::string error;
        EXPECT_FALSE(ReadResourceTable(bytes.data(), bytes.size(), &records, &error));
        EXPECT_TRUE(records.empty());
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

class ResourceCacheTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ResourceCache::Reset();
        // The fixture's address goes into the folder name, to keep apart fixtures that are alive
        // at the same time.
        m_Folder = std::filesystem::temp_directory_path() /
                   ("qorv-resources-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(m_Folder);
    }
    void TearDown() override
    {
        // The test framework calls TearDown even after a fatal assertion in the test body, so the
        // hook cannot stay set for the next test.
        ResourceCache::SetMappingHook(nullptr);
        ResourceCache::Reset();
        std::filesystem::remove_all(m_Folder);
    }
    std::string Write(const char* name, const std::vector<uint8_t>& bytes)
    {
        const std::filesystem::path path = m_Folder / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the path is handed to the cache.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }
    std::filesystem::path m_Folder;
};

TEST_F(ResourceCacheTest, ResourcesAreFoundByExactNameInTheMappedFile)
{
    const std::string path = Write("Game.dll-resources.dat", ResourcesFile({{"a", "xyz"}, {"bb", "pq"}}));
    // Only the address of this variable matters: it is the key for the file. The missing and the
    // refused file below get keys of their own.
    int key = 0;
    uint32_t size = 0;
    const uint8_t* bb = ResourceCache::Find(&key, path, "bb", &size);
    ASSERT_NE(bb, nullptr);
    EXPECT_EQ(size, 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bb), 2), "pq");
    const uint8_t* a = ResourceCache::Find(&key, path, "a", &size);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(bb - a, 3) << "data at 27 and 30 of one mapping";
    EXPECT_EQ(ResourceCache::Find(&key, path, "bb", nullptr), bb) << "the same pointer again";
    EXPECT_EQ(ResourceCache::Find(&key, path, "BB", &size), nullptr);
    EXPECT_EQ(ResourceCache::GetMappedCount(), 1);

    int missing = 0;
    EXPECT_EQ(ResourceCache::Find(&missing, (m_Folder / "none.dat").string(), "a", &size), nullptr);
    std::vector<uint8_t> claimsMore = ResourcesFile({{"a", "xyz"}});
    claimsMore.resize(claimsMore.size() - 1);
    int refused = 0;
    EXPECT_EQ(ResourceCache::Find(&refused, Write("short.dat", claimsMore), "a", &size), nullptr)
        << "a file claiming more than it holds is refused";
    // Neither of the two failed lookups added to the count.
    EXPECT_EQ(ResourceCache::GetMappedCount(), 1);
}

// A second caller that arrives while the first is mapping the file (the hook holds the first inside
// the mapping) cannot finish before it, then gets the same mapping: the file is mapped once.
struct SecondCaller
{
    std::string path;
    int key = 0;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable started;
    bool running = false;
    // Atomic because the first thread reads it without the mutex. `data` needs no such care, as it
    // is read only after the join.
    std::atomic<bool> done{false};
    bool finishedDuringMapping = false;
    const uint8_t* data = nullptr;
};
// The hook takes no arguments, so it finds the test's state through this pointer, which must be
// set before the lookup that triggers the hook.
SecondCaller* g_Second = nullptr;

void StartSecondCallerDuringMapping()
{
    SecondCaller& second = *g_Second;
    second.thread = std::thread(
        [&second]
        {
            {
                std::lock_guard<std::mutex> lock(second.mutex);
                second.running = true;
            }
            second.started.notify_all();
            uint32_t size = 0;
            second.data = ResourceCache::Find(&second.key, second.path, "a", &size);
            second.done = true;
        });
    std::unique_lock<std::mutex> lock(second.mutex);
    // The predicate makes this work even if the notification came before the wait began.
    second.started.wait(lock, [&second] { return second.running; });
    lock.unlock();
    // Gives the second lookup time to finish if nothing holds it back. Joining the thread here
    // would deadlock, because it waits for the mapping this hook is holding up.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    second.finishedDuringMapping = second.done.load();
}

TEST_F(ResourceCacheTest, ACallerArrivingDuringTheMappingWaitsForIt)
{
    SecondCaller second;
    second.path = Write("Game.dll-resources.dat", ResourcesFile({{"a", "xyz"}}));
    g_Second = &second;
    ResourceCache::SetMappingHook(&StartSecondCallerDuringMapping);
    uint32_t size = 0;
    const uint8_t* first = ResourceCache::Find(&second.key, second.path, "a", &size);
    // The join must come before the assertions: it makes `second.data` readable, and a std::thread
    // destroyed while still joinable ends the process.
    second.thread.join();
    g_Second = nullptr;
    EXPECT_FALSE(second.finishedDuringMapping);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second.data, first);
    EXPECT_EQ(ResourceCache::GetMappedCount(), 1);
}

} // namespace

} // namespace qorv::icalls::test
