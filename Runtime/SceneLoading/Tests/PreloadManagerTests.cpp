/*
 * Drives the preload manager as frames do: a test queues operations, steps or waits on the main
 * thread, then checks what ran, on which thread and in which order. The loading thread performs an
 * operation and a later main-thread step integrates it; TestOperation lets a test hold or slow
 * either half. Its steps go to one log that outlives a test, so tests that run such operations
 * empty it before they end. Waits for a state, closed gates and a fake clock keep results
 * independent of thread speed. The first test needs no engine and checks the block queue between
 * two threads.
 */
#include <gtest/gtest.h>
#include <pthread.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "Runtime/PersistentManager/SerializedFileWriter.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/SceneLoading/LoadOperation.h"
#include "Runtime/SceneLoading/PreloadManager.h"
#include "Runtime/SceneLoading/ThreadedBlockQueue.h"
#include "Runtime/SceneLoading/UnloadUnusedAssetsOperation.h"
#include "Runtime/Serialize/Serialize.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"
#include "TestSupport/TestRuntime.h"

namespace
{
std::string CurrentThreadName()
{
    // The buffer starts zeroed, so the result is still a terminated string, an empty one, if the
    // call leaves it untouched.
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    return name;
}

// An asset that notes the thread its data was read on and how often it was awakened.
class LoadedAsset : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(LoadedAsset, NamedObject)
public:
    LoadedAsset(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    void AfterDataRead() override { m_ReadOn = CurrentThreadName(); }
    void AwakeFromLoad(int32_t) override { ++m_AwakeCount; }
    // The only field that Transfer passes to the file. The thread name and awake count below are
    // not stored, so on a loaded asset they come from its own load and not from the object that
    // was written.
    int32_t m_Value = 0;
    std::string m_ReadOn;
    int m_AwakeCount = 0;
};

// Time for a manager built with FakeClock, in nanoseconds. It moves only when a TestOperation
// finishes its time-sliced integration and is not set back between tests, so a test may rely on
// differences but not on the absolute value.
std::atomic<uint64_t> s_FakeNanoseconds{0};
uint64_t FakeClock()
{
    return s_FakeNanoseconds.load();
}

// Guards s_Log, which the loading thread appends to from Perform and the main thread from
// IntegrateMainThread.
std::mutex s_LogLock;
std::vector<std::string> s_Log;
void Note(const std::string& text)
{
    std::lock_guard<std::mutex> lock(s_LogLock);
    s_Log.push_back(text);
}
// Swaps the entries out under the lock, so the call both returns the log and leaves it empty. Many
// tests call it last just for that: a leftover entry would break a later test that compares the
// whole log.
std::vector<std::string> TakeLog()
{
    std::lock_guard<std::mutex> lock(s_LogLock);
    std::vector<std::string> log;
    log.swap(s_Log);
    return log;
}

// An operation that notes its steps; integration waits until the test opens it and then advances
// the fake clock.
class TestOperation : public PreloadManagerOperation
{
public:
    TestOperation(const char* name, int32_t priority) : PreloadManagerOperation(kMemTest), m_Name(name)
    {
        SetPriority(priority);
    }
    void Perform() override
    {
        // The delay is a plain int read on the loading thread, so it has to be set before the
        // operation is queued.
        if (m_PerformMilliseconds > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_PerformMilliseconds));
        Note(m_Name + " performed on " + CurrentThreadName());
        // Integration does not raise this value, so a finished TestOperation still reads 0.5. The
        // progress test uses that to tell a live reading (0.5) from a withheld one (0.0).
        SetProgress(0.5f);
    }
    bool IntegrateTimeSliced(int32_t) override
    {
        // Returning false leaves the operation unfinished at the front of the integration list,
        // and the ones behind it wait too. The clock advances only past this check, so retries on
        // a closed gate cost no fake time.
        if (!m_Open.load())
            return false;
        s_FakeNanoseconds.fetch_add(m_SliceNanoseconds);
        return true;
    }
    void IntegrateMainThread() override { Note(m_Name + " integrated"); }
    bool GetAllowSceneActivation() const override { return m_AllowActivation.load(); }
    void SetAllowSceneActivation(bool allow) override { m_AllowActivation.store(allow); }

    std::string m_Name;
    std::atomic<bool> m_Open{true};
    // Read through GetAllowSceneActivation. While false, the operation can be performed but a
    // normal update does not integrate it.
    std::atomic<bool> m_AllowActivation{true};
    uint64_t m_SliceNanoseconds = 0;
    int m_PerformMilliseconds = 0;
};

void WaitUntil(const std::function<bool()>& condition)
{
    // Gives up after 5000 sleeps of 1 ms, so at least 5 s, and returns without saying whether the
    // condition held. A caller has to check the state itself afterwards.
    for (int i = 0; i < 5000 && !condition(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void RegisterClasses()
{
    RegisterObjectClass<LoadedAsset>(ClassID::FirstTest + 300);
}

// Each test gets an engine started up to the services level, which also creates the scene manager
// and fills the player loop's preload step. If the start fails, the fatal assertion in SetUp keeps
// the test body from running.
class PreloadManagerTests : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelServices, &RegisterClasses)); }
    void TearDown() override { StopTestEngine(); }
    TempFolder m_Temp;
};
} // namespace

template <class TransferFunction> void LoadedAsset::Transfer(TransferFunction& transfer)
{
    // The base class transfers first, so its fields come before m_Value in the data. The same
    // function serves writing and reading, which keeps both in the same order.
    Super::Transfer(transfer);
    transfer.Transfer(m_Value, "m_Value");
}
SK_IMPLEMENT_OBJECT_SERIALIZE(LoadedAsset)

TEST(ThreadedBlockQueue, RecordsPassFromOneThreadToAnotherInOrderAcrossBlocks)
{
    // A record is 12 bytes, so the first block of 4096 holds 341 of them with 4 bytes over:
    // records do not fill it evenly. The 20000 records come to 240000 bytes, far more than one
    // block, so the reader has to cross block ends while the producer is still writing.
    ThreadedBlockQueue queue(kMemTest, 4096, 12288);
    EXPECT_EQ(queue.GetCapacity(), 4096u);
    struct Record
    {
        uint32_t a, b;
        int32_t id;
    };
    constexpr int kCount = 20000;
    std::thread producer(
        [&]
        {
            for (int i = 0; i < kCount; ++i)
            {
                const Record record{uint32_t(i), uint32_t(i * 3), -i};
                queue.Write(&record, sizeof(record));
            }
        });
    int next = 0;
    Record record;
    while (next < kCount)
    {
        // Peek returns false while no record is ready, and the loop just tries again. A successful
        // Peek copies the record but leaves it in the queue; Consume with the same size moves past
        // it, so leaving that out would show the same record again.
        if (!queue.Peek(&record, sizeof(record)))
            continue;
        ASSERT_EQ(record.a, uint32_t(next));
        ASSERT_EQ(record.b, uint32_t(next * 3));
        ASSERT_EQ(record.id, -next);
        queue.Consume(sizeof(record));
        ++next;
    }
    // Joined first, so that the empty queue checked below is final and not a moment when the
    // producer was behind.
    producer.join();
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_FALSE(queue.Peek(&record, sizeof(record)));
    // Blocks read to their end were freed: what is left is the block being written.
    EXPECT_EQ(queue.GetCapacity(), 16384u);
    // Freeing the blocks does not end the queue's life: the write below allocates again and its
    // record can be read.
    queue.FreeBlocks();
    EXPECT_EQ(queue.GetCapacity(), 0u);
    const Record again{1, 2, 3};
    queue.Write(&again, sizeof(again));
    ASSERT_TRUE(queue.Peek(&record, sizeof(record)));
    EXPECT_EQ(record.id, 3);
}

// "low" is queued first but has priority 0, so both operations of priority 5 go before it; between
// those two the queueing order decides.
TEST_F(PreloadManagerTests, OperationsArePerformedOnTheLoadingThreadByPriorityAndCompleteInThatOrder)
{
    PreloadManager manager;
    TestOperation* low = SK_NEW(TestOperation, kMemTest)("low", 0);
    TestOperation* first = SK_NEW(TestOperation, kMemTest)("first", 5);
    TestOperation* second = SK_NEW(TestOperation, kMemTest)("second", 5);
    for (TestOperation* op : {low, first, second})
        manager.AddToQueue(op);
    EXPECT_TRUE(manager.HasPendingOperations());
    // Queueing alone does not start the thread. All three operations are therefore in the queue
    // before the first is picked, which makes the expected order certain.
    EXPECT_FALSE(manager.IsLoadingThreadRunning());
    manager.WaitForAllAsyncOperationsToComplete();
    EXPECT_FALSE(manager.HasPendingOperations());
    std::vector<std::string> performed, integrated;
    // Performing and integrating happen on two threads, so their entries can interleave
    // differently on each run. Only the order within each kind is fixed, hence the two lists.
    for (const std::string& entry : TakeLog())
        (entry.find("performed") != std::string::npos ? performed : integrated).push_back(entry);
    EXPECT_EQ(performed,
              (std::vector<std::string>{"first performed on VexelPreload", "second performed on VexelPreload",
                                        "low performed on VexelPreload"}));
    EXPECT_EQ(integrated,
              (std::vector<std::string>{"first integrated", "second integrated", "low integrated"}));
    for (TestOperation* op : {low, first, second})
    {
        EXPECT_TRUE(op->IsDone());
        // The manager has dropped its reference, and the one left belongs to the test, which
        // releases it.
        EXPECT_EQ(op->GetRefCount(), 1);
        op->Release();
    }
    // The default priority. The budget test depends on it, as it is what gives a frame 4 ms.
    EXPECT_EQ(manager.GetLoadingThreadPriority(), kBelowNormalPriority);
}

TEST_F(PreloadManagerTests, AnOperationThatDoesNotAllowActivationHoldsBackTheOnesAfterIt)
{
    PreloadManager manager;
    TestOperation* scene = SK_NEW(TestOperation, kMemTest)("scene", 0);
    TestOperation* after = SK_NEW(TestOperation, kMemTest)("after", 0);
    scene->SetAllowSceneActivation(false);
    manager.AddToQueue(scene);
    manager.AddToQueue(after);
    manager.UpdatePreloading();
    // Waiting on the second operation shows that the loading thread goes on working behind a held
    // one; only integration is blocked.
    WaitUntil([&] { return after->GetState() == PreloadManagerOperation::kPerformed; });
    for (int frame = 0; frame < 3; ++frame)
        manager.UpdatePreloading();
    EXPECT_EQ(scene->GetState(), PreloadManagerOperation::kPerformed);
    EXPECT_EQ(after->GetState(), PreloadManagerOperation::kPerformed);
    EXPECT_FALSE(after->IsDone());

    scene->SetAllowSceneActivation(true);
    // One update is enough for both: "after" was already performed and was held only by its place
    // behind "scene".
    manager.UpdatePreloading();
    EXPECT_TRUE(scene->IsDone());
    EXPECT_TRUE(after->IsDone());

    // Waiting for everything completes an operation that never allows activation.
    TestOperation* stubborn = SK_NEW(TestOperation, kMemTest)("stubborn", 0);
    stubborn->SetAllowSceneActivation(false);
    manager.AddToQueue(stubborn);
    manager.WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(stubborn->IsDone());
    for (TestOperation* op : {scene, after, stubborn})
        op->Release();
    TakeLog();
}

// A slow loading thread leaves a frame's update with nothing to integrate; with loads completed
// each frame the same update waits for both queued operations, whatever the thread's speed.
TEST_F(PreloadManagerTests, CompletingQueuedLoadsEachFrameFinishesThemInTheNextUpdate)
{
    PreloadManager manager;
    EXPECT_FALSE(manager.GetCompleteQueuedLoadsEachFrame());
    TestOperation* slow = SK_NEW(TestOperation, kMemTest)("slow", 0);
    slow->m_PerformMilliseconds = 200;
    manager.AddToQueue(slow);
    // The update starts the loading thread but does not wait for it, and the 200 ms sleep in
    // Perform keeps the operation unfinished when the check below runs.
    manager.UpdatePreloading();
    EXPECT_FALSE(slow->IsDone());
    manager.WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(slow->IsDone());

    manager.SetCompleteQueuedLoadsEachFrame(true);
    TestOperation* first = SK_NEW(TestOperation, kMemTest)("first", 0);
    TestOperation* second = SK_NEW(TestOperation, kMemTest)("second", 0);
    first->m_PerformMilliseconds = 200;
    manager.AddToQueue(first);
    manager.AddToQueue(second);
    manager.UpdatePreloading();
    EXPECT_TRUE(first->IsDone());
    EXPECT_TRUE(second->IsDone());
    EXPECT_FALSE(manager.HasPendingOperations());
    // With nothing queued an update returns at once.
    manager.UpdatePreloading();
    for (TestOperation* op : {slow, first, second})
        op->Release();
    TakeLog();
}

// While each queued operation is completed in the next frame, the progress a script reads between
// the queueing and the completion does not depend on how far the loading thread got: the operation
// here is read after the loading thread has performed it (progress 0.5), which a live reading shows.
TEST_F(PreloadManagerTests, AnOperationCompletedInTheNextFrameShowsNoLoadingThreadProgressBefore)
{
    // Waits up to 500 times 10 ms, about 5 s, and returns whether the state was reached, so the
    // caller can assert on it.
    auto performed = [](TestOperation* op)
    {
        for (int i = 0; i < 500 && op->GetState() != PreloadManagerOperation::kPerformed; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return op->GetState() == PreloadManagerOperation::kPerformed;
    };
    for (bool eachFrame : {false, true})
    {
        PreloadManager manager;
        manager.SetCompleteQueuedLoadsEachFrame(eachFrame);
        // The first operation starts the loading thread.
        TestOperation* starter = SK_NEW(TestOperation, kMemTest)("starter", 0);
        manager.AddToQueue(starter);
        manager.WaitForAllAsyncOperationsToComplete();
        TestOperation* op = SK_NEW(TestOperation, kMemTest)("op", 0);
        // Keeps the operation at the performed stage, so its progress can be read before
        // completion in both modes.
        op->m_AllowActivation = false;
        manager.AddToQueue(op);
        if (eachFrame)
        {
            // Held until the main thread steps: the loading thread has not started it.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            EXPECT_EQ(op->GetState(), PreloadManagerOperation::kQueued) << "performed before the main thread stepped";
            // This step lets the loading thread take the operation. Activation is still refused,
            // so it gets performed without being integrated.
            manager.UpdatePreloadingSingleStep(0, PreloadManager::kNoLimit);
        }
        ASSERT_TRUE(performed(op)) << eachFrame;
        EXPECT_EQ(op->GetProgress(), eachFrame ? 0.0f : 0.5f) << eachFrame;
        op->m_AllowActivation = true;
        manager.WaitForAllAsyncOperationsToComplete();
        EXPECT_TRUE(op->IsDone());
        // Once the operation is done the withheld value is shown, so both modes end on the same
        // 0.5.
        EXPECT_EQ(op->GetProgress(), 0.5f) << eachFrame;
        for (TestOperation* done : {starter, op})
            done->Release();
        TakeLog();
    }
}

// Each update starts with 4 ms. The first 3 ms integration leaves 1 ms, so a second one starts and
// ends at 6 ms, past the budget. Two operations per frame give totals of 2, 4 and, with one left
// over, 5.
TEST_F(PreloadManagerTests, AFrameIntegratesWithinItsBudgetUnderAnInjectedClock)
{
    PreloadManager manager(&FakeClock);
    EXPECT_EQ(PreloadManager::GetBudgetMs(kBelowNormalPriority), 4);
    EXPECT_EQ(PreloadManager::GetBudgetMs(kHighPriority), 50);
    EXPECT_EQ(PreloadManager::GetBudgetMs(kLowPriority), 2);
    std::vector<TestOperation*> ops;
    for (int i = 0; i < 5; ++i)
    {
        ops.push_back(SK_NEW(TestOperation, kMemTest)(("op" + std::to_string(i)).c_str(), 0));
        // The gates stay closed until all five are performed, so the update that starts the thread
        // integrates none of them and the frames counted below begin with a full list.
        ops.back()->m_Open = false;
        ops.back()->m_SliceNanoseconds = 3000000; // 3 ms per integration
        manager.AddToQueue(ops.back());
    }
    manager.UpdatePreloading();
    // Operations of equal priority are performed in queueing order, so once the last one is
    // performed the others are too.
    WaitUntil([&] { return ops.back()->GetState() == PreloadManagerOperation::kPerformed; });
    for (TestOperation* op : ops)
        op->m_Open = true;

    // 4 ms: the first operation leaves 1 ms, the second runs over; the rest wait for later frames.
    std::vector<size_t> donePerFrame;
    for (int frame = 0; frame < 3; ++frame)
    {
        manager.UpdatePreloading();
        size_t done = 0;
        for (TestOperation* op : ops)
            done += op->IsDone() ? 1 : 0;
        donePerFrame.push_back(done);
    }
    EXPECT_EQ(donePerFrame, (std::vector<size_t>{2, 4, 5}));

    // An integration that takes longer than the whole budget still completes one step per frame.
    TestOperation* slow = SK_NEW(TestOperation, kMemTest)("slow", 0);
    TestOperation* next = SK_NEW(TestOperation, kMemTest)("next", 0);
    slow->m_SliceNanoseconds = next->m_SliceNanoseconds = 30000000;
    manager.AddToQueue(slow);
    manager.AddToQueue(next);
    WaitUntil([&] { return next->GetState() == PreloadManagerOperation::kPerformed; });
    manager.UpdatePreloading();
    EXPECT_TRUE(slow->IsDone());
    EXPECT_FALSE(next->IsDone());
    manager.UpdatePreloading();
    EXPECT_TRUE(next->IsDone());
    for (TestOperation* op : ops)
        op->Release();
    slow->Release();
    next->Release();
    TakeLog();
}

TEST_F(PreloadManagerTests, CompletionCallbacksRunOnceOnTheMainThread)
{
    struct Calls
    {
        int resumed = 0;
        int cleaned = 0;
        std::thread::id resumedOn;
    } calls;
    auto* behaviour = static_cast<LoadedAsset*>(
        Object::Produce(LoadedAsset::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    PreloadManager manager;
    TestOperation* op = SK_NEW(TestOperation, kMemTest)("waited", 0);
    op->SetCoroutineCallback(
        [](Object* object, void* user)
        {
            auto* c = static_cast<Calls*>(user);
            ++c->resumed;
            c->resumedOn = std::this_thread::get_id();
            EXPECT_NE(object, nullptr);
        },
        behaviour, &calls, [](void* user) { ++static_cast<Calls*>(user)->cleaned; });
    manager.AddToQueue(op);
    manager.WaitForAllAsyncOperationsToComplete();
    EXPECT_EQ(calls.resumed, 1);
    EXPECT_EQ(calls.cleaned, 1);
    EXPECT_EQ(calls.resumedOn, std::this_thread::get_id());
    // A second call does nothing: the first used up both the callback and its clean-up.
    op->InvokeCoroutine();
    EXPECT_EQ(calls.resumed, 1);
    EXPECT_EQ(calls.cleaned, 1);

    // The waiting behaviour is gone: only the clean-up runs.
    op->SetCoroutineCallback([](Object*, void* user) { ++static_cast<Calls*>(user)->resumed; }, behaviour,
                             &calls, [](void* user) { ++static_cast<Calls*>(user)->cleaned; });
    DestroyObjectImmediate(behaviour);
    op->InvokeCoroutine();
    EXPECT_EQ(calls.resumed, 1);
    EXPECT_EQ(calls.cleaned, 2);
    EXPECT_FALSE(op->HasCoroutineCallback());

    LogCapture log;
    SetAsyncOperationPriorityFromScript(*op, -3);
    // A negative value is refused with a logged message and the old priority 0 stays; it is not
    // clamped.
    EXPECT_EQ(op->GetPriority(), 0);
    EXPECT_TRUE(log.Contains("Priority can't be set to negative value"));
    SetAsyncOperationPriorityFromScript(*op, 7);
    EXPECT_EQ(op->GetPriority(), 7);
    op->Release();
    TakeLog();
}

TEST_F(PreloadManagerTests, UnloadingUnusedAssetsHoldsTheLoadingThreadUntilItIsIntegrated)
{
    // Static, because the collector below is passed as a plain function pointer and its lambda
    // cannot capture. It is set to 0 by hand since a static keeps its value if the test runs again
    // in the same process.
    static std::atomic<int> s_Collected{0};
    s_Collected = 0;
    ScopedEngineService<void (*)(int32_t)> collector(&EngineServices::unloadUnusedAssets,
                                                     [](int32_t flags) { s_Collected += flags; });
    PreloadManager& manager = GetPreloadManager();
    // A closed operation at the front of the integration list keeps the unload from completing
    // while the test looks at the loading thread.
    TestOperation* gate = SK_NEW(TestOperation, kMemTest)("gate", 10);
    gate->m_Open = false;
    manager.AddToQueue(gate);
    UnloadUnusedAssetsOperation* unload = UnloadUnusedAssets(1);
    TestOperation* later = SK_NEW(TestOperation, kMemTest)("later", 0);
    manager.AddToQueue(later);
    // Returns false because the closed gate leaves nothing to complete.
    EXPECT_FALSE(manager.UpdatePreloadingSingleStep(0, 0));
    WaitUntil([&] { return unload->GetState() == PreloadManagerOperation::kPerformed; });
    ASSERT_EQ(unload->GetState(), PreloadManagerOperation::kPerformed);
    // Gives the loading thread time to pick "later" if nothing held it, so that the queued state
    // below means something.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(later->GetState(), PreloadManagerOperation::kQueued);
    EXPECT_EQ(unload->GetProgress(), 0.0f);
    EXPECT_EQ(s_Collected.load(), 0);

    gate->m_Open = true;
    // Each step completes one operation: first the gate, then the unload behind it.
    EXPECT_TRUE(manager.UpdatePreloadingSingleStep(0, 4));
    EXPECT_TRUE(manager.UpdatePreloadingSingleStep(0, 4));
    EXPECT_TRUE(unload->IsDone());
    EXPECT_EQ(unload->GetProgress(), 1.0f);
    // The collector adds the flags it gets, so 1 shows both that it ran once and that the flag
    // given to UnloadUnusedAssets reached it.
    EXPECT_EQ(s_Collected.load(), 1);
    manager.WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(later->IsDone());
    gate->Release();
    unload->Release();
    later->Release();
    TakeLog();
}

TEST_F(PreloadManagerTests, StoppingReleasesQueuedOperationsWithoutTheirContinuations)
{
    struct Calls
    {
        int resumed = 0;
        int cleaned = 0;
    } calls;
    auto* behaviour = static_cast<LoadedAsset*>(
        Object::Produce(LoadedAsset::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    auto* manager = SK_NEW(PreloadManager, kMemTest)();
    TestOperation* queued = SK_NEW(TestOperation, kMemTest)("queued", 0);
    queued->SetCoroutineCallback([](Object*, void* user) { ++static_cast<Calls*>(user)->resumed; }, behaviour,
                                 &calls, [](void* user) { ++static_cast<Calls*>(user)->cleaned; });
    manager->AddToQueue(queued);
    // One reference is the test's and one the manager's. Stop gives up the second, which is why
    // the operation can still be examined afterwards.
    EXPECT_EQ(queued->GetRefCount(), 2);
    manager->Stop();
    EXPECT_EQ(calls.resumed, 0);
    EXPECT_EQ(calls.cleaned, 1);
    EXPECT_EQ(queued->GetRefCount(), 1);
    EXPECT_FALSE(queued->IsDone());
    EXPECT_FALSE(manager->HasPendingOperations());
    DestroyWithLabel(manager, kMemTest);
    queued->Release();
    DestroyObjectImmediate(behaviour);
    // Empty because the operation was neither performed nor integrated before the stop.
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(PreloadManagerTests, ALoadOperationReadsOnTheLoadingThreadAndIntegratesOnTheMainThread)
{
    PersistentManager* persistent = GetPersistentManagerInstance();
    ASSERT_NE(persistent, nullptr);
    SerializedFileWriter writer;
    for (int i = 1; i <= 40; ++i)
    {
        auto* asset = static_cast<LoadedAsset*>(
            Object::Produce(LoadedAsset::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        asset->m_Value = i * 10;
        // File ids run from 1 to 40 with values 10 to 400, so the id at index i stands for file id
        // i + 1 and must load the value (i + 1) * 10.
        writer.AddObject(*asset, i);
    }
    const std::string path = m_Temp / "globalgamemanagers";
    ASSERT_TRUE(writer.WriteToFile(path.c_str(), path.c_str()));
    std::vector<int32_t> ids;
    for (int i = 1; i <= 40; ++i)
        ids.push_back(persistent->GetInstanceIDFromPathAndFileID(path.c_str(), i));

    auto* op = SK_NEW(LoadOperation, kMemSerialization)(kMemSerialization, ids.data(), ids.size());
    EXPECT_EQ(op->GetProgress(), 0.0f);
    GetPreloadManager().AddToQueue(op);
    while (!op->IsDone())
    {
        GetPreloadManager().UpdatePreloading();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(op->GetProgress(), 1.0f);
    for (int i = 0; i < 40; ++i)
    {
        auto* asset = dynamic_cast<LoadedAsset*>(Object::IDToPointer(ids[size_t(i)]));
        ASSERT_NE(asset, nullptr);
        EXPECT_EQ(asset->m_Value, (i + 1) * 10);
        EXPECT_EQ(asset->m_ReadOn, "VexelPreload");
        EXPECT_EQ(asset->m_AwakeCount, 1);
        EXPECT_TRUE(asset->IsPersistent());
    }
    // No loaded object is left waiting for activation once the operation is done.
    EXPECT_EQ(persistent->GetActivationTableSize(), 0u);
    op->Release();
}

TEST_F(PreloadManagerTests, TheFramesPreloadStepIntegratesQueuedOperations)
{
    // Fetches the function the engine start put into the slot and calls it as the player loop
    // would. It updates the shared manager, so the operation has to be queued there and not on a
    // local one.
    PlayerLoopFunction step = GetPlayerLoopCallbacks().slots[kPlayerLoopPreloadStep];
    ASSERT_NE(step, nullptr);
    TestOperation* op = SK_NEW(TestOperation, kMemTest)("framed", 0);
    GetPreloadManager().AddToQueue(op);
    for (int frame = 0; frame < 5000 && !op->IsDone(); ++frame)
    {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(op->IsDone());
    op->Release();
    TakeLog();
}

// An operation that makes the next frame wait for every queued operation, as a scene load that a
// script asks for does. The frame's step waits for the loading thread, which needs the manager's
// lock to pick the operation: a step that waits while holding the lock never returns, and the
// watchdog then ends the test executable with a failure instead of letting it hang.
TEST_F(PreloadManagerTests, AFrameWaitsForAnOperationThatMustCompleteNextFrameWithoutHoldingTheQueueLock)
{
    class MustCompleteOperation : public TestOperation
    {
    public:
        MustCompleteOperation() : TestOperation("urgent", 0) {}
        bool MustCompleteNextFrame() override { return true; }
    };
    PreloadManager manager;
    auto* op = SK_NEW(MustCompleteOperation, kMemTest)();
    manager.AddToQueue(op);

    std::atomic<bool> returned{false};
    std::thread watchdog(
        [&returned]
        {
            // Polls every millisecond, so on success the join below is held up only briefly; after
            // 10000 rounds, at least 10 s, the update counts as stuck.
            for (int i = 0; i < 10000 && !returned.load(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (!returned.load())
            {
                std::fprintf(stderr,
                             "UpdatePreloading did not return within 10 s: the frame's wait deadlocked\n");
                // Ends the process at once, without destructors or exit handlers, since the main
                // thread is blocked and could not unwind.
                std::_Exit(1);
            }
        });
    manager.UpdatePreloading();
    returned.store(true);
    watchdog.join();

    EXPECT_TRUE(op->IsDone());
    EXPECT_FALSE(manager.HasPendingOperations());
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"urgent performed on VexelPreload", "urgent integrated"}));
    op->Release();
}
