/*
 * Exercises skeleton poses: creating and copying them, converting between local and global
 * transforms, and turning joint rotations into axis values and back. Global transforms combine a
 * node's local one with its parent's global one, and the chain functions do this for only part of
 * the hierarchy. The axis tests put a rotation into a pose, read it with RotationToAxes and often
 * write it back with AxesToRotation. Small skeletons with round numbers let most results be worked
 * out by hand.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Animation/MotrixMemory.h"
#include "Runtime/Animation/Runtime/SkeletonPose.h"
#include "Runtime/Animation/Tests/AnimationMathTestSupport.h"
#include "TestSupport/Animation/AnimationRigs.h"

using namespace motrix;
using AnimationMathTest::Close;
using AnimationMathTest::Close3;
using AnimationMathTest::Close4;
using AnimationMathTest::SameRotation;
using AnimationTest::AxisAngle;
using AnimationTest::MakeXform;
using AnimationTest::QuatProduct;

namespace
{
using AnimationTest::CountingAllocator;

// Different values give unequal transforms, so an element's origin shows in a comparison. The
// value is also the x scale, which matters when a marked transform serves as a parent.
xform Marked(float value)
{
    return MakeXform({value, value, value}, {0.0f, 0.0f, 0.0f, 1.0f}, {value, 1.0f, 1.0f});
}

// A one-node skeleton whose node has one axes record of `type` with identity frames, limits
// (-1, 1) and signs `sgn`.
struct OneJoint
{
    explicit OneJoint(uint32_t type, float3 sgn = {1.0f, 1.0f, 1.0f}, float3 minimum = {-1.0f, -1.0f, -1.0f},
                      float3 maximum = {1.0f, 1.0f, 1.0f})
    {
        // A new node refers to no axes, so the record has to be attached by index before
        // RotationToAxes will use it.
        skeleton = AllocateSkeleton(1, 1, allocator);
        skeleton->m_Node[0].m_AxesId = 0;
        Axes& axes = skeleton->m_AxesArray[0];
        axes.m_Type = type;
        axes.m_Sgn = sgn;
        // Limits of -1 and 1 divide a value by 1, so by default Values returns unscaled radians.
        axes.m_Limit.m_Min = minimum;
        axes.m_Limit.m_Max = maximum;
        pose = CreateSkeletonPose(1, allocator);
    }
    float4 Values(const float4& rotation)
    {
        // The rotation passes through the pose, so each call overwrites the rotation of node 0.
        pose->m_X[0].q = rotation;
        return RotationToAxes(*skeleton, *pose, 0);
    }
    // The skeleton and pose pointers refer to memory of this allocator and are usable only while
    // the joint exists.
    memory::ChainedAllocator allocator;
    Skeleton* skeleton;
    SkeletonPose* pose;
};
} // namespace

TEST(SkeletonPose, CreatedPosesHoldIdentitiesAndAnEmptyOneHasNoElements)
{
    CountingAllocator allocator;
    SkeletonPose* empty = CreateSkeletonPose(0, allocator);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->m_Count, 0u);
    EXPECT_TRUE(empty->m_X.IsNull());
    // Just the record is allocated; an empty pose has no element array, and destroying it must
    // cope with the null pointer.
    EXPECT_EQ(allocator.live, 1);
    DestroySkeletonPose(empty, allocator);
    EXPECT_EQ(allocator.live, 0);

    SkeletonPose* pose = CreateSkeletonPose(3, allocator);
    ASSERT_NE(pose, nullptr);
    // Aligned SSE loads and stores fault on addresses that are not multiples of 16.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pose->m_X.Get()) % 16, 0u);
    EXPECT_EQ(pose->m_X[2].t, (float3{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(pose->m_X[2].q, (float4{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(pose->m_X[2].s.unused, 1.0f);
    SkeletonMatrixPose* matrices = CreateSkeletonMatrixPose(2, allocator);
    EXPECT_EQ(matrices->m_X[1].c1, (float4{0.0f, 1.0f, 0.0f, 0.0f}));
    // The translation column of an identity has w 0, unlike the usual homogeneous matrix with 1.
    EXPECT_EQ(matrices->m_X[1].c3, (float4{0.0f, 0.0f, 0.0f, 0.0f}));
    DestroySkeletonMatrixPose(matrices, allocator);
    DestroySkeletonPose(pose, allocator);
    // Destroying a null pose is allowed and must not change the live count.
    DestroySkeletonPose(nullptr, allocator);
    EXPECT_EQ(allocator.live, 0);
}

TEST(SkeletonPose, CopiesTheCommonPrefix)
{
    struct Case
    {
        uint32_t source, destination;
    };
    // Both directions share three elements: one source is too long for its destination, the other
    // too short.
    for (const Case& c : {Case{5, 3}, Case{3, 5}})
    {
        SCOPED_TRACE(testing::Message() << c.source << " to " << c.destination);
        memory::ChainedAllocator allocator;
        SkeletonPose* source = CreateSkeletonPose(c.source, allocator);
        SkeletonPose* destination = CreateSkeletonPose(c.destination, allocator);
        for (uint32_t i = 0; i < c.source; ++i)
            source->m_X[i] = Marked(float(i + 1));
        for (uint32_t i = 0; i < c.destination; ++i)
            destination->m_X[i] = Marked(-1.0f);
        CopySkeletonPose(*source, *destination);
        // Going from 3 to 5, elements 3 and 4 must keep the -1 mark; going from 5 to 3, the two
        // extra source elements are dropped.
        for (uint32_t i = 0; i < c.destination; ++i)
            EXPECT_EQ(destination->m_X[i], Marked(i < 3 ? float(i + 1) : -1.0f)) << i;
    }
}

TEST(SkeletonPose, GlobalPoseOfEmptyOneNodeAndScaledSkeletons)
{
    memory::ChainedAllocator allocator;
    AnimationTest::SkeletonBuilder builder;
    const int32_t parent = builder.AddNode(
        "Parent", -1, MakeXform({5.0f, 6.0f, 7.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {2.0f, 1.0f, 1.0f}));
    builder.AddNode("Child", parent, MakeXform({1.0f, 0.0f, 0.0f}));
    Skeleton* skeleton = builder.BuildSkeleton(allocator);
    SkeletonPose* local = builder.BuildPose(allocator);
    SkeletonPose* global = CreateSkeletonPose(2, allocator);
    ComputeGlobalPose(*skeleton, *local, *global);
    // The parent's scale acts on the child's translation.
    EXPECT_EQ(global->m_X[0], local->m_X[0]);
    // With no rotation, x is 5 + 2 * 1 = 7, while y and z come from the parent alone.
    EXPECT_TRUE(Close3(global->m_X[1].t, float3{7.0f, 6.0f, 7.0f}));
    EXPECT_TRUE(Close3(global->m_X[1].s, float3{2.0f, 1.0f, 1.0f}));

    SkeletonMatrixPose* localMatrices = CreateSkeletonMatrixPose(2, allocator);
    SkeletonMatrixPose* globalMatrices = CreateSkeletonMatrixPose(2, allocator);
    ConvertPoseToMatrices(*local, *localMatrices);
    ComputeGlobalMatrixPose(*skeleton, *localMatrices, *globalMatrices);
    // The matrix route has to reach the same translation as the transform route, with w still 0.
    EXPECT_TRUE(Close4(globalMatrices->m_X[1].c3, float4{7.0f, 6.0f, 7.0f, 0.0f}));

    // No nodes: the output stays; one node: the root is copied.
    Skeleton* none = AllocateSkeleton(0, 0, allocator);
    Skeleton* one = AllocateSkeleton(1, 0, allocator);
    SkeletonPose* untouched = CreateSkeletonPose(2, allocator);
    untouched->m_X[0] = Marked(9.0f);
    untouched->m_X[1] = Marked(9.0f);
    ComputeGlobalPose(*none, *local, *untouched);
    ComputeGlobalMatrixPose(*none, *localMatrices, *globalMatrices);
    EXPECT_EQ(untouched->m_X[0], Marked(9.0f));
    // The skeleton's node count decides how much is written, not the pose's: both poses hold two
    // elements, yet element 1 keeps its mark.
    ComputeGlobalPose(*one, *local, *untouched);
    EXPECT_EQ(untouched->m_X[0], local->m_X[0]);
    EXPECT_EQ(untouched->m_X[1], Marked(9.0f));
}

TEST(SkeletonPose, LocalChainAfterGlobalPoseReproducesTheLocalPose)
{
    auto rig = AnimationTest::MakeGenericRig(40, 3);
    const Skeleton& skeleton = *rig->skeleton;
    SkeletonPose* global = CreateSkeletonPose(skeleton.m_Count, rig->allocator);
    SkeletonPose* local = CreateSkeletonPose(skeleton.m_Count, rig->allocator);
    ComputeGlobalPose(skeleton, *rig->local, *global);
    // With start and stop the same, each call converts one node from its own and its parent's
    // global transform. No call reads a local result, so the order of nodes doesn't matter.
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
        ComputeLocalPoseChain(skeleton, *global, *local, int32_t(i), int32_t(i));
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
    {
        SCOPED_TRACE(i);
        // Non-uniform scales pass into the children's global translations and back: a few ulps of
        // the deepest globals.
        EXPECT_TRUE(Close3(local->m_X[i].t, rig->local->m_X[i].t, 1e-4));
        // A quaternion and its negative are the same rotation, so the components may differ in
        // sign after the round trip.
        EXPECT_TRUE(SameRotation(local->m_X[i].q, rig->local->m_X[i].q, 1e-5));
        EXPECT_TRUE(Close3(local->m_X[i].s, rig->local->m_X[i].s, 1e-5));
    }
}

TEST(SkeletonPose, LocalChainDividesByOneWhereTheParentScaleIsZero)
{
    memory::ChainedAllocator allocator;
    AnimationTest::SkeletonBuilder builder;
    const int32_t parent =
        builder.AddNode("Parent", -1, MakeXform({}, {0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 2.0f, 1.0f}));
    builder.AddNode("Child", parent, MakeXform({}));
    Skeleton* skeleton = builder.BuildSkeleton(allocator);
    // The built pose serves as the global one. That is right for the root, whose local and global
    // transforms are equal, and the child is overwritten next.
    SkeletonPose* global = builder.BuildPose(allocator);
    global->m_X[1] = MakeXform({3.0f, 4.0f, 5.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {6.0f, 8.0f, 1.0f});
    SkeletonPose* local = CreateSkeletonPose(2, allocator);
    ComputeLocalPoseChain(*skeleton, *global, *local, 1, 0);
    // The zero in x counts as 1, so the translation is (3 / 1, 4 / 2, 5 / 1) and the scale (6 / 1,
    // 8 / 2, 1 / 1). Dividing by the real zero would give infinity.
    EXPECT_TRUE(Close3(local->m_X[1].t, float3{3.0f, 2.0f, 5.0f}));
    EXPECT_TRUE(Close3(local->m_X[1].s, float3{6.0f, 4.0f, 1.0f}));
    EXPECT_EQ(local->m_X[0], global->m_X[0]);
}

TEST(SkeletonPose, GlobalChainRecomputesUpToTheStopNode)
{
    // A chain 0 - 1 - 2 - 3 and a branch 4 under 1.
    memory::ChainedAllocator allocator;
    AnimationTest::SkeletonBuilder builder;
    int32_t parent = -1;
    for (int i = 0; i < 4; ++i)
        parent = builder.AddNode("N" + std::to_string(i), parent, MakeXform({1.0f, 0.0f, 0.0f}));
    builder.AddNode("Branch", 1, MakeXform({0.0f, 1.0f, 0.0f}));
    Skeleton* skeleton = builder.BuildSkeleton(allocator);
    SkeletonPose* local = builder.BuildPose(allocator);
    SkeletonPose* global = CreateSkeletonPose(5, allocator);
    // Every global starts with translation 100 and x scale 100, so results show which nodes were
    // recomputed and which stale parent they used.
    for (uint32_t i = 0; i < 5; ++i)
        global->m_X[i] = Marked(100.0f);
    // Stop at the node itself: only the node, from its parent's (stale) global.
    ComputeGlobalPoseChain(*skeleton, *local, *global, 3, 3);
    // The stale parent contributes 100 + 100 * 1 = 200 in x.
    EXPECT_TRUE(Close3(global->m_X[3].t, float3{200.0f, 100.0f, 100.0f}));
    EXPECT_EQ(global->m_X[2], Marked(100.0f));
    // Stop at 1: nodes 1 to 3, node 0 and the branch stay.
    ComputeGlobalPoseChain(*skeleton, *local, *global, 3, 1);
    // Node 1 starts from the stale root: 100 + 100 = 200. The x scale of 100 carries down the
    // chain, so node 2 lands at 300 and node 3 at 400.
    EXPECT_TRUE(Close3(global->m_X[3].t, float3{400.0f, 100.0f, 100.0f}));
    EXPECT_EQ(global->m_X[0], Marked(100.0f));
    EXPECT_EQ(global->m_X[4], Marked(100.0f));
    // A stop node that is no ancestor: up to the root.
    ComputeGlobalPoseChain(*skeleton, *local, *global, 3, 4);
    // With the root recomputed as well, no stale scale is left and each node adds 1.
    EXPECT_TRUE(Close3(global->m_X[3].t, float3{4.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(Close3(global->m_X[0].t, float3{1.0f, 0.0f, 0.0f}));
    // Although named as the stop node, the branch isn't on the path from node 3 to the root and is
    // not written.
    EXPECT_EQ(global->m_X[4], Marked(100.0f));
}

TEST(SkeletonPose, NodeSearchTakesTheFirstMatch)
{
    memory::ChainedAllocator allocator;
    Skeleton* skeleton = AllocateSkeleton(4, 0, allocator);
    const uint32_t ids[] = {10, 20, 30, 20};
    for (uint32_t i = 0; i < 4; ++i)
        skeleton->m_ID[i] = ids[i];
    // Identifier 20 occurs at 1 and 3, and the lower index is returned. An unknown identifier
    // gives -1.
    EXPECT_EQ(FindSkeletonNodeIndex(*skeleton, 20), 1);
    EXPECT_EQ(FindSkeletonNodeIndex(*skeleton, 30), 2);
    EXPECT_EQ(FindSkeletonNodeIndex(*skeleton, 40), -1);
}

TEST(SkeletonPose, HalfRadianAboutOneAxisGivesHalfForEveryAxesType)
{
    for (uint32_t type : {0u, 1u, 2u, 3u})
        for (int axis = 0; axis < 3; ++axis)
        {
            SCOPED_TRACE(testing::Message() << "type " << type << " axis " << axis);
            OneJoint joint(type);
            // The axes types differ in how they split combined rotations; about a single axis they
            // must all agree on the plain angle.
            const float4 values = joint.Values(
                AxisAngle(axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f, 0.5f));
            EXPECT_TRUE(Close4(
                values,
                float4{axis == 0 ? 0.5f : 0.0f, axis == 1 ? 0.5f : 0.0f, axis == 2 ? 0.5f : 0.0f, 0.0f},
                1e-5));
        }
}

TEST(SkeletonPose, TwistAndSwingParameterisations)
{
    // The types split this rotation differently. Type 0 fits twice the arctangent of each
    // component over w: z/w is tan(0.15) * tan(0.2) = 0.0306, giving 0.0613. Type 2 gives back the
    // two angles used here. Type 1 sees the swing axis after the twist, (0, cos 0.3, sin 0.3), so
    // the 0.4 is shared between y and z.
    const float4 rotation = QuatProduct(AxisAngle(1, 0, 0, 0.3f), AxisAngle(0, 1, 0, 0.4f));
    struct Case
    {
        uint32_t type;
        float4 expected;
    };
    // The figures to four places.
    const Case cases[] = {
        {0, {0.3f, 0.4f, 0.0613f, 0.0f}},
        {1, {0.3f, 0.3826f, 0.1197f, 0.0f}},
        {2, {0.3f, 0.4f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        OneJoint joint(c.type);
        const float4 values = joint.Values(rotation);
        EXPECT_TRUE(Close4(values, c.expected, 1e-4));
        // Back to the rotation.
        AxesToRotation(*joint.skeleton, *joint.pose, values, 0);
        EXPECT_TRUE(SameRotation(joint.pose->m_X[0].q, rotation, 1e-5));
    }
}

TEST(SkeletonPose, EulerAxesGiveTheEquivalentTriplePastAQuarterTurn)
{
    OneJoint joint(3);
    const float4 values = joint.Values(AxisAngle(0, 1, 0, 2.5f));
    // The middle Euler angle stays within a quarter turn, so 2.5 about y becomes π - 2.5 = 0.64
    // with half turns about x and z. Half turns of π and -π are equal, hence the absolute values.
    EXPECT_TRUE(Close(values.y, math::kPi - 2.5f, 1e-5));
    EXPECT_TRUE(Close(std::fabs(values.x), math::kPi, 1e-5));
    EXPECT_TRUE(Close(std::fabs(values.z), math::kPi, 1e-5));
    AxesToRotation(*joint.skeleton, *joint.pose, values, 0);
    EXPECT_TRUE(SameRotation(joint.pose->m_X[0].q, AxisAngle(0, 1, 0, 2.5f), 1e-5));
}

TEST(SkeletonPose, SignsAndLimitsOfAxisValues)
{
    const float4 rotation = QuatProduct(AxisAngle(0, 0, 1, -0.2f), AxisAngle(1, 0, 0, 0.6f));
    // Only the sign of m_Sgn counts.
    OneJoint scaledSigns(0, {-2.0f, 0.5f, 3.0f});
    OneJoint unitSigns(0, {-1.0f, 1.0f, 1.0f});
    const float4 a = scaledSigns.Values(rotation);
    EXPECT_EQ(a, unitSigns.Values(rotation));
    // The angle about x is positive, so a negative result shows that the sign was applied.
    EXPECT_LT(a.x, 0.0f);
    // Limits: negative values by -min, positive by max; a zero bound gives 0; a bound of the other
    // sign leaves the value.
    OneJoint limited(0, {1.0f, 1.0f, 1.0f}, {-0.5f, 0.25f, -1.0f}, {2.0f, 0.0f, -3.0f});
    // The default joint supplies the undivided values, roughly -0.3, 0.4 and 0.06, against which
    // the limited ones are measured.
    const float4 plain = OneJoint(0).Values(QuatProduct(AxisAngle(0, 1, 0, 0.4f), AxisAngle(1, 0, 0, -0.3f)));
    const float4 normalised =
        limited.Values(QuatProduct(AxisAngle(0, 1, 0, 0.4f), AxisAngle(1, 0, 0, -0.3f)));
    // x is negative and uses the minimum: -0.3 / 0.5 = -0.6. y is positive and its maximum is 0,
    // which gives 0 instead of a division by zero. z is positive but its maximum is -3, so it
    // passes unchanged.
    EXPECT_TRUE(Close(normalised.x, plain.x / 0.5f));
    EXPECT_EQ(normalised.y, 0.0f);
    EXPECT_TRUE(Close(normalised.z, plain.z));
    EXPECT_EQ(normalised.w, 0.0f);
}

TEST(SkeletonPose, AxesToRotationWrapsPastHalfATurn)
{
    OneJoint joint(0);
    AxesToRotation(*joint.skeleton, *joint.pose, float4{4.0f, 0.0f, 0.0f, 0.0f}, 0);
    const float4 q = joint.pose->m_X[0].q;
    EXPECT_GE(q.w, 0.0f);
    // 4 radians is past π and is the same turn as 4 - 2π = -2.28. Without the wrap w would be
    // cos(2) = -0.42 and all components would have the opposite sign.
    EXPECT_TRUE(Close4(q, AxisAngle(1, 0, 0, 4.0f - 2.0f * math::kPi), 1e-5));
}

TEST(SkeletonPose, FramesOfTheAxesAndNodesWithoutAxes)
{
    memory::ChainedAllocator allocator;
    Skeleton* skeleton = AllocateSkeleton(2, 1, allocator);
    // Only node 1 gets axes; node 0 keeps its default of none for the second half of the test.
    skeleton->m_Node[1].m_AxesId = 0;
    Axes& axes = skeleton->m_AxesArray[0];
    axes.m_Type = 1;
    axes.m_PreQ = AxisAngle(0, 1, 1, 0.7f);
    axes.m_PostQ = AxisAngle(1, 0, 1, -0.4f);
    // Each range has a negative minimum and a positive maximum, so every division by a limit can
    // be undone.
    axes.m_Limit.m_Min = float3{-1.2f, -0.6f, -0.9f};
    axes.m_Limit.m_Max = float3{1.1f, 0.8f, 0.7f};
    SkeletonPose* pose = CreateSkeletonPose(2, allocator);
    const float4 rotation = AxisAngle(0.3f, -0.2f, 0.9f, 0.8f);
    pose->m_X[1] = MakeXform({1.0f, 2.0f, 3.0f}, rotation, {2.0f, 2.0f, 2.0f});
    const float4 values = RotationToAxes(*skeleton, *pose, 1);
    // Clearing the rotation ensures that what is compared below came from the axis values.
    pose->m_X[1].q = float4{};
    AxesToRotation(*skeleton, *pose, values, 1);
    EXPECT_TRUE(SameRotation(pose->m_X[1].q, rotation, 1e-5));
    // Only the rotation is written; the translation set earlier has to survive.
    EXPECT_EQ(pose->m_X[1].t, (float3{1.0f, 2.0f, 3.0f}));

    // Without axes: the half-angle tangents and back.
    pose->m_X[0].q = AxisAngle(1, 2, 3, 1.0f);
    const float4 tangents = RotationToAxes(*skeleton, *pose, 0);
    const float4 q = AxisAngle(1, 2, 3, 1.0f);
    EXPECT_TRUE(Close4(tangents, float4{q.x / q.w, q.y / q.w, q.z / q.w, 0.0f}));
    // Normalising (tangents, 1) recovers the quaternion with positive w. The angle of 1 radian has
    // w = cos(0.5) > 0, so components can be compared directly.
    AxesToRotation(*skeleton, *pose, tangents, 0);
    EXPECT_TRUE(Close4(pose->m_X[0].q, q));
}
