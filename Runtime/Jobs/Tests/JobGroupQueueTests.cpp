/*
 * Checks a queue that one owner thread fills and any number of threads may empty. Entries go in
 * through Stage followed by Publish, or through Push, and come out of Take in batches. Each entry
 * is numbered and usually tagged with twice its number, so a lost, repeated, reordered or
 * mismatched entry shows up as a wrong number or tag.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>
#include "Runtime/Jobs/JobGroupQueue.h"

namespace
{
// The queue never looks at a group, so numbered addresses stand in for groups.
JobGroup* FakeGroup(uint64_t number)
{
    // Adding one keeps number 0 from becoming a null pointer: 0 maps to address 128 and 2 to 384,
    // which NumberOf turns back into 384 / 128 - 1 = 2. The addresses must never be dereferenced.
    return reinterpret_cast<JobGroup*>(uintptr_t((number + 1) * 128));
}

uint64_t NumberOf(const JobGroupTicket& ticket)
{
    return uint64_t(reinterpret_cast<uintptr_t>(ticket.group)) / 128 - 1;
}
} // namespace

TEST(JobGroupQueueTests, TakesPublishedEntriesOldestFirst)
{
    JobGroupQueue queue;
    JobGroupTicket tickets[8];
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(queue.Take(tickets, 8), 0u);

    queue.Stage(FakeGroup(0), 10);
    queue.Stage(FakeGroup(1), 12);
    EXPECT_TRUE(queue.IsEmpty()) << "staged entries are hidden until published";
    EXPECT_EQ(queue.Take(tickets, 8), 0u);
    queue.Publish();
    queue.Push(FakeGroup(2), 14);
    EXPECT_FALSE(queue.IsEmpty());

    ASSERT_EQ(queue.Take(tickets, 2), 2u);
    EXPECT_EQ(tickets[0].group, FakeGroup(0));
    EXPECT_EQ(tickets[0].tag, 10u);
    EXPECT_EQ(tickets[1].group, FakeGroup(1));
    EXPECT_EQ(tickets[1].tag, 12u);
    ASSERT_EQ(queue.Take(tickets, 8), 1u);
    EXPECT_EQ(tickets[0].group, FakeGroup(2));
    EXPECT_EQ(tickets[0].tag, 14u);
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(JobGroupQueueTests, GrowsPastItsFirstRingAndKeepsTheOrder)
{
    JobGroupQueue queue;
    constexpr uint64_t kCount = 5000;
    JobGroupTicket tickets[32];
    // A few taken early, so that the ring wraps before it grows.
    for (uint64_t i = 0; i < 100; ++i)
        queue.Push(FakeGroup(i), i * 2);
    // Leaves 68 entries queued. The 32 tickets taken here are checked only after the remaining
    // pushes.
    ASSERT_EQ(queue.Take(tickets, 32), 32u);
    for (uint64_t i = 100; i < kCount; ++i)
        queue.Push(FakeGroup(i), i * 2);
    uint64_t expected = 0;
    for (uint32_t i = 0; i < 32; ++i, ++expected)
        ASSERT_EQ(NumberOf(tickets[i]), expected);
    // Nothing is pushed any more, so a count of zero means the queue is drained and ends the loop.
    while (uint32_t taken = queue.Take(tickets, 32))
    {
        for (uint32_t i = 0; i < taken; ++i, ++expected)
        {
            ASSERT_EQ(NumberOf(tickets[i]), expected);
            ASSERT_EQ(tickets[i].tag, expected * 2);
        }
    }
    EXPECT_EQ(expected, kCount);
}

TEST(JobGroupQueueTests, ConcurrentTakersGetEveryEntryOnceWhileTheOwnerPushes)
{
    JobGroupQueue queue;
    constexpr uint64_t kCount = 200000;
    constexpr int kTakers = 3;
    std::atomic<bool> done{false};
    // Each taker writes only its own element here and in outOfOrder, and the main thread reads
    // them after the joins, so neither needs a lock.
    std::vector<std::vector<uint64_t>> taken(kTakers);
    std::vector<int> outOfOrder(kTakers, 0);
    std::vector<std::thread> takers;
    for (int t = 0; t < kTakers; ++t)
    {
        takers.emplace_back(
            [&, t]
            {
                JobGroupTicket tickets[32];
                const uint32_t batch = uint32_t(1 + t * 15); // 1, 16 and 31 at once
                for (;;)
                {
                    // The flag must be read before Take. Read afterwards, it could turn true
                    // between an empty Take and the check, and the taker would leave entries
                    // behind that were published in that gap.
                    const bool finished = done.load();
                    const uint32_t count = queue.Take(tickets, batch);
                    for (uint32_t i = 0; i < count; ++i)
                    {
                        const uint64_t number = NumberOf(tickets[i]);
                        // Other takers cause gaps, so numbers need only rise strictly within one
                        // taker: 5 after 2 is fine, while 2 after 2 counts as an error.
                        if (tickets[i].tag != number * 2 || (!taken[t].empty() && number <= taken[t].back()))
                            ++outOfOrder[t];
                        taken[t].push_back(number);
                    }
                    if (count == 0 && finished)
                        return;
                }
            });
    }
    // Bursts of staged entries published together, and single pushes; the takers fall behind
    // now and then, so the ring both wraps and grows while they read it.
    for (uint64_t i = 0; i < kCount;)
    {
        // Burst sizes vary from 1 to 97, starting with 1, 2, 4 and 8 at i = 0, 1, 3 and 7. The
        // minimum cuts the last burst so that numbering stops at kCount.
        const uint64_t burst = std::min<uint64_t>(kCount - i, 1 + i % 97);
        for (uint64_t j = 0; j < burst; ++j, ++i)
            queue.Stage(FakeGroup(i), i * 2);
        queue.Publish();
    }
    done.store(true);
    for (std::thread& thread : takers)
        thread.join();

    std::vector<uint64_t> all;
    for (int t = 0; t < kTakers; ++t)
    {
        EXPECT_EQ(outOfOrder[t], 0) << "taker " << t;
        all.insert(all.end(), taken[t].begin(), taken[t].end());
    }
    // Once sorted, the merged numbers must be exactly 0 to kCount - 1, which rules out both lost
    // and duplicated entries.
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all.size(), kCount);
    for (uint64_t i = 0; i < kCount; ++i)
        ASSERT_EQ(all[i], i);
}
