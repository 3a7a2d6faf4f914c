// The Animator's frame passes: a controller plays a baked clip on a child transform through the
// director's phases, and the evaluated values are written back each frame.
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorClipSetBinding.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Tests/BlobTransferTestSupport.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/Utilities/CRC32.h"
#include "TestSupport/Animation/ClipBaker.h"
#include "TestSupport/Animation/ControllerFixtures.h"
#include "TestSupport/ObjectTransferTest.h"
#include "TestSupport/TestRuntime.h"

namespace AnimatorFramePassTest
{
// A clip that moves "Bone": x rises from 0 at 0 s to 1 at 1 s, y is 2 and z is 3 throughout.
AnimationClip* NewBoneClip(const AnimationTest::ClipBaker& baker)
{
    auto* clip = static_cast<AnimationClip*>(
        Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    clip->SetName("BoneSlide");
    dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(*clip);
    // The stored default muscle constant is replaced by the baked one.
    motrix::memory::ChainedAllocator scratch;
    motrix::BlobTransferContext defaultContext{&scratch};
    motrix::ClipMuscleConstant defaults;
    const size_t defaultSize = BlobTest::Write(defaults, defaultContext).size();
    const size_t at = bytes.size() - 4 - 8 - defaultSize;
    motrix::memory::ChainedAllocator blob;
    motrix::ClipMuscleConstant* constant = baker.Bake(blob);
    constant->m_LoopTime = true;
    motrix::BlobTransferContext context{&blob};
    const dynamic_array<uint8_t> baked = BlobTest::Write(*constant, context);
    dynamic_array<uint8_t> out(kMemTest);
    out.insert(out.end(), bytes.begin(), bytes.begin() + at);
    out.insert(out.end(), baked.begin(), baked.end());
    out.insert(out.end(), bytes.begin() + at + defaultSize, bytes.end());
    const uint32_t size = uint32_t(baked.size());
    std::memcpy(out.data() + at - 4, &size, 4);
    if (!ObjectsTest::ReadObject(*clip, out, false) || clip->GetMuscleClip() == nullptr)
        return nullptr;
    StoredGenericBinding position;
    position.path = ComputeCRC32("Bone");
    position.attribute = 1;
    position.classID = 4;
    clip->m_ClipBindingConstant.genericBindings.push_back(position);
    return clip;
}

AnimationTest::ClipBaker BoneBaker()
{
    AnimationTest::ClipBaker baker;
    baker.AddStreamedCurve({{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}});
    baker.AddStreamedCurve({{0.0f, 2.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 0.0f, 0.0f}});
    baker.AddStreamedCurve({{0.0f, 3.0f, 0.0f, 0.0f}, {1.0f, 3.0f, 0.0f, 0.0f}});
    return baker;
}

void RegisterFramePassClasses()
{
    RegisterClass_Animator();
}

class AnimatorFramePass : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, &RegisterFramePassClasses));
        character = CreateGameObject("Character", "Transform", nullptr);
        GameObject* boneObject = CreateGameObject("Bone", "Transform", nullptr);
        bone = boneObject->GetTransform();
        SetParent(*bone, character->GetTransform(), kSetParentKeepLocal);
        clip = NewBoneClip(baker);
        ASSERT_NE(clip, nullptr);
        controller = static_cast<AnimatorController*>(
            Object::Produce(AnimatorController::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        AnimationTest::ControllerDesc desc;
        AnimationTest::StateDesc slide{"Slide"};
        slide.trees = {AnimationTest::OneLeafTree(0)};
        slide.loop = true;
        AnimationTest::StateMachineDesc machine;
        machine.states = {slide};
        desc.stateMachines = {machine};
        desc.layers = {AnimationTest::LayerDesc{}};
        controller->SetControllerConstant(AnimationTest::BuildController(desc, controller->GetAllocator()));
        controller->GetClipList().push_back(PPtr<AnimationClip>(clip));
        controller->AwakeFromLoad(0);
        animator = static_cast<Animator*>(AddComponentUnchecked(*character, ClassID::Animator));
        ASSERT_NE(animator, nullptr);
        animator->m_Controller = controller;
    }
    void TearDown() override
    {
        if (character != nullptr)
            DestroyObjectImmediate(character);
        GetDirectorManager()->DrainRemoveAndDestroyQueues();
        if (controller != nullptr)
            DestroyObjectImmediate(controller);
        DestroyObjectImmediate(clip);
        StopTestEngine();
    }
    static void Frame(float dt)
    {
        DirectorManager* director = GetDirectorManager();
        director->AdvanceFrameTime(dt, dt, 1.0f);
        director->UpdatePhase(3);
        director->UpdatePhase(4);
    }
    AnimationTest::ClipBaker baker = BoneBaker();
    GameObject* character = nullptr;
    Transform* bone = nullptr;
    AnimationClip* clip = nullptr;
    AnimatorController* controller = nullptr;
    Animator* animator = nullptr;
};
} // namespace AnimatorFramePassTest

using AnimatorFramePass = AnimatorFramePassTest::AnimatorFramePass;

TEST_F(AnimatorFramePass, TheControllerPlaysItsClipOnTheBoneEveryFrame)
{
    ASSERT_NE(controller->GetClipSetBinding(), nullptr);
    ASSERT_TRUE(animator->EnsureReady());
    ASSERT_NE(animator->GetRecord(), nullptr) << "the director plays the controller playable";
    EXPECT_EQ(animator->GetRecord()->phaseIndex, 3);
    float time = 0.0f;
    for (int frame = 1; frame <= 3; ++frame)
    {
        Frame(0.25f);
        time += 0.25f;
        const Vector3f position = bone->GetLocalPosition();
        EXPECT_NEAR(position.x, baker.Evaluate({AnimationTest::ClipBaker::Kind::Streamed, 0}, time), 1e-4f)
            << "frame " << frame;
        EXPECT_NEAR(position.y, 2.0f, 1e-5f);
        EXPECT_NEAR(position.z, 3.0f, 1e-5f);
    }
}

TEST_F(AnimatorFramePass, ADisabledAnimatorIsNotWrittenAndAReleaseRebindsOnTheNextPass)
{
    ASSERT_TRUE(animator->EnsureReady());
    Frame(0.25f);
    const float x = bone->GetLocalPosition().x;
    EXPECT_GT(x, 0.0f);
    animator->SetEnabled(false);
    Frame(0.25f);
    EXPECT_EQ(bone->GetLocalPosition().x, x) << "a disabled animator takes no part";
    animator->SetEnabled(true);
    // A change of the clip releases the bindings; the next pass makes them again.
    clip->NotifyUsers();
    controller->NotifyDependents(kOnDidModifyAnimatorController);
    EXPECT_FALSE(animator->IsReady());
    Frame(0.1f);
    EXPECT_TRUE(animator->IsReady());
    // The controller starts again: the frame of the rebinding writes the scene's values, the next
    // one plays from the start.
    EXPECT_EQ(bone->GetLocalPosition().x, x);
    Frame(0.1f);
    EXPECT_NEAR(bone->GetLocalPosition().x, 0.1f, 1e-4f);
}

TEST_F(AnimatorFramePass, UpdateModesChooseTheirPhasesAndTimeMode)
{
    struct Case
    {
        int32_t updateMode;
        int32_t phase;
        int32_t timeMode;
    } cases[] = {{Animator::kUpdateNormal, 3, 1},
                 {Animator::kUpdateAnimatePhysics, 0, 1},
                 {Animator::kUpdateUnscaledTime, 3, 2}};
    for (const Case& c : cases)
    {
        animator->m_UpdateMode = c.updateMode;
        dynamic_array<DirectorPhaseCallback> callbacks(kMemTempAlloc);
        animator->GetPhaseCallbacks(callbacks);
        ASSERT_EQ(callbacks.size(), 2u);
        EXPECT_EQ(callbacks[0].phaseIndex, c.phase) << "update mode " << c.updateMode;
        EXPECT_EQ(callbacks[1].phaseIndex, c.phase + 1);
        EXPECT_EQ(animator->GetTimeUpdateMode(), c.timeMode);
    }
}

TEST_F(AnimatorFramePass, DestroyingTheAnimatedObjectLeavesTheDirectorClean)
{
    ASSERT_TRUE(animator->EnsureReady());
    Frame(0.25f);
    DestroyObjectImmediate(character);
    character = nullptr;
    Frame(0.25f); // nothing left to play
    SUCCEED();
}

TEST_F(AnimatorFramePass, AManualUpdateEvaluatesAndWritesADisabledAnimator)
{
    SetLocalPosition(*bone, Vector3f(5.0f, 5.0f, 5.0f));
    animator->SetEnabled(false);
    animator->Update(0.0f);
    const Vector3f start = bone->GetLocalPosition();
    EXPECT_NEAR(start.x, 0.0f, 1e-5f) << "the clip at its start";
    EXPECT_NEAR(start.y, 2.0f, 1e-5f);
    animator->Update(0.5f);
    EXPECT_NEAR(bone->GetLocalPosition().x,
                baker.Evaluate({AnimationTest::ClipBaker::Kind::Streamed, 0}, 0.5f), 1e-4f);
    // The director's passes leave the disabled animator alone.
    Frame(0.25f);
    EXPECT_NEAR(bone->GetLocalPosition().x,
                baker.Evaluate({AnimationTest::ClipBaker::Kind::Streamed, 0}, 0.5f), 1e-4f);
}

TEST_F(AnimatorFramePass, CullingMode2SkipsAnInvisibleAnimatorFromItsSecondFrameUntilARendererShows)
{
    animator->m_CullingMode = 2;
    auto* renderer =
        static_cast<Renderer*>(AddComponentUnchecked(*bone->GetGameObjectPtr(), ClassID::SpriteRenderer));
    ASSERT_NE(renderer, nullptr);
    ASSERT_TRUE(animator->EnsureReady());
    EXPECT_EQ(animator->GetTrackedRendererCount(), 1u);
    EXPECT_FALSE(animator->IsVisible());
    const Vector3f start = bone->GetLocalPosition();
    Frame(0.25f); // the first frame's motion pass runs; invisible, nothing is written
    EXPECT_EQ(bone->GetLocalPosition(), start);
    const auto time = [&]
    {
        AnimatorStateInfoWords info{};
        animator->GetCurrentAnimatorStateInfo(0, 0, info);
        return info.normalizedTime;
    };
    Frame(0.25f);
    EXPECT_EQ(bone->GetLocalPosition(), start) << "skipped";

    // Shown: evaluated and written at once, before the next frame.
    renderer->SetVisible();
    EXPECT_TRUE(animator->IsVisible());
    EXPECT_NEAR(bone->GetLocalPosition().x,
                baker.Evaluate({AnimationTest::ClipBaker::Kind::Streamed, 0}, time()), 1e-4f);
    Frame(0.25f);
    EXPECT_NEAR(bone->GetLocalPosition().x,
                baker.Evaluate({AnimationTest::ClipBaker::Kind::Streamed, 0}, time()), 1e-4f);
    renderer->ClearVisible();
    EXPECT_FALSE(animator->IsVisible());

    // A destroyed renderer is dropped.
    DestroyObjectImmediate(renderer);
    EXPECT_EQ(animator->GetTrackedRendererCount(), 0u);
}

TEST_F(AnimatorFramePass, CullingMode1KeepsTheMotionPassButSkipsTheWrite)
{
    animator->m_CullingMode = 1;
    ASSERT_TRUE(animator->EnsureReady());
    const Vector3f start = bone->GetLocalPosition();
    for (int frame = 0; frame < 3; ++frame)
        Frame(0.25f);
    EXPECT_EQ(bone->GetLocalPosition(), start);
    AnimatorStateInfoWords info{};
    ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo(0, 0, info));
    EXPECT_NEAR(info.normalizedTime, 0.75f, 1e-5f) << "the state machine runs on";
}

TEST_F(AnimatorFramePass, UnscaledTimeRunsAtTimeScaleZeroAndPhysicsStepRunsInTheFixedStep)
{
    const float expected = baker.Evaluate({AnimationTest::ClipBaker::Kind::Streamed, 0}, 0.25f);
    animator->m_UpdateMode = Animator::kUpdateUnscaledTime;
    ASSERT_TRUE(animator->EnsureReady());
    EXPECT_EQ(animator->GetRecord()->timeUpdateMode, 2);
    DirectorManager* director = GetDirectorManager();
    director->AdvanceFrameTime(0.0f, 0.25f, 0.0f); // the world stands still
    director->UpdatePhase(3);
    director->UpdatePhase(4);
    EXPECT_NEAR(bone->GetLocalPosition().x, expected, 1e-4f);

    // Rebound in the physics update mode: phases 0 and 1, stepped by the fixed step.
    animator->ReleaseBindings();
    animator->Stop();
    director->DrainRemoveAndDestroyQueues();
    animator->m_UpdateMode = Animator::kUpdateAnimatePhysics;
    ASSERT_TRUE(animator->EnsureReady());
    ASSERT_NE(animator->GetRecord(), nullptr);
    EXPECT_EQ(animator->GetRecord()->phaseIndex, 0);
    director->AdvanceFrameTime(1.0f, 1.0f, 1.0f);
    director->UpdatePhase(3);
    director->UpdatePhase(4);
    EXPECT_NEAR(bone->GetLocalPosition().x, expected, 1e-4f) << "the frame phases leave it alone";
    director->AdvanceFixedTime(0.5f, 1.0f);
    director->UpdatePhase(0);
    director->UpdatePhase(1);
    EXPECT_NEAR(bone->GetLocalPosition().x,
                baker.Evaluate({AnimationTest::ClipBaker::Kind::Streamed, 0}, 0.5f), 1e-4f)
        << "one fixed step from the start";
}

TEST_F(AnimatorFramePass, ADestroyedControllerReleasesTheAnimatorsBindings)
{
    ASSERT_TRUE(animator->EnsureReady());
    Frame(0.25f);
    DestroyObjectImmediate(controller);
    controller = nullptr;
    EXPECT_FALSE(animator->IsReady());
    const Vector3f position = bone->GetLocalPosition();
    Frame(0.25f);
    EXPECT_EQ(bone->GetLocalPosition(), position) << "nothing left to play";
}
