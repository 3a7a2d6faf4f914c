/*
 * Checks how a human pose, made of muscle values, a root and limb goals, becomes local rotations
 * of the human skeleton, along with the helpers for absent bones, body rotation, mass points, bone
 * translation and foot stabilization. The tests of the helpers call them directly on poses they
 * fill themselves, since PoseRig, unlike a ready posed figure, doesn't put the default pose into
 * the scratch records. Helpers that take a global pose depend on it matching the local one, so it
 * is recomputed after a change. BuildHumanSkeletonPose writes its bones to the local scratch pose
 * and rewrites the root, goals and weights of the human pose in place.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "Runtime/Animation/MuscleClipConstant.h"
#include "Runtime/Animation/Runtime/AvatarConstant.h"
#include "Runtime/Animation/Runtime/AvatarRecords.h"
#include "Runtime/Animation/Runtime/EvaluationBuffer.h"
#include "Runtime/Animation/Runtime/HumanPoseChain.h"
#include "Runtime/Animation/Runtime/HumanSkeletonPose.h"
#include "Runtime/Animation/Runtime/SimdMath.h"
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

namespace HumanSkeletonPoseTests
{
// The humanoid fixture with its animator records.
struct PoseRig
{
    PoseRig() : humanoid(AnimationTest::MakeHumanoid())
    {
        avatar = humanoid->avatar;
        human = avatar->m_Human.Get();
        input = CreateAvatarFrameInput(allocator);
        record = CreateAvatarRuntimeRecord(allocator);
        scratch = CreateAvatarScratch(*avatar, allocator);
        output = CreateAvatarPoseOutput(*avatar, false, allocator);
        output->m_Motion = &motion;
        InitHumanPose(*output->m_Pose);
        InitHumanPose(*output->m_SecondPose);
    }
    ~PoseRig()
    {
        // The motion frame lives inside the rig, so it is detached before the output that points
        // at it is destroyed.
        output->m_Motion = nullptr;
        DestroyAvatarPoseOutput(output, allocator);
        DestroyAvatarScratch(scratch, allocator);
        DestroyAvatarRuntimeRecord(record, allocator);
        DestroyAvatarFrameInput(input, allocator);
    }
    // Is -1 for an absent bone, which is also how the tests take a bone out.
    int32_t Node(HumanBone bone) const { return human->m_HumanBoneIndex[bone]; }
    std::unique_ptr<AnimationTest::Humanoid> humanoid;
    memory::ChainedAllocator allocator;
    AvatarConstant* avatar = nullptr;
    Human* human = nullptr;
    AvatarFrameInput* input = nullptr;
    AvatarRuntimeRecord* record = nullptr;
    AvatarScratch* scratch = nullptr;
    AvatarPoseOutput* output = nullptr;
    RootMotionFrame motion;
};

// A muscle of an absent bone is added to the matching muscle of a neighbour and then set to 0, so
// folding the same pose again adds nothing more. Neck and chest muscles move over in full: without
// a neck, muscle 9 becomes 10 + 7 = 17. Shoulder muscles are scaled down first: without the left
// shoulder, muscle 36 becomes 37 + 0.15 × 35 = 42.25 and muscle 37 becomes 38 + 0.28125 × 36 =
// 48.125.
TEST(HumanSkeletonPoseTest, MusclesOfAbsentBonesMoveToTheirNeighbours)
{
    struct Move
    {
        uint32_t index;
        float expected;
    };
    struct Case
    {
        HumanBone absent;
        std::vector<Move> moves;
    };
    // Every muscle i starts at i + 1.
    const Case cases[] = {
        {kHumanNeck, {{9, 10 + 7}, {10, 11 + 8}, {11, 12 + 9}, {6, 0}, {7, 0}, {8, 0}}},
        {kHumanChest, {{0, 1 + 4}, {1, 2 + 5}, {2, 3 + 6}, {3, 0}, {4, 0}, {5, 0}}},
        {kHumanLeftShoulder, {{36, 37 + 0.15f * 35}, {37, 38 + 0.28125f * 36}, {34, 0}, {35, 0}, {38, 39}}},
        {kHumanRightShoulder, {{45, 46 + 0.15f * 44}, {46, 47 + 0.28125f * 45}, {43, 0}, {44, 0}, {47, 48}}},
    };
    for (const Case& test : cases)
    {
        // A new rig for each case, so that only one bone is absent at a time.
        PoseRig rig;
        rig.human->m_HumanBoneIndex[test.absent] = -1;
        HumanPose pose;
        for (uint32_t i = 0; i < HumanPose::kDoFCount; ++i)
            pose.m_DoFArray[i] = float(i + 1);
        FoldMissingBoneMuscles(*rig.human, pose);
        for (const Move& move : test.moves)
            EXPECT_TRUE(Close(pose.m_DoFArray[move.index], move.expected, 1e-6)) << "bone " << test.absent << " muscle " << move.index;
        EXPECT_EQ(pose.m_DoFArray[23], 24.0f) << "other muscles stay";
    }
    PoseRig full;
    HumanPose pose;
    pose.m_DoFArray[6] = 0.5f;
    FoldMissingBoneMuscles(*full.human, pose);
    EXPECT_EQ(pose.m_DoFArray[6], 0.5f) << "present bones keep their muscles";
}

TEST(HumanSkeletonPoseTest, BodyRotationOfASymmetricPoseUndoesTheRoot)
{
    // The symmetric pose, then the same pose turned as a whole by `turn`: the body rotation turns
    // with it.
    const float4 turns[] = {float4{0, 0, 0, 1}, AxisAngle(0, 1, 0, 0.7f), AxisAngle(1, -0.4f, 0.3f, 2.1f)};
    for (const float4& turn : turns)
    {
        PoseRig rig;
        // A root rotation other than the identity, so that leaving out its inverse would show.
        rig.human->m_RootX.q = AxisAngle(0.3f, 1, 0.2f, 0.8f);
        SkeletonPose& global = *rig.scratch->m_HumanSkeletonGlobalPose;
        auto place = [&](HumanBone bone, const float3& p)
        { global.m_X[rig.Node(bone)].t = math::ToFloat3(math::QuatMulVec(math::Load(turn), math::Load(p))); };
        // Four points are enough for the body's rotation. Here the sides differ only in x and the
        // shoulders are straight above the hips, so the body's axes are those of the world until
        // `turn` is applied. The other nodes are never placed and must not matter.
        place(kHumanLeftUpperLeg, float3{-0.1f, 1.0f, 0.2f});
        place(kHumanRightUpperLeg, float3{0.1f, 1.0f, 0.2f});
        place(kHumanLeftUpperArm, float3{-0.2f, 1.5f, 0.2f});
        place(kHumanRightUpperArm, float3{0.2f, 1.5f, 0.2f});
        const float4 root = rig.human->m_RootX.q;
        // Negating x, y and z inverts a unit quaternion, so the expected value is the turn times
        // the inverse of the root rotation.
        EXPECT_TRUE(SameRotation(BodyRotation(*rig.human, global),
                                 AnimationTest::QuatProduct(turn, float4{-root.x, -root.y, -root.z, root.w}),
                                 1e-5))
            << "turn " << turn.x << ", " << turn.y << ", " << turn.z << ", " << turn.w;
    }
}

TEST(HumanSkeletonPoseTest, MassPointsReplaceAbsentNeighbours)
{
    PoseRig rig;
    SkeletonPose& global = *rig.scratch->m_HumanSkeletonGlobalPose;
    ComputeGlobalPose(*rig.human->m_Skeleton.Get(), *rig.human->m_SkeletonPose.Get(), global);
    auto p = [&](HumanBone bone) { return global.m_X[rig.Node(bone)].t; };
    // Read before the chest is taken out; afterwards Node(kHumanChest) is -1 and can't index the
    // pose.
    const float3 spine = p(kHumanSpine), chest = p(kHumanChest);
    EXPECT_TRUE(Close4(BoneMassPoint(*rig.human, global, kHumanSpine),
                       float4{(spine.x + chest.x) / 2, (spine.y + chest.y) / 2, (spine.z + chest.z) / 2, 0}, 1e-6));
    rig.human->m_HumanBoneIndex[kHumanChest] = -1;
    // Without a chest the two upper arms stand in for it. The shares 0.1, 0.45 and 0.45 add up to
    // 1, so the point remains a weighted mean of the three positions.
    const float3 l = p(kHumanLeftUpperArm), r = p(kHumanRightUpperArm);
    EXPECT_TRUE(Close4(BoneMassPoint(*rig.human, global, kHumanSpine),
                       float4{0.1f * spine.x + 0.45f * (l.x + r.x), 0.1f * spine.y + 0.45f * (l.y + r.y),
                              0.1f * spine.z + 0.45f * (l.z + r.z), 0},
                       1e-6));
    // The hand's mass point is the position of the bone itself, with no neighbour mixed in.
    const float3 hand = p(kHumanLeftHand);
    EXPECT_TRUE(Close4(BoneMassPoint(*rig.human, global, kHumanLeftHand), float4{hand.x, hand.y, hand.z, 0}, 1e-6));
}

TEST(HumanSkeletonPoseTest, TranslationDoFMovesAlongTheReferenceFrame)
{
    // The hips' axes without and with a post rotation: the move follows the x axis of their frame.
    for (const float4& post : {float4{0, 0, 0, 1}, AxisAngle(0, 0, 1, 0.9f)})
    {
        PoseRig rig;
        rig.human->m_Scale = 1.5f;
        Skeleton& skeleton = *rig.human->m_Skeleton.Get();
        SkeletonPose& local = *rig.scratch->m_HumanSkeletonLocalPose;
        SkeletonPose& global = *rig.scratch->m_HumanSkeletonGlobalPose;
        CopySkeletonPose(*rig.human->m_SkeletonPose.Get(), local);
        const int32_t hips = rig.Node(kHumanHips), spine = rig.Node(kHumanSpine);
        skeleton.m_AxesArray[skeleton.m_Node[hips].m_AxesId].m_PostQ = post;
        local.m_X[hips].q = AxisAngle(0, 1, 1, 0.6f);
        // Three different scales, so that taking the wrong axis would change the distance.
        local.m_X[hips].s = float3{2, 3, 4};
        local.m_X[spine].q = AxisAngle(1, 0, 0, 0.2f);
        std::vector<xform> before(local.m_X.Get(), local.m_X.Get() + local.m_Count);
        const xform spineBefore = local.m_X[spine];
        // The first pass applies an unset translation, which must leave each node where it was.
        HumanPose pose;
        ComputeGlobalPose(skeleton, local, global);
        ApplyTranslationDoF(*rig.human, pose, local, global);
        for (uint32_t i = 0; i < local.m_Count; ++i)
            EXPECT_TRUE(Close3(local.m_X[i].t, before[i].t, 1e-6)) << "node " << i;

        pose.m_TDoFArray[0] = float3{0.1f, 0, 0};
        // The rotations and scales set above live in the local pose, and the translation reads the
        // globals, so both have to agree before the call.
        ComputeGlobalPose(skeleton, local, global);
        const float3 spineGlobal = global.m_X[spine].t;
        ApplyTranslationDoF(*rig.human, pose, local, global);
        // The move is written to the local pose and becomes visible in the globals only after
        // this.
        ComputeGlobalPose(skeleton, local, global);
        const float3 moved = global.m_X[spine].t;
        const float4 frame = AnimationTest::QuatProduct(AxisAngle(0, 1, 1, 0.6f), post);
        const float3 axis = math::ToFloat3(math::QuatMulVec(math::Load(frame), math::Set(1, 0, 0, 0)));
        // The muscle value is multiplied by the human's scale and by the hips' x scale: 0.1 × 1.5
        // × 2 = 0.3. The length is the same with and without the post rotation; only the direction
        // changes.
        const float d = 0.1f * 1.5f * 2.0f;
        EXPECT_TRUE(Close3(
            moved, float3{spineGlobal.x + d * axis.x, spineGlobal.y + d * axis.y, spineGlobal.z + d * axis.z},
            1e-5))
            << "post " << post.z << ", " << post.w;
        EXPECT_TRUE(SameRotation(local.m_X[spine].q, spineBefore.q, 1e-6));
    }
}

// A foot may move and turn only as fast as the clip's foot speed or the root's own speed allows;
// the excess is taken out of the goal. Distance and angle are limited separately, each by the
// ratio of allowed to measured speed.
TEST(HumanSkeletonPoseTest, StabilizeFootLimitsTheFootByTheAllowedSpeed)
{
    struct Case
    {
        const char* name;
        float footSpeed;
        float footAngularSpeed;
        float rootStep; // how far the root moves along x in the frame
        float rootTurn; // how far the root turns about y in the frame
        float deltaTime;
        uint8_t firstEval;
        float keptT; // share of the foot's movement that stays
        float keptR; // share of the foot's turn that stays
    };
    // The animation moves the foot by 2.0 × dt and turns it by 2.0 × dt about its y axis
    // (measured speeds of 2.0).
    const float dt = 1.0f / 30;
    // The measured speed is 2.0, so an allowed 0.9 keeps 0.9 / 2 = 0.45 of the movement. A faster
    // allowance is doubled: 1.2 becomes 2.4, above 2.0, and the whole movement stays, while an
    // angular 1.0 is not doubled and keeps half. With no time passed nothing is kept, whatever the
    // allowance, and on the first evaluation the goal is left whole.
    const Case cases[] = {
        {"dead zone", 0.0f, 0.0f, 0.0f, 0.0f, dt, 0, 0.0f, 0.0f},
        {"allowed 0.9", 0.9f, 0.9f, 0.0f, 0.0f, dt, 0, 0.45f, 0.45f},
        {"allowed 1.2 doubled, angular 2.0 doubled", 1.2f, 2.0f, 0.0f, 0.0f, dt, 0, 1.0f, 1.0f},
        {"angular 1.0 not doubled", 0.0f, 1.0f, 0.0f, 0.0f, dt, 0, 0.0f, 0.5f},
        {"root speed 0.9", 0.0f, 0.0f, 0.9f * dt, 0.0f, dt, 0, 0.45f, 0.0f},
        {"root angular speed 0.9", 0.0f, 0.0f, 0.0f, 0.9f * dt, dt, 0, 0.0f, 0.45f},
        {"first evaluation", 0.0f, 0.0f, 0.0f, 0.0f, dt, 1, 1.0f, 1.0f},
        {"no time", 2.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0, 0.0f, 0.0f},
        {"no time, the root moves", 2.0f, 2.0f, 0.1f, 0.2f, 0.0f, 0, 0.0f, 0.0f},
    };
    for (const Case& test : cases)
    {
        PoseRig rig;
        rig.input->m_StabilizeFeet = 1;
        rig.input->m_DeltaTime = test.deltaTime;
        rig.record->m_FirstEval = test.firstEval;
        rig.record->m_AvatarX = MakeXform({1, 0, 1});
        // The root's speed comes from the step between the record's avatar transform and this new
        // root, divided by the frame time: 0.9 × dt over dt gives 0.9.
        rig.scratch->m_RootX = MakeXform({1 + test.rootStep, 0, 1}, AxisAngle(0, 1, 0, test.rootTurn));
        rig.motion.m_LeftFootSpeed = test.footSpeed;
        rig.motion.m_LeftFootAngularSpeed = test.footAngularSpeed;
        const xform stored = MakeXform({0.1f, 0.05f, 0.0f}, AxisAngle(0, 1, 0, 0.2f));
        rig.record->m_LeftFootX = stored;
        // Uses the fixed dt even where the case has a frame time of 0, so that the foot still
        // moves and the step has to cope with a movement that took no time.
        const float step = 2.0f * dt;
        // The goal lies `step` ahead of the stored foot along the stored foot's own x axis and is
        // turned by `step` about the stored foot's y axis.
        xform goal = stored;
        const float3 ahead = math::ToFloat3(math::QuatMulVec(math::Load(stored.q), math::Set(step, 0, 0, 0)));
        goal.t = float3{stored.t.x + ahead.x, stored.t.y + ahead.y, stored.t.z + ahead.z};
        goal.q = AnimationTest::QuatProduct(stored.q, AxisAngle(0, 1, 0, step));
        rig.output->m_Pose->m_GoalArray[kLeftFootGoal].m_X = goal;
        StabilizeFoot(true, *rig.avatar, *rig.input, *rig.record, *rig.scratch, *rig.output);
        const HumanGoal& result = rig.output->m_Pose->m_GoalArray[kLeftFootGoal];
        const float3 expected{stored.t.x + test.keptT * ahead.x, stored.t.y + test.keptT * ahead.y,
                              stored.t.z + test.keptT * ahead.z};
        EXPECT_TRUE(Close3(result.m_X.t, expected, 1e-5)) << test.name;
        EXPECT_TRUE(SameRotation(
            result.m_X.q, AnimationTest::QuatProduct(stored.q, AxisAngle(0, 1, 0, test.keptR * step)), 1e-5))
            << test.name;
        // A speed divided by a zero frame time could leave infinities or NaN in the goal.
        EXPECT_TRUE(std::isfinite(result.m_X.q.w) && std::isfinite(result.m_X.t.x)) << test.name;
        EXPECT_EQ(result.m_WeightT, 1.0f) << test.name;
        EXPECT_EQ(result.m_WeightR, 1.0f) << test.name;
        // The limited goal is stored, not the one the animation asked for, so the next frame
        // measures from where the foot really was. On the first evaluation the record is left
        // alone.
        EXPECT_EQ(rig.record->m_LeftFootX, test.firstEval == 0 ? result.m_X : stored) << test.name;
    }
}

TEST(HumanSkeletonPoseTest, StabilizeFootAddsTheFeetSpacingSideways)
{
    PoseRig rig;
    rig.human->m_FeetSpacing = 0.1f;
    rig.human->m_Scale = 2.0f;
    for (bool left : {true, false})
    {
        HumanGoal& goal = rig.output->m_Pose->m_GoalArray[left ? kLeftFootGoal : kRightFootGoal];
        goal.m_X = MakeXform({0, 0.3f, 0});
        StabilizeFoot(left, *rig.avatar, *rig.input, *rig.record, *rig.scratch, *rig.output);
        // The offset is the spacing times the human's scale, 0.1 × 2 = 0.2, with the left foot
        // going to -z and the right to +z. The height is untouched.
        EXPECT_TRUE(Close3(goal.m_X.t, float3{0, 0.3f, left ? -0.2f : 0.2f}, 1e-6));
    }
}

TEST(HumanSkeletonPoseTest, BuildPlacesRootAndGoalsAndClearsWeights)
{
    PoseRig rig;
    const xform avatarX = MakeXform({2, 0, 1}, AxisAngle(0, 1, 0, 0.4f));
    rig.record->m_AvatarX = avatarX;
    rig.human->m_Scale = 1.5f;
    HumanPose& pose = *rig.output->m_Pose;
    pose.m_RootX = MakeXform({0, 1, 0});
    for (HumanGoal& goal : pose.m_GoalArray)
    {
        // The goals start alike and with full weights, so the differences found later come from
        // the build: feet are moved and hands are not, and the weights are gone.
        goal.m_X = MakeXform({0.1f, 0.2f, 0.3f});
        goal.m_WeightT = goal.m_WeightR = goal.m_HintWeightT = 1.0f;
    }
    pose.m_LookAtWeight = float4{1, 1, 1, 1};
    BuildHumanSkeletonPose(*rig.avatar, *rig.input, *rig.output, *rig.record, *rig.scratch, true);
    // Positions in a human pose are in units of the human's scale. They are multiplied by it
    // first, so a height of 1 becomes 1.5, and only then placed by the avatar's transform.
    const xform root = math::XformMul(avatarX, MakeXform({0, 1.5f, 0}));
    EXPECT_TRUE(Close3(pose.m_RootX.t, root.t, 1e-6));
    EXPECT_EQ(rig.scratch->m_HumanSkeletonLocalPose->m_X[0], pose.m_RootX);
    // The feet move back by their axis length (1) along their x axis; the hands do not.
    const xform foot = math::XformMul(avatarX, MakeXform({0.15f - 1.0f, 0.3f, 0.45f}));
    // The goal's (0.1, 0.2, 0.3) times 1.5 is (0.15, 0.3, 0.45). The foot's axis length of 1 is
    // taken off after the scaling and isn't scaled itself.
    const xform hand = math::XformMul(avatarX, MakeXform({0.15f, 0.3f, 0.45f}));
    EXPECT_TRUE(Close3(pose.m_GoalArray[kLeftFootGoal].m_X.t, foot.t, 1e-5));
    EXPECT_TRUE(Close3(pose.m_GoalArray[kRightHandGoal].m_X.t, hand.t, 1e-5));
    for (const HumanGoal& goal : pose.m_GoalArray)
        EXPECT_EQ(goal.m_WeightT + goal.m_WeightR + goal.m_HintWeightT, 0.0f);
    EXPECT_EQ(pose.m_LookAtWeight, float4{});
    // The hips hang below the body transform: the skeleton's global pose puts the body's mass
    // centre at the root.
    SkeletonPose& global = *rig.scratch->m_HumanSkeletonGlobalPose;
    ComputeGlobalPose(*rig.human->m_Skeleton.Get(), *rig.scratch->m_HumanSkeletonLocalPose, global);
    // Measures the body transform back from the finished skeleton, which closes the loop: the hips
    // must have been placed so that the mass centre lands on the requested root.
    const xform body = ComputeBodyTransform(*rig.human, global);
    EXPECT_TRUE(Close3(body.t, root.t, 1e-4));
}

TEST(HumanSkeletonPoseTest, GoalsComeFromTheGraphPoseUnlessSinglePose)
{
    for (bool singlePose : {true, false})
    {
        PoseRig rig;
        rig.input->m_FeetIKRequested = 1;
        HumanPose& pose = *rig.output->m_Pose;
        HumanPose& second = *rig.output->m_SecondPose;
        pose.m_GoalArray[kLeftHandGoal].m_X = MakeXform({0.3f, 1.0f, 0.2f});
        // The second pose gets values far from the first, so any of them leaking into the result
        // would be noticed with either setting of the flag.
        second.m_GoalArray[kLeftHandGoal].m_X = MakeXform({-5.0f, 0.0f, 0.0f});
        pose.m_DoFArray[39] = 0.5f;
        second.m_DoFArray[39] = -0.5f;
        BuildHumanSkeletonPose(*rig.avatar, *rig.input, *rig.output, *rig.record, *rig.scratch, singlePose);
        EXPECT_TRUE(Close3(pose.m_GoalArray[kLeftHandGoal].m_X.t, float3{0.3f, 1.0f, 0.2f}, 1e-6)) << singlePose;
        EXPECT_EQ(pose.m_DoFArray[39], 0.5f) << "the graph's muscles end in the pose";
        // In this fixture a muscle value comes out as the same number of radians about the joint's
        // z axis, so 0.5 is expected as a turn of 0.5.
        EXPECT_TRUE(SameRotation(rig.scratch->m_HumanSkeletonLocalPose->m_X[rig.Node(kHumanLeftLowerArm)].q,
                                 AxisAngle(0, 0, 1, 0.5f), 1e-4));
        // Feet IK: the feet's weights are set again after the clearing, the hands' stay 0.
        EXPECT_EQ(pose.m_GoalArray[kLeftFootGoal].m_WeightT, 1.0f);
        EXPECT_EQ(pose.m_GoalArray[kRightFootGoal].m_WeightR, 1.0f);
        EXPECT_EQ(pose.m_GoalArray[kLeftHandGoal].m_WeightT, 0.0f);
    }
}

TEST(HumanSkeletonPoseTest, MusclesTurnTheirJoints)
{
    PoseRig rig;
    HumanPose& pose = *rig.output->m_Pose;
    pose.m_DoFArray[39] = 0.5f;  // Left Forearm Stretch: the z axis of LeftLowerArm
    pose.m_DoFArray[6] = 0.25f;  // Neck Nod Down-Up: the z axis of Neck
    BuildHumanSkeletonPose(*rig.avatar, *rig.input, *rig.output, *rig.record, *rig.scratch, false);
    const SkeletonPose& local = *rig.scratch->m_HumanSkeletonLocalPose;
    EXPECT_TRUE(SameRotation(local.m_X[rig.Node(kHumanLeftLowerArm)].q, AxisAngle(0, 0, 1, 0.5f), 1e-4));
    EXPECT_TRUE(SameRotation(local.m_X[rig.Node(kHumanNeck)].q, AxisAngle(0, 0, 1, 0.25f), 1e-4));
    // The right forearm has muscles of its own, so stretching the left one must leave it at rest.
    EXPECT_TRUE(SameRotation(local.m_X[rig.Node(kHumanRightLowerArm)].q, float4{0, 0, 0, 1}, 1e-6));
}

TEST(HumanSkeletonPoseTest, FingerMusclesTurnTheirPhalanges)
{
    // The other tests use the plain fixture; this one asks for a humanoid whose hands have finger
    // nodes.
    auto humanoid = AnimationTest::MakeHumanoid(3, true);
    const Human& human = *humanoid->avatar->m_Human.Get();
    memory::ChainedAllocator allocator;
    SkeletonPose* local = CreateSkeletonPose(human.m_Skeleton->m_Count, allocator);
    CopySkeletonPose(*human.m_SkeletonPose.Get(), *local);
    HumanPose pose;
    // Index (finger 1): "1 Stretched" and "Spread" on the proximal, "2 Stretched" on the
    // intermediate, "3 Stretched" on the distal phalanx.
    pose.m_LeftHandPose.m_DoFArray[4] = 0.3f;
    pose.m_LeftHandPose.m_DoFArray[5] = 0.2f;
    pose.m_LeftHandPose.m_DoFArray[6] = 0.4f;
    pose.m_LeftHandPose.m_DoFArray[7] = 0.5f;
    pose.m_RightHandPose.m_DoFArray[0] = 0.6f;  // Thumb 1 Stretched
    ApplyBodyMuscles(human, pose, *local);
    // A finger takes three nodes and four muscles in a row, so finger 1 has nodes 3 to 5 and
    // muscles 4 to 7. The proximal node uses two of the muscles, stretch and spread, and the
    // others one each.
    const int32_t* left = humanoid->leftHandNode;
    const int32_t* right = humanoid->rightHandNode;
    // Stretch about z is multiplied by spread about y in this order; rotations don't commute, so
    // swapping them gives a different result.
    EXPECT_TRUE(SameRotation(local->m_X[left[3]].q, AnimationTest::QuatProduct(AxisAngle(0, 0, 1, 0.3f), AxisAngle(0, 1, 0, 0.2f)), 1e-4));
    EXPECT_TRUE(SameRotation(local->m_X[left[4]].q, AxisAngle(0, 0, 1, 0.4f), 1e-4));
    EXPECT_TRUE(SameRotation(local->m_X[left[5]].q, AxisAngle(0, 0, 1, 0.5f), 1e-4));
    // The thumb muscle was set on the right hand only, so the left thumb must stay at rest.
    EXPECT_TRUE(SameRotation(local->m_X[left[0]].q, float4{0, 0, 0, 1}, 1e-6));
    EXPECT_TRUE(SameRotation(local->m_X[right[0]].q, AxisAngle(0, 0, 1, 0.6f), 1e-4));
}

TEST(HumanSkeletonPoseTest, AvatarWithoutHumanIsUntouched)
{
    PoseRig rig;
    Human* human = rig.avatar->m_Human.Get();
    rig.avatar->m_Human.Set(nullptr);
    // A completed build would clear this weight, so finding it still at 1 shows that the call
    // returned without touching the pose.
    rig.output->m_Pose->m_GoalArray[0].m_WeightT = 1.0f;
    BuildHumanSkeletonPose(*rig.avatar, *rig.input, *rig.output, *rig.record, *rig.scratch, true);
    EXPECT_EQ(rig.output->m_Pose->m_GoalArray[0].m_WeightT, 1.0f);
    // Puts the human back before the rig is torn down, so the records and the fixture are
    // destroyed with the avatar they were made for.
    rig.avatar->m_Human.Set(human);
}
} // namespace HumanSkeletonPoseTests
