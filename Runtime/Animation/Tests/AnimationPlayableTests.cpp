// The animation playable base: the walk through foreign nodes, the animation root, inputs-changed
// and the two steps that bracket an evaluation.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Animation/AnimationPlayable.h"
#include "Runtime/Animation/Runtime/AvatarRecords.h"
#include "Runtime/Animation/Runtime/ValueArray.h"
#include "Runtime/Animation/Runtime/ValueArrayOperations.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Memory/Memory.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// Counts its evaluations and then runs the base class's own, which passes the call on to the
// inputs. The counters thus show which way an evaluation went through the graph.
class CountingAnimationNode : public AnimationPlayable
{
public:
    void Evaluate(const motrix::EvaluationContext& context, const motrix::EvaluationParams& params,
                  motrix::EvaluationOutput& output) override
    {
        ++evaluations;
        AnimationPlayable::Evaluate(context, params, output);
    }
    int evaluations = 0;
};

class AnimationPlayableTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel)); }
    // The fixture owns the nodes it creates. They are deleted while the engine still runs.
    void TearDown() override
    {
        for (Playable* node : m_Nodes)
            PlayableGraph::DeleteNode(node);
        StopTestEngine();
    }
    CountingAnimationNode* NewAnimation()
    {
        auto* node = SK_NEW(CountingAnimationNode, kMemDirector)();
        m_Nodes.push_back(node);
        return node;
    }
    Playable* NewForeign()
    {
        // A plain Playable that is no AnimationPlayable, which is what makes it foreign to the
        // animation walk.
        m_Nodes.push_back(SK_NEW(Playable, kMemDirector)(nullptr, nullptr, kGenericMixerPlayable));
        return m_Nodes.back();
    }
    std::vector<Playable*> m_Nodes;
};

TEST_F(AnimationPlayableTest, AForeignNodeIsPassedThroughItsInputZero)
{
    CountingAnimationNode* root = NewAnimation();
    Playable* foreign = NewForeign();
    CountingAnimationNode* leaf = NewAnimation();
    CountingAnimationNode* ignored = NewAnimation();
    // With -1 for the ports the connections are appended in call order: leaf becomes input 0 of
    // the foreign node and ignored its input 1.
    ASSERT_EQ(ConnectAnimation(leaf, foreign, -1, -1), 1);
    ASSERT_EQ(ConnectAnimation(ignored, foreign, -1, -1), 1);
    ASSERT_EQ(ConnectAnimation(foreign, root, -1, -1), 1);
    EXPECT_EQ(root->FindAnimationInput(0), leaf);
    // root has one input, and an index past it gives null.
    EXPECT_EQ(root->FindAnimationInput(1), nullptr);

    // Empty records are enough here, as none of these nodes reads or writes a buffer.
    motrix::EvaluationContext context;
    motrix::EvaluationParams params;
    motrix::EvaluationOutput output;
    root->Evaluate(context, params, output);
    EXPECT_EQ(leaf->evaluations, 1);
    EXPECT_EQ(ignored->evaluations, 0) << "a foreign node's other inputs are not animation inputs";

    // The search goes from a node towards its consumers. A foreign consumer ends it with null; it
    // does not fall back to the leaf itself.
    EXPECT_EQ(AnimationPlayable::FindAnimationRoot(leaf), nullptr) << "its consumer is foreign";
    // A node without a consumer is its own root.
    EXPECT_EQ(AnimationPlayable::FindAnimationRoot(root), root);
    CountingAnimationNode* top = NewAnimation();
    ASSERT_EQ(ConnectAnimation(root, top, -1, -1), 1);
    EXPECT_EQ(AnimationPlayable::FindAnimationRoot(root), top);
    root->Outputs().push_back(PlayableConnection{}); // a second consumer port
    // With two output ports there is no single way up, so the result is null, even though the
    // added connection is empty.
    EXPECT_EQ(AnimationPlayable::FindAnimationRoot(root), nullptr);
    // CountingAnimationNode does not override the name, so the base class's name comes back.
    EXPECT_STREQ(root->GetTypeName(), "AnimationPlayable");
}

TEST_F(AnimationPlayableTest, AReplacedInputKeepsInputsChangedUntilAnInternalConnect)
{
    CountingAnimationNode* root = NewAnimation();
    CountingAnimationNode* first = NewAnimation();
    CountingAnimationNode* second = NewAnimation();
    // ConnectAnimation is the internal connect and leaves the changed state clear, unlike
    // PlayableGraph::Connect into a used port below.
    ASSERT_EQ(ConnectAnimation(first, root, -1, -1), 1);
    EXPECT_FALSE(root->HasInputsChanged());
    // Port 0 is emptied first and then named explicitly in the connect, so the new node takes the
    // old one's place and is not appended.
    PlayableGraph::Disconnect(root, 0);
    ASSERT_EQ(PlayableGraph::Connect(second, root, -1, 0), 1) << "replaces input 0";
    EXPECT_TRUE(root->HasInputsChanged());
    EXPECT_TRUE(root->HasInputsChanged()) << "asking does not clear it";
    CountingAnimationNode* parent = NewAnimation();
    ASSERT_EQ(PlayableGraph::Connect(root, parent, -1, -1), 1);
    EXPECT_TRUE(parent->HasInputsChanged()) << "an input's change shows above";
    // The internal connect clears the pending change of the whole node, although it adds a further
    // input and does not touch the replaced one.
    ASSERT_EQ(ConnectAnimation(NewAnimation(), root, -1, -1), 1);
    EXPECT_FALSE(root->HasInputsChanged());

    PlayableGraph::Disconnect(root, 0);
    ASSERT_EQ(PlayableGraph::Connect(first, root, -1, 0), 1);
    EXPECT_TRUE(root->HasInputsChanged());
    motrix::EvaluationContext context;
    // The base class accepts a null buffer: there is nothing to store, but the changed state is
    // still cleared.
    root->CapturePose(context, nullptr);
    EXPECT_FALSE(root->HasInputsChanged()) << "a capture clears it too";
}

TEST_F(AnimationPlayableTest, EndEvaluationTurnsDisplacementsIntoVelocities)
{
    struct Case
    {
        float dt;
        bool keepDisplacement;
        float expected;
    };
    // The expected number is the factor applied to the displacement. A step of 0.5 gives 1 / 0.5 =
    // 2, a kept displacement gives 1, and a step of 0 gives 0 in place of a division by zero.
    for (const Case& c : {Case{0.0f, false, 0.0f}, Case{0.5f, false, 2.0f}, Case{0.5f, true, 1.0f}})
    {
        motrix::RootMotionFrame motion;
        // On entry these fields hold the displacement of the frame, not yet a velocity. The 7 in w
        // is a marker that shows whether the scaling reached beyond x, y and z.
        motion.m_Velocity = motrix::float4{1.0f, -1.0f, 0.5f, 7.0f};
        motion.m_AngularVelocity = motrix::float4{0.0f, 1.0f, 0.0f, 7.0f};
        motrix::EvaluationBuffer buffer;
        buffer.m_Motion = &motion;
        motrix::EvaluationContext context;
        context.m_RootMotion = 1;
        motrix::AvatarFrameInput input;
        input.m_DeltaTime = c.dt;
        input.m_KeepDisplacement = c.keepDisplacement ? 1 : 0;
        motrix::EvaluationParams params;
        params.m_Input = &input;
        motrix::EvaluationOutput output;
        output.m_Buffer = &buffer;
        EndEvaluation(context, params, output);
        // The time step is stored with the motion in all three cases, zero included.
        EXPECT_EQ(motion.m_DeltaTime, c.dt);
        EXPECT_FLOAT_EQ(motion.m_Velocity.x, 1.0f * c.expected) << c.dt;
        EXPECT_FLOAT_EQ(motion.m_Velocity.y, -1.0f * c.expected) << c.dt;
        EXPECT_FLOAT_EQ(motion.m_Velocity.z, 0.5f * c.expected) << c.dt;
        EXPECT_FLOAT_EQ(motion.m_AngularVelocity.y, c.expected) << c.dt;
        EXPECT_EQ(motion.m_Velocity.w, 7.0f) << "w is left alone";
    }
}

// --- Mixers ---------------------------------------------------------------------------------------

// One float value, defaults 100, and an output buffer.
struct FloatGraph
{
    // The constant describes the layout, so it has to exist before the default values and the
    // output buffer are made from it.
    FloatGraph()
    {
        constant = motrix::CreateValueArrayConstant(motrix::kFloatType, 1, allocator);
        defaults = motrix::CreateValueArray(*constant, allocator);
        // No writing node in these tests uses 100, so a result of 100 means that the default
        // filled the value in.
        defaults->m_FloatValues[0] = 100.0f;
        context.m_Constant = constant;
        context.m_DefaultValues = defaults;
        output = motrix::CreateEvaluationBuffer(*constant, false, false, false, allocator);
    }
    ~FloatGraph()
    {
        // The constant goes last, after the buffer and the values that were made from it.
        motrix::DestroyEvaluationBuffer(output, allocator);
        motrix::DestroyValueArray(defaults, allocator);
        motrix::DestroyValueArrayConstant(constant, allocator);
    }
    motrix::memory::MotrixAllocator allocator{kMemAnimation};
    motrix::ValueArrayConstant* constant = nullptr;
    motrix::ValueArray* defaults = nullptr;
    motrix::EvaluationContext context;
    motrix::EvaluationBuffer* output = nullptr;
};

// Writes its value as present and notes the buffer it was handed.
class WritingNode : public AnimationPlayable
{
public:
    explicit WritingNode(float value) : m_Value(value) {}
    // Writes without checking the buffer, so this node may be evaluated only with an output buffer
    // that has values and presence. The fixture's Evaluate supplies one.
    void Evaluate(const motrix::EvaluationContext&, const motrix::EvaluationParams&,
                  motrix::EvaluationOutput& output) override
    {
        lastBuffer = output.m_Buffer;
        output.m_Buffer->m_Values->m_FloatValues[0] = m_Value;
        // The presence entry marks the value as written. A value left absent is filled from the
        // defaults in the final result.
        output.m_Buffer->m_Presence->m_FloatValues[0] = 1;
    }
    // Stays null until the first evaluation, so it also tells whether the node was reached at all.
    motrix::EvaluationBuffer* lastBuffer = nullptr;

private:
    float m_Value;
};

class MixerPlayableTest : public AnimationPlayableTest
{
protected:
    // Creates a node from any constructor arguments, which are passed by value, and hands it to
    // the fixture for deletion.
    template <class T, class... A> T* Make(A... arguments)
    {
        T* node = SK_NEW(T, kMemDirector)(arguments...);
        m_Nodes.push_back(node);
        return node;
    }
    // Runs one complete evaluation in the order begin, node, end, and reads the value after the
    // end step. The same output buffer serves each call, so nothing carried over from an earlier
    // call may show in the result.
    float Evaluate(AnimationPlayable& node)
    {
        motrix::EvaluationParams params;
        motrix::EvaluationOutput output{graph.output, 0};
        BeginEvaluation(graph.context, params, output);
        node.Evaluate(graph.context, params, output);
        EndEvaluation(graph.context, params, output);
        return graph.output->m_Values->m_FloatValues[0];
    }
    // As a member of the fixture it outlives the nodes: TearDown deletes them before the graph's
    // buffers and allocator are destroyed.
    FloatGraph graph;
};

TEST_F(MixerPlayableTest, AMixerEvaluatesAnInputOfWeightOneDirectly)
{
    auto* mixer = Make<AnimationMixerPlayable>();
    auto* input = Make<WritingNode>(4.0f);
    auto* silent = Make<WritingNode>(8.0f);
    ASSERT_EQ(ConnectAnimation(input, mixer, -1, -1), 1);
    ASSERT_EQ(ConnectAnimation(silent, mixer, -1, -1), 1);
    // Only the second input is changed. The first keeps the weight it got on connecting, which is
    // the 1 that permits the direct path.
    PlayableGraph::SetInputWeight(mixer, 1, 0.0f);
    EXPECT_EQ(Evaluate(*mixer), 4.0f);
    // The input writes into the mixer's own output buffer, so no intermediate buffer takes part.
    EXPECT_EQ(input->lastBuffer, graph.output) << "straight into the output";
    EXPECT_EQ(silent->lastBuffer, nullptr) << "weight 0 is not evaluated";
    EXPECT_STREQ(mixer->GetTypeName(), "AnimationMixerPlayable");
}

TEST_F(MixerPlayableTest, ALayerMixerWithOneInputAppliesItsMasksAtWeightZero)
{
    auto* layers = Make<AnimationLayerMixerPlayable>();
    auto* input = Make<WritingNode>(4.0f);
    ASSERT_EQ(ConnectAnimation(input, layers, -1, -1), 1);
    ASSERT_EQ(layers->layerSettings.size(), 1u) << "a zeroed settings record per input";
    EXPECT_EQ(layers->GetLayerSettings(0)->additive, 0);
    // Weight 0 would leave out an input of the plain mixer above; a single layer is evaluated all
    // the same.
    PlayableGraph::SetInputWeight(layers, 0, 0.0f);
    EXPECT_EQ(Evaluate(*layers), 4.0f) << "a single layer evaluates whatever its weight";
    motrix::ValuePresenceMask* none = motrix::CreatePresenceMask(*graph.constant, graph.allocator);
    layers->GetLayerSettings(0)->valueMask = none; // excludes the value
    EXPECT_EQ(Evaluate(*layers), 100.0f) << "the mask holds back the layer's value: the default fills it";
    // The layer settings hold a plain pointer to a mask that belongs to the test. It is taken out
    // before the mask is destroyed, so the node keeps no dangling pointer.
    layers->GetLayerSettings(0)->valueMask = nullptr;
    motrix::DestroyPresenceMask(none, graph.allocator);
}

TEST_F(MixerPlayableTest, KeptLayerBuffersHoldEachLayersLastResult)
{
    auto* layers = Make<AnimationLayerMixerPlayable>();
    // Set before the memory is allocated, because that step makes the layer buffers, one for each
    // input connected by then.
    layers->keepLayerBuffers = 1;
    auto* base = Make<WritingNode>(1.0f);
    auto* top = Make<WritingNode>(2.0f);
    ASSERT_EQ(ConnectAnimation(base, layers, -1, -1), 1);
    ASSERT_EQ(ConnectAnimation(top, layers, -1, -1), 1);
    ApplyAllocateMemory(layers, graph.context);
    ASSERT_EQ(layers->layerBuffers.size(), 2u);
    EXPECT_EQ(layers->layerBuffers[1]->m_Values->m_FloatValues[0], 100.0f)
        << "buffers start from the defaults";
    // Both layers are at full weight and not additive, so the later input covers the earlier one:
    // 2, not 1 or 3.
    EXPECT_EQ(Evaluate(*layers), 2.0f);
    // The input wrote into the buffer of its layer and not into the output, which is how the
    // result of a covered layer survives.
    EXPECT_EQ(base->lastBuffer, layers->layerBuffers[0]);
    EXPECT_EQ(layers->layerBuffers[0]->m_Values->m_FloatValues[0], 1.0f);
    EXPECT_EQ(layers->layerBuffers[1]->m_Values->m_FloatValues[0], 2.0f);
    layers->ResetMemory();
    EXPECT_TRUE(layers->layerBuffers.empty());
    EXPECT_EQ(layers->memoryReady, 0);
}

TEST_F(MixerPlayableTest, APosePlayableReplaysTheCapturedPose)
{
    auto* pose = Make<AnimationPosePlayable>();
    // This step creates the stored buffer that a capture writes to, so it has to come before
    // CapturePose.
    ApplyAllocateMemory(pose, graph.context);
    ASSERT_NE(pose->stored, nullptr);
    motrix::EvaluationBuffer* source =
        motrix::CreateEvaluationBuffer(*graph.constant, false, false, false, graph.allocator);
    source->m_Values->m_FloatValues[0] = 6.0f;
    // The value was written by hand, so its presence has to be set by hand too, or the pose would
    // carry no present value.
    motrix::FillPresenceMask(*source->m_Presence, 1);
    pose->CapturePose(graph.context, source);
    EXPECT_EQ(Evaluate(*pose), 100.0f) << "nothing captured without a request: the default";
    pose->captureRequested = 1;
    pose->CapturePose(graph.context, source);
    // A request is good for one capture, which clears it.
    EXPECT_EQ(pose->captureRequested, 0);
    // Changing the source afterwards shows that the capture took a copy: the replay still gives 6.
    source->m_Values->m_FloatValues[0] = 7.0f;
    EXPECT_EQ(Evaluate(*pose), 6.0f) << "the pose as it was captured";
    motrix::DestroyEvaluationBuffer(source, graph.allocator);
}
} // namespace
