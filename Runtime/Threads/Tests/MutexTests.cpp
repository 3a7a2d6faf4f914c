/*
 * Checks that the mutex can be locked again by its owner, keeps other threads out until each lock
 * is matched by an unlock, and protects a plain counter. Helper threads report through a Shared
 * object, read after WaitForExit.
 */
#include <gtest/gtest.h>
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

namespace
{
struct Shared
{
    Mutex mutex;
    long counter = 0;
    // Starts as true so that the first EXPECT_FALSE passes only if the other thread really ran and
    // was refused.
    bool otherGotLock = true;
};

void* TryFromAnotherThread(void* argument)
{
    Shared* shared = static_cast<Shared*>(argument);
    shared->otherGotLock = shared->mutex.TryLock();
    if (shared->otherGotLock)
        shared->mutex.Unlock();
    return nullptr;
}

TEST(MutexTest, IsRecursiveForItsOwnerAndExclusiveForOthers)
{
    Shared shared;
    shared.mutex.Lock();
    EXPECT_TRUE(shared.mutex.TryLock());
    {
        Mutex::AutoLock again(shared.mutex);
    }
    Thread thread;
    ASSERT_TRUE(thread.Run(&TryFromAnotherThread, &shared));
    thread.WaitForExit();
    EXPECT_FALSE(shared.otherGotLock);

    // Lock and TryLock are still open, as AutoLock undid its own, so two unlocks are needed.
    shared.mutex.Unlock();
    shared.mutex.Unlock();
    ASSERT_TRUE(thread.Run(&TryFromAnotherThread, &shared));
    thread.WaitForExit();
    EXPECT_TRUE(shared.otherGotLock);
}

void* CountUnderLock(void* argument)
{
    Shared* shared = static_cast<Shared*>(argument);
    for (int i = 0; i < 10000; ++i)
    {
        Mutex::AutoLock lock(shared->mutex);
        ++shared->counter;
    }
    return nullptr;
}

TEST(MutexTest, SerialisesThreads)
{
    Shared shared;
    Thread threads[4];
    for (Thread& thread : threads)
        ASSERT_TRUE(thread.Run(&CountUnderLock, &shared));
    for (Thread& thread : threads)
        thread.WaitForExit();
    EXPECT_EQ(shared.counter, 40000);
}
} // namespace
