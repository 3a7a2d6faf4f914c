// The per-animator avatar records and the root-motion steps: the feet pivot, the first
// evaluation, a zero step, a non-humanoid avatar, the mode rotations and the plain constant.
#include <gtest/gtest.h>
#include <new>
#include "Runtime/Animation/MotrixMemory.h"
#include "Runtime/Animation/MuscleClipConstant.h"
#include "Runtime/Animation/Runtime/AvatarConstant.h"
#include "Runtime/Animation/Runtime/AvatarRecords.h"
#include "Runtime/Animation/Runtime/EvaluationBuffer.h"
#include "Runtime/Animation/Runtime/HumanPoseChain.h"
#include "Runtime/Animation/Runtime/Skeleton.h"

namespace motrix
{
namespace
{
// The step of the motion tests. A velocity of 1 moves the root by about 0.0333 in it.
constexpr float kFrame = 1.0f / 30.0f;

// A humanoid avatar of one human node, its records and a motion frame.
class AvatarRootMotion : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The human and its skeleton have to exist before the avatar constant, which takes the
        // human as an argument. The avatar skeleton stays null and the root motion bone is -1.
        human = new (allocator.Allocate(sizeof(Human), 16)) Human();
        human->m_Skeleton.Set(AllocateSkeleton(1, 0, allocator));
        avatar = CreateAvatarConstant(nullptr, nullptr, nullptr, human, nullptr, -1, xform(), allocator);
        input = CreateAvatarFrameInput(allocator);
        record = CreateAvatarRuntimeRecord(allocator);
        // The scratch and the pose output are laid out from the avatar, so they can only be
        // created after it.
        scratch = CreateAvatarScratch(*avatar, allocator);
        output = CreateAvatarPoseOutput(*avatar, false, allocator);
        output->m_Motion = new (allocator.Allocate(sizeof(RootMotionFrame), 16)) RootMotionFrame();
        // The reset has to come before the step and the weight are written, or it would overwrite
        // them. It also leaves both feet without motion, which the tests with static feet rely on.
        ResetRootMotionFrame(*output->m_Motion);
        Frame().m_DeltaTime = kFrame;
        Frame().m_PivotWeight = 1.0f;
        // The feet are 0.2 apart and symmetric about the origin. The midpoint is therefore 0, and
        // a pivot weight w puts the pivot at x = -0.1 + 0.2 * w.
        Goal(kLeftFootGoal).t = float3{-0.1f, 0.0f, 0.0f};
        Goal(kRightFootGoal).t = float3{0.1f, 0.0f, 0.0f};
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of creation, with the avatar that the other objects
        // were built from destroyed last.
        DestroyAvatarPoseOutput(output, allocator);
        DestroyAvatarScratch(scratch, allocator);
        DestroyAvatarRuntimeRecord(record, allocator);
        DestroyAvatarFrameInput(input, allocator);
        DestroyAvatarConstant(avatar, allocator);
    }
    RootMotionFrame& Frame() { return *output->m_Motion; }
    xform& Goal(uint32_t goal) { return output->m_Pose->m_GoalArray[goal].m_X; }
    void Run() { ComputeAvatarRootMotion(*avatar, *input, *record, *scratch, *output); }

    memory::ChainedAllocator allocator;
    Human* human = nullptr;
    AvatarConstant* avatar = nullptr;
    AvatarFrameInput* input = nullptr;
    AvatarRuntimeRecord* record = nullptr;
    AvatarScratch* scratch = nullptr;
    AvatarPoseOutput* output = nullptr;
};

TEST_F(AvatarRootMotion, TheRecordsStartAsSpecified)
{
    EXPECT_EQ(input->m_TargetIndex, -1);
    EXPECT_EQ(input->m_PivotBlend, 1.0f);
    // A weight of 0 is the left foot and 1 the right foot, so a new record starts halfway between
    // them.
    EXPECT_EQ(record->m_PivotWeight, 0.5f);
    // New records take the first-evaluation path. Tests of the ordinary path have to clear this
    // flag before Run.
    EXPECT_EQ(record->m_FirstEval, 1);
    EXPECT_NE(output->m_Pose, nullptr);
    EXPECT_NE(output->m_SecondPose, nullptr);
    EXPECT_EQ(output->m_SkeletonPose, nullptr) << "no avatar skeleton";
    EXPECT_EQ(scratch->m_HumanSkeletonLocalPose, nullptr) << "no avatar skeleton";
}

TEST_F(AvatarRootMotion, BothFeetStaticGiveTheMidpointWithWeightHalf)
{
    // The feet differ in z as well, so the midpoint shows on that axis: (0.4 + 0) / 2 = 0.2, while
    // x gives (-0.2 + 0.2) / 2 = 0.
    Goal(kLeftFootGoal).t = float3{-0.2f, 0.0f, 0.4f};
    Goal(kRightFootGoal).t = float3{0.2f, 0.0f, 0.0f};
    Run();
    // Neither foot moves, so the share of the left foot's motion would be 0 / 0. The weight has to
    // fall back to one half.
    EXPECT_FLOAT_EQ(record->m_PivotWeight, 0.5f);
    EXPECT_NEAR(record->m_Pivot.x, 0.0f, 1e-6f);
    EXPECT_NEAR(record->m_Pivot.z, 0.2f, 1e-6f);
}

TEST_F(AvatarRootMotion, ThePivotMovesTowardsTheFootThatMovesLess)
{
    // The weight is the left foot's motion divided by the sum of both: 0.05 / (0.05 + 0.02) =
    // 0.714. The right foot moves less, so the pivot goes towards it, to x = -0.1 + 0.2 * 0.714,
    // about 0.043.
    Frame().m_LeftFootX.t = float3{0.05f, 0.0f, 0.0f};
    Frame().m_RightFootX.t = float3{0.02f, 0.0f, 0.0f};
    Run();
    EXPECT_NEAR(record->m_PivotWeight, 0.05f / 0.07f, 1e-4f);
    EXPECT_NEAR(record->m_PivotWeight, 0.714f, 1e-3f);
    EXPECT_NEAR(record->m_Pivot.x, -0.1f + 0.2f * (0.05f / 0.07f), 1e-4f);
}

TEST_F(AvatarRootMotion, AZeroStepGivesZeroVelocityAndTheMidpoint)
{
    record->m_FirstEval = 0;
    // Turning a displacement back into a velocity divides by the step, so a step of 0 needs its
    // own case, and the velocity becomes 0 on all three axes.
    Frame().m_DeltaTime = 0.0f;
    Frame().m_Velocity = float4{1.0f, 2.0f, 3.0f, 0.0f};
    // With a normal step this motion of the left foot alone would give a weight of 1. The 0.5
    // expected below shows that the zero step decides before the feet are compared.
    Frame().m_LeftFootX.t = float3{0.05f, 0.0f, 0.0f};
    Run();
    EXPECT_EQ(Frame().m_Velocity.x, 0.0f);
    EXPECT_EQ(Frame().m_Velocity.y, 0.0f);
    EXPECT_EQ(Frame().m_Velocity.z, 0.0f);
    EXPECT_FLOAT_EQ(record->m_PivotWeight, 0.5f);
}

TEST_F(AvatarRootMotion, TheFirstEvaluationMovesByVelocityAndComputesThePivot)
{
    Frame().m_Velocity = float4{0.0f, 0.0f, 3.0f, 0.0f};
    Run();
    // On the first evaluation there is no earlier pivot to correct against, so the root moves by
    // the velocity alone: 3 / 30 = 0.1.
    EXPECT_NEAR(scratch->m_RootX.t.z, 3.0f * kFrame, 1e-6f);
    EXPECT_EQ(Frame().m_Velocity.z, 3.0f) << "the frame is not changed on the first evaluation";
    EXPECT_FLOAT_EQ(record->m_PivotWeight, 0.5f);
}

TEST_F(AvatarRootMotion, WithoutPivotBlendTheDisplacementIsTheClipsOwn)
{
    record->m_FirstEval = 0;
    record->m_Pivot = float4{5.0f, 0.0f, 5.0f, 0.0f}; // far away: any correction would show
    // A blend of 0 switches the pivot correction off, so the velocity must come back as it went in
    // although the stored pivot is far away.
    input->m_PivotBlend = 0.0f;
    Frame().m_Velocity = float4{1.0f, 0.5f, 2.0f, 0.0f};
    Run();
    EXPECT_NEAR(Frame().m_Velocity.x, 1.0f, 1e-5f);
    EXPECT_NEAR(Frame().m_Velocity.y, 0.5f, 1e-5f);
    EXPECT_NEAR(Frame().m_Velocity.z, 2.0f, 1e-5f);
    EXPECT_NEAR(scratch->m_RootX.t.x, kFrame, 1e-6f);
}

TEST_F(AvatarRootMotion, AFullPivotBlendReplacesTheHorizontalDisplacement)
{
    record->m_FirstEval = 0;
    record->m_PivotWeight = 0.5f; // previous pivot: the feet's midpoint, 0
    // With a full blend the horizontal displacement is the stored pivot minus the pivot of the
    // feet now at the old weight: 0.3 - 0 in x and 0.1 - 0 in z. The velocity would have given
    // about 0.033 and 0.067 instead.
    record->m_Pivot = float4{0.3f, 0.0f, 0.1f, 0.0f};
    Frame().m_Velocity = float4{1.0f, 0.6f, 2.0f, 0.0f};
    Run();
    EXPECT_NEAR(scratch->m_RootX.t.x, 0.3f, 1e-5f);
    EXPECT_NEAR(scratch->m_RootX.t.z, 0.1f, 1e-5f);
    EXPECT_NEAR(scratch->m_RootX.t.y, 0.6f * kFrame, 1e-6f) << "the vertical part comes from the velocity";
}

TEST(AvatarRecords, ANonHumanoidAvatarsRootMotionChangesNothing)
{
    memory::ChainedAllocator allocator;
    // The fourth argument is the human. Null makes the avatar non-humanoid, and the output then
    // gets no human pose either.
    AvatarConstant* avatar =
        CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, xform(), allocator);
    AvatarFrameInput* input = CreateAvatarFrameInput(allocator);
    AvatarRuntimeRecord* record = CreateAvatarRuntimeRecord(allocator);
    AvatarScratch* scratch = CreateAvatarScratch(*avatar, allocator);
    AvatarPoseOutput* output = CreateAvatarPoseOutput(*avatar, false, allocator);
    EXPECT_EQ(output->m_Pose, nullptr);
    output->m_Motion = new (allocator.Allocate(sizeof(RootMotionFrame), 16)) RootMotionFrame();
    ResetRootMotionFrame(*output->m_Motion);
    output->m_Motion->m_Velocity = float4{1.0f, 0.0f, 0.0f, 0.0f};
    output->m_Motion->m_DeltaTime = kFrame;
    // The 7 is a marker: it would change if the function wrote the root transform before noticing
    // that there is no human.
    scratch->m_RootX.t = float3{7.0f, 0.0f, 0.0f};
    ComputeAvatarRootMotion(*avatar, *input, *record, *scratch, *output);
    EXPECT_EQ(scratch->m_RootX.t.x, 7.0f);
    EXPECT_EQ(output->m_Motion->m_Velocity.x, 1.0f);
    EXPECT_EQ(record->m_PivotWeight, 0.5f);
    EXPECT_EQ(record->m_Pivot.x, 0.0f);

    // The plain integration moves the avatar by velocity x dt.
    IntegrateRootMotion(*avatar, *input, *output, *record, *scratch);
    // The avatar starts at the origin, so its new position is the displacement of the step, 1 /
    // 30.
    EXPECT_NEAR(record->m_AvatarX.t.x, kFrame, 1e-6f);
    xform delta;
    // The same displacement as a transform of its own. The frame has no rotation, so the
    // quaternion stays the identity with w = 1.
    RootMotionDeltaTransform(delta, *output->m_Motion);
    EXPECT_NEAR(delta.t.x, kFrame, 1e-6f);
    EXPECT_EQ(delta.q.w, 1.0f);

    EXPECT_EQ(avatar->m_HumanSkeletonIndexCount, 0u);
    EXPECT_EQ(avatar->m_HumanSkeletonReverseIndexCount, 0u);
    EXPECT_EQ(avatar->m_RootMotionSkeletonIndexCount, 0u);
    DestroyAvatarPoseOutput(output, allocator);
    DestroyAvatarScratch(scratch, allocator);
    DestroyAvatarRuntimeRecord(record, allocator);
    DestroyAvatarFrameInput(input, allocator);
    DestroyAvatarConstant(avatar, allocator);
    // Destroying a null constant has to be accepted and do nothing.
    DestroyAvatarConstant(nullptr, allocator);
}

TEST(AvatarRecords, ModeRotationsZeroAndOneAreEqual)
{
    const float4 zero = ModeRotation(0);
    const float4 one = ModeRotation(1);
    EXPECT_EQ(zero, one);
    // These comparisons are exact, component by component. The 0.7071070 below is not the float
    // nearest to the square root of one half, so computing the rotations instead of using these
    // literals would fail the test.
    EXPECT_EQ(zero, (float4{0.5f, -0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(ModeRotation(2), (float4{0.7071070f, 0.0f, 0.7071070f, 0.0f}));
    EXPECT_EQ(ModeRotation(3), (float4{0.0f, 0.7071070f, 0.0f, 0.7071070f}));
}
TEST(AvatarRecords, AHumanoidConstantMapsItsHumanSkeletonBothWays)
{
    memory::ChainedAllocator allocator;
    Skeleton* avatarSkeleton = AllocateSkeleton(4, 0, allocator);
    const uint32_t avatarIDs[4] = {10, 20, 30, 40};
    for (uint32_t i = 0; i < 4; ++i)
        avatarSkeleton->m_ID[i] = avatarIDs[i];
    Human* human = new (allocator.Allocate(sizeof(Human), 16)) Human();
    Skeleton* humanSkeleton = AllocateSkeleton(3, 0, allocator);
    // The IDs link the two skeletons: 30 is avatar node 2, 99 is in no avatar node, and 10 is
    // avatar node 0.
    const uint32_t humanIDs[3] = {30, 99, 10};
    for (uint32_t i = 0; i < 3; ++i)
        humanSkeleton->m_ID[i] = humanIDs[i];
    human->m_Skeleton.Set(humanSkeleton);
    AvatarConstant* avatar =
        CreateAvatarConstant(avatarSkeleton, nullptr, nullptr, human, nullptr, -1, xform(), allocator);
    ASSERT_EQ(avatar->m_HumanSkeletonIndexCount, 3u);
    // From human node to avatar node the map is 2, -1, 0, where -1 marks a node without a partner.
    EXPECT_EQ(avatar->m_HumanSkeletonIndexArray[0], 2);
    EXPECT_EQ(avatar->m_HumanSkeletonIndexArray[1], -1);
    EXPECT_EQ(avatar->m_HumanSkeletonIndexArray[2], 0);
    ASSERT_EQ(avatar->m_HumanSkeletonReverseIndexCount, 4u);
    // The reverse map has one entry per avatar node. Node 0 has ID 10, which is human node 2, and
    // node 1 has ID 20, which the human skeleton does not hold.
    EXPECT_EQ(avatar->m_HumanSkeletonReverseIndexArray[0], 2);
    EXPECT_EQ(avatar->m_HumanSkeletonReverseIndexArray[1], -1);
    EXPECT_EQ(avatar->m_RootMotionSkeletonIndexCount, 0u);

    // Full output: the avatar skeleton's pose and matrix pose; reduced: the pose only.
    AvatarPoseOutput* full = CreateAvatarPoseOutput(*avatar, false, allocator);
    EXPECT_NE(full->m_SkeletonPose, nullptr);
    EXPECT_NE(full->m_MatrixPose, nullptr);
    EXPECT_NE(full->m_Pose, nullptr);
    // The second argument asks for the reduced output, which leaves out the matrix pose, so code
    // that reads it has to allow for null.
    AvatarPoseOutput* reduced = CreateAvatarPoseOutput(*avatar, true, allocator);
    EXPECT_NE(reduced->m_SkeletonPose, nullptr);
    EXPECT_EQ(reduced->m_MatrixPose, nullptr);
    AvatarScratch* scratch = CreateAvatarScratch(*avatar, allocator);
    EXPECT_NE(scratch->m_HumanSkeletonWorkPose, nullptr) << "a humanoid avatar with an avatar skeleton";
    DestroyAvatarScratch(scratch, allocator);
    DestroyAvatarPoseOutput(reduced, allocator);
    DestroyAvatarPoseOutput(full, allocator);
    DestroyAvatarConstant(avatar, allocator);
}
} // namespace
} // namespace motrix
