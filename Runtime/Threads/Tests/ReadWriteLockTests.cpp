/*
 * Checks that the lock counts readers and writers correctly, that it serves them in the expected
 * order, and that it keeps writes whole. The ordering tests park threads inside the lock and let
 * them go one at a time. Before each check they poll the lock's own counters, because a count
 * shows that a thread is queued while a flag in the thread shows only that it got through. The
 * other tests use a lock of their own, either on a single thread or with six threads running flat
 * out.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>
#include "Runtime/Threads/ReadWriteLock.h"

namespace
{
// Polls until the condition holds; false after ten seconds (a hang, not a timing check).
bool Eventually(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// A thread that takes the lock in one mode, marks that it holds it, and gives it back when told.
class Holder
{
public:
    Holder(ReadWriteLock& lock, bool writer)
    {
        // Started in the constructor body, when both flags already have their initial values,
        // because the new thread uses them at once.
        m_Thread = std::thread(
            [this, &lock, writer]
            {
                writer ? lock.WriteLock() : lock.ReadLock();
                m_Holds.store(true);
                while (!m_Release.load())
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
                // Cleared before the unlock, so Holds() is no longer true by the time the next
                // thread gets in.
                m_Holds.store(false);
                writer ? lock.WriteUnlock() : lock.ReadUnlock();
            });
    }
    bool Holds() const { return m_Holds.load(); }
    void Release() { m_Release.store(true); }
    void Join() { m_Thread.join(); }

private:
    std::atomic<bool> m_Holds{false};
    std::atomic<bool> m_Release{false};
    std::thread m_Thread;
};

// Every holder is told to release before any is joined, so a failed check does not leave a
// thread waiting for one that is joined after it.
class ReadWriteLockThreads : public ::testing::Test
{
protected:
    Holder& Start(bool writer)
    {
        m_Holders.push_back(std::make_unique<Holder>(m_Lock, writer));
        return *m_Holders.back();
    }
    // GoogleTest calls this after a failed ASSERT too, so each thread is joined before its
    // std::thread is destroyed; destroying a joinable one ends the process.
    void TearDown() override
    {
        for (auto& holder : m_Holders)
            holder->Release();
        for (auto& holder : m_Holders)
            holder->Join();
    }

    ReadWriteLock m_Lock;
    // Held by pointer because each running thread has captured its holder's address, which must
    // not move when the vector grows.
    std::vector<std::unique_ptr<Holder>> m_Holders;
};

TEST(ReadWriteLock, UncontendedLockingLeavesTheStateAtZero)
{
    ReadWriteLock lock;
    lock.ReadLock();
    lock.ReadLock();
    // One thread may hold the read lock twice here, as no writer is waiting; each call counts
    // separately.
    EXPECT_EQ(lock.HoldingReaders(), 2);
    lock.ReadUnlock();
    lock.ReadUnlock();
    lock.WriteLock();
    EXPECT_EQ(lock.Writers(), 1);
    lock.WriteUnlock();
    {
        ReadWriteLock::AutoReadLock read(lock);
    }
    {
        ReadWriteLock::AutoWriteLock write(lock);
    }
    EXPECT_EQ(lock.HoldingReaders(), 0);
    EXPECT_EQ(lock.WaitingReaders(), 0);
    EXPECT_EQ(lock.Writers(), 0);
}

TEST_F(ReadWriteLockThreads, AWriterWaitsForBothReadersAndTheLastReleaseWakesIt)
{
    ReadWriteLock& lock = m_Lock;
    Holder& first = Start(false);
    Holder& second = Start(false);
    ASSERT_TRUE(Eventually([&] { return first.Holds() && second.Holds(); }));
    EXPECT_EQ(lock.HoldingReaders(), 2);

    Holder& writer = Start(true);
    // Both readers still hold the lock, so a count of 1 means that Writers() includes a writer
    // that is only waiting.
    ASSERT_TRUE(Eventually([&] { return lock.Writers() == 1; }));
    first.Release();
    ASSERT_TRUE(Eventually([&] { return lock.HoldingReaders() == 1; }));
    // One of the two readers is left, so the writer must still be outside.
    EXPECT_FALSE(writer.Holds());
    second.Release();
    EXPECT_TRUE(Eventually([&] { return writer.Holds(); }));
}

TEST_F(ReadWriteLockThreads, AWaitingWriterBlocksNewReadersWhichThenGoBeforeTheNextWriter)
{
    ReadWriteLock& lock = m_Lock;
    Holder& reader = Start(false);
    ASSERT_TRUE(Eventually([&] { return reader.Holds(); }));

    Holder& writer = Start(true);
    ASSERT_TRUE(Eventually([&] { return lock.Writers() == 1; }));
    // Arrives while the writer only waits: it must not overtake it.
    Holder& lateReaderA = Start(false);
    Holder& lateReaderB = Start(false);
    // Without this wait the checks below could pass merely because the late readers had not
    // reached the lock yet.
    ASSERT_TRUE(Eventually([&] { return lock.WaitingReaders() == 2; }));
    EXPECT_FALSE(lateReaderA.Holds());
    EXPECT_FALSE(lateReaderB.Holds());

    reader.Release();
    ASSERT_TRUE(Eventually([&] { return writer.Holds(); }));
    EXPECT_FALSE(lateReaderA.Holds());

    // A second writer arrives while the first holds; the readers queued before it go first.
    Holder& secondWriter = Start(true);
    // One writer holds and one waits. Releasing the first before the second is counted would not
    // test who goes next.
    ASSERT_TRUE(Eventually([&] { return lock.Writers() == 2; }));
    writer.Release();
    ASSERT_TRUE(Eventually([&] { return lateReaderA.Holds() && lateReaderB.Holds(); }));
    // Both late readers share the lock at once, while the second writer stays queued behind them.
    EXPECT_EQ(lock.HoldingReaders(), 2);
    EXPECT_FALSE(secondWriter.Holds());

    lateReaderA.Release();
    lateReaderB.Release();
    EXPECT_TRUE(Eventually([&] { return secondWriter.Holds(); }));
}

TEST_F(ReadWriteLockThreads, TwoWritersInARowHandOver)
{
    ReadWriteLock& lock = m_Lock;
    Holder& first = Start(true);
    ASSERT_TRUE(Eventually([&] { return first.Holds(); }));
    Holder& second = Start(true);
    ASSERT_TRUE(Eventually([&] { return lock.Writers() == 2; }));
    EXPECT_FALSE(second.Holds());
    first.Release();
    EXPECT_TRUE(Eventually([&] { return second.Holds(); }));
}

// Writers keep two counters equal; readers must never see them differ.
TEST(ReadWriteLock, ReadersNeverSeeAHalfDoneWrite)
{
    ReadWriteLock lock;
    // Plain integers on purpose: only the lock orders the access to them.
    uint64_t a = 0, b = 0;
    std::atomic<int> torn{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < 2000; ++i)
                {
                    // Threads 0 and 1 write and threads 2 to 5 read.
                    if (t < 2)
                    {
                        ReadWriteLock::AutoWriteLock write(lock);
                        ++a;
                        ++b;
                    }
                    else
                    {
                        ReadWriteLock::AutoReadLock read(lock);
                        if (a != b)
                            torn.fetch_add(1);
                    }
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(torn.load(), 0);
    // Two writers of 2000 rounds each give 4000; a smaller total would mean that two writers
    // overlapped and lost an increment.
    EXPECT_EQ(a, 4000u);
    EXPECT_EQ(lock.HoldingReaders() + lock.WaitingReaders() + lock.Writers(), 0);
}
} // namespace
