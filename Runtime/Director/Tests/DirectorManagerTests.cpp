// The director: binding, activation, the phases that advance and evaluate records, queued
// removals, batches and job-capable graphs.
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/DirectorPlayer.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Threads/CurrentThread.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

namespace
{
struct BatchLog
{
    int32_t calls = 0;
    size_t lastEntryCount = 0;
};
// Indexed by phase index. It outlives a single test, so SetUp clears it.
BatchLog s_Batches[kDirectorPhaseCount];

// The callback is a plain function pointer that carries no state, so the phase index is built in
// as K and each phase gets its own instance.
template <int32_t K> void RecordBatch(dynamic_array<DirectorUpdateEntry>& entries)
{
    s_Batches[K].calls += 1;
    s_Batches[K].lastEntryCount = entries.size();
}
// Entry k must be the instance for phase k, because TestPlayer looks its callback up by
// phaseIndex.
constexpr DirectorBatchCallback kBatchOf[kDirectorPhaseCount] = {
    &RecordBatch<0>, &RecordBatch<1>, &RecordBatch<2>, &RecordBatch<3>,
    &RecordBatch<4>, &RecordBatch<5>, &RecordBatch<6>};

// A node that counts its PrepareFrame calls and where they ran; a gate node stays on the main
// thread and, in its PrepareFrame, waits for another node's call on a worker.
class CountingNode : public Playable
{
public:
    CountingNode() : Playable(nullptr, nullptr, kAnimationPlayable) {}
    bool CanEvaluateOffMainThread() const override { return !mainThreadOnly; }
    void PrepareFrame(const FrameData& frame, Playable* parent) override
    {
        prepareCalls.fetch_add(1);
        lastTime = frame.time;
        if (!CurrentThread::IsMainThread())
            calledOnWorker.store(true);
        // The wait is bounded at 5000 sleeps of at least 1 ms, about five seconds. If the other
        // node never runs on a worker, the gate gives up and the test fails on its expectation
        // instead of hanging.
        if (waitFor != nullptr)
            for (int i = 0; i < 5000 && !waitFor->calledOnWorker.load(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Playable::PrepareFrame(frame, parent);
    }
    // Must be set before Play, because the walk made while binding already decides whether the
    // graph may run as a job.
    bool mainThreadOnly = false;
    CountingNode* waitFor = nullptr;
    // Atomic, like calledOnWorker, because PrepareFrame may run on a worker while the main thread
    // looks on.
    std::atomic<int> prepareCalls{0};
    std::atomic<bool> calledOnWorker{false};
    // A plain value: the tests read it only after the phase call has returned.
    double lastTime = 0.0;
};

// A player whose time mode and phase are chosen by the test through public fields. NewPlayer fills
// them before any Play, so the overrides report the chosen values from the first binding on.
class TestPlayer : public DirectorPlayer
{
    SK_DECLARE_OBJECT_CLASS(TestPlayer, DirectorPlayer)
public:
    TestPlayer(MemLabelId label, ObjectCreationMode mode) : DirectorPlayer(label, mode) {}
    int32_t GetTimeUpdateMode() override { return timeUpdateMode; }
    void ApplyUpdatePhase() override { Director::SetUpdatePhase(m_Record, phaseIndex); }
    void GetPhaseCallbacks(dynamic_array<DirectorPhaseCallback>& callbacks) override
    {
        // The batch function and the phase number come from the same field, so a batch counted
        // under index k belongs to a player that asked for phase k.
        callbacks.push_back(DirectorPhaseCallback{kBatchOf[phaseIndex], phaseIndex});
    }
    void OnGraphTopologyChanged(const FrameData&, Playable*, int32_t) override { topologyChanges += 1; }
    int32_t timeUpdateMode = 1;
    int32_t phaseIndex = 2;
    int32_t topologyChanges = 0;

protected:
    // Protected, so a test cannot put a player on the stack or delete it directly; NewPlayer goes
    // through Object::Produce.
    ~TestPlayer() override = default;
};

template <class TransferFunction> void TestPlayer::Transfer(TransferFunction& transfer)
{
    // The test fields are left out on purpose of the transfer: they are set by hand and only the
    // base class's data goes through.
    Super::Transfer(transfer);
}
SK_IMPLEMENT_OBJECT_SERIALIZE(TestPlayer)

void RegisterTestPlayer()
{
    // SetUp hands this function to StartTestEngine, so the class is registered before NewPlayer
    // asks for its type.
    RegisterObjectClass<TestPlayer>(ClassID::FirstTest + 20);
}

// Starts a fresh engine for each test and keeps the players and nodes that the test made, so that
// TearDown can take them apart in order.
class DirectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(Level(), &RegisterTestPlayer));
        for (BatchLog& log : s_Batches)
            log = BatchLog{};
    }
    void TearDown() override
    {
        // Players stop first, so no record still refers to a node when the nodes are destroyed.
        for (TestPlayer* player : m_Players)
            player->Stop();
        // Destroy only queues, so each pointer in the list stays readable during the loop. An
        // input already marked through its parent is left alone and is not queued twice.
        for (CountingNode* node : m_Nodes)
            PlayableGraph::Destroy(node);
        // The queued nodes are deleted here, while the manager still exists.
        GetDirectorManager()->DrainRemoveAndDestroyQueues();
        StopTestEngine();
    }
    // Virtual so that a derived fixture can start more of the engine; SetUp asks for it.
    virtual EngineLevel Level() const { return kEngineLevelObjectModel; }
    TestPlayer* NewPlayer(int32_t mode, int32_t phase)
    {
        auto* player = static_cast<TestPlayer*>(
            Object::Produce(TestPlayer::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        player->timeUpdateMode = mode;
        player->phaseIndex = phase;
        m_Players.push_back(player);
        return player;
    }
    // The list does not free the node. Ownership ends through the destroy queue, so a test must
    // not delete a node itself.
    CountingNode* NewNode()
    {
        m_Nodes.push_back(SK_NEW(CountingNode, kMemDirector)());
        return m_Nodes.back();
    }
    // Runs a slot with the world playing but without a rendered frame, so phase 6 cannot be run
    // through this helper.
    static void RunSlot(int32_t slot) { GetDirectorManager()->RunPlayerLoopPhase(slot, true, false); }
    std::vector<TestPlayer*> m_Players;
    std::vector<CountingNode*> m_Nodes;
};

// Follows one record through two fixed steps. The walk made by Play gives the first PrepareFrame
// call and each step adds one, hence 3; two steps of 0.02 give the time 0.04.
TEST_F(DirectorTest, APhaseZeroRecordAdvancesPerFixedStepAndIsEvaluatedInTheFixedUpdate)
{
    TestPlayer* player = NewPlayer(1, 0);
    CountingNode* node = NewNode();
    player->Play(PlayableGraph::GetHandle(node), nullptr);
    ASSERT_EQ(player->GetRecord()->phaseIndex, 0);
    EXPECT_EQ(node->prepareCalls.load(), 1) << "the bind-time walk";

    RunSlot(kPlayerLoopDirectorPreUpdate);
    EXPECT_EQ(player->GetTime(), 0.0) << "not in the frame-time list";
    for (int step = 0; step < 2; ++step)
    {
        // The order within a step matters: the time moves first and the evaluation then sees it.
        // That is why lastTime ends at 0.04 and not at 0.02.
        RunSlot(kPlayerLoopDirectorFixedPreUpdate);
        RunSlot(kPlayerLoopDirectorFixedUpdate);
    }
    EXPECT_NEAR(player->GetTime(), 0.04, 1e-6);
    EXPECT_EQ(s_Batches[0].calls, 2);
    EXPECT_EQ(s_Batches[0].lastEntryCount, 1u);
    EXPECT_EQ(node->prepareCalls.load(), 3);
    EXPECT_NEAR(node->lastTime, 0.04, 1e-6);
    // No record ever had phase index 2 in this test, so its batch is not called at all, not even
    // with an empty array.
    RunSlot(kPlayerLoopDirectorUpdate);
    EXPECT_EQ(s_Batches[2].calls, 0);
    EXPECT_EQ(node->prepareCalls.load(), 3) << "phase index 2 has no entries";

    // Without the world playing the fixed phases do nothing.
    GetDirectorManager()->RunPlayerLoopPhase(kPlayerLoopDirectorFixedPreUpdate, false, false);
    GetDirectorManager()->RunPlayerLoopPhase(kPlayerLoopDirectorFixedUpdate, false, false);
    EXPECT_NEAR(player->GetTime(), 0.04, 1e-6);
    EXPECT_EQ(s_Batches[0].calls, 2);
}

TEST_F(DirectorTest, EachPhaseIndexRunsInItsOwnSlot)
{
    // Position k names the player loop slot that must run phase index k.
    constexpr int32_t kSlots[kDirectorPhaseCount] = {
        kPlayerLoopDirectorFixedUpdate, kPlayerLoopDirectorFixedPostPhysics, kPlayerLoopDirectorUpdate,
        kPlayerLoopDirectorUpdate3,     kPlayerLoopDirectorUpdate4,          kPlayerLoopDirectorUpdate5,
        kPlayerLoopDirectorUpdate6};
    // All seven players are bound before the first slot runs, so a slot that ran a later phase too
    // early would show up in the counts.
    for (int32_t k = 0; k < kDirectorPhaseCount; ++k)
        NewPlayer(1, k)->Play(PlayableGraph::GetHandle(NewNode()), nullptr);
    for (int32_t k = 0; k < kDirectorPhaseCount; ++k)
    {
        GetDirectorManager()->RunPlayerLoopPhase(kSlots[k], true, true);
        // Checks every batch after every slot, not just the one expected. After slot k = 2 the
        // counts must read 1, 1, 1, 0, 0, 0, 0.
        for (int32_t j = 0; j < kDirectorPhaseCount; ++j)
            EXPECT_EQ(s_Batches[j].calls, j <= k ? 1 : 0) << "slot of index " << k << ", batch " << j;
    }
    // Phase 6 needs a rendered frame with a ready device.
    GetDirectorManager()->RunPlayerLoopPhase(kPlayerLoopDirectorUpdate6, true, false);
    // The count stays at the 1 reached in the loop, where the last argument was true.
    EXPECT_EQ(s_Batches[6].calls, 1);
}

// Manual mode still creates and registers a record, but neither AdvanceFrameTime nor the slot of
// its phase touches it. The phase is set to 2 so that the slot run below would evaluate it if the
// mode were ignored.
TEST_F(DirectorTest, AManualRecordIsBoundButNeverAdvancedNorEvaluated)
{
    TestPlayer* player = NewPlayer(kManualTimeUpdateMode, 2);
    CountingNode* node = NewNode();
    player->Play(PlayableGraph::GetHandle(node), nullptr);
    DirectorPlayerRecord* record = player->GetRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->players.size(), 1u);
    EXPECT_EQ(record->registered, 1);
    GetDirectorManager()->AdvanceFrameTime(0.1f, 0.1f, 1.0f);
    RunSlot(kPlayerLoopDirectorUpdate);
    EXPECT_EQ(player->GetTime(), 0.0);
    EXPECT_EQ(s_Batches[2].calls, 0);
    EXPECT_EQ(node->prepareCalls.load(), 1) << "only the bind-time walk";
}

// A new node has a single output port, so the record must hold the resolved index 0 and not the -1
// that stands for an unnamed port.
TEST_F(DirectorTest, PortMinusOneBindsTheOnlyOutputPort)
{
    TestPlayer* player = NewPlayer(1, 2);
    player->Play(PlayableGraph::GetHandle(NewNode()), nullptr);
    ASSERT_EQ(player->GetRecord()->ports.size(), 1u);
    EXPECT_EQ(player->GetRecord()->ports[0], 0);
}

// Mode 1 takes the first delta: 1.5 + 0.25 = 1.75, with 1.5 kept as the previous time. The counter
// reads 1, so neither the binding nor SetTime counts as an evaluation.
TEST_F(DirectorTest, SetTimeThenOneFrameGivesTheTimePlusDelta)
{
    TestPlayer* player = NewPlayer(1, 2);
    EXPECT_EQ(player->GetTime(), 0.0) << "no record";
    player->Play(PlayableGraph::GetHandle(NewNode()), nullptr);
    player->SetTime(1.5);
    GetDirectorManager()->AdvanceFrameTime(0.25f, 0.5f, 1.0f);
    EXPECT_DOUBLE_EQ(player->GetRecord()->frame.time, 1.75);
    EXPECT_DOUBLE_EQ(player->GetRecord()->frame.previousTime, 1.5);
    EXPECT_EQ(player->GetRecord()->frame.evaluationCounter, 1u);
}

TEST_F(DirectorTest, TimeUpdateModesPickTheirDelta)
{
    struct Case
    {
        int32_t mode;
        double time;
    };
    // The two deltas differ so that the result tells which was used: modes 0 and 1 take the first,
    // mode 2 the second. All values are exact in binary, so no tolerance is needed.
    for (const Case& c : {Case{0, 0.25}, Case{1, 0.25}, Case{2, 0.5}})
    {
        TestPlayer* player = NewPlayer(c.mode, 2);
        player->Play(PlayableGraph::GetHandle(NewNode()), nullptr);
        GetDirectorManager()->AdvanceFrameTime(0.25f, 0.5f, 1.0f);
        EXPECT_DOUBLE_EQ(player->GetTime(), c.time) << c.mode;
        // Takes this player out before the next case advances the frame time again.
        player->Stop();
    }
}

// A batch entry outlives its records: the second run calls the function again, now with 0 entries.
// A batch callback must therefore accept an empty array.
TEST_F(DirectorTest, ABatchStillRunsWithAnEmptyArrayAfterItsRecordsWereRemoved)
{
    TestPlayer* player = NewPlayer(1, 2);
    player->Play(PlayableGraph::GetHandle(NewNode()), nullptr);
    RunSlot(kPlayerLoopDirectorUpdate);
    EXPECT_EQ(s_Batches[2].lastEntryCount, 1u);
    player->Stop();
    EXPECT_EQ(player->GetRecord(), nullptr);
    RunSlot(kPlayerLoopDirectorUpdate);
    EXPECT_EQ(s_Batches[2].calls, 2);
    EXPECT_EQ(s_Batches[2].lastEntryCount, 0u);
    EXPECT_TRUE(GetDirectorManager()->GetFrameTimeList().empty());
}

TEST_F(DirectorTest, BindingNullLogsAndBindsNothing)
{
    // Made directly and not through a player, so the test has to release it itself at the end.
    DirectorPlayerRecord* record = Director::NewRecord();
    LogCapture log;
    Director::BindPlayable(record, nullptr, NewPlayer(1, 2), -1, nullptr);
    EXPECT_TRUE(log.Contains("The playable you are trying to bind is null."));
    Director::BindPlayable(record, NewNode(), nullptr, -1, nullptr);
    EXPECT_TRUE(log.Contains("The player you are trying to bind is null."));
    EXPECT_TRUE(record->players.empty());
    Director::ReleaseRecord(record);
}

// One node that must stay on the main thread moves its whole graph to the main thread list, even
// when it is only an input of weight 0. The first graph stays on the job list, so the choice is
// made per graph.
TEST_F(DirectorTest, AGraphIsJobCapableOnlyWhenEveryNodeReachedAllowsIt)
{
    CountingNode* root = NewNode();
    CountingNode* input = NewNode();
    ASSERT_EQ(PlayableGraph::Connect(input, root, -1, -1), 1);
    TestPlayer* capable = NewPlayer(1, 2);
    capable->Play(PlayableGraph::GetHandle(root), nullptr);
    EXPECT_EQ(capable->GetRecord()->frame.jobCapable, 1);
    EXPECT_EQ(GetDirectorManager()->GetJobList(2).size(), 1u);

    CountingNode* mainRoot = NewNode();
    CountingNode* mainInput = NewNode();
    // Set before Play, since the binding's walk picks the list.
    mainInput->mainThreadOnly = true;
    ASSERT_EQ(PlayableGraph::Connect(mainInput, mainRoot, -1, -1), 1);
    PlayableGraph::SetInputWeight(mainRoot, 0, 0.0f); // reached all the same: it is playing
    TestPlayer* mainOnly = NewPlayer(1, 2);
    mainOnly->Play(PlayableGraph::GetHandle(mainRoot), nullptr);
    EXPECT_EQ(mainOnly->GetRecord()->frame.jobCapable, 0);
    EXPECT_EQ(GetDirectorManager()->GetMainThreadList(2).size(), 1u);
    EXPECT_EQ(GetDirectorManager()->GetJobList(2).size(), 1u);
}

// The first run finds the graph as it was bound and reports nothing. Connect adds an input, the
// next run reports it once, and the third finds the topology already known.
TEST_F(DirectorTest, AChangedTopologyIsReportedOnce)
{
    CountingNode* root = NewNode();
    TestPlayer* player = NewPlayer(1, 2);
    player->Play(PlayableGraph::GetHandle(root), nullptr);
    RunSlot(kPlayerLoopDirectorUpdate);
    EXPECT_EQ(player->topologyChanges, 0);
    ASSERT_EQ(PlayableGraph::Connect(NewNode(), root, -1, -1), 1);
    RunSlot(kPlayerLoopDirectorUpdate);
    EXPECT_EQ(player->topologyChanges, 1);
    EXPECT_NE(player->GetRecord()->frame.changeFlags & FrameData::kTopologyChanged, 0u);
    RunSlot(kPlayerLoopDirectorUpdate);
    EXPECT_EQ(player->topologyChanges, 1);
}

// With the job system running: the main thread is held in the main-thread walk until the
// job-capable graph's PrepareFrame ran, so it can only have run on a worker.
class DirectorJobsTest : public DirectorTest
{
protected:
    EngineLevel Level() const override { return kEngineLevelServices; }
};

// Proves the thread by blocking the main one: the gate's PrepareFrame holds it until the job graph
// has run, so that graph cannot have been walked there.
TEST_F(DirectorJobsTest, PrepareFrameOfAJobCapableGraphRunsOnAWorker)
{
    CountingNode* jobRoot = NewNode();
    TestPlayer* jobPlayer = NewPlayer(1, 2);
    jobPlayer->Play(PlayableGraph::GetHandle(jobRoot), nullptr);
    ASSERT_EQ(GetDirectorManager()->GetJobList(2).size(), 1u);

    CountingNode* gate = NewNode();
    gate->mainThreadOnly = true;
    TestPlayer* mainPlayer = NewPlayer(1, 2);
    mainPlayer->Play(PlayableGraph::GetHandle(gate), nullptr);
    // Set only after Play. The binding's walk calls PrepareFrame on the main thread, and with
    // waitFor already set the gate would sit out its full wait there, since no job is running yet.
    gate->waitFor = jobRoot;
    ASSERT_EQ(GetDirectorManager()->GetMainThreadList(2).size(), 1u);

    RunSlot(kPlayerLoopDirectorUpdate);
    EXPECT_TRUE(jobRoot->calledOnWorker.load());
    EXPECT_FALSE(gate->calledOnWorker.load());
    // One call from the binding's walk and one from the worker.
    EXPECT_EQ(jobRoot->prepareCalls.load(), 2);
}
} // namespace
