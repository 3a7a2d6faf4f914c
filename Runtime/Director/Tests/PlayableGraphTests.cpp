// Playable graph: node creation, connection rules, pooled records moving between size classes,
// deferred destruction, handles and the walk.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableConnectionPool.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Memory/Memory.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// Keeps every node a test makes and destroys whatever is left at the end. A test that drains the
// destroy queue itself must clear m_Nodes, because TearDown reads the flags of each node in the
// list.
class PlayableGraphTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel)); }
    void TearDown() override
    {
        for (Playable* node : m_Nodes)
            if ((node->graphFlags & Playable::kDestructionRequested) == 0)
                PlayableGraph::Destroy(node);
        // TearDown also runs after a SetUp that failed, when there may be no manager.
        if (GetDirectorManager() != nullptr)
            GetDirectorManager()->DrainRemoveAndDestroyQueues();
        StopTestEngine();
    }
    // The nodes are plain generic mixers without a script object. They are freed through the
    // destroy queue and not by the list.
    Playable* NewNode()
    {
        m_Nodes.push_back(SK_NEW(Playable, kMemDirector)(nullptr, nullptr, kGenericMixerPlayable));
        return m_Nodes.back();
    }
    std::vector<Playable*> m_Nodes;
};

// Fixes the starting state the other tests count from: no inputs, one output port that leads
// nowhere, a record of the smallest class and a node that is playing. With no inputs, index 0 is
// already outside, hence the weight -1.
TEST_F(PlayableGraphTest, ANewNodeHasNoInputsAndOneEmptyOutput)
{
    Playable* node = NewNode();
    EXPECT_EQ(node->Inputs().size(), 0u);
    ASSERT_EQ(node->Outputs().size(), 1u);
    EXPECT_EQ(node->Outputs()[0].playable, nullptr);
    EXPECT_EQ(PlayableGraph::GetInputWeight(node, 0), -1.0f);
    EXPECT_EQ(node->GetPlayState(), 1);
    EXPECT_EQ(node->connections->sizeClass, 0);
    EXPECT_TRUE(node->CanEvaluateOffMainThread());
}

// Class 0 has room for 4 << 0 = 4 entries, yet the fourth input already moves the node to class 1:
// a record grows when an append would fill it, not when it overflows.
TEST_F(PlayableGraphTest, TheFourthInputMovesTheRecordUpAClass)
{
    Playable* node = NewNode();
    // Read beforehand and compared as a difference, so the test does not depend on how many class
    // 1 records are already in use.
    const int32_t inUse1 = PlayableConnectionPool::GetInUseCount(1);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(PlayableGraph::Connect(nullptr, node, -1, -1), 1);
    EXPECT_EQ(node->connections->sizeClass, 0);
    ASSERT_EQ(PlayableGraph::Connect(nullptr, node, -1, -1), 1);
    EXPECT_EQ(node->connections->sizeClass, 1);
    EXPECT_EQ(node->Inputs().size(), 4u);
    EXPECT_EQ(node->Outputs().size(), 1u) << "the output port moves with the record";
    EXPECT_EQ(PlayableConnectionPool::GetInUseCount(1), inUse1 + 1);
}

// The node climbs at 4, 8, 16 and 32 inputs, which brings it to class 4 with room for 64. Input 63
// still fits, and input 64 would fill the array, so the capacity doubles to 128 while the record's
// address and class stay the same.
TEST_F(PlayableGraphTest, AClassFourRecordDoublesInPlace)
{
    Playable* node = NewNode();
    for (int i = 0; i < 63; ++i)
        ASSERT_EQ(PlayableGraph::Connect(nullptr, node, -1, -1), 1);
    ASSERT_EQ(node->connections->sizeClass, 4);
    // Kept to show that the node still holds the very same record afterwards, not one taken from
    // the pool.
    PlayableConnections* record = node->connections;
    const size_t capacity = node->Inputs().capacity();
    ASSERT_EQ(PlayableGraph::Connect(nullptr, node, -1, -1), 1);
    EXPECT_EQ(node->connections, record);
    EXPECT_EQ(node->connections->sizeClass, 4);
    EXPECT_EQ(node->Inputs().capacity(), capacity * 2);
    EXPECT_EQ(node->Inputs().size(), 64u);
}

// Port -1 on the source means port 0, and -1 on the destination appends an input of weight 1. A
// refused link must leave both ends as they were, so the source still leads to its first
// destination and the second gains no input.
TEST_F(PlayableGraphTest, PortMinusOneWritesPortZeroAndAnOccupiedPortRefuses)
{
    Playable* source = NewNode();
    Playable* first = NewNode();
    Playable* second = NewNode();
    ASSERT_EQ(PlayableGraph::Connect(source, first, -1, -1), 1);
    EXPECT_EQ(source->Outputs()[0].playable, first);
    ASSERT_EQ(first->Inputs().size(), 1u);
    EXPECT_EQ(first->Inputs()[0].playable, source);
    EXPECT_EQ(first->Inputs()[0].weight, 1.0f);

    LogCapture log;
    EXPECT_EQ(PlayableGraph::Connect(source, second, 0, -1), 0);
    EXPECT_TRUE(log.Contains("Cannot connect output 0, it is already connected, the tree topology will be "
                             "invalid. Disconnect it first"));
    EXPECT_EQ(second->Inputs().size(), 0u) << "the destination is untouched";
    EXPECT_EQ(source->Outputs()[0].playable, first);

    // A new node has only port 0, so port 1 does not exist.
    EXPECT_EQ(PlayableGraph::Connect(NewNode(), second, 1, -1), 0);
    EXPECT_TRUE(log.Contains("attempting to explicitely set an output connection to a non-existing port"));
}

// The two null ends differ: a null destination is accepted without any effect, while a null source
// still appends an empty input. Index 5 is refused because only input 0 exists by then.
TEST_F(PlayableGraphTest, NullEndsOfAConnection)
{
    Playable* source = NewNode();
    EXPECT_EQ(PlayableGraph::Connect(source, nullptr, -1, -1), 1);
    EXPECT_EQ(source->Outputs()[0].playable, nullptr) << "a null destination changes nothing";
    Playable* destination = NewNode();
    EXPECT_EQ(PlayableGraph::Connect(nullptr, destination, -1, -1), 1);
    EXPECT_EQ(destination->Inputs().size(), 1u);
    EXPECT_EQ(PlayableGraph::Connect(nullptr, destination, -1, 5), 0) << "an input index beyond the inputs";
}

// Index 1 is the first one outside a node with a single input, the edge where a wrong comparison
// would let it through.
TEST_F(PlayableGraphTest, DisconnectingAtTheInputCountLogsAndKeepsTheWeight)
{
    Playable* source = NewNode();
    Playable* node = NewNode();
    ASSERT_EQ(PlayableGraph::Connect(source, node, -1, -1), 1);
    PlayableGraph::SetInputWeight(node, 0, 0.25f);
    LogCapture log;
    PlayableGraph::Disconnect(node, 1);
    EXPECT_TRUE(log.Contains("Attempt to disconnect invalid input (1)"));
    EXPECT_EQ(node->Inputs()[0].playable, source);
    PlayableGraph::Disconnect(node, 0);
    // The input slot itself remains after the disconnect, with its weight of 0.25; only the node
    // pointers at both ends are cleared.
    EXPECT_EQ(node->Inputs()[0].playable, nullptr);
    EXPECT_EQ(source->Outputs()[0].playable, nullptr);
    EXPECT_EQ(PlayableGraph::GetInputWeight(node, 0), 0.25f);
}

// None of the three calls may change anything: a negative weight, the first index past the end,
// and an index below zero. The weight therefore stays at the 1 that Connect gave it.
TEST_F(PlayableGraphTest, WeightsIgnoreNegativeValuesAndIndexesOutside)
{
    Playable* node = NewNode();
    ASSERT_EQ(PlayableGraph::Connect(nullptr, node, -1, -1), 1);
    PlayableGraph::SetInputWeight(node, 0, -0.5f);
    PlayableGraph::SetInputWeight(node, 1, 0.5f);
    PlayableGraph::SetInputWeight(node, -1, 0.5f);
    EXPECT_EQ(PlayableGraph::GetInputWeight(node, 0), 1.0f);
    EXPECT_EQ(PlayableGraph::GetInputWeight(node, -1), -1.0f);
}

// Destruction has two stages: the request marks and unlinks the whole subtree, and the drain
// deletes it. Only the node destroyed from script loses its handles at the first stage; the leaf's
// handle holds until the second.
TEST_F(PlayableGraphTest, DestroyingTwiceDoesNothingAndTakesTheSubtree)
{
    Playable* leaf = NewNode();
    Playable* middle = NewNode();
    Playable* root = NewNode();
    ASSERT_EQ(PlayableGraph::Connect(leaf, middle, -1, -1), 1);
    ASSERT_EQ(PlayableGraph::Connect(middle, root, -1, -1), 1);
    PlayableHandle rootHandle = PlayableGraph::GetHandle(root);
    // The leaf needs a handle before the request, so that its validity can be watched through both
    // stages.
    PlayableHandle leafHandle = PlayableGraph::GetHandle(leaf);
    EXPECT_TRUE(IsValid(rootHandle));

    PlayableGraph::DestroyFromScript(root);
    EXPECT_NE(root->graphFlags & Playable::kDestructionRequested, 0);
    EXPECT_NE(middle->graphFlags & Playable::kDestructionRequested, 0);
    EXPECT_NE(leaf->graphFlags & Playable::kDestructionRequested, 0);
    EXPECT_EQ(root->Inputs()[0].playable, nullptr) << "inputs are left disconnected";
    EXPECT_EQ(middle->Inputs()[0].playable, nullptr);
    EXPECT_FALSE(IsValid(rootHandle)) << "a handle taken before destruction is invalid after";
    // The handle keeps the version it was made with while the slot's version has moved on by one,
    // and that difference is what makes it invalid.
    EXPECT_EQ(rootHandle.m_Handle->version, rootHandle.m_Version + 1);
    PlayableGraph::Destroy(root); // a second request does nothing: it queues nothing more

    EXPECT_TRUE(IsValid(leafHandle)) << "a node queued with its parent lives until the deletion";
    GetDirectorManager()->DrainRemoveAndDestroyQueues(); // the three nodes go, once each
    // The pointers now lead to freed nodes, and TearDown would read their flags.
    m_Nodes.clear();
    EXPECT_FALSE(IsValid(leafHandle)) << "a deleted node's handles are invalid, however it was destroyed";
    // The slot can still be read after its node is gone, because slots are freed only with the
    // director's pools.
    EXPECT_EQ(leafHandle.m_Handle->playable, nullptr) << "a deleted node's slot names no node";
    EXPECT_EQ(leafHandle.m_Handle->version, leafHandle.m_Version + 1);
    EXPECT_FALSE(IsValid(rootHandle));
    EXPECT_FALSE(IsValid(kNullPlayableHandle));
    EXPECT_EQ(kNullPlayableHandle.m_Version, 10);
}

TEST_F(PlayableGraphTest, HandleSlotsStartWithTheirVersion)
{
    // The module start premade 128 slots of version 11; a slot made afresh has version 10.
    std::vector<PlayableHandle> handles;
    // One more than the premade slots: the first 128 nodes use those up, so the last has to get a
    // slot made on the spot.
    for (int i = 0; i < 129; ++i)
        handles.push_back(PlayableGraph::GetHandle(NewNode()));
    EXPECT_EQ(handles.front().m_Version, 11);
    EXPECT_EQ(handles.back().m_Version, 10);
    EXPECT_EQ(PlayableGraph::GetHandle(m_Nodes.front()).m_Handle, handles.front().m_Handle)
        << "a node keeps its slot";
}

// The visitor takes a plain function pointer, which cannot carry a list, so the visited nodes are
// gathered in a static one. It persists between walks and has to be cleared before each.
struct VisitRecord
{
    static std::vector<Playable*>& Visited()
    {
        static std::vector<Playable*> visited;
        return visited;
    }
    static void Callback(const FrameData&, Playable& node, Playable*, intptr_t, intptr_t, intptr_t)
    {
        Visited().push_back(&node);
    }
};

// The inputs are appended in order, so index 0 is the weighted node, 1 the silent playing one and
// 2 the silent paused one.
TEST_F(PlayableGraphTest, TheWalkSkipsZeroWeightUnlessPlayingAndFollowed)
{
    Playable* root = NewNode();
    Playable* weighted = NewNode();
    Playable* silentPlaying = NewNode();
    Playable* silentPaused = NewNode();
    ASSERT_EQ(PlayableGraph::Connect(weighted, root, -1, -1), 1);
    ASSERT_EQ(PlayableGraph::Connect(silentPlaying, root, -1, -1), 1);
    ASSERT_EQ(PlayableGraph::Connect(silentPaused, root, -1, -1), 1);
    PlayableGraph::SetInputWeight(root, 1, 0.0f);
    PlayableGraph::SetInputWeight(root, 2, 0.0f);
    // Being paused is what sets this input apart from the other one of weight 0.
    silentPaused->SetPlayState(0);

    // Nodes that must stay on the main thread show which nodes the walk reached.
    silentPlaying->scriptCallbacksIndex = -1;
    silentPaused->scriptCallbacksIndex = -1;
    struct Case
    {
        bool follow;
        uint8_t jobCapable;
    };
    // Without following, the walk reaches only nodes that may leave the main thread, so jobCapable
    // stays 1. With following, it also reaches silentPlaying, which turns it to 0.
    for (const Case& c : {Case{false, 1}, Case{true, 0}})
    {
        VisitRecord::Visited().clear();
        PlayableGraphVisitor visitor;
        visitor.callback = &VisitRecord::Callback;
        visitor.followPlayingZeroWeightInputs = c.follow;
        FrameData frame;
        PlayableGraph::VisitGraph(visitor, frame, root, nullptr, 0, 0, 0, 1.0f);
        // Nodes reached with weight 0 get no callback: only the root and the weighted input.
        EXPECT_EQ(VisitRecord::Visited(), (std::vector<Playable*>{root, weighted})) << c.follow;
        EXPECT_EQ(visitor.jobCapable, c.jobCapable)
            << "the playing zero-weight input is reached only when followed";
    }

    // These visitors have no callback and are walked only for their hash.
    PlayableGraphVisitor a;
    PlayableGraphVisitor b;
    FrameData frame;
    PlayableGraph::VisitGraph(a, frame, root, nullptr, 0, 0, 0, 1.0f);
    // Still above 0, so the walk reaches the same nodes as before and only the weight itself
    // differs.
    PlayableGraph::SetInputWeight(root, 0, 0.5f);
    PlayableGraph::VisitGraph(b, frame, root, nullptr, 0, 0, 0, 1.0f);
    EXPECT_EQ(a.topologyHash, b.topologyHash) << "weights do not enter the hash";
    PlayableGraph::Disconnect(root, 2);
    PlayableGraph::VisitGraph(b, frame, root, nullptr, 0, 0, 0, 1.0f);
    EXPECT_NE(a.topologyHash, b.topologyHash) << "an input slot's node enters the hash";
}
} // namespace
