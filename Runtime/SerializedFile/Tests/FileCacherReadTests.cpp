#include <gtest/gtest.h>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/SerializedFile/FileCacherRead.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

namespace
{
constexpr size_t kBlock = 64;
// Ten whole blocks and a short last one.
constexpr size_t kFileSize = 10 * kBlock + 20;
constexpr const char* kPath = "held:/blocks.bin";

// A flag that one thread raises and another waits for, with a time limit so that a fault shows
// as a failure instead of a hang.
class Signal
{
public:
    void Raise()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Raised = true;
        m_Changed.notify_all();
    }
    bool WaitFor(std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        return m_Changed.wait_for(lock, limit, [this] { return m_Raised; });
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Raised = false;
};

// Memory files under "held:" whose read at one position stops on the read manager's thread until
// the test lets it go, so that a block's read stays in flight for as long as the test needs.
class HeldReadFiles : public MemoryFileSystem
{
public:
    HeldReadFiles() : MemoryFileSystem("held:") { GetFileSystem()->Mount(this); }
    ~HeldReadFiles() override { GetFileSystem()->Unmount(this); }

    bool ReadAt(FileEntryData& entry, uint64_t position, uint64_t size, void* buffer,
                uint64_t* bytesRead) override
    {
        if (holdAt >= 0 && position == uint64_t(holdAt))
        {
            reached.Raise();
            // A cache that never lets the read go fails the test after the limit instead of
            // hanging in its wait.
            released.WaitFor(std::chrono::seconds(5));
        }
        return MemoryFileSystem::ReadAt(entry, position, size, buffer, bytesRead);
    }

    int64_t holdAt = -1;
    Signal reached;
    Signal released;
};

class FileCacherReadTests : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelServices));
        m_Files = new HeldReadFiles();
        m_Bytes.resize_uninitialized(kFileSize);
        for (size_t i = 0; i < kFileSize; ++i)
            m_Bytes[i] = uint8_t((i >> 2) * 2654435761u >> 24) ^ uint8_t(i);
        ASSERT_TRUE(WriteBytesToFile(m_Bytes.data(), m_Bytes.size(), EngineString(kPath)));
    }
    void TearDown() override
    {
        FileCacherRead::s_BeforeWaitingToRefill = nullptr;
        delete m_Files;
        StopTestEngine();
    }

    // The bytes a window of the block must show.
    size_t ExpectedLength(size_t block) const
    {
        const size_t begin = block * kBlock;
        return begin >= kFileSize ? 0 : std::min(kBlock, kFileSize - begin);
    }
    bool ShowsBlock(size_t block, const uint8_t* start, const uint8_t* end) const
    {
        const size_t length = ExpectedLength(block);
        return size_t(end - start) == length &&
               (length == 0 || std::memcmp(start, m_Bytes.data() + block * kBlock, length) == 0);
    }

    // A lock about to wait for a read in flight lets the held read go, and counts the waits.
    void LetTheHeldReadGoWhenALockWaitsForIt()
    {
        s_Files = m_Files;
        s_Waits = 0;
        FileCacherRead::s_BeforeWaitingToRefill = []
        {
            ++s_Waits;
            s_Files->released.Raise();
        };
    }

    HeldReadFiles* m_Files = nullptr;
    dynamic_array<uint8_t> m_Bytes{kMemTest};
    static inline HeldReadFiles* s_Files = nullptr;
    static inline int s_Waits = 0;
};

struct Window
{
    size_t block;
    const uint8_t* start;
    const uint8_t* end;
};

// Readers nested in each other lock and unlock blocks of one cache, as a read from inside another
// read of the same file does: "+n" locks block n, "-n" unlocks it. After every step every window
// still held shows its own block, and once all are unlocked no temporary block is left.
TEST_F(FileCacherReadTests, EveryHeldWindowKeepsItsBlockWhateverTheLocksInsideItDo)
{
    struct Case
    {
        const char* name;
        const char* steps;
    };
    const Case cases[] = {
        {"an inner reader shares the outer block, then moves on", "+0 +0 -0 +1 -1 +2 -2 +3 -3 -0"},
        {"an inner reader walks far from the outer block", "+0 +5 -5 +6 -6 +7 -7 +1 -1 -0"},
        {"three readers hold three blocks", "+0 +3 +6 -6 +7 -7 -3 -0"},
        {"four deep, letting go out of order", "+0 +2 +4 +8 -4 +5 -8 -5 -2 -0"},
        {"a temporary block shared by two inner readers", "+0 +1 +4 +4 -4 +4 -4 -4 -1 -0"},
        {"the short last block and empty blocks past the end", "+9 +10 +11 +12 -12 -11 +0 -0 -10 -9"},
        {"one reader after another", "+0 -0 +1 -1 +2 -2 +7 -7 +8 -8"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        FileCacherRead cache(kPath, kBlock);
        ASSERT_EQ(cache.GetFileSize(), kFileSize);
        std::vector<Window> held;
        std::istringstream steps(c.steps);
        std::string step;
        while (steps >> step)
        {
            SCOPED_TRACE(step);
            const size_t block = std::stoul(step.substr(1));
            if (step[0] == '+')
            {
                Window window{block, nullptr, nullptr};
                cache.LockCacheBlock(block, &window.start, &window.end);
                held.push_back(window);
            }
            else
            {
                cache.UnlockCacheBlock(block);
                for (size_t i = held.size(); i-- > 0;)
                    if (held[i].block == block)
                    {
                        held.erase(held.begin() + ptrdiff_t(i));
                        break;
                    }
            }
            for (const Window& window : held)
                EXPECT_TRUE(ShowsBlock(window.block, window.start, window.end)) << "block " << window.block;
        }
        EXPECT_EQ(cache.GetTemporaryBlockCount(), 0u);
        EXPECT_TRUE(log.Messages().empty());
    }
}

// The read manager's thread is still writing the read-ahead into the one slot no reader holds
// when an inner reader needs another block: the lock waits for that read before it refills the
// slot, and the outer reader's slot is left alone. The read-ahead is held on the manager's thread
// until the lock is about to wait for it.
TEST_F(FileCacherReadTests, ALockRefillsTheReadAheadSlotOnlyAfterItsReadIsDone)
{
    LogCapture log;
    m_Files->holdAt = int64_t(kBlock); // the read-ahead of block 1
    LetTheHeldReadGoWhenALockWaitsForIt();
    {
        FileCacherRead cache(kPath, kBlock);
        Window outer{0, nullptr, nullptr};
        cache.LockCacheBlock(0, &outer.start, &outer.end);
        ASSERT_TRUE(m_Files->reached.WaitFor(std::chrono::seconds(5))) << "the read-ahead was not requested";
        Window inner{5, nullptr, nullptr};
        cache.LockCacheBlock(5, &inner.start, &inner.end);
        EXPECT_EQ(s_Waits, 1);
        EXPECT_TRUE(ShowsBlock(0, outer.start, outer.end));
        EXPECT_TRUE(ShowsBlock(5, inner.start, inner.end));
        EXPECT_EQ(cache.GetTemporaryBlockCount(), 0u);
        cache.UnlockCacheBlock(5);
        cache.UnlockCacheBlock(0);
    }
    EXPECT_TRUE(log.Messages().empty());
}

// The cache is destroyed while the read manager's thread still writes a read-ahead into a slot:
// the slot's buffer is freed only after that read is done.
TEST_F(FileCacherReadTests, DestroyingTheCacheWaitsForTheReadAheadInFlight)
{
    LogCapture log;
    m_Files->holdAt = int64_t(3 * kBlock); // the read-ahead of block 3
    LetTheHeldReadGoWhenALockWaitsForIt();
    {
        FileCacherRead cache(kPath, kBlock);
        const uint8_t* start = nullptr;
        const uint8_t* end = nullptr;
        cache.LockCacheBlock(2, &start, &end);
        EXPECT_TRUE(ShowsBlock(2, start, end));
        cache.UnlockCacheBlock(2);
        ASSERT_TRUE(m_Files->reached.WaitFor(std::chrono::seconds(5))) << "the read-ahead was not requested";
    }
    EXPECT_EQ(s_Waits, 1);
    EXPECT_TRUE(log.Messages().empty());
}
} // namespace
