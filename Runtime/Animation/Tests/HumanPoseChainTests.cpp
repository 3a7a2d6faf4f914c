/*
 * Checks the helpers that work along a single bone chain, converting between local and global
 * rotations, aligning and aiming bones and mirroring, together with the limb table and the copying
 * of poses by index. The Chain fixture lines up four nodes and computes their full global pose
 * once as the reference. The chain functions must reach the same rotations while leaving nodes
 * outside their start and stop as they were.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Animation/Runtime/AvatarConstant.h"
#include "Runtime/Animation/Runtime/HumanPoseChain.h"
#include "Runtime/Animation/Runtime/SimdMath.h"
#include "Runtime/Animation/Runtime/SkeletonPose.h"
#include "Runtime/Animation/Tests/AnimationMathTestSupport.h"
#include "TestSupport/Animation/AnimationRigs.h"

using namespace motrix;
using AnimationMathTest::SameRotation;
using AnimationTest::AxisAngle;
using AnimationTest::MakeXform;
using AnimationTest::QuatProduct;

namespace
{
// A chain root - a - b - c with turned local rotations; b has axes whose post rotation turns x
// onto y.
struct Chain
{
    // Parents are added before their children, since AddNode takes the parent's index, and the
    // axes before B, which refers to them. The turns are about different axes, so multiplying them
    // in the wrong order gives a different result.
    Chain()
    {
        Axes axes;
        axes.m_PostQ = AxisAngle(0, 0, 1, 1.5707964f);
        const int32_t withAxes = builder.AddAxes(axes);
        root = builder.AddNode("Root", -1, MakeXform({0, 1, 0}, AxisAngle(0, 1, 0, 0.3f)));
        a = builder.AddNode("A", root, MakeXform({0, 0.5f, 0}, AxisAngle(1, 0, 0, 0.4f)));
        b = builder.AddNode("B", a, MakeXform({0, 0.5f, 0}, AxisAngle(0, 0, 1, -0.7f)), withAxes);
        c = builder.AddNode("C", b, MakeXform({0, 0.5f, 0}, AxisAngle(1, 1, 0, 0.2f)));
        skeleton = builder.BuildSkeleton(allocator);
        local = builder.BuildPose(allocator);
        global = CreateSkeletonPose(4, allocator);
        ComputeGlobalPose(*skeleton, *local, *global);
    }
    AnimationTest::SkeletonBuilder builder;
    memory::ChainedAllocator allocator;
    int32_t root = 0, a = 0, b = 0, c = 0;
    Skeleton* skeleton = nullptr;
    SkeletonPose* local = nullptr;
    SkeletonPose* global = nullptr;
};

TEST(HumanLimbTableTest, GoalsNameTheirLimbBones)
{
    EXPECT_EQ(kHumanLimbTable[kLeftFootGoal].top, int32_t(kHumanLeftUpperLeg));
    EXPECT_EQ(kHumanLimbTable[kRightFootGoal].middle, int32_t(kHumanRightLowerLeg));
    EXPECT_EQ(kHumanLimbTable[kLeftHandGoal].goalBone, int32_t(kHumanLeftHand));
    EXPECT_EQ(kHumanLimbTable[kRightHandGoal].end, int32_t(kHumanRightHand));
    EXPECT_TRUE(IsLegGoal(kRightFootGoal));
    EXPECT_FALSE(IsLegGoal(kLeftHandGoal));
}

TEST(HumanRotationChainTest, GlobalAndLocalRotationChainsRecomputeOnlyTheirChain)
{
    Chain chain;
    // A new pose starts with identity rotations and zero positions, so a node that was not
    // recomputed is easy to tell from one that was.
    SkeletonPose* global = CreateSkeletonPose(4, chain.allocator);
    // A stop at the node itself recomputes that rotation only, from its parent's current global.
    global->m_X[chain.a].q = chain.global->m_X[chain.a].q;
    ComputeGlobalRotationChain(*chain.skeleton, *chain.local, *global, chain.b, chain.b);
    EXPECT_TRUE(SameRotation(global->m_X[chain.b].q, chain.global->m_X[chain.b].q, 1e-6));
    // The child below the stop keeps its identity, and the recomputed node keeps its zero
    // position: only rotations are written.
    EXPECT_EQ(global->m_X[chain.c].q, (float4{0, 0, 0, 1}));
    EXPECT_EQ(global->m_X[chain.b].t, (float3{0, 0, 0}));
    // The root copies its local rotation; a chain to the root recomputes all of them.
    ComputeGlobalRotationChain(*chain.skeleton, *chain.local, *global, chain.root, chain.root);
    EXPECT_EQ(global->m_X[chain.root].q, chain.local->m_X[chain.root].q);
    // A stop of -1 is the root's parent, so the walk from C takes in the root as well.
    ComputeGlobalRotationChain(*chain.skeleton, *chain.local, *global, chain.c, -1);
    for (int32_t n = 0; n < 4; ++n)
        EXPECT_TRUE(SameRotation(global->m_X[n].q, chain.global->m_X[n].q, 1e-6)) << n;
    // And back to locals.
    SkeletonPose* local = CreateSkeletonPose(4, chain.allocator);
    ComputeLocalRotationChain(*chain.skeleton, *global, *local, chain.c, chain.a);
    for (int32_t n : {chain.a, chain.b, chain.c})
        EXPECT_TRUE(SameRotation(local->m_X[n].q, chain.local->m_X[n].q, 1e-5)) << n;
    // The chain stopped at A, so the root's local rotation was never written, though its global
    // was read for A.
    EXPECT_EQ(local->m_X[chain.root].q, (float4{0, 0, 0, 1}));
}

TEST(HumanRotationChainTest, AlignBoneAxisKeepsTwistAndTakesTheReferenceDirection)
{
    Chain chain;
    const float4 q = AxisAngle(0.3f, 1, 0.2f, 0.9f);
    float4 r = q;
    AlignBoneAxis(*chain.skeleton, q, r, chain.b);
    // A rotation that already equals the reference has nothing to correct.
    EXPECT_TRUE(SameRotation(r, q, 1e-5));
    // A turn about the bone axis (m_PostQ turns x onto y) changes nothing.
    float4 twisted = QuatProduct(q, AxisAngle(0, 1, 0, 0.6f));
    const float4 before = twisted;
    AlignBoneAxis(*chain.skeleton, q, twisted, chain.b);
    EXPECT_TRUE(SameRotation(twisted, before, 1e-5));
    // Without axes nothing changes.
    float4 other = AxisAngle(1, 0, 0, 1.0f);
    AlignBoneAxis(*chain.skeleton, q, other, chain.a);
    // Compared exactly: A has no axes, so the rotation must come back as it went in.
    EXPECT_EQ(other, AxisAngle(1, 0, 0, 1.0f));
    // Any rotation ends with the reference's bone direction.
    float4 turned = AxisAngle(1, 0, 0, 1.0f);
    AlignBoneAxis(*chain.skeleton, q, turned, chain.b);
    const float4 post = AxisAngle(0, 0, 1, 1.5707964f);
    // The bone direction is the x axis carried through the post rotation, which here is the
    // rotation's own y axis. Only this direction is compared, because the twist about it is left
    // to the input.
    const motrix::v4 expectedAxis = math::QuatMulVec(math::Load(QuatProduct(q, post)), math::Set(1, 0, 0, 0));
    const motrix::v4 axis = math::QuatMulVec(math::Load(QuatProduct(turned, post)), math::Set(1, 0, 0, 0));
    EXPECT_TRUE(AnimationMathTest::Close4(math::ToFloat4(axis), math::ToFloat4(expectedAxis), 1e-5));
}

TEST(HumanRotationChainTest, AimRotationTurnsTheLookLineTowardsTheTarget)
{
    const float3 joint{0, 0, 0}, origin{0, 1, 0}, axis{0, 0, 1};
    const float4 frame{0, 0, 0, 1};
    // Zero weight gives the identity even though the target is well off the look line.
    EXPECT_TRUE(SameRotation(AimRotation(joint, origin, frame, axis, {1, 1, 0}, 0.0f), {0, 0, 0, 1}, 1e-6));
    // A target on the look line needs no turn.
    EXPECT_TRUE(SameRotation(AimRotation(joint, origin, frame, axis, {0, 1, -3}, 0.7f), {0, 0, 0, 1}, 1e-6));
    // The look line from (0, 1, 0) along -z meets the target's distance at (0, 1, -2); a full weight
    // turns that point about the joint onto the target's direction (+y).
    const float4 r = AimRotation(joint, origin, frame, axis, {0, 3, 0}, 1.0f);
    // Seen from the joint, (0, 1, -2) stands atan(2 / 1) ≈ 63.4° away from +y, and a positive turn
    // about x carries -z towards +y.
    const float4 expected = AxisAngle(1, 0, 0, std::atan2(2.0f, 1.0f));
    EXPECT_TRUE(SameRotation(r, expected, 1e-5));
}

TEST(HumanRotationChainTest, MirroredGlobalRotationFlipsUnderNegativeParentScales)
{
    Chain chain;
    // With no negative scale in the chain the mirrored version must agree with the ordinary global
    // rotation.
    const float4 plain = ComputeGlobalRotationMirrored(*chain.skeleton, *chain.local, chain.c);
    EXPECT_TRUE(SameRotation(plain, chain.global->m_X[chain.c].q, 1e-5));
    chain.local->m_X[chain.b].s = float3{-1, 1, 1};
    const float4 child = chain.local->m_X[chain.c].q;
    // Mirroring along x keeps a turn about x and reverses turns about y and z, so those two
    // components change sign. C turns about an axis with a y part, which makes the flip visible.
    // B's own rotation is used unflipped, since its scale acts on its children only.
    const float4 flipped{child.x, -child.y, -child.z, child.w};
    const float4 expected = QuatProduct(chain.global->m_X[chain.b].q, flipped);
    EXPECT_TRUE(
        SameRotation(ComputeGlobalRotationMirrored(*chain.skeleton, *chain.local, chain.c), expected, 1e-5));
}

TEST(HumanRotationChainTest, CopyPoseByIndexMapSkipsUnmappedNodes)
{
    memory::ChainedAllocator allocator;
    SkeletonPose* source = CreateSkeletonPose(3, allocator);
    SkeletonPose* destination = CreateSkeletonPose(4, allocator);
    for (uint32_t i = 0; i < 3; ++i)
        source->m_X[i] = MakeXform({float(i + 1), 0, 0});
    // Entry i names the destination of source node i: node 0, with x = 1, goes to 3, node 2, with
    // x = 3, goes to 0, and -1 leaves node 1 out. Destination node 1 is named by no entry and has
    // to keep its default.
    const int32_t index[3] = {3, -1, 0};
    CopyPoseByIndexMap(*source, *destination, 3, index);
    EXPECT_EQ(destination->m_X[3].t.x, 1.0f);
    EXPECT_EQ(destination->m_X[0].t.x, 3.0f);
    EXPECT_EQ(destination->m_X[1], xform{});
}
} // namespace
