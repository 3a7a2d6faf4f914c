/*
 * Checks how clip slots become transforms and human poses, how clip time wraps and loop cycles
 * accumulate, and how two samples become a root motion frame. The motion tests skip curve
 * sampling: SlotValues holds the previous and current values, TransformClip supplies the slot
 * bindings with the start and stop values, and EvaluateClipMotion combines them with the playback
 * times. Because curve k serves slot k, one array layout fits samples and clip alike. RootStep
 * packages a single root movement that several tests vary by one setting at a time.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "Runtime/Animation/Runtime/ClipConstantData.h"
#include "Runtime/Animation/Runtime/ClipMotion.h"
#include "Runtime/Animation/Runtime/SimdMath.h"
#include "Runtime/Animation/Tests/AnimationMathTestSupport.h"
#include "TestSupport/Animation/AnimationRigs.h"
#include "TestSupport/Animation/ClipBaker.h"

using namespace motrix;
using AnimationMathTest::Close;
using AnimationMathTest::Close3;
using AnimationMathTest::Close4;
using AnimationMathTest::SameRotation;
using AnimationTest::AxisAngle;
using AnimationTest::ClipBaker;

namespace
{
constexpr float kDegree = 0.017453292f;

float3 ToFloat3Of(const float4& v)
{
    return float3{v.x, v.y, v.z};
}

// Curve values for the transform slots of a clip whose slot k reads value k - first.
struct SlotValues
{
    // Four transforms of seven values each. Values left unset stay 0, and a rotation of four zeros
    // reads as the identity.
    std::vector<float> values = std::vector<float>(28, 0.0f);
    void SetTransform(int32_t first, const xform& x)
    {
        // Translation comes first, then the quaternion with w last; scale has no slot and is
        // dropped. The first slot may be at most 21, or the seven writes run past the array.
        const float v[7] = {x.t.x, x.t.y, x.t.z, x.q.x, x.q.y, x.q.z, x.q.w};
        for (int i = 0; i < 7; ++i)
            values[size_t(first + i)] = v[i];
    }
};

// A clip whose slots 0 .. 27 (motion, root, both feet) read curves 0 .. 27 when bound, 28 constant
// curves with the start and stop values of `start` and `stop` on the motion or root slots.
struct TransformClip
{
    TransformClip(int32_t firstBound, int32_t boundCount, const xform& start = xform{},
                  const xform& stop = xform{})
    {
        ClipBaker baker;
        // All 28 curves are added even when few slots are bound, so that curve numbers equal slot
        // numbers. Their value of 0 does not matter, since the tests pass their own samples.
        for (int i = 0; i < 28; ++i)
            baker.AddConstantCurve(0.0f);
        for (int32_t k = firstBound; k < firstBound + boundCount; ++k)
            baker.BindSlot(k, {ClipBaker::Kind::Constant, uint32_t(k)});
        constant = baker.Bake(blob);
        // The same start and stop go to both the motion and the root slots, whichever are bound;
        // the feet keep 0 for both.
        SlotValues s, e;
        for (int32_t first : {kClipMotionSlot, kClipRootSlot})
        {
            s.SetTransform(first, start);
            e.SetTransform(first, stop);
        }
        // Written straight into the baked clip, replacing the start and stop values that came from
        // the constant curves.
        for (int i = 0; i < 28; ++i)
        {
            constant->m_ValueArrayDelta[size_t(i)].m_Start = s.values[size_t(i)];
            constant->m_ValueArrayDelta[size_t(i)].m_Stop = e.values[size_t(i)];
        }
    }
    memory::ChainedAllocator blob;
    ClipMuscleConstant* constant = nullptr;
};

xform Rotated(float3 t, float degreesAboutY)
{
    return AnimationTest::MakeXform(t, AxisAngle(0, 1, 0, degreesAboutY * kDegree));
}

TEST(ClipConstantDataTest, AClipWithoutSlotsReadsIdentitiesAndZeroMuscles)
{
    ClipMuscleConstant clip;
    EXPECT_FALSE(ClipHasMotionCurves(clip));
    EXPECT_FALSE(ClipHasRootCurves(clip));
    // Filled with values other than the identity, scale included, so the read must overwrite every
    // part. With no slot bound, a null value array is enough.
    xform x = AnimationTest::MakeXform({1, 2, 3}, {0, 1, 0, 0}, {2, 2, 2});
    ReadClipCurveTransform(x, clip, nullptr, kClipRootSlot);
    // The rotation goes through the reciprocal square root estimate, whose last bit differs
    // between processors.
    EXPECT_TRUE(Close3(x.t, xform{}.t));
    EXPECT_TRUE(Close4(x.q, xform{}.q));
    EXPECT_TRUE(Close3(x.s, xform{}.s));
    HumanPose pose;
    // Old contents show what the conversion resets: the muscle goes to 0 and the goal rotation to
    // the identity, while the goal's weight is kept.
    pose.m_DoFArray[3] = 5.0f;
    pose.m_GoalArray[2].m_X.q = float4{1, 0, 0, 0};
    pose.m_GoalArray[2].m_WeightT = 0.5f;
    ClipHumanPoseFromValues(clip, nullptr, pose);
    EXPECT_EQ(pose.m_DoFArray[3], 0.0f);
    EXPECT_TRUE(Close4(pose.m_GoalArray[2].m_X.q, (float4{0, 0, 0, 1})));
    EXPECT_EQ(pose.m_GoalArray[2].m_WeightT, 0.5f);
}

TEST(ClipConstantDataTest, SlotsReadTheirCurvesAndRotationsAreNormalised)
{
    ClipMuscleConstant clip;
    // Slot 9 is the third value of the root transform, its z translation, and it reads value 0.
    // One bound slot is enough for the clip to count as having root curves.
    clip.m_IndexArray[9] = 0;
    EXPECT_TRUE(ClipHasRootCurves(clip));
    EXPECT_FALSE(ClipHasMotionCurves(clip));
    // Slots 3 to 6, the motion rotation, read values 1 to 4. That gives (0, 0, 0, 2), which
    // normalises to the identity.
    for (int k = 3; k < 7; ++k)
        clip.m_IndexArray[k] = k - 2;
    const float values[] = {4.0f, 0.0f, 0.0f, 0.0f, 2.0f};
    xform motion;
    ReadClipCurveTransform(motion, clip, values, kClipMotionSlot);
    EXPECT_TRUE(Close4(motion.q, (float4{0, 0, 0, 1})));
    xform root;
    ReadClipCurveTransform(root, clip, values, kClipRootSlot);
    EXPECT_EQ(root.t, (float3{0, 0, 4}));
    // Four rotation curves at 0 read as the identity.
    const float zeros[] = {4.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    ReadClipCurveTransform(motion, clip, zeros, kClipMotionSlot);
    EXPECT_EQ(motion.q, (float4{0, 0, 0, 1}));

    // Muscles, fingers and translation degrees of freedom by their slots.
    ClipMuscleConstant human;
    // Each entry maps a slot to a position in the value array, and every target gets a different
    // value so that a mixed-up slot shows.
    human.m_IndexArray[kClipFirstDoFSlot + 51] = 0;
    human.m_IndexArray[kClipFirstLeftHandSlot + 2] = 1;
    human.m_IndexArray[kClipFirstRightHandSlot + 19] = 2;
    // Three slots per translation degree of freedom: 3 * 6 + 2 is the z of entry 6.
    human.m_IndexArray[kClipFirstTDoFSlot + 3 * 6 + 2] = 3;
    human.m_IndexArray[kClipLeftFootSlot + 1] = 4;
    const float muscles[] = {0.5f, 0.25f, -0.75f, 0.125f, 3.0f};
    HumanPose pose;
    ClipHumanPoseFromValues(human, muscles, pose);
    EXPECT_EQ(pose.m_DoFArray[51], 0.5f);
    EXPECT_EQ(pose.m_LeftHandPose.m_DoFArray[2], 0.25f);
    EXPECT_EQ(pose.m_RightHandPose.m_DoFArray[19], -0.75f);
    EXPECT_EQ(pose.m_TDoFArray[6].z, 0.125f);
    EXPECT_EQ(pose.m_GoalArray[0].m_X.t.y, 3.0f);
}

TEST(ClipTimeTest, WrapClipTimeClampsOrWrapsAndCountsCycles)
{
    struct Case
    {
        float x, offset;
        bool loop;
        float speed;
        bool negative;
        float seconds, normalized;
        int32_t cycles;
    };
    // The clip runs from 1 to 3 seconds, so the expected seconds are 1 + 2 * normalized. Looping
    // 0.75 with offset 0.5 makes 1.25: one cycle and 0.25, hence 1.5 s. Without a loop 1.7 clamps
    // to 1, and a negative speed mirrors 0.25 to 0.75. The looped -0.25 lands on 0.75 with a cycle
    // count of 0, not -1.
    const Case cases[] = {
        {0.25f, 0.0f, false, 1.0f, false, 1.5f, 0.25f, 0},  {1.7f, 0.0f, false, 1.0f, false, 3.0f, 1.0f, 0},
        {-0.2f, 0.0f, false, 1.0f, true, 1.0f, 0.0f, 0},    {0.75f, 0.5f, true, 1.0f, false, 1.5f, 0.25f, 1},
        {-0.25f, 0.0f, true, 1.0f, true, 2.5f, 0.75f, 0},   {0.25f, 0.0f, true, -1.0f, false, 2.5f, 0.75f, 0},
        {0.25f, 0.0f, false, -1.0f, false, 2.5f, 0.75f, 0}, {2.5f, 0.0f, true, 1.0f, false, 2.0f, 0.5f, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << " loop " << c.loop << " speed " << c.speed);
        // No case expects -1, so an output that is left unwritten fails.
        float normalized = -1.0f;
        int32_t cycles = -1;
        EXPECT_FLOAT_EQ(
            WrapClipTime(c.x, 1.0f, 3.0f, c.offset, c.loop, c.speed, normalized, cycles, c.negative),
            c.seconds);
        EXPECT_FLOAT_EQ(normalized, c.normalized);
        EXPECT_EQ(cycles, c.cycles);
    }
}

TEST(ClipTimeTest, AddLoopCyclesAppliesWholeCyclesBeforeTheTransform)
{
    const xform start{};
    const xform stop = AnimationTest::MakeXform({1, 0, 0});
    const xform x = AnimationTest::MakeXform({0.25f, 0.5f, 0});
    struct Case
    {
        int32_t cycles;
        float speed;
        float expectedX;
    };
    // One cycle moves x by 1, and a negative speed reverses the sign of the count: one cycle at
    // speed -1 gives 0.25 - 1 = -0.75. The y of 0.5 is no part of the cycle and stays.
    for (const Case& c : {Case{0, 1.0f, 0.25f}, Case{2, 1.0f, 2.25f}, Case{-1, 1.0f, -0.75f},
                          Case{1, -1.0f, -0.75f}, Case{-1, -1.0f, 1.25f}})
    {
        SCOPED_TRACE(c.cycles * 10 + int(c.speed));
        xform out;
        AddLoopCycles(out, x, start, stop, c.cycles, c.speed);
        EXPECT_TRUE(Close3(out.t, {c.expectedX, 0.5f, 0}));
    }
    // A turning cycle: two quarter turns with a step each make a half turn.
    xform repeated;
    // The second step is taken in the frame turned by the first: (1, 0, 0) turned 90° about y is
    // (0, 0, -1), and the sum is (1, 0, -1).
    RepeatTransform(repeated, Rotated({1, 0, 0}, 90.0f), 2);
    EXPECT_TRUE(Close3(repeated.t, {1, 0, -1}, 1e-5));
    EXPECT_TRUE(SameRotation(repeated.q, AxisAngle(0, 1, 0, 180.0f * kDegree), 1e-5));
    // No repetitions give exactly the identity, whatever the step.
    RepeatTransform(repeated, Rotated({1, 0, 0}, 90.0f), 0);
    EXPECT_EQ(repeated, xform{});
    // Squaring gives what one step after the other gives.
    xform step = Rotated({0.5f, 0.1f, 0.2f}, 7.0f), sequential{};
    for (int i = 0; i < 13; ++i)
        sequential = math::XformMul(sequential, step);
    // 13 is 1101 in binary, so the squaring meets both set and clear bits.
    RepeatTransform(repeated, step, 13);
    EXPECT_TRUE(Close3(repeated.t, sequential.t, 1e-5));
    EXPECT_TRUE(SameRotation(repeated.q, sequential.q, 1e-5));
}

TEST(ClipTimeTest, AngularVelocityAndRotationConvertBothWays)
{
    RootMotionFrame frame;
    frame.m_DeltaTime = 0.5f;
    const float4 q = AxisAngle(0.3f, 1.0f, -0.2f, 0.8f);
    AngularVelocityFromRotation(frame, q);
    // The velocity's length is the angle over the time, 0.8 / 0.5 = 1.6 radians per second. The
    // axis is covered by converting back.
    EXPECT_TRUE(Close(std::sqrt(frame.m_AngularVelocity.x * frame.m_AngularVelocity.x +
                                frame.m_AngularVelocity.y * frame.m_AngularVelocity.y +
                                frame.m_AngularVelocity.z * frame.m_AngularVelocity.z),
                      1.6, 1e-4));
    EXPECT_TRUE(SameRotation(RotationFromAngularVelocity(frame), q, 1e-4));
    // Without elapsed time the velocity is zero instead of a division by 0, and converting back
    // gives the identity.
    frame.m_DeltaTime = 0.0f;
    AngularVelocityFromRotation(frame, q);
    EXPECT_EQ(frame.m_AngularVelocity, float4{});
    EXPECT_EQ(RotationFromAngularVelocity(frame), (float4{0, 0, 0, 1}));
}

// The root-curve example: the root at (1, 0.2, 0.5) turned 10° and then at (2, 0.4, 1) turned 30°
// over 0.2 s, starting at the origin.
struct RootStep
{
    // Only the seven root slots are bound, and start and stop are both the identity, so the motion
    // is measured from the origin.
    TransformClip clip{kClipRootSlot, 7};
    ClipPlaybackInput input;
    SlotValues previous, current;
    RootMotionFrame frame;
    RootStep()
    {
        input.m_PreviousTime = 0.3f;
        input.m_Time = 0.5f;
        previous.SetTransform(kClipRootSlot, Rotated({1, 0.2f, 0.5f}, 10.0f));
        current.SetTransform(kClipRootSlot, Rotated({2, 0.4f, 1}, 30.0f));
    }
    // The previous values belong to the previous time and the current ones to the current time. A
    // test that changes one side has to keep the pair consistent.
    void Evaluate(bool humanoid = false)
    {
        EvaluateClipMotion(*clip.constant, input, previous.values.data(), current.values.data(), frame,
                           humanoid);
    }
};

TEST(ClipMotionTest, TheRootCurveStepWithEachLoopBlendOption)
{
    {
        RootStep step;
        step.Evaluate();
        EXPECT_TRUE(Close(step.frame.m_DeltaTime, 0.2, 1e-5));
        // The step (1, 0.2, 0.5) is seen from the previous heading: turned by -10° it is about
        // (0.898, 0.2, 0.666), then divided by 0.2 s. The turn of 20°, 0.349 radians, gives 1.745
        // per second. Position and yaw have all gone into the motion, so the remaining transform
        // is the identity.
        EXPECT_TRUE(Close3(ToFloat3Of(step.frame.m_Velocity), {4.49f, 1.0f, 3.33f}, 2e-3));
        EXPECT_TRUE(Close(step.frame.m_AngularVelocity.y, 1.745, 2e-3));
        EXPECT_TRUE(Close3(step.frame.m_MotionX.t, {0, 0, 0}, 1e-5));
        EXPECT_TRUE(SameRotation(step.frame.m_MotionX.q, {0, 0, 0, 1}, 1e-5));
        EXPECT_EQ(step.frame.m_PivotWeight, 1.0f);
    }
    {
        RootStep step;
        // The yaw now stays in the pose: the remaining transform keeps the 30°, the angular
        // velocity is 0, and the step is no longer turned, so it is simply (1, 0.2, 0.5) / 0.2.
        step.clip.constant->m_LoopBlendOrientation = true;
        step.Evaluate();
        EXPECT_TRUE(Close3(ToFloat3Of(step.frame.m_Velocity), {5.0f, 1.0f, 2.5f}, 1e-4));
        EXPECT_TRUE(Close(step.frame.m_AngularVelocity.y, 0.0, 1e-5));
        EXPECT_TRUE(SameRotation(step.frame.m_MotionX.q, AxisAngle(0, 1, 0, 30.0f * kDegree), 1e-5));
    }
    {
        RootStep step;
        // The height stays in the pose, at the current 0.4, and leaves the velocity.
        step.clip.constant->m_LoopBlendPositionY = true;
        step.Evaluate();
        EXPECT_TRUE(Close(step.frame.m_Velocity.y, 0.0, 1e-5));
        EXPECT_TRUE(Close3(step.frame.m_MotionX.t, {0, 0.4f, 0}, 1e-5));
    }
    {
        RootStep step;
        // The horizontal movement stays in the pose, and the pivot weight drops from 1 to 0.
        step.clip.constant->m_LoopBlendPositionXZ = true;
        step.Evaluate();
        EXPECT_EQ(step.frame.m_PivotWeight, 0.0f);
        EXPECT_TRUE(Close(step.frame.m_Velocity.x, 0.0, 1e-5));
    }
}

TEST(ClipMotionTest, TheOrientationOffsetWrapsAndTurnsTheMotion)
{
    // Takes degrees and answers radians within half a turn either way: 200 - 360 = -160.
    EXPECT_TRUE(Close(WrapOrientationOffset(200.0f), -160.0 * kDegree, 1e-5));
    EXPECT_TRUE(Close(WrapOrientationOffset(-200.0f), 160.0 * kDegree, 1e-5));
    EXPECT_TRUE(Close(WrapOrientationOffset(45.0f), 45.0 * kDegree, 1e-5));
    RootStep step;
    step.previous.SetTransform(kClipRootSlot, xform{});
    // 0.2 along x in 0.2 s is a speed of 1, which leaves only the offset's turn to be seen in the
    // result.
    step.current.SetTransform(kClipRootSlot, AnimationTest::MakeXform({0.2f, 0, 0}));
    step.clip.constant->m_OrientationOffsetY = 45.0f;
    step.Evaluate();
    EXPECT_TRUE(SameRotation(step.frame.m_MotionX.q, AxisAngle(0, 1, 0, -45.0f * kDegree), 1e-4));
    // The step (1, 0, 0) per second turned by -45° about y.
    EXPECT_TRUE(Close3(ToFloat3Of(step.frame.m_Velocity), {0.7071f, 0, 0.7071f}, 1e-3));
}

TEST(ClipMotionTest, OnlyTheYawOfTheRootTakesPartInTheMotion)
{
    RootStep step;
    step.previous.SetTransform(kClipRootSlot, xform{});
    // The yaw is the outer factor, so taking it off leaves exactly the 25° tilt about x, which
    // remains in the motion transform.
    const float4 q =
        AnimationTest::QuatProduct(AxisAngle(0, 1, 0, 30.0f * kDegree), AxisAngle(1, 0, 0, 25.0f * kDegree));
    step.current.SetTransform(kClipRootSlot, AnimationTest::MakeXform({0, 0, 0}, q));
    step.Evaluate();
    EXPECT_TRUE(Close(step.frame.m_AngularVelocity.y * step.frame.m_DeltaTime, 30.0 * kDegree, 1e-3));
    EXPECT_TRUE(Close(step.frame.m_AngularVelocity.x, 0.0, 1e-5));
    EXPECT_TRUE(SameRotation(step.frame.m_MotionX.q, AxisAngle(1, 0, 0, 25.0f * kDegree), 1e-4));
}

TEST(ClipMotionTest, HeightFromFeetTakesTheLowerFootBelowTheRoot)
{
    // The foot heights are relative to the root. At -1.2 the left foot is the lower one and the
    // root's height of 1 becomes -0.2; at 0.5 both feet are above the root and the height stays 1.
    for (float footHeight : {-1.2f, 0.5f})
    {
        SCOPED_TRACE(footHeight);
        // 21 slots from the root on: the root and both feet.
        TransformClip clip(kClipRootSlot, 21);
        clip.constant->m_HeightFromFeet = true;
        SlotValues values;
        values.SetTransform(kClipRootSlot, AnimationTest::MakeXform({0, 1, 0}));
        values.SetTransform(kClipLeftFootSlot, AnimationTest::MakeXform({0.1f, footHeight, 0}));
        values.SetTransform(kClipRightFootSlot, AnimationTest::MakeXform({-0.1f, 0.1f, 0}));
        ClipPlaybackInput input;
        // Equal times give no step, yet the root transform of the frame is still filled in.
        input.m_Time = input.m_PreviousTime = 0.5f;
        RootMotionFrame frame;
        EvaluateClipMotion(*clip.constant, input, values.values.data(), values.values.data(), frame, true);
        // Relative to the start at the origin.
        EXPECT_TRUE(Close(frame.m_RootX.t.y, footHeight < 0.0f ? footHeight + 1.0f : 1.0f, 1e-5));
    }
}

TEST(ClipMotionTest, ALoopPassingItsEndAddsTheMotionToTheStopAndFromTheStart)
{
    // Motion curves moving x from 0 at the start to 1 at the stop.
    TransformClip clip(kClipMotionSlot, 7, xform{}, AnimationTest::MakeXform({1, 0, 0}));
    clip.constant->m_LoopTime = true;
    SlotValues previous, current;
    // The samples are those of the wrapped times, while the input times stay unwrapped; going from
    // 0.9 to 1.1 is what shows that the end was passed.
    previous.SetTransform(kClipMotionSlot, AnimationTest::MakeXform({0.9f, 0, 0}));
    current.SetTransform(kClipMotionSlot, AnimationTest::MakeXform({0.1f, 0, 0}));
    ClipPlaybackInput input;
    input.m_PreviousTime = 0.9f;
    input.m_Time = 1.1f;
    RootMotionFrame frame;
    EvaluateClipMotion(*clip.constant, input, previous.values.data(), current.values.data(), frame, false);
    EXPECT_TRUE(Close(frame.m_DeltaTime, 0.2, 1e-5));
    // From 0.9 to the stop at 1 is 0.1, and from the start at 0 to 0.1 is another 0.1: 0.2 in 0.2
    // s.
    EXPECT_TRUE(Close3(ToFloat3Of(frame.m_Velocity), {1.0f, 0, 0}, 1e-4));
    // Without the loop the same values step back.
    clip.constant->m_LoopTime = false;
    EvaluateClipMotion(*clip.constant, input, previous.values.data(), current.values.data(), frame, false);
    // The plain difference, 0.1 - 0.9 = -0.8, over the same 0.2 s.
    EXPECT_TRUE(Close(frame.m_Velocity.x, -4.0, 1e-4));
    // Counting from the start, the current root is one cycle on.
    clip.constant->m_LoopTime = true;
    input.m_CountCyclesFromStart = 1;
    EvaluateClipMotion(*clip.constant, input, previous.values.data(), current.values.data(), frame, false);
    // The sample at 0.1 is moved on by one whole cycle of 1. The stop transform is not moved with
    // it.
    EXPECT_TRUE(Close3(frame.m_RootX.t, {1.1f, 0, 0}, 1e-5));
    EXPECT_TRUE(Close3(frame.m_StopX.t, {1, 0, 0}, 1e-5));
}

TEST(ClipMotionTest, StillTimesZeroSpeedAndGenericClipsGiveNoMotion)
{
    RootStep still;
    // The two samples still differ, so the zero velocity comes from the equal times.
    still.input.m_Time = still.input.m_PreviousTime;
    still.Evaluate();
    EXPECT_EQ(still.frame.m_Velocity, float4{});

    RootStep stopped;
    // Zero speed makes the frame's elapsed time 0 even though the input times differ.
    stopped.input.m_Speed = 0.0f;
    stopped.Evaluate();
    EXPECT_EQ(stopped.frame.m_DeltaTime, 0.0f);
    EXPECT_EQ(stopped.frame.m_Velocity, float4{});

    // With neither motion nor root slots bound there is nothing to measure, and the values set in
    // the frame beforehand must be cleared, not kept.
    ClipMuscleConstant generic;
    RootMotionFrame frame;
    frame.m_Velocity = float4{1, 2, 3, 0};
    frame.m_PivotWeight = 5.0f;
    const float none[1] = {0.0f};
    ClipPlaybackInput input;
    input.m_Time = 0.5f;
    EvaluateClipMotion(generic, input, none, none, frame, false);
    EXPECT_EQ(frame.m_Velocity, float4{});
    EXPECT_EQ(frame.m_PivotWeight, 0.0f);
}

TEST(ClipMotionTest, AMirroredHumanoidClipMirrorsItsMotionAndTheFeetStep)
{
    RootStep plain, mirrored;
    mirrored.input.m_Mirror = 1;
    // Both steps get the same samples, so any difference between their frames comes from the
    // mirror setting.
    for (RootStep* step : {&plain, &mirrored})
    {
        step->previous.SetTransform(kClipLeftFootSlot, AnimationTest::MakeXform({0.1f, -1, 0}));
        step->current.SetTransform(kClipLeftFootSlot, AnimationTest::MakeXform({0.1f, -1, 0.3f}));
        step->Evaluate(true);
    }
    // Mirroring across the plane x = 0 reverses the sideways velocity and the turn about y, and
    // leaves the forward velocity alone.
    EXPECT_TRUE(Close(mirrored.frame.m_Velocity.x, -plain.frame.m_Velocity.x, 1e-5));
    EXPECT_TRUE(Close(mirrored.frame.m_Velocity.z, plain.frame.m_Velocity.z, 1e-5));
    EXPECT_TRUE(Close(mirrored.frame.m_AngularVelocity.y, -plain.frame.m_AngularVelocity.y, 1e-5));
    // The left foot moved with the root and 0.3 along its own z: its speed over 0.2 s.
    const xform step = plain.frame.m_LeftFootX;
    // The foot's speed is the length of its own step transform's translation over the 0.2 s, so it
    // is checked against that frame field.
    const float distance = std::sqrt(step.t.x * step.t.x + step.t.y * step.t.y + step.t.z * step.t.z);
    EXPECT_TRUE(Close(plain.frame.m_LeftFootSpeed, distance / 0.2, 1e-4));
    EXPECT_GT(plain.frame.m_LeftFootAngularSpeed, 0.0f);
}
} // namespace
