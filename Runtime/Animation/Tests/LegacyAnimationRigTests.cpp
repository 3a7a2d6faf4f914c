#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include "Runtime/Animation/Tests/LegacyAnimationTestSupport.h"

using namespace LegacyAnimationTest;

namespace
{
// A character rig: "run" loops over 1 s moving the hips forward and turning the spine; "jump"
// plays once over 0.8 s lifting the hips; "roll" plays once over 0.5 s and carries "OnRollEvent" at
// 0.25 s.
class AnimationRigTest : public LegacyAnimationTest
{
protected:
    void SetUp() override
    {
        LegacyAnimationTest::SetUp();
        run = &MakeClip("run", 1.0f, 2);
        AddPositionCurve(*run, "Hips", Vector3f(0, 1, 0), Vector3f(0, 1, 2));
        AddRotationCurve(*run, "Hips/Spine", Quaternionf(0, 0, 0, 1),
                         NormalizeSafe(Quaternionf(0, 0.2f, 0, 1)));
        jump = &MakeClip("jump", 0.8f, 1);
        AddPositionCurve(*jump, "Hips", Vector3f(0, 1, 0), Vector3f(0, 3, 0), 0.8f);
        roll = &MakeClip("roll", 0.5f, 1);
        AddPositionCurve(*roll, "Hips", Vector3f(0, 0.5f, 0), Vector3f(0, 0.5f, 1), 0.5f);
        AddEvent(*roll, 0.25f, "OnRollEvent", 0.25f);
        script = &AddScript(*root);
        script->methods["OnRollEvent"] = {1, AnimationEventParameter::kFloat, nullptr};
        animation = &AddAnimation(*root, {run, jump, roll});
    }

    AnimationClip *run = nullptr, *jump = nullptr, *roll = nullptr;
    ScriptStub* script = nullptr;
    Animation* animation = nullptr;
};

TEST_F(AnimationRigTest, RunCrossFadesIntoJumpAndAQueuedRollFollows)
{
    animation->Play("run");
    animation->UpdateAnimation(0.0);
    animation->UpdateAnimation(1.25);
    AnimationState* runState = animation->GetState("run");
    EXPECT_NEAR(runState->GetWrappedTime(), 0.25f, 1e-5f);
    // The pose is the curves' values at the wrapped time.
    const Vector3f expectedHips = run->m_PositionCurves[0].curve.EvaluateClamp(0.25f);
    const Quaternionf expectedSpine = run->m_RotationCurves[0].curve.EvaluateClamp(0.25f);
    EXPECT_NEAR(hips->GetLocalPosition().z, expectedHips.z, 1e-5f);
    EXPECT_NEAR(hips->GetLocalPosition().y, expectedHips.y, 1e-5f);
    EXPECT_NEAR(std::fabs(Dot(spine->GetLocalRotation(), NormalizeSafe(expectedSpine))), 1.0f, 1e-5f);

    animation->CrossFade("jump", 0.3f);
    AnimationState* jumpState = animation->GetState("jump");
    animation->UpdateAnimation(1.40);
    EXPECT_NEAR(jumpState->GetWeight(), 0.5f, 1e-4f);
    // Mid-fade the hips are the normalised blend of both clips.
    const float wJump = jumpState->GetWeight();
    const float wRun = runState->GetWeight();
    const float total = wJump + wRun;
    const float expectedY =
        (run->m_PositionCurves[0].curve.EvaluateClamp(runState->GetWrappedTime()).y * wRun +
         jump->m_PositionCurves[0].curve.EvaluateClamp(jumpState->GetWrappedTime()).y * wJump) /
        total;
    EXPECT_NEAR(hips->GetLocalPosition().y, expectedY, 1e-5f);
    animation->UpdateAnimation(1.5501);
    EXPECT_EQ(jumpState->GetWeight(), 1.0f);
    EXPECT_FALSE(runState->GetEnabled());

    AnimationState* rollClone = animation->PlayQueued("roll");
    ASSERT_NE(rollClone, nullptr);
    const uint32_t rollSerial = rollClone->GetSerial();
    animation->UpdateAnimation(1.9);
    EXPECT_FALSE(rollClone->GetEnabled());
    // The jump ends at 0.8 s of its time (started at 1.25): the roll starts on that update.
    animation->UpdateAnimation(2.1);
    EXPECT_FALSE(jumpState->GetEnabled());
    ASSERT_EQ(animation->FindStateBySerial(rollSerial), rollClone);
    EXPECT_TRUE(rollClone->GetEnabled());
    EXPECT_TRUE(animation->IsPlaying("roll"));
    animation->UpdateAnimation(2.2);
    animation->UpdateAnimation(2.4);
    ASSERT_EQ(scripting->calls.size(), 1u);
    EXPECT_EQ(scripting->calls[0].method, "OnRollEvent");
    EXPECT_EQ(scripting->calls[0].argument.floatValue, 0.25f);
    EXPECT_NEAR(hips->GetLocalPosition().z,
                roll->m_PositionCurves[0].curve.EvaluateClamp(rollClone->GetWrappedTime()).z, 1e-5f);
    // The clone runs out and is deleted in that update.
    animation->UpdateAnimation(2.8);
    EXPECT_EQ(animation->FindStateBySerial(rollSerial), nullptr);
    EXPECT_EQ(animation->GetStateCount(), 3);
}
} // namespace
