#include <gtest/gtest.h>
#include <atomic>
#include <memory>
#include <thread>
#include "Runtime/Utilities/WeakPtr.h"

namespace
{
struct Voice
{
    int id = 7;
    WeakPtrTarget<Voice> self{this, kMemTest};
};

TEST(WeakPtr, ExpiresWhenTheTargetGoesAway)
{
    auto voice = std::make_unique<Voice>();
    WeakPtr<Voice> weak = voice->self.GetWeakPtr();
    WeakPtr<Voice> copy = weak;
    ASSERT_EQ(weak.Get(), voice.get());
    EXPECT_EQ(copy.Get()->id, 7);
    EXPECT_EQ(weak.GetSharedData(), copy.GetSharedData());
    EXPECT_EQ(weak.GetSharedData()->GetRefCount(), 3); // owner and two holders

    voice.reset();
    EXPECT_TRUE(weak.IsExpired());
    EXPECT_EQ(copy.Get(), nullptr);
    EXPECT_EQ(weak.GetSharedData()->GetRefCount(), 2); // the record outlives the target
}

TEST(WeakPtr, RecordIsFreedWithTheLastHolder)
{
    // Checked under a leak-detecting build: the record must not outlive every holder.
    WeakPtr<Voice> moved;
    {
        Voice voice;
        WeakPtr<Voice> weak = voice.self.GetWeakPtr();
        moved = std::move(weak);
        EXPECT_EQ(weak.GetSharedData(), nullptr);
    }
    EXPECT_EQ(moved.GetSharedData()->GetRefCount(), 1);
    moved = WeakPtr<Voice>();
    EXPECT_EQ(moved.GetSharedData(), nullptr);
    EXPECT_TRUE(moved.IsExpired());
}

TEST(WeakPtr, ExpireHandsOutANewRecordAfterwards)
{
    Voice voice;
    WeakPtr<Voice> before = voice.self.GetWeakPtr();
    voice.self.Expire();
    EXPECT_TRUE(before.IsExpired());
    WeakPtr<Voice> after = voice.self.GetWeakPtr();
    EXPECT_EQ(after.Get(), &voice);
    EXPECT_NE(after.GetSharedData(), before.GetSharedData());
}

struct Tracked : ThreadSharedObject
{
    explicit Tracked(bool* destroyed) : destroyed(destroyed) {}
    ~Tracked() override { *destroyed = true; }
    bool* destroyed;
};

TEST(ThreadSharedObject, LastReleaseDestroys)
{
    bool destroyed = false;
    Tracked* object = SK_NEW(Tracked, kMemTest)(&destroyed);
    EXPECT_EQ(object->GetRefCount(), 1);
    object->AddRef();
    EXPECT_FALSE(ThreadSharedObject::Release(object, kMemTest));
    EXPECT_FALSE(destroyed);
    EXPECT_TRUE(ThreadSharedObject::Release(object, kMemTest));
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(ThreadSharedObject::Release(nullptr, kMemTest));
}

// A holder on another thread uses the object (a virtual call included) and releases it first; the
// last release on this thread, which learns of the first only through a relaxed flag (no ordering
// of its own), then destroys it: the destructor follows the other holder's use through the count
// alone. Under the thread sanitizer this is the interleaving of an object that a collector's
// finalizer thread lets go before the main thread's last release.
struct Counted : ThreadSharedObject
{
    explicit Counted(int* seenAtDestruction) : seen(seenAtDestruction) {}
    ~Counted() override { *seen = written; }
    virtual void Use() { written = 42; }
    int* seen;
    int written = 0;
};

TEST(ThreadSharedObject, TheLastReleaseFollowsAnotherThreadsUseAndRelease)
{
    for (int round = 0; round < 50; ++round)
    {
        int seen = 0;
        Counted* object = SK_NEW(Counted, kMemTest)(&seen);
        object->AddRef();
        std::atomic<bool> released{false};
        std::thread holder(
            [object, &released]
            {
                object->Use();
                ThreadSharedObject::Release(object, kMemTest);
                released.store(true, std::memory_order_relaxed);
            });
        while (!released.load(std::memory_order_relaxed))
            std::this_thread::yield();
        EXPECT_TRUE(ThreadSharedObject::Release(object, kMemTest));
        EXPECT_EQ(seen, 42) << round;
        holder.join();
    }
}

TEST(ThreadSharedObject, CopyStartsWithItsOwnCount)
{
    bool destroyed = false;
    Tracked original(&destroyed);
    original.AddRef();
    Tracked copy(original);
    EXPECT_EQ(copy.GetRefCount(), 1);
}
} // namespace
