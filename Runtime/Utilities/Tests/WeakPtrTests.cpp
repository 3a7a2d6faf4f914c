#include <gtest/gtest.h>
#include <memory>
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

TEST(ThreadSharedObject, CopyStartsWithItsOwnCount)
{
    bool destroyed = false;
    Tracked original(&destroyed);
    original.AddRef();
    Tracked copy(original);
    EXPECT_EQ(copy.GetRefCount(), 1);
}
} // namespace
