// The pools' free stacks under four threads that take and give back the same few records and
// slots as fast as they can: a record or slot is never held by two threads at once, and every one
// comes back. Run under the thread sanitizer preset as well.
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>
#include "Runtime/Director/PlayableConnectionPool.h"
#include "TestSupport/TestRuntime.h"

namespace
{
constexpr int kThreads = 4;
constexpr int kRounds = 20000;
constexpr int kRecords = 8; // few, so that the same records cycle through every thread

// The holder marks of a fixed set of pooled items, found by address.
template <class T> class Owners
{
public:
    explicit Owners(std::vector<T*> items) : m_Items(std::move(items)), m_Marks(m_Items.size())
    {
        std::sort(m_Items.begin(), m_Items.end());
    }
    // False when the item is unknown (made afresh: the stack looked empty) or already held.
    bool Acquire(T* item)
    {
        const size_t i = IndexOf(item);
        return i < m_Items.size() && m_Marks[i].exchange(1) == 0;
    }
    void Release(T* item) { m_Marks[IndexOf(item)].store(0); }

private:
    size_t IndexOf(T* item) const
    {
        return size_t(std::lower_bound(m_Items.begin(), m_Items.end(), item) - m_Items.begin());
    }
    std::vector<T*> m_Items;
    std::vector<std::atomic<int>> m_Marks;
};

template <class T, class Take, class Give>
void Stress(std::vector<T*> items, Take take, Give give, std::atomic<int>& failures)
{
    Owners<T> owners(items);
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&]
            {
                while (!go.load())
                    std::this_thread::yield();
                for (int round = 0; round < kRounds; ++round)
                {
                    T* first = take();
                    T* second = take();
                    if (!owners.Acquire(first) || !owners.Acquire(second) || first == second)
                    {
                        failures.fetch_add(1);
                        return;
                    }
                    owners.Release(second);
                    give(second);
                    owners.Release(first);
                    give(first);
                }
            });
    go.store(true);
    for (std::thread& thread : threads)
        thread.join();
}

class PlayablePoolStress : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel)); }
    void TearDown() override { StopTestEngine(); }
};

TEST_F(PlayablePoolStress, ConnectionRecordsAreNeverHandedOutTwice)
{
    constexpr int32_t kClass = 2;
    std::vector<PlayableConnections*> records;
    for (int i = 0; i < kRecords; ++i)
        records.push_back(PlayableConnectionPool::Take(kClass));
    const int32_t created = PlayableConnectionPool::GetCreatedCount(kClass);
    for (PlayableConnections* record : records)
        PlayableConnectionPool::Give(record);
    const int32_t inUse = PlayableConnectionPool::GetInUseCount(kClass);

    std::atomic<int> failures{0};
    Stress(
        records, [] { return PlayableConnectionPool::Take(kClass); },
        [](PlayableConnections* record) { PlayableConnectionPool::Give(record); }, failures);
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(PlayableConnectionPool::GetCreatedCount(kClass), created) << "no record was made afresh";
    EXPECT_EQ(PlayableConnectionPool::GetInUseCount(kClass), inUse);
    EXPECT_EQ(PlayableConnectionPool::GetFreeCount(kClass), kRecords);
}

TEST_F(PlayablePoolStress, HandleSlotsAreNeverHandedOutTwice)
{
    // Take every free slot (the premade ones have version 11; the first of version 10 is made
    // afresh, so the stack is empty), then give back only the test's few.
    std::vector<PlayableHandleNode*> taken;
    do
        taken.push_back(PlayableHandleSlots::Take());
    while (taken.back()->version == PlayableHandleNode::kFirstVersion + 1);
    ASSERT_GE(taken.size(), size_t(kRecords));
    std::vector<PlayableHandleNode*> slots(taken.end() - kRecords, taken.end());
    for (PlayableHandleNode* slot : slots)
        PlayableHandleSlots::Give(slot);

    std::atomic<int> failures{0};
    Stress(
        slots, [] { return PlayableHandleSlots::Take(); },
        [](PlayableHandleNode* slot) { PlayableHandleSlots::Give(slot); }, failures);
    EXPECT_EQ(failures.load(), 0);
}
} // namespace
