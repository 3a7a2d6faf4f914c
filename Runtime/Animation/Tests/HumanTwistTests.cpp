/*
 * Exercises two steps of the human pose code: moving twist between the lower arm and the hand, and
 * writing the human pose onto the avatar's skeleton. The twist tests record the arm's bone axis
 * and the hand's orientation relative to the arm's parent, run the step in place on the local
 * pose, and compare. The output tests fill the output pose with recognisable old values first, so
 * that a node left unwritten or wrongly written can be told apart. Since these steps change the
 * poses in place, each case builds its own rig.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "Runtime/Animation/MuscleClipConstant.h"
#include "Runtime/Animation/Runtime/AvatarConstant.h"
#include "Runtime/Animation/Runtime/AvatarRecords.h"
#include "Runtime/Animation/Runtime/HumanIK.h"
#include "Runtime/Animation/Runtime/HumanPoseChain.h"
#include "Runtime/Animation/Runtime/SimdMath.h"
#include "Runtime/Animation/Runtime/SkeletonPose.h"
#include "Runtime/Animation/Tests/AnimationMathTestSupport.h"
#include "TestSupport/Animation/AnimationRigs.h"

using namespace motrix;
using AnimationMathTest::Close3;
using AnimationMathTest::SameRotation;
using AnimationTest::AxisAngle;
using AnimationTest::MakeXform;
using AnimationTest::QuatProduct;

namespace HumanTwistTests
{
// The conjugate undoes a rotation only for a unit quaternion, which is all these tests pass in.
float4 Conj(const float4& q)
{
    return float4{-q.x, -q.y, -q.z, q.w};
}

// The humanoid fixture's human skeleton with a local pose, a global pose and a work pose.
struct TwistRig
{
    // The local pose starts as a copy of the human's own pose, so a test sets only the rotations
    // it needs. The work pose is handed to the twist functions as their scratch space and gets no
    // values here.
    explicit TwistRig(uint32_t axesType = 1) : humanoid(AnimationTest::MakeHumanoid(axesType))
    {
        human = humanoid->avatar->m_Human.Get();
        skeleton = human->m_Skeleton.Get();
        local = CreateSkeletonPose(skeleton->m_Count, humanoid->allocator);
        work = CreateSkeletonPose(skeleton->m_Count, humanoid->allocator);
        CopySkeletonPose(*human->m_SkeletonPose.Get(), *local);
    }
    int32_t Node(HumanBone bone) const { return human->m_HumanBoneIndex[bone]; }
    // Returns a reference into the local pose, so a test can both set and read through it. The
    // bone must be mapped: an index of -1 would address memory before the array.
    float4& Rotation(HumanBone bone) { return local->m_X[Node(bone)].q; }
    // The orientation of `bone` relative to the parent of `top`.
    float4 Relative(HumanBone top, HumanBone bone)
    {
        // Climbs from the bone's parent and multiplies each parent's rotation on the left,
        // stopping at the parent of `top`, so the rotation of `top` itself is included. With the
        // hand directly below the arm the result is arm * hand. `bone` must be `top` or lie below
        // it, because only the parent of `top` ends the loop.
        float4 q = Rotation(bone);
        for (int32_t n = skeleton->m_Node[Node(bone)].m_ParentId; n != skeleton->m_Node[Node(top)].m_ParentId;
             n = skeleton->m_Node[n].m_ParentId)
            q = QuatProduct(local->m_X[n].q, q);
        return q;
    }
    // The X axis of the bone's local rotation (axes without post rotation).
    float3 BoneAxis(HumanBone bone)
    {
        // A twist about X leaves the vector (1, 0, 0) where it is, so this direction changes only
        // when the bone swings. That makes it the measure for "the twist moved but the arm still
        // points the same way".
        return math::ToFloat3(math::QuatMulVec(math::Load(Rotation(bone)), math::Set(1, 0, 0, 0)));
    }
    // Owns the avatar data; `human` and `skeleton` are plain pointers into it and are valid only
    // as long as it lives.
    std::unique_ptr<AnimationTest::Humanoid> humanoid;
    Human* human = nullptr;
    Skeleton* skeleton = nullptr;
    SkeletonPose* local = nullptr;
    SkeletonPose* work = nullptr;
};

TEST(HumanTwistTest, DistributeTwistKeepsBoneDirectionAndLowerOrientation)
{
    for (uint32_t type : {0u, 1u, 2u, 3u})
        for (float factor : {1.0f, 0.5f, 0.0f})
        {
            TwistRig rig(type);
            // The arm's rotation is a swing about an axis without X part, times a 0.6 radian twist
            // about X. Mixing the two shows whether the function takes out the twist alone.
            rig.Rotation(kHumanLeftLowerArm) = QuatProduct(AxisAngle(0, 1, 0.3f, 0.4f), AxisAngle(1, 0, 0, 0.6f));
            rig.Rotation(kHumanLeftHand) = AxisAngle(0.2f, 0, 1, 0.5f);
            const float4 before = rig.Rotation(kHumanLeftLowerArm);
            const float4 relative = rig.Relative(kHumanLeftLowerArm, kHumanLeftHand);
            const float3 axis = rig.BoneAxis(kHumanLeftLowerArm);
            // The last argument carries several factors and this pair uses x. The others hold 9,
            // so that x is the only component with the factor under test.
            DistributeTwist(*rig.human, *rig.local, *rig.work, kHumanLeftLowerArm, kHumanLeftHand,
                            float4{factor, 9.0f, 9.0f, 9.0f});
            EXPECT_TRUE(Close3(rig.BoneAxis(kHumanLeftLowerArm), axis, 1e-4)) << "type " << type << " f " << factor;
            // Twist taken from the arm has to reappear in the hand; otherwise the product of the
            // two rotations, and with it the hand's orientation, would change.
            EXPECT_TRUE(SameRotation(rig.Relative(kHumanLeftLowerArm, kHumanLeftHand), relative, 1e-4))
                << "type " << type << " f " << factor;
            // A factor of 1 leaves the whole twist on the arm, so the arm's rotation must come
            // back unchanged.
            if (factor == 1.0f)
            {
                EXPECT_TRUE(SameRotation(rig.Rotation(kHumanLeftLowerArm), before, 1e-4)) << "type " << type;
            }
        }
}

TEST(HumanTwistTest, DistributeTwistScalesAPureTwist)
{
    for (uint32_t type : {0u, 1u, 2u, 3u})
        for (float factor : {0.0f, 0.5f})
        {
            TwistRig rig(type);
            // With no swing the split can be read off directly: for factor 0.5 the arm keeps 0.3
            // of the 0.6 radians and the hand ends with the other 0.3; for factor 0 the hand gets
            // all 0.6.
            rig.Rotation(kHumanLeftLowerArm) = AxisAngle(1, 0, 0, 0.6f);
            DistributeTwist(*rig.human, *rig.local, *rig.work, kHumanLeftLowerArm, kHumanLeftHand,
                            float4{factor, 0, 0, 0});
            EXPECT_TRUE(SameRotation(rig.Rotation(kHumanLeftLowerArm), AxisAngle(1, 0, 0, 0.6f * factor), 1e-4))
                << "type " << type << " f " << factor;
            EXPECT_TRUE(SameRotation(rig.Rotation(kHumanLeftHand), AxisAngle(1, 0, 0, 0.6f * (1.0f - factor)), 1e-4))
                << "type " << type << " f " << factor;
        }
}

TEST(HumanTwistTest, FixEndTwistIgnoresTinyTwistAndRepairsLargeOnes)
{
    struct Case
    {
        float degrees; // the hand's twist
        bool repaired;
    };
    // The tolerance is 0.05 degrees: 0.04 stays, 0.06 (below 0.05 radians) and 30 are repaired.
    for (const Case& test : {Case{0.04f, false}, Case{0.06f, true}, Case{30.0f, true}})
    {
        TwistRig rig;
        // Degrees to radians: 30 degrees become about 0.524, and 0.06 degrees about 0.00105.
        const float twist = test.degrees * 0.017453292f;
        // The twist stands on the right of the swing about Z, so multiplying by the inverse swing
        // from the left later isolates what is left of it.
        rig.Rotation(kHumanLeftHand) = QuatProduct(AxisAngle(0, 0, 1, 0.2f), AxisAngle(1, 0, 0, twist));
        rig.Rotation(kHumanLeftLowerArm) = AxisAngle(0, 1, 0, 0.3f);
        const float4 hand = rig.Rotation(kHumanLeftHand), arm = rig.Rotation(kHumanLeftLowerArm);
        const float4 relative = rig.Relative(kHumanLeftLowerArm, kHumanLeftHand);
        const float3 axis = rig.BoneAxis(kHumanLeftLowerArm);
        FixEndTwist(*rig.human, *rig.local, *rig.work, kHumanLeftLowerArm, kHumanLeftHand, 0.05f, 1);
        if (!test.repaired)
        {
            // Exact equality, not a tolerance: below the threshold neither rotation may be
            // rewritten, not even with rounding differences.
            EXPECT_EQ(rig.Rotation(kHumanLeftHand), hand) << test.degrees;
            EXPECT_EQ(rig.Rotation(kHumanLeftLowerArm), arm) << test.degrees;
            continue;
        }
        EXPECT_TRUE(SameRotation(rig.Relative(kHumanLeftLowerArm, kHumanLeftHand), relative, 1e-4))
            << test.degrees;
        EXPECT_TRUE(Close3(rig.BoneAxis(kHumanLeftLowerArm), axis, 1e-4)) << test.degrees;
        // The hand's twist about its bone axis moved up the arm.
        const float4 after = rig.Rotation(kHumanLeftHand);
        // Removing the known swing leaves the remaining twist, whose angle is twice the arctangent
        // of x / w. At most a twentieth of the original may stay, which for 30 degrees is about
        // 0.026 radians.
        const float4 swing = QuatProduct(Conj(AxisAngle(0, 0, 1, 0.2f)), after);
        EXPECT_LT(std::fabs(2.0f * std::atan(swing.x / swing.w)), 0.05f * twist) << test.degrees;
    }
}

TEST(HumanTwistTest, UnmappedPairsAreSkipped)
{
    TwistRig rig;
    rig.human->m_HumanBoneIndex[kHumanLeftHand] = -1;
    rig.Rotation(kHumanLeftLowerArm) = AxisAngle(1, 0, 0, 0.6f);
    const float4 before = rig.Rotation(kHumanLeftLowerArm);
    // The zero factor would move the arm's whole 0.6 radian twist to the hand if the pair were
    // mapped, so an unchanged arm proves that the call returned early.
    DistributeTwist(*rig.human, *rig.local, *rig.work, kHumanLeftLowerArm, kHumanLeftHand, float4{});
    FixEndTwist(*rig.human, *rig.local, *rig.work, kHumanLeftLowerArm, kHumanLeftHand, 0.05f, 1);
    EXPECT_EQ(rig.Rotation(kHumanLeftLowerArm), before);
}

// The humanoid with its animator records.
struct OutputRig
{
    OutputRig() : humanoid(AnimationTest::MakeHumanoid())
    {
        avatar = humanoid->avatar;
        input = CreateAvatarFrameInput(allocator);
        record = CreateAvatarRuntimeRecord(allocator);
        scratch = CreateAvatarScratch(*avatar, allocator);
        output = CreateAvatarPoseOutput(*avatar, false, allocator);
    }
    // The records go back to the allocator in the reverse order of their creation. This happens in
    // the destructor's body, while the allocator and the avatar are still alive, because members
    // are destroyed only after it.
    ~OutputRig()
    {
        DestroyAvatarPoseOutput(output, allocator);
        DestroyAvatarScratch(scratch, allocator);
        DestroyAvatarRuntimeRecord(record, allocator);
        DestroyAvatarFrameInput(input, allocator);
    }
    std::unique_ptr<AnimationTest::Humanoid> humanoid;
    memory::ChainedAllocator allocator;
    AvatarConstant* avatar = nullptr;
    AvatarFrameInput* input = nullptr;
    AvatarRuntimeRecord* record = nullptr;
    AvatarScratch* scratch = nullptr;
    AvatarPoseOutput* output = nullptr;
};

TEST(HumanAvatarOutputTest, HumanNodesOverwriteTheAvatarDefaultPose)
{
    OutputRig rig;
    const Human& human = *rig.avatar->m_Human.Get();
    const xform avatarX = MakeXform({1, 0, 2}, AxisAngle(0, 1, 0, 0.5f));
    rig.record->m_AvatarX = avatarX;
    SkeletonPose& local = *rig.scratch->m_HumanSkeletonLocalPose;
    CopySkeletonPose(*human.m_SkeletonPose.Get(), local);
    // The root transform is set both in the record and in node 0 of the human pose, so the two
    // sources agree on what the avatar's root should become.
    local.m_X[0] = avatarX;
    const int32_t spine = human.m_HumanBoneIndex[kHumanSpine];
    local.m_X[spine].q = AxisAngle(1, 0, 0, 0.3f);
    // The output holds last frame's values, which must not survive anywhere.
    SkeletonPose& pose = *rig.output->m_SkeletonPose;
    for (uint32_t i = 0; i < pose.m_Count; ++i)
        pose.m_X[i] = MakeXform({float(i), 7, 7}, AxisAngle(0, 0, 1, 1.0f));
    WriteHumanToAvatarPose(*rig.avatar, *rig.input, *rig.output, *rig.record, *rig.scratch);
    const SkeletonPose& defaults = *rig.avatar->m_AvatarSkeletonPose.Get();
    EXPECT_EQ(pose.m_X[0], avatarX);
    // Entry i gives the avatar node that human node i drives; a negative entry means that the
    // human node has no counterpart in the avatar.
    const int32_t* index = rig.avatar->m_HumanSkeletonIndexArray.Get();
    std::vector<bool> mapped(pose.m_Count, false);
    for (uint32_t i = 0; i < rig.avatar->m_HumanSkeletonIndexCount; ++i)
        if (index[i] >= 0)
            mapped[size_t(index[i])] = true;
    uint32_t unmapped = 0;
    // Starts at 1 because the root takes the avatar's transform, checked above, and not the
    // default pose.
    for (uint32_t i = 1; i < pose.m_Count; ++i)
        if (!mapped[i])
        {
            ++unmapped;
            EXPECT_EQ(pose.m_X[i], defaults.m_X[i])
                << "node " << i << " has no human node and keeps the default pose";
        }
    // Without such a node the loop above would check nothing and still pass.
    EXPECT_GT(unmapped, 0u) << "the fixture has a node without human node";
    EXPECT_TRUE(SameRotation(pose.m_X[index[spine]].q, AxisAngle(1, 0, 0, 0.3f), 1e-6));
    const int32_t hips = human.m_HumanBoneIndex[kHumanHips];
    EXPECT_TRUE(Close3(pose.m_X[index[hips]].t, local.m_X[hips].t, 1e-5));
    EXPECT_TRUE(SameRotation(pose.m_X[index[hips]].q, local.m_X[hips].q, 1e-5));
}

TEST(HumanAvatarOutputTest, AvatarWithoutHumanIsUntouched)
{
    OutputRig rig;
    AvatarConstant& generic = *rig.avatar;
    // The pointer is kept so that the fixture gets its human back before the rig is torn down.
    Human* human = generic.m_Human.Get();
    generic.m_Human.Set(nullptr);
    SkeletonPose& pose = *rig.output->m_SkeletonPose;
    for (uint32_t i = 0; i < pose.m_Count; ++i)
        pose.m_X[i] = MakeXform({float(i), 7, 7});
    // Differs from the filler in node 0, which is (0, 7, 7), so a root written in spite of the
    // null human would be noticed.
    rig.record->m_AvatarX = MakeXform({5, 5, 5});
    WriteHumanToAvatarPose(generic, *rig.input, *rig.output, *rig.record, *rig.scratch);
    for (uint32_t i = 0; i < pose.m_Count; ++i)
        EXPECT_EQ(pose.m_X[i], MakeXform({float(i), 7, 7}));
    generic.m_Human.Set(human);
}
} // namespace HumanTwistTests
