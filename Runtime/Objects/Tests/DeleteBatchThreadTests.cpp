// Deleting batches on the deletion thread: the main thread prepares each object at commit, the
// thread frees the objects in commit order, stopping the thread drains what is queued, waiting
// for it returns once what was queued is freed, and without the thread a commit deletes at once
// on the committing thread.
#include <gtest/gtest.h>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>
#include "Runtime/Objects/DeleteBatch.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Tests/ObjectTestClasses.h"
#include "TestSupport/Gate.h"

namespace
{
using ObjectsTest::AssetCleanups;
using ObjectsTest::TestAsset;

struct FreedObject
{
    int tag;
    std::thread::id thread;
};

// Filled by destructors on whatever thread frees the objects.
std::mutex s_FreedMutex;
std::vector<FreedObject> s_Freed;
// When set, the destructor of the object tagged 0 waits for it to open before it reports.
Gate* s_HoldFirst = nullptr;

std::vector<FreedObject> TakeFreed()
{
    std::lock_guard<std::mutex> lock(s_FreedMutex);
    std::vector<FreedObject> freed;
    freed.swap(s_Freed);
    return freed;
}

// A test asset that reports its destruction. It is not registered: it carries TestAsset's type.
class HookedAsset : public TestAsset
{
public:
    HookedAsset(MemLabelId label, ObjectCreationMode mode, int tag) : TestAsset(label, mode), m_Tag(tag) {}

protected:
    ~HookedAsset() override
    {
        if (m_Tag == 0 && s_HoldFirst != nullptr)
            s_HoldFirst->Wait();
        std::lock_guard<std::mutex> lock(s_FreedMutex);
        s_Freed.push_back({m_Tag, std::this_thread::get_id()});
    }

private:
    int m_Tag;
};

class DeleteBatchThread : public ObjectsTest::ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        TakeFreed();
    }
    void TearDown() override
    {
        StopBatchDeleteThread();
        ObjectModelTest::TearDown();
    }

    // count registered hooked assets tagged first, first + 1, ...; their ids in the same order.
    std::vector<int32_t> MakeAssets(int count, int first = 0)
    {
        std::vector<int32_t> ids;
        for (int i = 0; i < count; ++i)
        {
            HookedAsset* asset = new (LabelNewTag{kMemBaseObject, alignof(HookedAsset), __FILE__, __LINE__})
                HookedAsset(kMemBaseObject, kCreateObjectDefault, first + i);
            EXPECT_TRUE(asset->AllocateAndAssignInstanceID());
            ids.push_back(asset->GetInstanceID());
        }
        return ids;
    }

    static void ExpectFreedInOrder(const std::vector<FreedObject>& freed, int count, bool onMainThread)
    {
        ASSERT_EQ(freed.size(), size_t(count));
        const std::thread::id mainThread = std::this_thread::get_id();
        for (int i = 0; i < count; ++i)
        {
            EXPECT_EQ(freed[i].tag, i);
            EXPECT_EQ(freed[i].thread == mainThread, onMainThread) << "object " << i;
            EXPECT_EQ(freed[i].thread, freed[0].thread) << "object " << i;
        }
    }
};

TEST_F(DeleteBatchThread, ThreadFreesBatchesInCommitOrderAfterTheMainThreadPreparedThem)
{
    ASSERT_TRUE(StartBatchDeleteThread());
    EXPECT_TRUE(IsBatchDeleteThreadRunning());
    EXPECT_TRUE(StartBatchDeleteThread()); // a second start keeps the running thread

    // 300 objects: a batch of 256, then one of 44; an id that does not resolve leaves a hole.
    std::vector<int32_t> ids = MakeAssets(300);
    ids.insert(ids.begin() + 100, 12345);
    const size_t liveBefore = Object::GetLiveObjectCount();
    DeleteObjectsByInstanceID(ids.data(), ids.size());

    // Prepared at commit on this thread: out of the map, cleaned up.
    EXPECT_EQ(AssetCleanups(), 300);
    EXPECT_EQ(Object::GetLiveObjectCount(), liveBefore - 300);
    for (int32_t id : ids)
        EXPECT_EQ(Object::IDToPointer(id), nullptr);

    StopBatchDeleteThread();
    EXPECT_FALSE(IsBatchDeleteThreadRunning());
    ExpectFreedInOrder(TakeFreed(), 300, false);
}

TEST_F(DeleteBatchThread, StopDrainsMoreBatchesThanTheRingHolds)
{
    ASSERT_TRUE(StartBatchDeleteThread());
    // Full batches take 2 KiB of ring each: 400 of them wrap the ring and make the main thread
    // wait for the deletion thread.
    constexpr int kBatches = 400;
    constexpr int kPerBatch = int(DeleteBatch::kMaxEntries);
    for (int b = 0; b < kBatches; ++b)
    {
        std::vector<int32_t> ids = MakeAssets(kPerBatch, b * kPerBatch);
        DeleteObjectsByInstanceID(ids.data(), ids.size());
    }
    StopBatchDeleteThread();
    ExpectFreedInOrder(TakeFreed(), kBatches * kPerBatch, false);
}

TEST_F(DeleteBatchThread, WithoutTheThreadACommitDeletesAtOnce)
{
    // Never started, and stopped again after running: both delete on the committing thread.
    for (bool ranBefore : {false, true})
    {
        SCOPED_TRACE(ranBefore ? "after a stop" : "never started");
        if (ranBefore)
        {
            ASSERT_TRUE(StartBatchDeleteThread());
            StopBatchDeleteThread();
        }
        std::vector<int32_t> ids = MakeAssets(20);
        {
            DeleteBatch batch(ids.size());
            for (int32_t id : ids)
                batch.Add(Object::IDToPointer(id));
            batch.Commit();
            ExpectFreedInOrder(TakeFreed(), 20, true);
        }
        StopBatchDeleteThread(); // harmless when not running
    }
}

TEST_F(DeleteBatchThread, ThreadCanBeStartedAgainAfterAStop)
{
    for (int round = 0; round < 3; ++round)
    {
        ASSERT_TRUE(StartBatchDeleteThread());
        std::vector<int32_t> ids = MakeAssets(10);
        DeleteObjectsByInstanceID(ids.data(), ids.size());
        StopBatchDeleteThread();
        ExpectFreedInOrder(TakeFreed(), 10, false);
    }
}
// The deletion thread is held in the first object's destructor until well after the main thread
// started waiting: the wait returns only once every queued object is freed, and the thread keeps
// running for later batches.
TEST_F(DeleteBatchThread, WaitingReturnsOnceEveryQueuedObjectIsFreed)
{
    ASSERT_TRUE(StartBatchDeleteThread());
    Gate hold;
    s_HoldFirst = &hold;
    std::vector<int32_t> ids = MakeAssets(300);
    DeleteObjectsByInstanceID(ids.data(), ids.size());
    std::thread opener(
        [&hold]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            hold.Open();
        });
    WaitForBatchDeletes();
    const std::vector<FreedObject> freed = TakeFreed();
    opener.join();
    s_HoldFirst = nullptr;
    ExpectFreedInOrder(freed, 300, false);
    EXPECT_TRUE(IsBatchDeleteThreadRunning());

    ids = MakeAssets(10);
    DeleteObjectsByInstanceID(ids.data(), ids.size());
    WaitForBatchDeletes();
    ExpectFreedInOrder(TakeFreed(), 10, false);
    WaitForBatchDeletes(); // nothing queued
    StopBatchDeleteThread();
    WaitForBatchDeletes(); // not running: returns at once
}
} // namespace
