/*
 * Tests how evaluation buffers are created, copied, mixed by weight and blended as layers. Graph
 * owns a small value layout with its defaults and the buffers, and FixedNode plays the part of an
 * input by copying a prepared buffer into the output it is given. A test builds a Graph, adjusts
 * the nodes' sources, runs EvaluateWeightedMix or EvaluateLayerMix into the graph's output and
 * reads the result there; a few tests call the pose, mask and root motion functions directly.
 * Nodes point into buffers that the Graph frees, so they must not be used after it. Its destructor
 * also checks for leaks.
 */
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include "Runtime/Animation/Runtime/AvatarConstant.h"
#include "Runtime/Animation/Runtime/EvaluationBuffer.h"
#include "Runtime/Animation/Runtime/SimdMath.h"
#include "Runtime/Animation/Tests/AnimationMathTestSupport.h"
#include "TestSupport/Animation/AnimationRigs.h"

using namespace motrix;
using AnimationMathTest::Close;
using AnimationMathTest::Close3;
using AnimationMathTest::Close4;
using AnimationMathTest::SameRotation;
using AnimationTest::AxisAngle;

namespace
{
// A position, a quaternion, a float and an int.
struct Graph
{
    // The order matters: the types must be set before CreateValueArray, which sizes its arrays by
    // them, and the context must be complete before Buffer, which reads the two flags from it.
    Graph(bool rootMotion, bool humanoid)
    {
        // Starts as four floats, and the loop then gives each entry its own type. The index is 0
        // for all four because each is the first of its kind.
        constant = CreateValueArrayConstant(kFloatType, 4, allocator);
        const uint32_t types[4] = {kPositionType, kQuaternionType, kFloatType, kInt32Type};
        for (uint32_t i = 0; i < 4; ++i)
        {
            constant->m_ValueArray[i].m_Type = types[i];
            constant->m_ValueArray[i].m_Index = 0;
        }
        defaults = CreateValueArray(*constant, allocator);
        // Large and unequal defaults make their share easy to see: half the weight missing adds 5
        // to x, 10 to y and 50 to the float.
        defaults->m_PositionValues[0] = float3{10, 20, 30};
        defaults->m_FloatValues[0] = 100.0f;
        context.m_Constant = constant;
        context.m_DefaultValues = defaults;
        context.m_RootMotion = rootMotion;
        context.m_Humanoid = humanoid;
        output = Buffer();
    }
    // The output is one of the listed buffers and is not freed separately. The count at the end
    // makes each test that uses a Graph a leak test, so masks a test takes from this allocator
    // must be destroyed before the Graph goes out of scope.
    ~Graph()
    {
        for (EvaluationBuffer* b : buffers)
            DestroyEvaluationBuffer(b, allocator);
        DestroyValueArray(defaults, allocator);
        DestroyValueArrayConstant(constant, allocator);
        EXPECT_EQ(allocator.live, 0);
    }
    // Creates a buffer with the graph's flags and keeps it for the destructor. The pointer is
    // returned by value, so later growth of the vector does not disturb the caller.
    EvaluationBuffer* Buffer()
    {
        return buffers.emplace_back(
            CreateEvaluationBuffer(*constant, context.m_RootMotion, context.m_Humanoid, false, allocator));
    }

    AnimationTest::CountingAllocator allocator;
    ValueArrayConstant* constant = nullptr;
    ValueArray* defaults = nullptr;
    EvaluationContext context;
    std::vector<EvaluationBuffer*> buffers;
    EvaluationBuffer* output = nullptr;
};

// Evaluates to the contents of its own buffer, all present.
class FixedNode final : public EvaluationNode
{
public:
    // One number feeds the four values: x of the position, the angle in radians about y, the
    // float, and the int, which is cut off, so 1.5 gives 1. The root motion and humanoid flags are
    // read once here, so they have to be settled in the context before a node is made.
    FixedNode(Graph& graph, float position, uint8_t flag = 0) : m_Source(graph.Buffer()), m_Flag(flag)
    {
        m_Source->m_Values->m_PositionValues[0] = float3{position, 0, 0};
        m_Source->m_Values->m_QuaternionValues[0] = AxisAngle(0, 1, 0, position);
        m_Source->m_Values->m_FloatValues[0] = position;
        m_Source->m_Values->m_IntValues[0] = int32_t(position);
        FillPresenceMask(*m_Source->m_Presence, 1);
        m_Rm = graph.context.m_RootMotion;
        m_Human = graph.context.m_Humanoid;
    }
    // Lets a test change the contents after construction; the next Evaluate copies whatever is
    // there.
    EvaluationBuffer& Source() { return *m_Source; }
    void Evaluate(const EvaluationContext&, const EvaluationParams& params, EvaluationOutput& output) override
    {
        ++calls;
        lastParams = params;
        // Copies with a full mask whatever mask the parameters carry, so masking seen in a result
        // was done by the mixing code and not by the node.
        HumanPoseMask full;
        SetFullHumanPoseMask(full);
        CopyEvaluationBuffer(*m_Source, *output.m_Buffer, m_Rm, m_Human, full);
        if (m_Source->m_Motion != nullptr)
            output.m_Buffer->m_Motion->m_DeltaTime = m_Source->m_Motion->m_DeltaTime;
        // Adds its bits to those already there, so the flags of several inputs collect in one
        // output: 1 and 2 give 3.
        output.m_Flags |= m_Flag;
    }
    int calls = 0;
    EvaluationParams lastParams;

private:
    EvaluationBuffer* m_Source;
    uint8_t m_Flag;
    bool m_Rm = false;
    bool m_Human = false;
};

TEST(HumanPoseMaskTest, BitsAndTheFullMask)
{
    HumanPoseMask mask;
    SetFullHumanPoseMask(mask);
    // The full mask has 66 bits, 0 to 65: two words of 32 and the lowest two bits of the third,
    // hence 3. Bit 66 must stay clear although the word has room for it.
    EXPECT_EQ(mask.word2, 3u);
    EXPECT_TRUE(mask.IsFull());
    EXPECT_TRUE(mask.Test(65));
    EXPECT_FALSE(mask.Test(66));
    HumanPoseMask feet;
    feet.Set(53, true);
    EXPECT_TRUE(HasLeftFootGoal(feet));
    EXPECT_FALSE(HasRightFootGoal(feet));
    // Bit 53 is bit 21 of the second word, since 53 - 32 = 21.
    EXPECT_EQ(feet.word1, 1u << 21);
    feet.Set(54, true);
    EXPECT_TRUE(HasRightFootGoal(feet));
}

TEST(WeightedMixTest, MissingWeightComesFromTheDefaultsUnlessAdditive)
{
    for (bool additive : {false, true})
    {
        SCOPED_TRACE(additive);
        // A new graph for each round, so the second mode does not start from the output of the
        // first.
        Graph graph(false, false);
        FixedNode a(graph, 1.0f, 1), b(graph, 2.0f, 2);
        const MixInput inputs[] = {{&a, 0.3f}, {&b, 0.2f}};
        EvaluationParams params;
        params.m_Additive = additive;
        EvaluationOutput output{graph.output, 0};
        EvaluateWeightedMix(graph.context, params, output, inputs, 2, graph.allocator);
        // The weights add up to 0.5, so x is 0.3 + 0.4 = 0.7 when additive, and 0.7 + 0.5 * 10 =
        // 5.7 when the missing half comes from the defaults.
        const float mixed = 0.3f * 1.0f + 0.2f * 2.0f;
        EXPECT_TRUE(
            Close(graph.output->m_Values->m_PositionValues[0].x, additive ? mixed : mixed + 0.5f * 10.0f));
        EXPECT_TRUE(Close(graph.output->m_Values->m_PositionValues[0].y, additive ? 0.0f : 0.5f * 20.0f));
        EXPECT_TRUE(Close(graph.output->m_Values->m_FloatValues[0], additive ? mixed : mixed + 50.0f));
        // Ints are not mixed: the first input, which has the larger weight, gives its 1 whole.
        EXPECT_EQ(graph.output->m_Values->m_IntValues[0], 1);
        EXPECT_EQ(output.m_Flags, 3);
        EXPECT_EQ(graph.output->m_Presence->m_PositionValues[0], 1);
    }
}

TEST(WeightedMixTest, OneInputOfWeightOneIsTakenExactlyAndJustBelowGoesThroughTheMix)
{
    Graph graph(true, false);
    FixedNode a(graph, 1.5f);
    a.Source().m_Motion->m_Velocity = float4{1, 2, 3, 0};
    EvaluationOutput output{graph.output, 0};
    // An input of weight 0 may have a null node: it is skipped without being called.
    const MixInput one[] = {{&a, 1.0f}, {nullptr, 0.0f}};
    // Taken after the node was made, because its constructor allocates a buffer.
    const int live = graph.allocator.live;
    EvaluateWeightedMix(graph.context, EvaluationParams{}, output, one, 2, graph.allocator);
    // Compared exactly, without a tolerance: neither rounding nor a share of the defaults may
    // enter when the one input has weight 1.
    EXPECT_EQ(graph.output->m_Values->m_PositionValues[0], (float3{1.5f, 0, 0}));
    EXPECT_EQ(graph.output->m_Motion->m_Velocity, (float4{1, 2, 3, 0}));
    // Nothing was allocated for the mix.
    EXPECT_EQ(graph.allocator.live, live);

    const MixInput almost[] = {{&a, 0.99f}};
    EvaluateWeightedMix(graph.context, EvaluationParams{}, output, almost, 1, graph.allocator);
    // 0.99 * 1.5 + 0.01 * 10 = 1.585: the missing hundredth is filled from the defaults. The
    // velocity has no such default and just shrinks to 0.99 * 2 = 1.98.
    EXPECT_TRUE(Close(graph.output->m_Values->m_PositionValues[0].x, 0.99f * 1.5f + 0.01f * 10.0f, 1e-5));
    EXPECT_TRUE(Close(graph.output->m_Motion->m_Velocity.y, 0.99f * 2.0f, 1e-6));
}

TEST(WeightedMixTest, AllWeightsZeroClearPresenceResetMotionAndPosesAndKeepValues)
{
    Graph graph(true, true);
    FixedNode a(graph, 1.0f);
    // The output is filled with leftovers first, so the checks can tell what the call resets from
    // what it leaves alone.
    graph.output->m_Values->m_FloatValues[0] = 42.0f;
    FillPresenceMask(*graph.output->m_Presence, 1);
    graph.output->m_Motion->m_Velocity = float4{1, 1, 1, 0};
    graph.output->m_Pose->m_DoFArray[0] = 3.0f;
    graph.output->m_SecondPose->m_DoFArray[0] = 3.0f;
    // Zero and negative weights both count as no input, so the node is not evaluated at all.
    const MixInput inputs[] = {{&a, 0.0f}, {&a, -1.0f}};
    EvaluationOutput output{graph.output, 0};
    EvaluateWeightedMix(graph.context, EvaluationParams{}, output, inputs, 2, graph.allocator);
    EXPECT_EQ(a.calls, 0);
    // The value keeps its old 42 but is marked absent, so readers must look at the presence mask
    // before they use it.
    EXPECT_EQ(graph.output->m_Presence->m_FloatValues[0], 0);
    EXPECT_EQ(graph.output->m_Values->m_FloatValues[0], 42.0f);
    EXPECT_EQ(graph.output->m_Motion->m_Velocity, float4{});
    EXPECT_EQ(graph.output->m_Pose->m_DoFArray[0], 0.0f);
    EXPECT_EQ(graph.output->m_SecondPose->m_DoFArray[0], 0.0f);
}

TEST(WeightedMixTest, RootMotionAndPosesSumByWeightAndFillTheRestWithTheIdentity)
{
    Graph graph(true, true);
    FixedNode a(graph, 0.0f), b(graph, 0.0f);
    // One radian about y, used for the root motion and the body root of both nodes, so one
    // expected rotation serves both.
    const float4 turn = AxisAngle(0, 1, 0, 1.0f);
    for (FixedNode* node : {&a, &b})
    {
        node->Source().m_Motion->m_MotionX.q = turn;
        node->Source().m_Pose->m_RootX.q = turn;
        node->Source().m_Pose->m_DoFArray[5] = 1.0f;
    }
    a.Source().m_Motion->m_LeftFootSpeed = 3.0f;
    b.Source().m_Motion->m_LeftFootSpeed = 2.0f;
    // The second input's rotation is the same one with the other sign.
    b.Source().m_Motion->m_MotionX.q = float4{-turn.x, -turn.y, -turn.z, -turn.w};
    // The weights add up to 0.4. Opposite signs of a quaternion mean the same rotation, so the mix
    // has to align them: a plain sum would give 0.25 - 0.15 = 0.1 of the turn.
    const MixInput inputs[] = {{&a, 0.25f}, {&b, 0.15f}};
    EvaluationOutput output{graph.output, 0};
    EvaluateWeightedMix(graph.context, EvaluationParams{}, output, inputs, 2, graph.allocator);
    // 0.4 of the turn, 0.6 of the identity, normalised.
    const motrix::v4 expected = math::QuatNormalize(
        _mm_add_ps(_mm_mul_ps(math::Load(turn), math::Splat(0.4f)), math::Set(0, 0, 0, 0.6f)));
    EXPECT_TRUE(SameRotation(graph.output->m_Motion->m_MotionX.q, math::ToFloat4(expected), 1e-5));
    EXPECT_TRUE(SameRotation(graph.output->m_Pose->m_RootX.q, math::ToFloat4(expected), 1e-5));
    // 0.25 + 0.15 = 0.4; the missing weight adds nothing to a joint value, as its rest value is 0.
    EXPECT_TRUE(Close(graph.output->m_Pose->m_DoFArray[5], 0.4, 1e-6));
    // The foot speed is not weighted: a weighted sum would be 0.25 * 3 + 0.15 * 2 = 1.05, but the
    // larger speed comes through whole.
    EXPECT_EQ(graph.output->m_Motion->m_LeftFootSpeed, 3.0f);

    // A total of 1 or more only normalises.
    RootMotionFrame frame;
    ClearRootMotionAccumulator(frame);
    frame.m_MotionX.q = float4{0, 2, 0, 0};
    const float total = 1.5f;
    HumanPoseMask none;
    // With a total of 1.5 there is no missing weight to fill. Adding 1 - 1.5 = -0.5 of the
    // identity would tilt the result, whereas (0, 2, 0, 0) simply becomes (0, 1, 0, 0).
    FinishRootMotionFrame(frame, true, false, none, &total);
    EXPECT_TRUE(Close4(frame.m_MotionX.q, (float4{0, 1, 0, 0})));
}

TEST(LayerMixTest, AnAdditiveSecondLayerAddsItsWeightedDeltas)
{
    Graph graph(false, false);
    FixedNode base(graph, 2.0f), delta(graph, 1.0f);
    // Replaces the 1 from the constructor, so the final int tells which layer it came from.
    delta.Source().m_Values->m_IntValues[0] = 7;
    LayerInput layers[2];
    layers[0].node = &base;
    layers[0].weight = 1.0f;
    layers[1].node = &delta;
    layers[1].weight = 0.5f;
    layers[1].additive = 1;
    EvaluationOutput output{graph.output, 0};
    EvaluateLayerMix(graph.context, EvaluationParams{}, output, layers, 2, false, graph.allocator);
    // 2 + 0.5 * 1 = 2.5: the base keeps its full share. A blend that replaces instead of adding
    // would give 1.5.
    EXPECT_TRUE(Close(graph.output->m_Values->m_PositionValues[0].x, 2.5f));
    EXPECT_TRUE(Close(graph.output->m_Values->m_FloatValues[0], 2.5f));
    // The additive layer's int is taken only above weight 0.5.
    EXPECT_EQ(graph.output->m_Values->m_IntValues[0], 2);
    // The layer's additive setting reaches its node through the parameters, so a node can produce
    // deltas.
    EXPECT_EQ(delta.lastParams.m_Additive, 1);
    layers[1].weight = 0.6f;
    // The same output is used again without a reset, so the mix must not build on the result of
    // the previous call.
    EvaluateLayerMix(graph.context, EvaluationParams{}, output, layers, 2, false, graph.allocator);
    EXPECT_EQ(graph.output->m_Values->m_IntValues[0], 7);
}

TEST(LayerMixTest, ASingleLayerGetsItsMasksWhateverItsWeight)
{
    Graph graph(false, true);
    FixedNode node(graph, 1.0f);
    node.Source().m_Pose->m_DoFArray[0] = 0.5f;
    node.Source().m_Pose->m_DoFArray[1] = 0.5f;
    ValuePresenceMask* valueMask = CreatePresenceMask(*graph.constant, graph.allocator);
    valueMask->m_PositionValues[0] = 1;
    HumanPoseMask humanMask;
    // Sets the bit of joint value 1 alone; a mask starts out empty.
    humanMask.Set(kMaskFirstDoFBit + 1, true);
    LayerInput layer;
    layer.node = &node;
    // With a single layer the weight has no say: the node is still evaluated and its values arrive
    // unscaled, even at 0.
    layer.weight = 0.0f;
    layer.valueMask = valueMask;
    layer.humanMask = &humanMask;
    EvaluationOutput output{graph.output, 0};
    EvaluateLayerMix(graph.context, EvaluationParams{}, output, &layer, 1, false, graph.allocator);
    EXPECT_EQ(node.calls, 1);
    EXPECT_EQ(node.lastParams.m_HumanMask, &humanMask);
    EXPECT_EQ(graph.output->m_Presence->m_PositionValues[0], 1);
    EXPECT_EQ(graph.output->m_Presence->m_FloatValues[0], 0);
    // The node wrote 0.5 to both joint values, so the 0 here is the work of the human mask applied
    // afterwards.
    EXPECT_EQ(graph.output->m_Pose->m_DoFArray[0], 0.0f);
    EXPECT_EQ(graph.output->m_Pose->m_DoFArray[1], 0.5f);
    // Must happen before the graph's destructor counts the live allocations.
    DestroyPresenceMask(valueMask, graph.allocator);
}

TEST(LayerMixTest, MaskedOutValuesAndAbsentHandsAreUntouched)
{
    Graph graph(false, true);
    // An avatar with a human but no hands.
    memory::ChainedAllocator avatarMemory;
    // The avatar and the human come from an allocator of their own, so they do not enter the
    // graph's live count.
    auto* avatar = new (avatarMemory.Allocate(sizeof(AvatarConstant), 16)) AvatarConstant();
    auto* human = new (avatarMemory.Allocate(sizeof(Human), 16)) Human();
    avatar->m_Human.Set(human);
    graph.context.m_Avatar = avatar;
    FixedNode first(graph, 1.0f), second(graph, 3.0f);
    second.Source().m_Pose->m_LeftHandPose.m_DoFArray[0] = 0.5f;
    second.Source().m_Pose->m_DoFArray[0] = 0.5f;
    ValuePresenceMask* onlyFloats = CreatePresenceMask(*graph.constant, graph.allocator);
    onlyFloats->m_FloatValues[0] = 1;
    HumanPoseMask full;
    SetFullHumanPoseMask(full);
    LayerInput layers[2];
    layers[0].node = &first;
    layers[0].weight = 1.0f;
    layers[0].valueMask = onlyFloats;
    layers[1].node = &second;
    layers[1].weight = 1.0f;
    layers[1].valueMask = onlyFloats;
    // The mask allows the left hand, so it is the avatar's missing hand alone that keeps the hand
    // pose out of the result below.
    layers[1].humanMask = &full;
    EvaluationOutput output{graph.output, 0};
    EvaluateLayerMix(graph.context, EvaluationParams{}, output, layers, 2, false, graph.allocator);
    // No layer wrote the position: it ends absent.
    EXPECT_EQ(graph.output->m_Presence->m_PositionValues[0], 0);
    EXPECT_EQ(graph.output->m_Presence->m_FloatValues[0], 1);
    // The second layer at full weight replaces the first one's 1 with its own 3.
    EXPECT_EQ(graph.output->m_Values->m_FloatValues[0], 3.0f);
    EXPECT_EQ(graph.output->m_Pose->m_DoFArray[0], 0.5f);
    EXPECT_EQ(graph.output->m_Pose->m_LeftHandPose.m_DoFArray[0], 0.0f);
    // Nothing but the avatar changes between the two runs, and now the same layers do write the
    // hand.
    human->m_HasLeftHand = true;
    EvaluateLayerMix(graph.context, EvaluationParams{}, output, layers, 2, false, graph.allocator);
    EXPECT_EQ(graph.output->m_Pose->m_LeftHandPose.m_DoFArray[0], 0.5f);
    DestroyPresenceMask(onlyFloats, graph.allocator);
}

TEST(LayerMixTest, LayerBlendsOfRootMotionAndPoses)
{
    RootMotionFrame out, layer;
    ResetRootMotionFrame(out);
    ResetRootMotionFrame(layer);
    out.m_Velocity = float4{1, 0, 0, 0};
    layer.m_Velocity = float4{3, 0, 0, 0};
    out.m_RightFootSpeed = 4.0f;
    layer.m_RightFootSpeed = 1.0f;
    layer.m_MotionX.q = AxisAngle(0, 1, 0, 1.0f);
    HumanPoseMask mask;
    SetFullHumanPoseMask(mask);
    BlendLayerRootMotionFrame(out, layer, 0.5f, true, true, mask);
    // Velocity is interpolated, halfway from 1 to 3, while the foot speed keeps the larger value,
    // 4, instead of the mean of 2.5.
    EXPECT_EQ(out.m_Velocity.x, 2.0f);
    EXPECT_EQ(out.m_RightFootSpeed, 4.0f);
    // Halfway from the identity to one radian is half a radian about the same axis.
    EXPECT_TRUE(SameRotation(out.m_MotionX.q, AxisAngle(0, 1, 0, 0.5f), 1e-4));

    HumanPose pose, add;
    InitHumanPose(pose);
    InitHumanPose(add);
    // A quarter turn about y takes the x axis to -z. Half of the added (2, 0, 0) is (1, 0, 0),
    // which turns into (0, 0, -1) and lands on (1, 0, -1). Adding without the turn would give (2,
    // 0, 0).
    pose.m_RootX = AnimationTest::MakeXform({1, 0, 0}, AxisAngle(0, 1, 0, 1.5707964f));
    add.m_RootX = AnimationTest::MakeXform({2, 0, 0}, AxisAngle(0, 1, 0, 1.0f));
    add.m_DoFArray[3] = 1.0f;
    AddLayerHumanPose(pose, add, 0.5f, mask);
    // Half the translation in the output's frame (turned a quarter about y).
    EXPECT_TRUE(Close3(pose.m_RootX.t, {1, 0, -1}, 1e-5));
    EXPECT_TRUE(Close(pose.m_DoFArray[3], 0.5, 1e-6));
    HumanPose other;
    InitHumanPose(other);
    other.m_DoFArray[3] = 2.0f;
    BlendLayerHumanPose(pose, other, 0.25f, mask);
    EXPECT_TRUE(Close(pose.m_DoFArray[3], 0.75 * 0.5 + 0.25 * 2.0, 1e-6));
    // Weight 0 leaves the pose as it was, at 0.75 * 0.5 + 0.25 * 2 = 0.875.
    BlendLayerHumanPose(pose, other, 0.0f, mask);
    EXPECT_TRUE(Close(pose.m_DoFArray[3], 0.875, 1e-6));
}

TEST(HumanPoseMaskTest, AMaskedCopyCopiesSetPartsAndClearsTheOthers)
{
    HumanPose source, destination;
    InitHumanPose(source);
    InitHumanPose(destination);
    source.m_RootX = AnimationTest::MakeXform({1, 2, 3}, AxisAngle(0, 1, 0, 0.5f));
    source.m_GoalArray[1].m_X = AnimationTest::MakeXform({4, 5, 6});
    source.m_GoalArray[1].m_WeightT = 0.75f;
    source.m_DoFArray[0] = 0.5f;
    source.m_DoFArray[1] = 0.25f;
    source.m_RightHandPose.m_DoFArray[7] = 0.125f;
    source.m_TDoFArray[6] = float3{1, 1, 1};
    // These leftovers belong to parts the mask leaves out, and they must be cleared to 0, not
    // kept.
    destination.m_DoFArray[1] = 9.0f;
    destination.m_GoalArray[0].m_X.t = float3{7, 7, 7};
    HumanPoseMask mask;
    mask.Set(kMaskFirstDoFBit + 0, true);
    mask.Set(kMaskFirstGoalBit + 1, true);
    // One bit stands for the whole right hand, while joint values, goals and translation offsets
    // have a bit each.
    mask.Set(kMaskRightHandBit, true);
    mask.Set(kMaskFirstTDoFBit + 6, true);
    CopyHumanPoseMasked(destination, source, mask);
    // The source's root is not taken over under a partial mask, although four other parts are.
    EXPECT_EQ(destination.m_RootX, xform{});
    EXPECT_EQ(destination.m_DoFArray[0], 0.5f);
    EXPECT_EQ(destination.m_DoFArray[1], 0.0f);
    EXPECT_EQ(destination.m_GoalArray[1].m_X.t, (float3{4, 5, 6}));
    // The goal's transform is copied but its weight is not: the source has 0.75 and the
    // destination stays at 0.
    EXPECT_EQ(destination.m_GoalArray[1].m_WeightT, 0.0f);
    EXPECT_EQ(destination.m_GoalArray[0].m_X.t, (float3{0, 0, 0}));
    EXPECT_EQ(destination.m_RightHandPose.m_DoFArray[7], 0.125f);
    EXPECT_EQ(destination.m_TDoFArray[6], (float3{1, 1, 1}));
    // The full mask copies everything the pose operations own, root included.
    SetFullHumanPoseMask(mask);
    CopyHumanPoseMasked(destination, source, mask);
    EXPECT_EQ(destination.m_RootX, source.m_RootX);
    EXPECT_EQ(destination.m_DoFArray[1], 0.25f);
}

TEST(EvaluationBufferTest, BuffersHoldWhatTheirFlagsAskAndFreeEverything)
{
    AnimationTest::CountingAllocator allocator;
    ValueArrayConstant* constant = CreateValueArrayConstant(kFloatType, 2, allocator);
    // The first three fields are the arguments, the last three say which parts must exist. Motion
    // is present for root motion and also for a humanoid without it; the second pose needs a
    // humanoid and no request to leave it out.
    struct Case
    {
        bool rootMotion, humanoid, noSecondPose;
        bool motion, pose, second;
    };
    for (const Case& c :
         {Case{false, false, false, false, false, false}, Case{true, false, false, true, false, false},
          Case{false, true, true, true, true, false}, Case{false, true, false, true, true, true}})
    {
        EvaluationBuffer* buffer =
            CreateEvaluationBuffer(*constant, c.rootMotion, c.humanoid, c.noSecondPose, allocator);
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer->m_Motion != nullptr, c.motion);
        EXPECT_EQ(buffer->m_Pose != nullptr, c.pose);
        EXPECT_EQ(buffer->m_SecondPose != nullptr, c.second);
        if (buffer->m_Pose != nullptr)
        {
            // New poses and motion frames start at the identity, not as zero bytes: a rotation of
            // (0, 0, 0, 0) would not be a valid quaternion.
            EXPECT_EQ(buffer->m_Pose->m_GoalArray[3].m_X.q, (float4{0, 0, 0, 1}));
        }
        if (buffer->m_Motion != nullptr)
        {
            EXPECT_EQ(buffer->m_Motion->m_TargetX, xform{});
        }
        DestroyEvaluationBuffer(buffer, allocator);
    }
    DestroyValueArrayConstant(constant, allocator);
    EXPECT_EQ(allocator.live, 0);
}
} // namespace
