/*
 * Exercises the arithmetic on human poses, the writing of sampled clip values into value arrays,
 * the building of a clip's human pose, and the exchange between skeleton poses and value slots.
 * Poses are filled from a seed and compared member by member; value arrays and masks come from a
 * small owner that also holds the allocator they return to. The expected results are identities,
 * such as mirroring twice or subtracting a pose from itself, or small numbers that can be worked
 * out by hand. A changed sign, quaternion order or slot layout therefore shows as a failed
 * comparison.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "Runtime/Animation/Runtime/ClipConstantData.h"
#include "Runtime/Animation/Runtime/ClipOutput.h"
#include "Runtime/Animation/Runtime/SimdMath.h"
#include "Runtime/Animation/Runtime/SkeletonPose.h"
#include "Runtime/Animation/Runtime/ValueArrayOperations.h"
#include "Runtime/Animation/Tests/AnimationMathTestSupport.h"
#include "TestSupport/Animation/AnimationRigs.h"
#include "TestSupport/Animation/ClipBaker.h"

using namespace motrix;
using AnimationMathTest::Close;
using AnimationMathTest::Close3;
using AnimationMathTest::SameRotation;
using AnimationTest::AxisAngle;
using AnimationTest::MakeXform;

namespace
{
constexpr float kDegree = 0.017453292f;

// A pose with every member the operations touch set to something distinct.
HumanPose MakePose(float seed)
{
    HumanPose pose;
    InitHumanPose(pose);
    // The seed enters both the translation and the angle, so two seeds give different roots; seed
    // 0.7 gives a turn of 1 radian.
    pose.m_RootX = MakeXform({seed, 0.5f, -0.25f}, AxisAngle(0.2f, 1, 0.1f, 0.3f + seed));
    for (uint32_t g = 0; g < HumanPose::kGoalCount; ++g)
        pose.m_GoalArray[g].m_X =
            MakeXform({0.1f * g + seed, -0.3f, 0.2f * g}, AxisAngle(1, 0.5f * g, 0.3f, 0.4f + 0.1f * g));
    // The sine yields neighbouring muscles with different values of both signs, so a wrong pairing
    // or a missed sign flip changes the result.
    for (uint32_t i = 0; i < HumanPose::kDoFCount; ++i)
        pose.m_DoFArray[i] = std::sin(seed + 0.37f * i);
    for (uint32_t i = 0; i < HandPose::kDoFCount; ++i)
    {
        // The hands use different functions and steps, which makes an exchange of left and right
        // visible.
        pose.m_LeftHandPose.m_DoFArray[i] = std::cos(seed + 0.11f * i);
        pose.m_RightHandPose.m_DoFArray[i] = std::sin(seed - 0.13f * i);
    }
    // Entry 0 has zero x and z and would hide a sign flip there. Entries 3 and 4, with x 0.03 and
    // 0.04, are the ones the mirroring test looks at.
    for (uint32_t j = 0; j < HumanPose::kTDoFCount; ++j)
        pose.m_TDoFArray[j] = float3{0.01f * j, seed, -0.02f * j};
    return pose;
}

// Compares what MakePose fills, with EXPECT rather than ASSERT so that one run reports all
// differing members; the index streamed after an array check names the entry. The scales of the
// root and the goals are not compared, so a test that cares about them has to check them itself.
void ExpectSamePose(const HumanPose& a, const HumanPose& b, double tolerance)
{
    EXPECT_TRUE(Close3(a.m_RootX.t, b.m_RootX.t, tolerance));
    EXPECT_TRUE(SameRotation(a.m_RootX.q, b.m_RootX.q, tolerance));
    for (uint32_t g = 0; g < HumanPose::kGoalCount; ++g)
    {
        EXPECT_TRUE(Close3(a.m_GoalArray[g].m_X.t, b.m_GoalArray[g].m_X.t, tolerance)) << g;
        EXPECT_TRUE(SameRotation(a.m_GoalArray[g].m_X.q, b.m_GoalArray[g].m_X.q, tolerance)) << g;
    }
    for (uint32_t i = 0; i < HumanPose::kDoFCount; ++i)
        EXPECT_TRUE(Close(a.m_DoFArray[i], b.m_DoFArray[i], tolerance)) << i;
    for (uint32_t i = 0; i < HandPose::kDoFCount; ++i)
    {
        EXPECT_TRUE(Close(a.m_LeftHandPose.m_DoFArray[i], b.m_LeftHandPose.m_DoFArray[i], tolerance)) << i;
        EXPECT_TRUE(Close(a.m_RightHandPose.m_DoFArray[i], b.m_RightHandPose.m_DoFArray[i], tolerance)) << i;
    }
    for (uint32_t j = 0; j < HumanPose::kTDoFCount; ++j)
        EXPECT_TRUE(Close3(a.m_TDoFArray[j], b.m_TDoFArray[j], tolerance)) << j;
}

TEST(HumanPoseArithmeticTest, MirroringTwiceRestoresThePose)
{
    const HumanPose pose = MakePose(0.7f);
    HumanPose mirrored = pose;
    MirrorHumanPose(mirrored);
    // Three kinds of change are pinned down exactly: muscle 18 takes the value of 26 as it is,
    // muscle 1 stays in place with its sign turned, and a hand muscle crosses over from the other
    // hand.
    EXPECT_EQ(mirrored.m_DoFArray[18], pose.m_DoFArray[26]);
    EXPECT_EQ(mirrored.m_DoFArray[1], -pose.m_DoFArray[1]);
    EXPECT_EQ(mirrored.m_LeftHandPose.m_DoFArray[4], pose.m_RightHandPose.m_DoFArray[4]);
    // Here crossing and negation come together: entry 3 receives -0.04 from entry 4, and goal 0
    // receives -0.8 from goal 1.
    EXPECT_EQ(mirrored.m_TDoFArray[3].x, -pose.m_TDoFArray[4].x);
    EXPECT_EQ(mirrored.m_GoalArray[0].m_X.t.x, -pose.m_GoalArray[1].m_X.t.x);
    // The round trip alone would also pass if mirroring did nothing, which is why the single
    // mirror is checked first.
    MirrorHumanPose(mirrored);
    ExpectSamePose(mirrored, pose, 1e-5);
}

TEST(HumanPoseArithmeticTest, SubtractAddAndScaleFollowTheirIdentities)
{
    const HumanPose p = MakePose(0.3f);
    HumanPose difference = p;
    // The target starts as a copy of p, so a compared member that the subtraction failed to write
    // would keep p's value and differ from the identity pose.
    SubtractHumanPoses(difference, p, p);
    HumanPose identity;
    InitHumanPose(identity);
    ExpectSamePose(difference, identity, 1e-5);

    HumanPose sum;
    AddHumanPoses(sum, p, identity);
    ExpectSamePose(sum, p, 1e-6);

    HumanPose scaled;
    ScaleHumanPose(scaled, p, 0.0f);
    ExpectSamePose(scaled, identity, 1e-6);
    // The result of weight 0 is left in place on purpose: weight 1 has to overwrite all of it to
    // reproduce p.
    ScaleHumanPose(scaled, p, 1.0f);
    ExpectSamePose(scaled, p, 1e-6);
    EXPECT_EQ(scaled.m_RootX.s, (float3{1, 1, 1}));

    // a - b added back onto b gives a.
    const HumanPose b = MakePose(-0.4f);
    HumanPose back;
    // Both roots turn about the same axis, p by 0.6 and b by -0.1 radian, so the difference is a
    // turn of 0.7 about it and the order of the two quaternions plays no part.
    SubtractHumanPoses(difference, p, b);
    AddHumanPoses(back, b, difference);
    ExpectSamePose(back, p, 1e-5);
}

// A value array of one slot per group but bools.
struct OneOfEach
{
    OneOfEach()
    {
        // All five slots are created as floats and then given their own types. The index counts
        // within a type's group, so with one slot per group it is 0 everywhere. Arrays and masks
        // are made from this constant, so its slots have to be final before the first of them.
        constant = CreateValueArrayConstant(kFloatType, 5, allocator);
        const uint32_t types[5] = {kPositionType, kQuaternionType, kScaleType, kFloatType, kInt32Type};
        for (uint32_t i = 0; i < 5; ++i)
        {
            constant->m_ValueArray[i].m_Type = types[i];
            constant->m_ValueArray[i].m_Index = 0;
        }
    }
    // The set keeps ownership. Callers get a plain pointer that is valid until the set leaves
    // scope and must not destroy it themselves.
    ValueArray* Values() { return arrays.emplace_back(CreateValueArray(*constant, allocator)); }
    ValuePresenceMask* Mask() { return masks.emplace_back(CreatePresenceMask(*constant, allocator)); }
    ~OneOfEach()
    {
        // The arrays and masks go first and the constant they were made from goes last. The
        // allocator is a member, so it is still alive while this body runs.
        for (ValueArray* v : arrays)
            DestroyValueArray(v, allocator);
        for (ValuePresenceMask* m : masks)
            DestroyPresenceMask(m, allocator);
        DestroyValueArrayConstant(constant, allocator);
    }
    AnimationTest::CountingAllocator allocator;
    ValueArrayConstant* constant = nullptr;
    std::vector<ValueArray*> arrays;
    std::vector<ValuePresenceMask*> masks;
};

TEST(ClipValueOutputTest, EulerSlotsOfNinetyAboutXGiveThatRotationInEveryOrder)
{
    OneOfEach set;
    ValueArray* defaults = set.Values();
    ValueArray* out = set.Values();
    ValuePresenceMask* mask = set.Mask();
    // With y and z at zero their rotations are the identity, so all six orders must agree on a
    // quarter turn about x. The angles are in degrees, while AxisAngle takes radians.
    const float values[3] = {90.0f, 0.0f, 0.0f};
    // A binding entry is the index of a slot's first curve value, and -1 means that no curve
    // drives the slot. The binding stores pointers to these locals, so they have to outlive the
    // call.
    const int16_t none = -1, euler = 0;
    for (int16_t order = 0; order < 6; ++order)
    {
        SCOPED_TRACE(order);
        ClipGenericBinding binding;
        binding.m_QuaternionCurves = &none;
        binding.m_EulerCurves = &euler;
        binding.m_EulerOrders = &order;
        ClipValuesToValueArray(*defaults, values, binding, 4, *out, *mask, 0);
        EXPECT_TRUE(SameRotation(out->m_QuaternionValues[0], AxisAngle(1, 0, 0, 90.0f * kDegree), 1e-4));
        EXPECT_EQ(mask->m_QuaternionValues[0], 1);
        // Unbound groups take the defaults and the default mask byte.
        EXPECT_EQ(out->m_PositionValues[0], defaults->m_PositionValues[0]);
        EXPECT_EQ(mask->m_PositionValues[0], 0);
    }
    // Each order composes its axis rotations in its own order.
    const float mixed[3] = {30.0f, 40.0f, 50.0f};
    // Three different non-zero angles keep the six products apart, so an order that is mixed up
    // with another one fails.
    const float4 qx = AxisAngle(1, 0, 0, 30 * kDegree), qy = AxisAngle(0, 1, 0, 40 * kDegree),
                 qz = AxisAngle(0, 0, 1, 50 * kDegree);
    using AnimationTest::QuatProduct;
    // The position in this table is the numeric value of the order: 0 is z·y·x, 1 is y·z·x, 5 is
    // x·y·z. Moving an entry would compare an order with another one's product.
    const float4 expected[6] = {
        QuatProduct(QuatProduct(qz, qy), qx), QuatProduct(QuatProduct(qy, qz), qx),
        QuatProduct(QuatProduct(qx, qz), qy), QuatProduct(QuatProduct(qz, qx), qy),
        QuatProduct(QuatProduct(qy, qx), qz), QuatProduct(QuatProduct(qx, qy), qz),
    };
    for (int16_t order = 0; order < 6; ++order)
    {
        SCOPED_TRACE(order);
        // The quaternion list is left at its default this time, so Euler curves must also work
        // without one.
        ClipGenericBinding binding;
        binding.m_EulerCurves = &euler;
        binding.m_EulerOrders = &order;
        ClipValuesToValueArray(*defaults, mixed, binding, 4, *out, *mask, 1);
        EXPECT_TRUE(SameRotation(out->m_QuaternionValues[0], expected[order], 1e-4));
    }
}

TEST(ClipValueOutputTest, BoundCurvesFillTheirSlotsAndIntCurvesSelectTableEntries)
{
    OneOfEach set;
    ValueArray* defaults = set.Values();
    // 77 does not occur in the table below, so a fallback to the default cannot be confused with a
    // selected entry.
    defaults->m_IntValues[0] = 77;
    ValueArray* out = set.Values();
    ValuePresenceMask* mask = set.Mask();
    // The values lie as position 0-2, quaternion 3-6, scale 7-9, float 10 and integer 11. Each
    // binding names only the first index, and the other components follow it.
    const float values[] = {1, 2, 3, 0.5f, 0.5f, 0.5f, 0.5f, 4, 5, 6, 7.5f, 2.7f};
    const int16_t position = 0, quaternion = 3, scale = 7, floatCurve = 10, intCurve = 11;
    // Each entry takes two ints with its value in the first. The curve value 2.7 is cut to entry
    // 2, which begins at int 4 and holds 30; rounding would select 40.
    const int32_t table[] = {10, 0, 20, 0, 30, 0, 40, 0};
    ClipGenericBinding binding;
    binding.m_PositionCurves = &position;
    binding.m_QuaternionCurves = &quaternion;
    binding.m_ScaleCurves = &scale;
    binding.m_FloatCurves = &floatCurve;
    binding.m_IntCurves = &intCurve;
    binding.m_IntTable = reinterpret_cast<const uint8_t*>(table);
    binding.m_IntTableCount = 4;
    ClipValuesToValueArray(*defaults, values, binding, 8, *out, *mask, 0);
    EXPECT_EQ(out->m_PositionValues[0], (float3{1, 2, 3}));
    EXPECT_EQ(out->m_QuaternionValues[0], (float4{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(out->m_ScaleValues[0], (float3{4, 5, 6}));
    EXPECT_EQ(out->m_FloatValues[0], 7.5f);
    EXPECT_EQ(out->m_IntValues[0], 30);
    EXPECT_EQ(mask->m_IntValues[0], 1);
    // An entry past the table selects the default.
    const float far[] = {1, 2, 3, 0.5f, 0.5f, 0.5f, 0.5f, 4, 5, 6, 7.5f, 9.0f};
    // 9.0 asks for entry 9 of 4. The output still holds 30 from the call before, so reading 77
    // shows that the default is really written, along with its mask byte.
    ClipValuesToValueArray(*defaults, far, binding, 8, *out, *mask, 0);
    EXPECT_EQ(out->m_IntValues[0], 77);
    EXPECT_EQ(mask->m_IntValues[0], 0);
}

TEST(ClipValueOutputTest, AdditiveLoopBlendAndDeltaArraysLeaveMaskedOutSlotsAlone)
{
    OneOfEach set;
    ValueArray* reference = set.Values();
    ValueArray* values = set.Values();
    ValueArray* start = set.Values();
    ValueArray* stop = set.Values();
    ValuePresenceMask* on = set.Mask();
    ValuePresenceMask* off = set.Mask();
    FillPresenceMask(*on, 1);
    FillPresenceMask(*off, 0);
    // One number drives all channels, being the scale of the position, the angle about y and the
    // float. The expected result of an operation is then the same formula applied to the changed
    // number.
    auto fill = [](ValueArray& v, float base)
    {
        v.m_PositionValues[0] = float3{base, 2 * base, 3 * base};
        v.m_QuaternionValues[0] = AxisAngle(0, 1, 0, base);
        v.m_ScaleValues[0] = float3{1 + base, 1, 1};
        v.m_FloatValues[0] = base;
        v.m_IntValues[0] = int32_t(base * 10);
    };
    fill(*reference, 0.25f);
    fill(*start, 0.5f);
    fill(*stop, 0.125f);
    for (const ValuePresenceMask* mask : {off, on})
    {
        SCOPED_TRACE(mask == on);
        // The operations work in place, so the values are filled again before each one; otherwise
        // the second would start from the first one's result.
        fill(*values, 1.0f);
        MakeValuesAdditive(*reference, *values, *mask);
        // Taking the reference away leaves 1 - 0.25 = 0.75 in position, angle and float alike,
        // because turns about one axis subtract like numbers.
        const float p = mask == on ? 0.75f : 1.0f;
        EXPECT_TRUE(Close3(values->m_PositionValues[0], {p, 2 * p, 3 * p}));
        EXPECT_TRUE(SameRotation(values->m_QuaternionValues[0], AxisAngle(0, 1, 0, p), 1e-5));
        EXPECT_FLOAT_EQ(values->m_FloatValues[0], p);
        // Integers are not made additive: 10 stays under both masks, where a subtraction of the
        // reference's 2 would give 8.
        EXPECT_EQ(values->m_IntValues[0], 10);

        fill(*values, 1.0f);
        ApplyValueLoopBlend(*start, *stop, *values, 1.0f, *mask);
        // At weight 1 the whole gap between start and stop is added, 0.5 - 0.125 = 0.375.
        const float moved = mask == on ? 1.0f + 0.375f : 1.0f;
        EXPECT_TRUE(Close3(values->m_PositionValues[0], {moved, 2 * moved, 3 * moved}));
        EXPECT_TRUE(SameRotation(values->m_QuaternionValues[0], AxisAngle(0, 1, 0, moved), 1e-5));
        EXPECT_FLOAT_EQ(values->m_FloatValues[0], moved);
    }
    fill(*values, 1.0f);
    // Weight 0 must add nothing even where the mask lets every slot through.
    ApplyValueLoopBlend(*start, *stop, *values, 0.0f, *on);
    EXPECT_TRUE(Close3(values->m_PositionValues[0], {1, 2, 3}));

    // Start, stop and reference values of bound slots: curves 0-2 a position, 3-5 Euler angles.
    AnimationTest::ClipBaker baker;
    // Curve i runs from i at time 0 to i + 1 at time 1, so start and stop differ by one in each
    // bound value.
    for (int i = 0; i < 6; ++i)
        baker.AddStreamedCurve({{0.0f, float(i), 0.0f, 1.0f}, {1.0f, float(i) + 1.0f, 1.0f, 0.0f}});
    memory::ChainedAllocator blob;
    const ClipMuscleConstant* clip = baker.Bake(blob);
    const int16_t position = 0, noQuaternion = -1, euler = 3, order = 0;
    ClipGenericBinding binding;
    binding.m_PositionCurves = &position;
    binding.m_QuaternionCurves = &noQuaternion;
    binding.m_EulerCurves = &euler;
    binding.m_EulerOrders = &order;
    for (const ValuePresenceMask* mask : {off, on})
    {
        // The curves produce nothing negative, so -5 marks a slot that was left untouched.
        fill(*start, -5.0f);
        fill(*stop, -5.0f);
        fill(*reference, -5.0f);
        ClipDeltaValueArrays(*clip, binding, *mask, *start, *stop, *reference);
        if (mask == off)
        {
            EXPECT_EQ(start->m_PositionValues[0].x, -5.0f);
            continue;
        }
        EXPECT_EQ(start->m_PositionValues[0], (float3{0, 1, 2}));
        EXPECT_EQ(stop->m_PositionValues[0], (float3{1, 2, 3}));
        EXPECT_EQ(reference->m_PositionValues[0], (float3{0, 1, 2}));
        // No scale curve is bound, so the slot keeps what fill wrote: 1 + -5 = -4.
        EXPECT_EQ(start->m_ScaleValues[0].x, -4.0f);
        // At the stop, curves 3 to 5 read 4, 5 and 6 degrees for x, y and z, and order 0 composes
        // them as z·y·x.
        EXPECT_TRUE(SameRotation(
            stop->m_QuaternionValues[0],
            AnimationTest::QuatProduct(
                AnimationTest::QuatProduct(AxisAngle(0, 0, 1, 6 * kDegree), AxisAngle(0, 1, 0, 5 * kDegree)),
                AxisAngle(1, 0, 0, 4 * kDegree)),
            1e-4));
    }
}

TEST(ClipHumanPoseTest, TheClipPoseTakesTheMotionRootAndPlacesTheGoalsUnderIt)
{
    ClipMuscleConstant clip;
    // The index array leads from a clip slot to a curve: the first muscle reads 0.5 and the first
    // left foot slot reads 2.0.
    clip.m_IndexArray[kClipFirstDoFSlot] = 0;
    clip.m_IndexArray[kClipLeftFootSlot] = 1;
    const float values[] = {0.5f, 2.0f};
    RootMotionFrame frame;
    ResetRootMotionFrame(frame);
    frame.m_MotionX = MakeXform({0, 1, 0}, AxisAngle(0, 1, 0, 90 * kDegree));
    ClipPlaybackInput input;
    input.m_Time = 0.5f;
    HumanPose pose;
    InitHumanPose(pose);
    EvaluateClipHumanPose(clip, input, values, frame, pose);
    EXPECT_EQ(pose.m_DoFArray[0], 0.5f);
    EXPECT_EQ(pose.m_RootX, frame.m_MotionX);
    // The foot's own position is (2, 0, 0). The motion root's quarter turn about y takes it to (0,
    // 0, -2), and its translation lifts it to (0, 1, -2).
    EXPECT_TRUE(Close3(pose.m_GoalArray[0].m_X.t, {0, 1, -2}, 1e-5));
    // Loop blending adds the time's share of the delta pose; mirroring flips the first muscle's pair.
    clip.m_LoopTime = clip.m_LoopBlend = true;
    clip.m_DeltaPose.m_DoFArray[0] = 1.0f;
    clip.m_DeltaPose.m_DoFArray[1] = 1.0f;
    // Time 1.25 counts as a share of 0.25 of the loop, so the first muscle becomes 0.5 + 0.25 * 1
    // = 0.75.
    input.m_Time = 1.25f;
    EvaluateClipHumanPose(clip, input, values, frame, pose);
    EXPECT_FLOAT_EQ(pose.m_DoFArray[0], 0.75f);
    input.m_Mirror = 1;
    EvaluateClipHumanPose(clip, input, values, frame, pose);
    // Muscle 1 has no curve of its own here and holds just the delta's share of 0.25, which
    // mirroring negates.
    EXPECT_FLOAT_EQ(pose.m_DoFArray[1], -0.25f);
}

TEST(SkeletonValueExchangeTest, PosesAndChainsMoveThroughTheirSlots)
{
    AnimationTest::SkeletonBuilder builder;
    // AddNode returns the index that the children name as their parent, so parents are added
    // first.
    const int32_t root = builder.AddNode("Root", -1, MakeXform({0, 1, 0}));
    const int32_t spine = builder.AddNode("Spine", root, MakeXform({0, 0.5f, 0}, AxisAngle(1, 0, 0, 0.2f)));
    const int32_t head = builder.AddNode("Head", spine, MakeXform({0, 0.25f, 0}, {0, 0, 0, 1}, {2, 2, 2}));
    memory::ChainedAllocator allocator;
    Skeleton* skeleton = builder.BuildSkeleton(allocator);
    SkeletonPose* pose = builder.BuildPose(allocator);
    SkeletonPose* defaults = CreateSkeletonPose(3, allocator);
    SkeletonPose* out = CreateSkeletonPose(3, allocator);
    ValueArrayConstant* constant = CreateValueArrayConstant(kPositionType, 3, allocator);
    ValueArray* values = CreateValueArray(*constant, allocator);
    // Positions of all three nodes; no rotation or scale slots.
    const SkeletonValueMap map[3] = {{0, -1, -1}, {1, -1, -1}, {2, -1, -1}};
    SkeletonPoseToValues(3, *pose, map, *values);
    EXPECT_EQ(values->m_PositionValues[2], (float3{0, 0.25f, 0}));

    // The chain from head up to, not including, the root.
    const int32_t entry[3] = {0, 1, 2};
    // The nines mark the root's slot. The chain ends before the root, so they must neither reach
    // the pose nor be overwritten by the copy in the other direction.
    values->m_PositionValues[0] = float3{9, 9, 9};
    values->m_PositionValues[1] = float3{1, 1, 1};
    values->m_PositionValues[2] = float3{2, 2, 2};
    SkeletonChainFromValues(*skeleton, *defaults, *values, map, entry, *out, head, root);
    EXPECT_EQ(out->m_X[root].t, (float3{0, 0, 0}));
    EXPECT_EQ(out->m_X[spine].t, (float3{1, 1, 1}));
    EXPECT_EQ(out->m_X[head].t, (float3{2, 2, 2}));
    // Head has no scale slot, so it gets the scale of the default pose and not the 2 that the
    // built pose carries.
    EXPECT_EQ(out->m_X[head].s, (float3{1, 1, 1}));
    SkeletonChainToValues(*skeleton, *pose, map, entry, *values, head, root);
    EXPECT_EQ(values->m_PositionValues[0], (float3{9, 9, 9}));
    EXPECT_EQ(values->m_PositionValues[1], (float3{0, 0.5f, 0}));

    // Masked nodes keep their transform.
    const int32_t nodeMask[3] = {-1, 0, -1};
    out->m_X[spine].t = float3{5, 5, 5};
    // A mask entry of -1 has all bits set and lets its node through; 0 has none and holds spine
    // back.
    SkeletonPoseFromValues(3, *defaults, *values, map, *out, nodeMask, 1);
    EXPECT_EQ(out->m_X[spine].t, (float3{5, 5, 5}));
    // Slot 2 was rewritten by SkeletonChainToValues, so head now gets (0, 0.25, 0) in place of the
    // twos.
    EXPECT_EQ(out->m_X[head].t, values->m_PositionValues[2]);

    uint8_t flag = 1;
    ClearFlagIfNonZero(flag, 0.0f);
    EXPECT_EQ(flag, 1);
    ClearFlagIfNonZero(flag, 0.016f);
    EXPECT_EQ(flag, 0);
}
} // namespace
