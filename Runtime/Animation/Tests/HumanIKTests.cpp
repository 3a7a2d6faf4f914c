/*
 * Checks the step that bends a posed human skeleton towards a look-at target and towards goals for
 * its hands and feet. A test builds an IKRig, which starts with the default pose in the local
 * scratch pose and its matching globals beside it, then writes goals and weights into the human
 * pose and runs either the bare solver or the whole step. Results are read from the local pose,
 * mostly through Globals(), which recomputes the transforms and so doesn't rely on what a run
 * leaves in the shared global pose. The whole step ends with the weights at zero, so they have to
 * be set again before a second run.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "Runtime/Animation/MuscleClipConstant.h"
#include "Runtime/Animation/Runtime/AvatarConstant.h"
#include "Runtime/Animation/Runtime/AvatarRecords.h"
#include "Runtime/Animation/Runtime/EvaluationBuffer.h"
#include "Runtime/Animation/Runtime/HumanIK.h"
#include "Runtime/Animation/Runtime/HumanPoseChain.h"
#include "Runtime/Animation/Runtime/HumanSkeletonPose.h"
#include "Runtime/Animation/Runtime/SimdMath.h"
#include "Runtime/Animation/Runtime/SkeletonPose.h"
#include "Runtime/Animation/Tests/AnimationMathTestSupport.h"
#include "TestSupport/Animation/AnimationRigs.h"

using namespace motrix;
using AnimationMathTest::Close;
using AnimationMathTest::Close3;
using AnimationMathTest::SameRotation;
using AnimationTest::AxisAngle;
using AnimationTest::MakeXform;

namespace HumanIKTests
{
float3 Rotate(const float4& q, const float3& v)
{
    // Goes through the maths library's own rotation, so the tests hold no second convention for
    // how a quaternion turns a vector.
    return math::ToFloat3(math::QuatMulVec(math::Load(q), math::Load(v)));
}

float Distance(const float3& p, const float3& q)
{
    return std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z));
}

// Angle in radians, from 0 to pi, by way of the dot product divided by both lengths. Vectors of
// length 2 and 3 in the same direction give 6 / 6 = 1 and so 0. Both vectors need a length: for a
// zero vector the quotient is NaN, which fmin and fmax pass over, and the result is 0 as if the
// two were aligned.
float Angle(const float3& a, const float3& b)
{
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z;
    const float la = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z), lb = std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z);
    // Rounding can carry the cosine of two parallel vectors just past 1, where acos returns NaN;
    // the clamp keeps it in range.
    return std::acos(std::fmax(-1.0f, std::fmin(1.0f, dot / (la * lb))));
}

// The humanoid fixture with its animator records; the human skeleton local pose starts as the
// human's default pose, and the head's axes turn its look line (its frame's -Y) onto +Z.
struct IKRig
{
    IKRig() : humanoid(AnimationTest::MakeHumanoid())
    {
        avatar = humanoid->avatar;
        human = avatar->m_Human.Get();
        skeleton = human->m_Skeleton.Get();
        // A turn of -90° about x takes +Y to -Z, and so -Y to +Z. LookDirection() reads this same
        // rotation back, so the look line a test measures and the axes in the skeleton can't drift
        // apart.
        skeleton->m_AxesArray[skeleton->m_Node[Node(kHumanHead)].m_AxesId].m_PostQ = AxisAngle(1, 0, 0, -1.5707964f);
        input = CreateAvatarFrameInput(allocator);
        record = CreateAvatarRuntimeRecord(allocator);
        scratch = CreateAvatarScratch(*avatar, allocator);
        output = CreateAvatarPoseOutput(*avatar, false, allocator);
        // The motion frame is a member of the rig and is only lent to the output; the destructor
        // takes it back.
        output->m_Motion = &motion;
        InitHumanPose(*output->m_Pose);
        InitHumanPose(*output->m_SecondPose);
        // The local pose has to be filled first, since the globals on the next line are computed
        // from it.
        CopySkeletonPose(*human->m_SkeletonPose.Get(), Local());
        ComputeGlobalPose(*skeleton, Local(), Global());
    }
    ~IKRig()
    {
        // Detaches the rig's own member before the output is destroyed, because it was not created
        // from the allocator like the records are.
        output->m_Motion = nullptr;
        DestroyAvatarPoseOutput(output, allocator);
        DestroyAvatarScratch(scratch, allocator);
        DestroyAvatarRuntimeRecord(record, allocator);
        DestroyAvatarFrameInput(input, allocator);
    }
    // Gives -1 for a bone that has been taken out of the human, so the result may index a pose
    // only while the bone is present.
    int32_t Node(HumanBone bone) const { return human->m_HumanBoneIndex[bone]; }
    SkeletonPose& Local() { return *scratch->m_HumanSkeletonLocalPose; }
    SkeletonPose& Global() { return *scratch->m_HumanSkeletonGlobalPose; }
    HumanPose& Pose() { return *output->m_Pose; }
    // Global transforms of the current local pose, in a pose of their own.
    std::vector<xform> Globals()
    {
        SkeletonPose* pose = CreateSkeletonPose(skeleton->m_Count, allocator);
        ComputeGlobalPose(*skeleton, Local(), *pose);
        // The copy outlives the temporary pose, so a snapshot taken before a run can still be
        // compared after it.
        std::vector<xform> result(pose->m_X.Get(), pose->m_X.Get() + pose->m_Count);
        DestroySkeletonPose(pose, allocator);
        return result;
    }
    // Direction of the head's look line in global space: the -Y axis of the head's rotation times
    // its post rotation. With an unturned head the frame is the post rotation alone, Y lands on
    // (0, 0, -1) and the result is (0, 0, 1).
    float3 LookDirection()
    {
        const xform head = Globals()[size_t(Node(kHumanHead))];
        const float4 post = skeleton->m_AxesArray[skeleton->m_Node[Node(kHumanHead)].m_AxesId].m_PostQ;
        const float4 frame = AnimationTest::QuatProduct(head.q, post);
        const float3 y = Rotate(frame, float3{0, 1, 0});
        return float3{-y.x, -y.y, -y.z};
    }
    // Runs the solver alone on the scratch poses, without the root placement, the storing of the
    // feet and the clearing of weights that EvaluateHumanIK adds.
    void Solve() { SolveHumanIK(*human, Pose(), Local(), Global(), *scratch->m_HumanSkeletonWorkPose); }
    std::unique_ptr<AnimationTest::Humanoid> humanoid;
    memory::ChainedAllocator allocator;
    // The avatar, human and skeleton are reached through the fixture and are not destroyed by the
    // rig; the four records after them are created in the constructor and destroyed in the
    // destructor.
    AvatarConstant* avatar = nullptr;
    Human* human = nullptr;
    Skeleton* skeleton = nullptr;
    AvatarFrameInput* input = nullptr;
    AvatarRuntimeRecord* record = nullptr;
    AvatarScratch* scratch = nullptr;
    AvatarPoseOutput* output = nullptr;
    RootMotionFrame motion;
};

TEST(HumanIKTest, NoWeightLeavesThePoseButTheRootAndClearsTheWeights)
{
    IKRig rig;
    HumanPose& pose = rig.Pose();
    pose.m_RootX = MakeXform({0.5f, 1, 0}, AxisAngle(0, 1, 0, 0.3f));
    pose.m_GoalArray[kLeftFootGoal].m_X = MakeXform({0.1f, 0, 0.2f});
    pose.m_GoalArray[kRightFootGoal].m_X = MakeXform({-0.1f, 0, 0.3f});
    // Negative weights rather than zeros: they must move nothing, and the zeros found at the end
    // can only come from the clearing.
    pose.m_GoalArray[kLeftHandGoal].m_WeightT = -0.5f;
    pose.m_GoalArray[kRightHandGoal].m_HintWeightT = -1.0f;
    pose.m_LookAtWeight = float4{0, -1, 0, 0};
    const std::vector<xform> before(rig.Local().m_X.Get(), rig.Local().m_X.Get() + rig.Local().m_Count);
    EvaluateHumanIK(*rig.avatar, *rig.input, *rig.output, *rig.record, *rig.scratch, 0);
    EXPECT_EQ(rig.Local().m_X[0], pose.m_RootX);
    for (uint32_t i = 1; i < rig.Local().m_Count; ++i)
        EXPECT_EQ(rig.Local().m_X[i], before[i]) << "node " << i;
    // StabilizeFoot measures a foot's movement from these stored transforms, so they must be
    // written even in a frame where no goal has weight.
    EXPECT_EQ(rig.record->m_LeftFootX, pose.m_GoalArray[kLeftFootGoal].m_X);
    EXPECT_EQ(rig.record->m_RightFootX, pose.m_GoalArray[kRightFootGoal].m_X);
    for (const HumanGoal& goal : pose.m_GoalArray)
    {
        EXPECT_EQ(goal.m_WeightT, 0.0f);
        EXPECT_EQ(goal.m_WeightR, 0.0f);
        EXPECT_EQ(goal.m_HintWeightT, 0.0f);
    }
    EXPECT_EQ(pose.m_LookAtWeight, float4{});
}

// Solves the same target without and with a clamp weight of 0.5. The cone's edge for that weight
// has to lie between the two angles: 60° stays as it is, 120° is drawn back towards the look line.
TEST(HumanIKTest, ClampWeightPullsOnlyTargetsOutsideTheCone)
{
    struct Case
    {
        float degrees;
        bool pulled;
    };
    for (const Case& test : {Case{60.0f, false}, Case{120.0f, true}})
    {
        float3 looks[2];
        float3 toTarget;
        std::vector<xform> results[2];
        for (int clamped = 0; clamped < 2; ++clamped)
        {
            // A new rig for each run, because solving rewrites the local pose it starts from.
            IKRig rig;
            const float3 head = rig.Global().m_X[rig.Node(kHumanHead)].t;
            const float a = test.degrees * 0.017453292f;
            // Puts the target 1 unit from the head, raised from +Z towards +Y: 60° gives an offset
            // of (0, 0.87, 0.5), while 120° gives (0, 0.87, -0.5), behind the head.
            const float3 target{head.x, head.y + std::sin(a), head.z + std::cos(a)};
            rig.Pose().m_LookAtPosition = target;
            // The look-at weight packs the clamp in x, the body in y and the head in z. Only the
            // head turns here, with full weight.
            rig.Pose().m_LookAtWeight = float4{clamped ? 0.5f : 0.0f, 0.0f, 1.0f, 0.0f};
            rig.Solve();
            looks[clamped] = rig.LookDirection();
            results[clamped] = rig.Globals();
            if (clamped == 0)
            {
                // The solve also moves the head, so the direction to the target is measured from
                // where the head ended up, not from where it started.
                const float3 moved = results[0][size_t(rig.Node(kHumanHead))].t;
                toTarget = float3{target.x - moved.x, target.y - moved.y, target.z - moved.z};
            }
        }
        EXPECT_LT(Angle(looks[0], toTarget), 1e-3f) << "unclamped, the head looks at the target";
        if (!test.pulled)
        {
            // Compared without a tolerance: inside the cone the clamp must leave the target alone,
            // not scale it by a factor close to 1.
            for (size_t i = 0; i < results[0].size(); ++i)
                EXPECT_EQ(results[0][i].q, results[1][i].q) << test.degrees << " node " << i;
        }
        else
        {
            // The clamped head must end at least 0.2 radians, about 11.5°, nearer to +Z than the
            // free one.
            EXPECT_LT(Angle(looks[1], float3{0, 0, 1}), Angle(looks[0], float3{0, 0, 1}) - 0.2f)
                << "pulled towards the look line";
        }
    }
}

TEST(HumanIKTest, HeadWeightSplitsBetweenNeckAndHead)
{
    IKRig rig;
    const Skeleton& skeleton = *rig.skeleton;
    const int32_t neck = rig.Node(kHumanNeck), head = rig.Node(kHumanHead), spine = rig.Node(kHumanSpine);
    const float3 target{0.4f, 2.0f, 1.0f};
    rig.Pose().m_LookAtPosition = target;
    rig.Pose().m_LookAtWeight = float4{0, 0, 0.5f, 0};

    // The expected turns: the neck once with 0.25, the head three times with 0.25.
    memory::ChainedAllocator allocator;
    SkeletonPose* local = CreateSkeletonPose(skeleton.m_Count, allocator);
    SkeletonPose* global = CreateSkeletonPose(skeleton.m_Count, allocator);
    // The expected pose starts from a copy taken before Solve(), which changes the rig's own local
    // pose.
    CopySkeletonPose(rig.Local(), *local);
    ComputeGlobalPose(skeleton, *local, *global);
    const float4 post = skeleton.m_AxesArray[skeleton.m_Node[head].m_AxesId].m_PostQ;
    // Reads the head's global rotation anew on each call, so a later aim starts from the turns
    // already made.
    auto frame = [&] { return math::ToFloat4(math::QuatNormalize(math::QuatMul(math::Load(global->m_X[head].q), math::Load(post)))); };
    auto turn = [&](int32_t node, const float4& r)
    {
        // Multiplying from the left applies the turn in global space. The local rotation of this
        // one node is then derived from its parent's global, and nodes further down keep old
        // globals until their chain is recomputed.
        global->m_X[node].q = math::ToFloat4(math::QuatNormalize(math::QuatMul(math::Load(r), math::Load(global->m_X[node].q))));
        ComputeLocalRotationChain(skeleton, *global, *local, node, node);
    };
    ComputeGlobalPoseChain(skeleton, *local, *global, head, spine);
    // The neck is the pivot, but the look line starts at the head. The axis passed is +Y because
    // AimRotation looks along the opposite of its axis, here -Y. The head's globals are not
    // recomputed before the loop, so its first aim starts from the position and rotation it had
    // before the neck turned, and its new local rotation makes up for the neck's turn.
    turn(neck, AimRotation(global->m_X[neck].t, global->m_X[head].t, frame(), float3{0, 1, 0}, target, 0.25f));
    for (int i = 0; i < 3; ++i)
    {
        turn(head, AimRotation(global->m_X[head].t, global->m_X[head].t, frame(), float3{0, 1, 0}, target, 0.25f));
        ComputeGlobalPoseChain(skeleton, *local, *global, head, head);
    }
    rig.Solve();
    EXPECT_TRUE(SameRotation(rig.Local().m_X[neck].q, local->m_X[neck].q, 1e-6));
    EXPECT_TRUE(SameRotation(rig.Local().m_X[head].q, local->m_X[head].q, 1e-6));
    // Guards against a pass by two poses that both stayed unturned.
    EXPECT_FALSE(SameRotation(rig.Local().m_X[neck].q, float4{0, 0, 0, 1}, 1e-3)) << "the neck turned";
}

TEST(HumanIKTest, BodyWeightTurnsSpineAndChest)
{
    for (bool withChest : {true, false})
    {
        IKRig rig;
        if (!withChest)
            rig.human->m_HumanBoneIndex[kHumanChest] = -1;
        rig.Pose().m_LookAtPosition = float3{1.0f, 1.6f, 1.0f};
        rig.Pose().m_LookAtWeight = float4{0, 1.0f, 0, 0};
        // The index comes from the fixture, since Node(kHumanChest) is -1 once the bone is taken
        // out.
        const float4 chestBefore = rig.Local().m_X[rig.humanoid->avatarNode[kHumanChest]].q;
        rig.Solve();
        EXPECT_FALSE(SameRotation(rig.Local().m_X[rig.Node(kHumanSpine)].q, float4{0, 0, 0, 1}, 1e-3));
        const float4 chest = rig.Local().m_X[rig.humanoid->avatarNode[kHumanChest]].q;
        // The chest has to turn when it is present and stay put when it is absent, while the spine
        // turns in both cases.
        EXPECT_EQ(SameRotation(chest, chestBefore, 1e-6), !withChest) << "with chest " << withChest;
    }
}

TEST(HumanIKTest, RotationGoalTurnsTheHandFrameWithoutMovingTheLimb)
{
    struct Case
    {
        float4 post; // the hand's axes' post rotation
        float4 goal;
    };
    const Case cases[] = {
        {float4{0, 0, 0, 1}, AxisAngle(0.3f, 1, 0.5f, 0.9f)},
        {AxisAngle(0.5f, -1, 0.2f, 0.8f), AxisAngle(0.3f, 1, 0.5f, 0.9f)},
        {AxisAngle(0, 0, 1, 1.5707964f), AxisAngle(1, 0, 0, -2.5f)},
    };
    for (const Case& test : cases)
    {
        IKRig rig;
        const int32_t hand = rig.Node(kHumanLeftHand);
        rig.skeleton->m_AxesArray[rig.skeleton->m_Node[hand].m_AxesId].m_PostQ = test.post;
        // The position is far out of place on purpose: only the rotation has weight, so any pull
        // towards (5, 5, 5) would show in the limb's positions.
        rig.Pose().m_GoalArray[kLeftHandGoal].m_X = MakeXform({5, 5, 5}, test.goal);
        rig.Pose().m_GoalArray[kLeftHandGoal].m_WeightR = 1.0f;
        const std::vector<xform> before = rig.Globals();
        EvaluateHumanIK(*rig.avatar, *rig.input, *rig.output, *rig.record, *rig.scratch, 0);
        const std::vector<xform> after = rig.Globals();
        // The goal describes the hand's frame, which is its global rotation times the post
        // rotation. The bone itself matches the goal only in the case with the identity post
        // rotation.
        const float4 frame = AnimationTest::QuatProduct(after[size_t(hand)].q, test.post);
        EXPECT_TRUE(SameRotation(frame, test.goal, 1e-4))
            << "post " << test.post.x << ", " << test.post.y << ", " << test.post.z << ", " << test.post.w;
        for (HumanBone bone : {kHumanLeftUpperArm, kHumanLeftLowerArm, kHumanLeftHand})
            EXPECT_TRUE(Close3(after[size_t(rig.Node(bone))].t, before[size_t(rig.Node(bone))].t, 1e-5))
                << bone;
    }
}

TEST(HumanIKTest, DefaultHintsSitAtTheElbowAndBeforeTheKnee)
{
    IKRig rig;
    rig.human->m_Scale = 2.0f;
    // The last argument of 1 makes the step fill in the hint positions; the test that supplies its
    // own hint passes 0.
    EvaluateHumanIK(*rig.avatar, *rig.input, *rig.output, *rig.record, *rig.scratch, 1);
    const std::vector<xform> global = rig.Globals();
    EXPECT_TRUE(Close3(rig.Pose().m_GoalArray[kLeftHandGoal].m_HintT, global[size_t(rig.Node(kHumanLeftLowerArm))].t, 1e-6));
    const float3 knee = global[size_t(rig.Node(kHumanLeftLowerLeg))].t;
    // The foot's frame is the identity, so the hint lies 0.25 × 2 below the knee.
    EXPECT_TRUE(Close3(rig.Pose().m_GoalArray[kLeftFootGoal].m_HintT, float3{knee.x, knee.y - 0.5f, knee.z}, 1e-6));
}

TEST(HumanIKTest, PositionGoalWithHintBendsTheKneeTowardsIt)
{
    IKRig rig;
    const int32_t hips = rig.Node(kHumanLeftUpperLeg);
    const float3 top = rig.Global().m_X[hips].t;
    HumanGoal& goal = rig.Pose().m_GoalArray[kLeftFootGoal];
    // The goal is √(0.7² + 0.1²) ≈ 0.71 from the top of the leg. The leg has to be longer than
    // that, as a stretched one would leave no bend for the hint to steer.
    goal.m_X = MakeXform({top.x, top.y - 0.7f, top.z + 0.1f});
    goal.m_WeightT = 1.0f;
    goal.m_HintT = float3{top.x + 1.0f, top.y - 0.4f, top.z};
    goal.m_HintWeightT = 1.0f;
    EvaluateHumanIK(*rig.avatar, *rig.input, *rig.output, *rig.record, *rig.scratch, 0);
    const std::vector<xform> global = rig.Globals();
    const float3 knee = global[size_t(rig.Node(kHumanLeftLowerLeg))].t;
    EXPECT_LT(Distance(global[size_t(rig.Node(kHumanLeftFoot))].t, goal.m_X.t), 1e-4f);
    EXPECT_GT(knee.x - top.x, 0.1f) << "the knee points at the hint";
}

// The animator's steps on the humanoid fixture: pose to skeleton, the IK pass reaching for a
// target in front of the body, and the avatar skeleton pose whose left hand lands on the target.
TEST(HumanIKTest, AnimatorIKPassPutsTheHandOnTheTarget)
{
    struct Case
    {
        float3 offset;  // from the left upper arm
    };
    // The targets lie about 0.39, 0.53 and 0.44 from the upper arm, so the arm must reach at least
    // 0.53 for the hand to land on each.
    for (const Case& test : {Case{{0.15f, -0.2f, 0.3f}}, Case{{0.0f, 0.0f, 0.53f}}, Case{{0.3f, 0.2f, 0.25f}}})
    {
        IKRig rig;
        // An avatar that is moved and turned exposes a mix-up between avatar space and world
        // space, which would go unseen at the origin.
        rig.record->m_AvatarX = MakeXform({1, 0, -2}, AxisAngle(0, 1, 0, 0.7f));
        rig.input->m_DeltaTime = 1.0f / 30;
        BuildHumanSkeletonPose(*rig.avatar, *rig.input, *rig.output, *rig.record, *rig.scratch, false);
        ComputeGlobalPose(*rig.skeleton, rig.Local(), rig.Global());
        const xform& arm = rig.Global().m_X[rig.Node(kHumanLeftUpperArm)];
        const float3 ahead = Rotate(rig.record->m_AvatarX.q, test.offset);
        const float3 target{arm.t.x + ahead.x, arm.t.y + ahead.y, arm.t.z + ahead.z};
        // Set only now because BuildHumanSkeletonPose clears the goal weights; a weight given
        // before it would be lost.
        HumanGoal& goal = rig.Pose().m_GoalArray[kLeftHandGoal];
        goal.m_X = MakeXform(target);
        goal.m_WeightT = 1.0f;

        rig.scratch->m_IKPassFlag = 0;
        EvaluateAvatarIKPass(*rig.avatar, *rig.input, *rig.output, *rig.record, *rig.scratch);
        EXPECT_EQ(goal.m_WeightT, 1.0f) << "without the pass flag nothing runs";

        rig.scratch->m_IKPassFlag = 1;
        EvaluateAvatarIKPass(*rig.avatar, *rig.input, *rig.output, *rig.record, *rig.scratch);
        EXPECT_EQ(goal.m_WeightT, 0.0f);
        SkeletonPose& avatarPose = *rig.output->m_SkeletonPose;
        // The pass ends in the avatar's own skeleton, so the hand is looked up there by the
        // avatar's node index and not by the human's.
        SkeletonPose* avatarGlobal = CreateSkeletonPose(avatarPose.m_Count, rig.allocator);
        ComputeGlobalPose(*rig.avatar->m_AvatarSkeleton.Get(), avatarPose, *avatarGlobal);
        const float3 hand = avatarGlobal->m_X[rig.humanoid->avatarNode[kHumanLeftHand]].t;
        EXPECT_LT(Distance(hand, target), 1e-4f) << "offset " << test.offset.x << ", " << test.offset.y << ", "
                                                 << test.offset.z << ": hand " << hand.x << ", " << hand.y << ", "
                                                 << hand.z << " target " << target.x << ", " << target.y << ", "
                                                 << target.z;
        DestroySkeletonPose(avatarGlobal, rig.allocator);
    }
}
} // namespace HumanIKTests
