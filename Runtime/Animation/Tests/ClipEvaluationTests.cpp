/*
 * Bakes one small clip of known curves, evaluates it into an evaluation buffer and compares the
 * buffer with the baker's own reading of the same curves. ClipGraph owns the whole chain: the
 * baked clip, its sampling state, the value layout with its defaults, the curve binding and the
 * output buffer. Each test changes the clip, the input or the buffer, calls Evaluate with a
 * previous and a current time, then reads values, presence flags, motion or pose. The input
 * persists between calls, so a setting made for one evaluation still holds for the next.
 */
#include <gtest/gtest.h>
#include "Runtime/Animation/Runtime/ClipConstantData.h"
#include "Runtime/Animation/Runtime/ClipEvaluation.h"
#include "Runtime/Animation/Tests/AnimationMathTestSupport.h"
#include "TestSupport/Animation/AnimationRigs.h"
#include "TestSupport/Animation/ClipBaker.h"

using namespace motrix;
using AnimationMathTest::Close;
using AnimationTest::ClipBaker;

namespace
{
// A clip with a position (curves 0-2), a float (curve 3) and the root's x translation (curve 4,
// from 0 at the start to 2 at the stop), evaluated into a buffer of one position, one rotation and
// one float.
struct ClipGraph
{
    explicit ClipGraph(bool rootMotion = false, bool humanoid = false)
    {
        // Straight lines from 0 at time 0 to the slope at time 1, so the three position components
        // differ: at 0.5 they read 0.5, 1 and -0.5.
        for (float slope : {1.0f, 2.0f, -1.0f})
            baker.AddStreamedCurve({{0.0f, 0.0f, slope, slope}, {1.0f, slope, slope, slope}});
        // Starts at 5 rather than 0, which makes subtracting the start value visible in the
        // additive and loop-blend checks.
        baker.AddStreamedCurve({{0.0f, 5.0f, 0.0f, 0.0f}, {1.0f, 7.0f, 0.0f, 0.0f}});
        baker.AddStreamedCurve({{0.0f, 0.0f, 2.0f, 2.0f}, {1.0f, 2.0f, 2.0f, 2.0f}});
        // Curve 4 is reached through the root slot alone; the generic binding below does not name
        // it.
        baker.BindSlot(kClipRootSlot, {ClipBaker::Kind::Streamed, 4});
        clip = baker.Bake(blob);
        state = CreateClipSamplingState(*clip->m_Clip.Get(), baker.GetCurveCount(), allocator);
        // All three entries begin as positions. Entries 1 and 2 are retyped before the defaults
        // and the buffer are created from this layout, and each index is 0 because it counts
        // within the value's own type.
        constant = CreateValueArrayConstant(kPositionType, 3, allocator);
        constant->m_ValueArray[1].m_Type = kQuaternionType;
        constant->m_ValueArray[1].m_Index = 0;
        constant->m_ValueArray[2].m_Type = kFloatType;
        constant->m_ValueArray[2].m_Index = 0;
        defaults = CreateValueArray(*constant, allocator);
        // Lies outside the float curve's 5 to 7, so a default cannot be mistaken for a sample.
        defaults->m_FloatValues[0] = 9.0f;
        context.m_Constant = constant;
        context.m_DefaultValues = defaults;
        context.m_RootMotion = rootMotion;
        context.m_Humanoid = humanoid;
        buffer = CreateEvaluationBuffer(*constant, rootMotion, humanoid, true, allocator);
        // The binding points at members of this fixture, so those must live as long as it is used.
        // The position names the first of its three consecutive curves, and -1 stands for no
        // curve.
        binding.m_PositionCurves = &positionCurve;
        binding.m_QuaternionCurves = &none;
        binding.m_EulerCurves = &none;
        binding.m_FloatCurves = &floatCurve;
        input.clip = clip;
        input.state = state;
        input.binding = &binding;
        input.length = 1.0f;
    }
    ~ClipGraph()
    {
        // The clip itself lives in the separate blob allocator, so the counting allocator must be
        // back at 0 once these four are released.
        DestroyEvaluationBuffer(buffer, allocator);
        DestroyValueArray(defaults, allocator);
        DestroyValueArrayConstant(constant, allocator);
        DestroyClipSamplingState(state, allocator);
        EXPECT_EQ(allocator.live, 0);
    }
    void Evaluate(float previous, float time, bool additive = false)
    {
        input.previousTime = previous;
        input.time = time;
        EvaluationParams params;
        params.m_Additive = additive;
        EvaluationOutput output{buffer, 0};
        // An evaluation has to return all its temporary memory: the live count may not change
        // across the call.
        const int live = allocator.live;
        EXPECT_TRUE(EvaluateClip(context, params, output, input, allocator));
        EXPECT_EQ(allocator.live, live);
    }
    // Expected value at a time inside the clip; callers wrap a looping time themselves, as 1.25 to
    // 0.25.
    float Curve(uint32_t c, float t) const { return baker.Evaluate({ClipBaker::Kind::Streamed, c}, t); }

    ClipBaker baker;
    memory::ChainedAllocator blob;
    AnimationTest::CountingAllocator allocator;
    ClipMuscleConstant* clip = nullptr;
    ClipSamplingState* state = nullptr;
    ValueArrayConstant* constant = nullptr;
    ValueArray* defaults = nullptr;
    EvaluationContext context;
    EvaluationBuffer* buffer = nullptr;
    const int16_t positionCurve = 0, floatCurve = 3, none = -1;
    ClipGenericBinding binding;
    ClipEvaluationInput input;
};

TEST(ClipEvaluationTest, AGenericClipFillsItsBoundValuesAndLeavesTheRestAbsent)
{
    ClipGraph graph;
    graph.Evaluate(0.0f, 0.5f);
    EXPECT_EQ(graph.buffer->m_Values->m_PositionValues[0],
              (float3{graph.Curve(0, 0.5f), graph.Curve(1, 0.5f), graph.Curve(2, 0.5f)}));
    EXPECT_EQ(graph.buffer->m_Values->m_FloatValues[0], graph.Curve(3, 0.5f));
    EXPECT_EQ(graph.buffer->m_Presence->m_PositionValues[0], 1);
    EXPECT_EQ(graph.buffer->m_Presence->m_QuaternionValues[0], 0);
}

TEST(ClipEvaluationTest, AdditiveValuesAreRelativeToTheStartAndLoopBlendingMeetsTheStart)
{
    ClipGraph additive;
    additive.Evaluate(0.0f, 0.5f, true);
    // The float loses its start value of 5. The position curve starts at 0, so the same
    // subtraction leaves it unchanged.
    EXPECT_TRUE(Close(additive.buffer->m_Values->m_FloatValues[0], additive.Curve(3, 0.5f) - 5.0f, 1e-6));
    EXPECT_TRUE(Close(additive.buffer->m_Values->m_PositionValues[0].y, additive.Curve(1, 0.5f), 1e-6));

    ClipGraph looping;
    looping.clip->m_LoopTime = looping.clip->m_LoopBlend = true;
    looping.Evaluate(0.0f, 1.25f);
    // A quarter of the way into the second cycle: moved by a quarter of start - stop (5 - 7).
    EXPECT_TRUE(Close(looping.buffer->m_Values->m_FloatValues[0], looping.Curve(3, 0.25f) - 0.5f, 1e-5));
}

TEST(ClipEvaluationTest, WithoutMuscleDataTheOutputIsEmptyOrTheDefaults)
{
    // The same missing clip is evaluated under both settings: 0 marks the float absent, 1 marks it
    // present with the default of 9.
    for (uint8_t fill : {0, 1})
    {
        SCOPED_TRACE(int(fill));
        ClipGraph graph(true, false);
        graph.input.clip = nullptr;
        graph.input.defaultsWithoutClip = fill;
        // A stale velocity, which has to be cleared under either setting.
        graph.buffer->m_Motion->m_Velocity = float4{1, 1, 1, 0};
        graph.Evaluate(0.0f, 0.5f);
        EXPECT_EQ(graph.buffer->m_Presence->m_FloatValues[0], fill);
        EXPECT_EQ(graph.buffer->m_Motion->m_Velocity, float4{});
        if (fill)
        {
            EXPECT_EQ(graph.buffer->m_Values->m_FloatValues[0], 9.0f);
        }
    }
}

TEST(ClipEvaluationTest, RootMotionComesFromThePreviousAndCurrentSamples)
{
    ClipGraph graph(true, false);
    graph.Evaluate(0.25f, 0.5f);
    const RootMotionFrame& frame = *graph.buffer->m_Motion;
    EXPECT_TRUE(Close(frame.m_DeltaTime, 0.25, 1e-6));
    const float step = graph.Curve(4, 0.5f) - graph.Curve(4, 0.25f);
    // The root curve goes from 0.5 to 1 in a quarter of a second, giving a velocity of 2.
    EXPECT_TRUE(Close(frame.m_Velocity.x, step / 0.25f, 1e-5));
    EXPECT_EQ(frame.m_GravityWeight, 1.0f);
    // A humanoid evaluation takes its gravity weight from the loop-blend height setting.
    ClipGraph human(false, true);
    human.Evaluate(0.25f, 0.5f);
    EXPECT_EQ(human.buffer->m_Motion->m_GravityWeight, 0.0f);
    human.clip->m_LoopBlendPositionY = true;
    human.Evaluate(0.25f, 0.5f);
    EXPECT_EQ(human.buffer->m_Motion->m_GravityWeight, 1.0f);
    // The pose's root is the frame's motion transform.
    EXPECT_EQ(human.buffer->m_Pose->m_RootX, human.buffer->m_Motion->m_MotionX);
    // A bound gravity curve wins.
    human.input.gravityWeightCurve = 3;
    // The height setting is still on and would give 1, while the curve reads between 5 and 7, so
    // the result shows which source was used.
    human.Evaluate(0.25f, 0.5f);
    EXPECT_EQ(human.buffer->m_Motion->m_GravityWeight, human.Curve(3, 0.5f));
}
} // namespace
